#!/usr/bin/env python3
"""Draws the festival pictures the content server hands out (assets/tables/festival/*.png).

Only the standard library: the pixels are computed here and written as PNG with zlib, so the
pictures can be redrawn on any machine with python3. Run from anywhere:

    python3 scripts/draw_festival_pictures.py [output folder]
"""
import math
import struct
import sys
import zlib
from pathlib import Path

WIDTH, HEIGHT = 540, 960
RAINBOW = [(232, 58, 58), (255, 138, 0), (255, 214, 40), (47, 178, 76), (40, 150, 255), (120, 80, 220)]


def png_bytes(width, height, rows):
    """PNG file bytes for RGB rows (each a bytes object of width * 3)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)  # filter 0 on every row
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def sky(y):
    """A night-blue sky getting lighter towards the bottom."""
    t = y / HEIGHT
    return (int(16 + 40 * t), int(24 + 50 * t), int(60 + 110 * t))


def rainbow_arc(x, y, cx, cy, inner, band):
    r = math.hypot(x - cx, y - cy)
    if y > cy or r < inner:
        return None
    i = int((r - inner) // band)
    return RAINBOW[len(RAINBOW) - 1 - i] if i < len(RAINBOW) else None


def rocket(x, y):
    """A white rocket with a red nose and an orange flame, pointing up, in the lower middle."""
    cx, top, bottom, half = WIDTH // 2, 430, 700, 46
    if top <= y <= bottom:
        width = half if y > top + 90 else half * (y - top) / 90
        if abs(x - cx) <= width:
            return (232, 58, 58) if y < top + 90 else (240, 240, 250)
    if bottom < y <= bottom + 110 and abs(x - cx) <= 34 * (1 - (y - bottom) / 110):
        return (255, 170, 30)
    for side in (-1, 1):  # fins
        fx = cx + side * (half + 30)
        if 610 <= y <= 700 and min(cx + side * half, fx) <= x <= max(cx + side * half, fx) and \
                abs(x - cx) - half <= (y - 610) / 90 * 30:
            return (47, 120, 220)
    window = math.hypot(x - cx, y - 540)
    return (80, 200, 255) if window < 20 and top <= y <= bottom else None


def kid(x, y):
    """A rider's helmet in rainbow stripes with a dark visor."""
    cx, cy, r = WIDTH // 2, 580, 130
    d = math.hypot(x - cx, y - cy)
    if d > r or y > cy + 60:
        return None
    if cy - 20 < y < cy + 30 and abs(x - cx) < r - 30:
        return (30, 30, 50)
    return RAINBOW[min(len(RAINBOW) - 1, int((y - (cy - r)) / (2 * r) * len(RAINBOW) * 1.4))]


def stars(x, y):
    return (255, 255, 220) if (x * 7919 + y * 104729) % 2011 == 0 and y < 380 else None


def draw(subject):
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            colour = subject(x, y) or rainbow_arc(x, y, WIDTH // 2, 420, 170, 22) or stars(x, y) or sky(y)
            row += bytes(colour)
        rows.append(bytes(row))
    return png_bytes(WIDTH, HEIGHT, rows)


def main():
    default = Path(__file__).resolve().parent.parent / "assets" / "tables" / "festival"
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    out.mkdir(parents=True, exist_ok=True)
    for name, subject in (("festival_rainbow_rocket.png", rocket), ("festival_rainbow_kid.png", kid)):
        data = draw(subject)
        (out / name).write_bytes(data)
        print(f"{out / name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
