#!/usr/bin/env python3
"""Draws the program's icon, a round analogue clock, into tessaly.ico.

Eight 32-bit images: 256x256 stored as PNG, then 64, 48, 40, 32, 24, 20 and 16
pixels stored as bitmaps. Every size is drawn from the same vector scene
(anti-aliased by 4x4 supersampling), not scaled down from the large one, so
the small images stay sharp. Standard library only.

    python3 assets/icon/draw_icon.py [output.ico]
"""
import math
import os
import struct
import sys
import zlib

SIZES = [256, 64, 48, 40, 32, 24, 20, 16]
SUPERSAMPLE = 4

OUTLINE = (58, 52, 48)
RING = (255, 255, 255)
FACE = (255, 204, 64)  # warm yellow
MARK = (150, 150, 150)
HAND = (16, 16, 16)
RED = (220, 36, 36)


def capsule(angle_deg, length, width):
    """A hand from the centre: angle clockwise from twelve o'clock."""
    a = math.radians(angle_deg)
    return (0.0, 0.0, math.sin(a) * length, -math.cos(a) * length, width / 2)


def segment_distance(px, py, seg):
    x0, y0, x1, y1, _ = seg
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


def scene(size):
    """Shapes in painting order, in unit coordinates (the icon spans -1..1).
    Small icons get thicker strokes so that the marks and hands survive."""
    small = size <= 24
    shapes = [
        ("disc", 0.97, OUTLINE),
        ("disc", 0.89, RING),
        ("disc", 0.74 if small else 0.77, FACE),
    ]
    if size >= 20:
        mark_width = 0.07 if small else 0.045
        for hour in range(12):
            a = math.radians(hour * 30)
            inner, outer = (0.56, 0.70) if hour % 3 else (0.52, 0.70)
            shapes.append(("seg", (math.sin(a) * inner, -math.cos(a) * inner,
                                   math.sin(a) * outer, -math.cos(a) * outer, mark_width / 2),
                           MARK))
    # Four o'clock: the hour hand at 120 degrees, the minute hand at twelve.
    shapes.append(("seg", capsule(0, 0.58, 0.11 if small else 0.07), HAND))
    shapes.append(("seg", capsule(120, 0.40, 0.14 if small else 0.095), HAND))
    # The thin red hand, towards the lower right.
    shapes.append(("seg", capsule(143, 0.64, 0.07 if small else 0.03), RED))
    shapes.append(("disc", 0.08 if small else 0.06, HAND))
    return shapes


def colour_at(shapes, x, y):
    """Colour of one sample, or None when it lies outside the clock."""
    colour = None
    for kind, geometry, rgb in shapes:
        if kind == "disc":
            inside = x * x + y * y <= geometry * geometry
        else:
            inside = segment_distance(x, y, geometry) <= geometry[4]
        if inside:
            colour = rgb
    return colour


def render(size):
    """Straight (not premultiplied) RGBA rows, top to bottom."""
    shapes = scene(size)
    n = SUPERSAMPLE
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = hits = 0
            for sy in range(n):
                for sx in range(n):
                    x = ((px + (sx + 0.5) / n) / size) * 2 - 1
                    y = ((py + (sy + 0.5) / n) / size) * 2 - 1
                    c = colour_at(shapes, x, y)
                    if c:
                        r, g, b, hits = r + c[0], g + c[1], b + c[2], hits + 1
            if hits:
                row.append((round(r / hits), round(g / hits), round(b / hits),
                            round(255 * hits / (n * n))))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp(rows):
    """A DIB as icons store it: height doubled, BGRA rows bottom-up, then the
    1-bit AND mask (set where the picture is fully transparent)."""
    size = len(rows)
    mask_stride = ((size + 31) // 32) * 4
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def ico(images):
    count = len(images)
    directory = bytearray(struct.pack("<HHH", 0, 1, count))
    offset = 6 + 16 * count
    for size, data in images:
        dim = 0 if size == 256 else size
        directory += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return bytes(directory) + b"".join(data for _, data in images)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "tessaly.ico")
    images = []
    for size in SIZES:
        rows = render(size)
        images.append((size, png(rows) if size == 256 else bmp(rows)))
    with open(out, "wb") as f:
        f.write(ico(images))
    print(f"{out}: {len(images)} images, {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
