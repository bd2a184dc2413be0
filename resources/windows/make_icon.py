#!/usr/bin/env python3
"""Draws Quorvane's icon (a power symbol on a clock face) and writes
quorvane.ico with 16, 24, 32, 48 and 256 pixel images, 32-bit with alpha.

Run it again after changing the drawing: python3 make_icon.py
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZES = (16, 24, 32, 48, 256)
SUPERSAMPLE = 4


def coverage(x, y):
    """Colour (r, g, b, a) of the point (x, y) in a unit square, 0..1."""
    cx, cy = x - 0.5, y - 0.5
    r = math.hypot(cx, cy)
    if r > 0.47:
        return None
    # Rim and face.
    if r > 0.41:
        return (22, 63, 120, 255)
    # Hour marks at 3, 6, 9 and 12 o'clock.
    for mx, my in ((0, -1), (1, 0), (0, 1), (-1, 0)):
        px, py = mx * 0.35, my * 0.35
        if abs(cx - px) < (0.025 if mx == 0 else 0.045) and abs(cy - py) < (0.045 if mx == 0 else 0.025):
            return (22, 63, 120, 255)
    shade = int(238 - 40 * (cy + 0.5))
    face = (shade - 20, shade - 5, 255, 255)
    # The power symbol: an open ring and a bar through its gap.
    angle = math.degrees(math.atan2(cx, -cy))  # 0 at twelve o'clock
    if 0.17 < r < 0.245 and abs(angle) > 38:
        return (200, 40, 30, 255)
    if abs(cx) < 0.04 and -0.29 < cy < -0.02:
        return (200, 40, 30, 255)
    return face


def render(size):
    rows = []
    n = SUPERSAMPLE
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    c = coverage((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c:
                        a = c[3]
                        acc[0] += c[0] * a
                        acc[1] += c[1] * a
                        acc[2] += c[2] * a
                        acc[3] += a
            alpha = acc[3] / (n * n)
            if acc[3]:
                row.append(tuple(round(acc[i] / acc[3]) for i in range(3)) + (round(alpha),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def bmp_entry(rows):
    """A DIB: header with doubled height, BGRA bottom-up, then the AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def png_entry(rows):
    size = len(rows)
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("quorvane.ico")
    images = [png_entry(render(s)) if s >= 256 else bmp_entry(render(s)) for s in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(SIZES, images):
        directory += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out.write_bytes(directory + b"".join(images))


if __name__ == "__main__":
    main()
