program Hello;
{ A small program to show what a listing looks like: reserved words stand out,
  while words inside comments and 'string literals' do not. }

uses Crt;

const
  Greeting = 'Hello, world: begin and end stay plain in here';
  Times = 3;

type
  TCounter = record
    Count: Integer;
    Name: string[20];
  end;

var
  Counter: TCounter;
  I: Integer;

procedure Show(const Text: string; N: Integer);
var
  J: Integer;
begin
  for J := 1 to N do
    if (J mod 2 = 0) or (N = 1) then
      WriteLn(J:2, ' ', Text)
    else
      WriteLn(J:2, ' -');
end;

function Twice(X: Integer): Integer;
begin
  Twice := X shl 1;
end;

begin
  Counter.Count := 0;
  Counter.Name := 'counter';
  repeat
    Inc(Counter.Count);
  until Counter.Count >= Times;
  with Counter do
    Show(Greeting, Twice(Count) div 2);
  for I := Times downto 1 do
    Write(I, ' ');
  WriteLn;
end.
