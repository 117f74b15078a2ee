#!/usr/bin/python3
"""Draws a terminal screen captured with `tmux capture-pane -e -p` as a PNG.

Reads the capture (UTF-8 text with SGR escape sequences) from a file, draws each cell in
DejaVu Sans Mono on a dark terminal background, bold cells in the bold face and brighter,
and a block cursor (the usual default shape of a terminal's cursor, which quorlix leaves
alone) where the pane's cursor stood.

Usage: ansi_to_png.py CAPTURE OUTPUT.png COLUMNS ROWS [CURSOR_X CURSOR_Y]
"""
import re
import sys

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
FONT_SIZE = 16
PADDING = 12

BACKGROUND = (30, 30, 30)
FOREGROUND = (190, 190, 190)
BOLD_FOREGROUND = (255, 255, 255)
# The eight standard colours, then their bright forms.
PALETTE = [
    (0, 0, 0), (205, 49, 49), (13, 188, 121), (229, 229, 16),
    (36, 114, 200), (188, 63, 188), (17, 168, 205), (229, 229, 229),
    (102, 102, 102), (241, 76, 76), (35, 209, 139), (245, 245, 67),
    (59, 142, 234), (214, 112, 214), (41, 184, 219), (255, 255, 255),
]

# Box-drawing characters are drawn as lines that reach the cell's edges, as terminals draw them,
# so that frames join up: the weight (1 single, 2 double) of each arm left, right, up and down.
BOX_ARMS = {
    "─": (1, 1, 0, 0), "│": (0, 0, 1, 1), "═": (2, 2, 0, 0), "║": (0, 0, 2, 2),
    "┌": (0, 1, 0, 1), "┐": (1, 0, 0, 1), "└": (0, 1, 1, 0), "┘": (1, 0, 1, 0),
    "╔": (0, 2, 0, 2), "╗": (2, 0, 0, 2), "╚": (0, 2, 2, 0), "╝": (2, 0, 2, 0),
    "╓": (0, 1, 0, 2), "╖": (1, 0, 0, 2), "╙": (0, 1, 2, 0), "╜": (1, 0, 2, 0),
    "╒": (0, 2, 0, 1), "╕": (2, 0, 0, 1), "╘": (0, 2, 1, 0), "╛": (2, 0, 1, 0),
}
GAP = 2  # half the distance between the two strokes of a double line

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z]|\][^\x07]*\x07|[()][0-9A-Za-z])")


class Style:
    def __init__(self):
        self.reset()

    def reset(self):
        self.bold = False
        self.reverse = False
        self.fg = None
        self.bg = None

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg = c - 30
            elif 90 <= c <= 97:
                self.fg = c - 90 + 8
            elif c == 39:
                self.fg = None
            elif 40 <= c <= 47:
                self.bg = c - 40
            elif 100 <= c <= 107:
                self.bg = c - 100 + 8
            elif c == 49:
                self.bg = None
            elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                if codes[i + 2] < 16:
                    if c == 38:
                        self.fg = codes[i + 2]
                    else:
                        self.bg = codes[i + 2]
                i += 2
            i += 1

    def colours(self):
        if self.fg is None:
            fg = BOLD_FOREGROUND if self.bold else FOREGROUND
        else:
            fg = PALETTE[self.fg + 8 if self.bold and self.fg < 8 else self.fg]
        bg = BACKGROUND if self.bg is None else PALETTE[self.bg]
        return (bg, fg) if self.reverse else (fg, bg)


def parse(text, columns, rows):
    """Returns rows of cells (character, bold, foreground, background)."""
    style = Style()
    screen = []
    for line in text.split("\n")[:rows]:
        cells = []
        pos = 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                style.apply(m.group(1))
                pos = m.end()
                continue
            m = OTHER_ESCAPE.match(line, pos)
            if m:
                pos = m.end()
                continue
            fg, bg = style.colours()
            cells.append((line[pos], style.bold, fg, bg))
            pos += 1
        screen.append(cells[:columns])
    while len(screen) < rows:
        screen.append([])
    return screen


def draw_box(pen, char, left, top, width, height, colour):
    arm_left, arm_right, arm_up, arm_down = BOX_ARMS[char]
    cx, cy = left + width // 2, top + height // 2
    right, bottom = left + width - 1, top + height - 1
    # A horizontal arm meets a double vertical one at its far stroke, and the other way round.
    h_reach = GAP if max(arm_up, arm_down) == 2 else 0
    v_reach = GAP if max(arm_left, arm_right) == 2 else 0

    def horizontal(x0, x1, weight):
        for dy in ((0,) if weight == 1 else (-GAP, GAP)):
            pen.line([(x0, cy + dy), (x1, cy + dy)], fill=colour)

    def vertical(y0, y1, weight):
        for dx in ((0,) if weight == 1 else (-GAP, GAP)):
            pen.line([(cx + dx, y0), (cx + dx, y1)], fill=colour)

    if arm_left:
        horizontal(left, cx + h_reach, arm_left)
    if arm_right:
        horizontal(cx - h_reach, right, arm_right)
    if arm_up:
        vertical(top, cy + v_reach, arm_up)
    if arm_down:
        vertical(cy - v_reach, bottom, arm_down)


def draw(screen, columns, rows, cursor, output):
    regular = ImageFont.truetype(FONT_DIR + "DejaVuSansMono.ttf", FONT_SIZE)
    bold = ImageFont.truetype(FONT_DIR + "DejaVuSansMono-Bold.ttf", FONT_SIZE)
    ascent, descent = regular.getmetrics()
    cell_w = round(regular.getlength("M"))
    cell_h = ascent + descent + 2
    image = Image.new("RGB", (2 * PADDING + columns * cell_w, 2 * PADDING + rows * cell_h),
                      BACKGROUND)
    pen = ImageDraw.Draw(image)
    for y, cells in enumerate(screen):
        for x, (char, is_bold, fg, bg) in enumerate(cells):
            left, top = PADDING + x * cell_w, PADDING + y * cell_h
            if bg != BACKGROUND:
                pen.rectangle([left, top, left + cell_w - 1, top + cell_h - 1], fill=bg)
            if char in BOX_ARMS:
                draw_box(pen, char, left, top, cell_w, cell_h, fg)
            elif char != " ":
                pen.text((left, top + 1), char, font=bold if is_bold else regular, fill=fg)
    if cursor is not None:
        x, y = cursor
        cells = screen[y] if y < len(screen) else []
        char, is_bold = cells[x][:2] if x < len(cells) else (" ", False)
        left, top = PADDING + x * cell_w, PADDING + y * cell_h
        pen.rectangle([left, top, left + cell_w - 1, top + cell_h - 1], fill=FOREGROUND)
        if char not in BOX_ARMS and char != " ":
            pen.text((left, top + 1), char, font=bold if is_bold else regular, fill=BACKGROUND)
    image.save(output)


def main():
    capture, output, columns, rows = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    cursor = (int(sys.argv[5]), int(sys.argv[6])) if len(sys.argv) > 6 else None
    with open(capture, encoding="utf-8", errors="replace") as f:
        text = f.read()
    draw(parse(text, columns, rows), columns, rows, cursor, output)


if __name__ == "__main__":
    main()
