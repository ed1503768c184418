#!/usr/bin/env python3
"""Draws the program's icon and the four decoration bitmaps as XPM files (our own simple artwork).

Run it from this folder after changing a drawing; the XPM files are committed beside it."""

PALETTE = {
    '.': 'None', 'w': '#FFFFFF', 'b': '#1F5FA8', 'l': '#9CC3EA', 'g': '#2E9B47', 'r': '#D2412F',
    'y': '#F2B705', 'k': '#30343A', 'm': '#6D7780', 's': '#E8EEF4',
}


class Canvas:
    def __init__(self, width, height, fill='.'):
        self.w, self.h = width, height
        self.px = [[fill] * width for _ in range(height)]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[y][x] = c

    def round_rect(self, x0, y0, x1, y1, r, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                dx = max(x0 + r - x - 0.5, 0, x - (x1 - r) + 0.5)
                dy = max(y0 + r - y - 0.5, 0, y - (y1 - r) + 0.5)
                if dx * dx + dy * dy <= r * r:
                    self.px[y][x] = c

    def arrow_down(self, cx, y0, y1, half, c):
        self.rect(cx - half // 2, y0, cx + half // 2 + 1, y1 - half, c)
        for i in range(half + 1):
            self.rect(cx - half + i, y1 - half + i, cx + half - i + 1, y1 - half + i + 1, c)

    def write(self, name):
        used = sorted({c for row in self.px for c in row})
        lines = [f'"{self.w} {self.h} {len(used)} 1"']
        lines += [f'"{c} c {PALETTE[c]}"' for c in used]
        lines += ['"' + ''.join(row) + '"' for row in self.px]
        ident = name.replace('.xpm', '').replace('-', '_')
        with open(name, 'w') as f:
            f.write('/* XPM */\n')
            f.write(f'static const char* const {ident}[] = {{\n')
            f.write(',\n'.join(lines))
            f.write('};\n')


def icon():
    c = Canvas(32, 32)
    c.round_rect(1, 1, 31, 31, 6, 'b')
    for i, y in enumerate((8, 14, 20)):
        c.rect(7, y, 25 - 4 * i, y + 3, 'w')
    c.round_rect(20, 20, 29, 29, 4, 'y')
    c.write('icon_128.xpm')


def frame(c):
    c.round_rect(2, 2, c.w - 2, c.h - 2, 8, 's')


def digits_grid():
    c = Canvas(72, 70)
    frame(c)
    for row in range(3):
        for col in range(3):
            colour = 'b' if (row + col) % 2 == 0 else 'l'
            c.round_rect(12 + col * 17, 10 + row * 17, 26 + col * 17, 24 + row * 17, 3, colour)
    c.write('bitmap_130.xpm')


def pattern_blocks():
    c = Canvas(72, 70)
    frame(c)
    for i, colour in enumerate('gygy'):
        c.round_rect(9 + i * 14, 14, 21 + i * 14, 30, 3, colour)
    for i, colour in enumerate('rrkk'):
        c.round_rect(9 + i * 14, 38, 21 + i * 14, 54, 3, colour)
    c.write('bitmap_131.xpm')


def carrier_bars():
    c = Canvas(72, 70)
    frame(c)
    for i, (colour, height) in enumerate(zip('bgr', (40, 30, 22))):
        c.rect(14 + i * 16, 58 - height, 26 + i * 16, 58, colour)
    c.rect(10, 58, 62, 60, 'k')
    c.write('bitmap_132.xpm')


def all_numbers():
    c = Canvas(72, 70)
    frame(c)
    for i in range(4):
        c.rect(12, 10 + i * 8, 42, 14 + i * 8, 'm')
    c.arrow_down(54, 10, 60, 8, 'b')
    c.rect(12, 48, 42, 58, 'l')
    c.write('bitmap_133.xpm')


if __name__ == '__main__':
    icon()
    digits_grid()
    pattern_blocks()
    carrier_bars()
    all_numbers()
