program Rooms;
{ A Linux source file: lines end in a bare line feed, the indent is tabs,
  the comments UTF-8: Größe, café, π ≈ 3.14159, 日本語 (two cells each). }

uses SysUtils;

type
	TRoom = record
		Length, Width: Double;	{ in metres, Länge × Breite }
	end;

function Area(const Room: TRoom): Double;
begin
	Area := Room.Length * Room.Width	{ m² }
end;

var
	Kitchen: TRoom;
begin
	Kitchen.Length := 4.5;
	Kitchen.Width := 3.0;
	if Area(Kitchen) > 10 then
		WriteLn('Groß: ', Area(Kitchen):0:2, ' m²')
	else
		WriteLn('Klein — small')
end.
