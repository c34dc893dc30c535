#!/usr/bin/env python3
"""Writes state_images.bmp, the component tree's check-box images: six 13 x 13
images side by side (24-bit, white is the transparent colour).
  0 unused (blank), 1 green tick, 2 red tick, 3 green square, 4 empty box,
  5 red cross.
Usage: make_state_images.py OUTPUT.bmp"""
import struct
import sys

SIZE = 13
COUNT = 6
WHITE = (255, 255, 255)
BORDER = (96, 96, 96)
GREEN = (0, 150, 0)
RED = (210, 0, 0)


def box(pixels, index):
    for i in range(1, SIZE - 1):
        for x, y in ((i, 1), (i, SIZE - 2), (1, i), (SIZE - 2, i)):
            pixels[(index, x, y)] = BORDER


def tick(pixels, index, colour):
    # A thick tick: down from (3,6) to (5,8), then up to (9,4).
    points = [(3, 6), (4, 7), (5, 8), (6, 7), (7, 6), (8, 5), (9, 4)]
    for x, y in points:
        for dy in (0, 1, 2):
            pixels[(index, x, y + dy - 1)] = colour


def square(pixels, index, colour):
    for x in range(4, 9):
        for y in range(4, 9):
            pixels[(index, x, y)] = colour


def cross(pixels, index, colour):
    for i in range(3, 10):
        for dx in (0, 1):
            if i + dx <= 9:
                pixels[(index, i + dx, i)] = colour
                pixels[(index, SIZE - 1 - i - dx, i)] = colour


def main():
    pixels = {}
    for index in range(1, COUNT):
        box(pixels, index)
    tick(pixels, 1, GREEN)
    tick(pixels, 2, RED)
    square(pixels, 3, GREEN)
    cross(pixels, 5, RED)

    width = SIZE * COUNT
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up rows
        row = bytearray()
        for x in range(width):
            r, g, b = pixels.get((x // SIZE, x % SIZE, y), WHITE)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    image = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, SIZE, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(image), 0, 0,
                              14 + len(header))
    with open(sys.argv[1], "wb") as out:
        out.write(file_header + header + image)


if __name__ == "__main__":
    main()
