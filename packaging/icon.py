#!/usr/bin/env python3
"""Draws the game's icon: a red and white paper target under a dark cross hair on the menu's warm orange tile.

Usage: icon.py SIZE OUT.png   (square; shapes are distance fields, so every size is smooth without a library)
"""
import math
import struct
import sys
import zlib

ACCENT = (0xf0, 0x8a, 0x24)     # the menu's buttons
ACCENT_TOP = (0xf7, 0xa8, 0x4e)
PAPER = (0xf6, 0xf3, 0xea)      # the paper target's face
RING = (0xd6, 0x3a, 0x2f)
INK = (0x1d, 0x23, 0x2d)        # outlines and the cross hair


def coverage(distance, pixel):
    """How much of a pixel a shape covers, from the signed distance of its centre (negative inside)."""
    return min(1.0, max(0.0, 0.5 - distance / pixel))


def rounded_square(x, y, half, radius):
    qx, qy = abs(x) - half + radius, abs(y) - half + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def bar(x, y, x0, y0, x1, y1, half_width):
    """Distance to a line segment with round ends."""
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - x0 - t * dx, y - y0 - t * dy) - half_width


def over(base, colour, alpha):
    return tuple(b + (c - b) * alpha for b, c in zip(base, colour))


def shade(x, y, pixel):
    """RGBA of the point (x, y) in -1..1, y down."""
    tile = coverage(rounded_square(x, y, 0.94, 0.3), pixel)
    if tile <= 0:
        return (0, 0, 0, 0)
    rgb = over(ACCENT_TOP, ACCENT, (y + 1) / 2)
    r = math.hypot(x, y - 0.02)
    rgb = over(rgb, INK, coverage(r - 0.66, pixel) * 0.35)  # a soft drop shadow under the target
    rgb = over(rgb, INK, coverage(math.hypot(x, y) - 0.64, pixel))
    # Rings from the outside in: paper, red, paper, red, and a red centre.
    for radius, colour in ((0.6, PAPER), (0.48, RING), (0.37, PAPER), (0.26, RING), (0.15, PAPER), (0.08, RING)):
        rgb = over(rgb, colour, coverage(math.hypot(x, y) - radius, pixel))
    # The cross hair: four bars with a gap round the centre, and a thin circle.
    hair = min(bar(x, y, 0, -0.86, 0, -0.22, 0.045), bar(x, y, 0, 0.22, 0, 0.86, 0.045),
               bar(x, y, -0.86, 0, -0.22, 0, 0.045), bar(x, y, 0.22, 0, 0.86, 0, 0.045),
               abs(math.hypot(x, y) - 0.74) - 0.03)
    rgb = over(rgb, INK, coverage(hair, pixel))
    return (*rgb, 255 * tile)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    rows = b"".join(b"\0" + bytes(round(v) for px in pixels[y * size:(y + 1) * size] for v in px)
                    for y in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 3 or not sys.argv[1].isdigit() or not 16 <= int(sys.argv[1]) <= 1024:
        sys.exit("usage: icon.py SIZE OUT.png   (SIZE 16 to 1024)")
    size = int(sys.argv[1])
    pixel = 2.0 / size
    pixels = [shade((i + 0.5) * pixel - 1, (j + 0.5) * pixel - 1, pixel) for j in range(size) for i in range(size)]
    with open(sys.argv[2], "wb") as out:
        out.write(png(size, pixels))


if __name__ == "__main__":
    main()
