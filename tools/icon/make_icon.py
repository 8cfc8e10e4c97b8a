#!/usr/bin/env python3
"""Draws the stub's icon: a wooden crate with a diagonal brace and a green
arrow going in, as a 32x32, 256-colour .ICO with one image.

The image is exactly 2216 bytes (40-byte bitmap header, 1024-byte colour
table, 1024 bytes of pixels, 128 bytes of mask), which is the size the
builder's in-place icon replacement expects.

Usage: make_icon.py OUTPUT.ico
"""
import struct
import sys

SIZE = 32

# Palette: index -> (r, g, b). Unused entries stay black.
PALETTE = {
    0: (0, 0, 0),
    1: (92, 56, 24),     # dark wood, outline
    2: (170, 112, 52),   # plank
    3: (204, 146, 80),   # light plank
    4: (134, 84, 36),    # brace
    5: (40, 150, 60),    # arrow
    6: (20, 90, 35),     # arrow edge
    7: (230, 190, 120),  # highlight
}


def draw():
    """Returns a 32x32 grid of palette indices (None = transparent), top row first."""
    px = [[None] * SIZE for _ in range(SIZE)]
    top, bottom, left, right = 9, 30, 3, 28
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = y in (top, bottom) or x in (left, right)
            plank_gap = (y - top) % 7 == 0
            if edge or plank_gap:
                px[y][x] = 1
            else:
                px[y][x] = 3 if (y - top) % 7 in (1, 2) else 2
    # Corner posts.
    for y in range(top, bottom + 1):
        for x in (left + 1, left + 2, right - 2, right - 1):
            px[y][x] = 1 if x in (left + 1, right - 1) else 4
    # Diagonal brace from bottom-left to top-right.
    for i in range(right - left - 5):
        x = left + 3 + i
        y = bottom - 1 - (i * (bottom - top - 2)) // (right - left - 6)
        for dy in (-1, 0, 1):
            if top < y + dy < bottom:
                px[y + dy][x] = 4 if dy else 1
    # Highlight along the lid.
    for x in range(left + 3, right - 2):
        px[top + 1][x] = 7
    # Arrow pointing down into the crate.
    cx = 16
    for y in range(0, 8):
        for x in range(cx - 2, cx + 3):
            px[y][x] = 6 if x in (cx - 2, cx + 2) else 5
    for i in range(6):
        y = 8 + i
        for x in range(cx - 6 + i, cx + 7 - i):
            edge = x in (cx - 6 + i, cx + 6 - i)
            px[y][x] = 6 if edge else 5
    return px


def icon_bytes():
    px = draw()
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0, SIZE * SIZE + SIZE * 4, 0, 0, 256, 0)
    palette = b"".join(struct.pack("<BBBB", *reversed(PALETTE.get(i, (0, 0, 0))), 0) for i in range(256))
    pixels = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # bottom-up rows
        row = px[y]
        pixels += bytes(0 if p is None else p for p in row)
        bits = 0
        for x, p in enumerate(row):
            if p is None:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    image = header + palette + bytes(pixels) + bytes(mask)
    assert len(image) == 2216, len(image)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 22)
    return directory + entry + image


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as out:
        out.write(icon_bytes())


if __name__ == "__main__":
    main()
