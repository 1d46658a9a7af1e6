#!/usr/bin/env python3
"""Writes the small PNG images of the sample catalogue (product photos and type icons).

The images are plain and deterministic: a coloured background with a few stripes per product,
so that every asset differs and its size is known. Run from the repository root:
    python3 samples/make-sample-images.py
"""
import struct
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent / "catalogue"


def png(width, height, pixel):
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


PALETTE = [
    (70, 110, 160), (160, 90, 60), (90, 140, 80), (180, 150, 60), (120, 80, 140),
    (60, 140, 150), (170, 70, 90), (100, 100, 100), (200, 120, 40), (50, 90, 60),
]


def product_image(number):
    base = PALETTE[number % len(PALETTE)]
    accent = tuple(min(255, c + 70) for c in base)
    stripes = 2 + number % 4

    def pixel(x, y):
        band = (x * stripes) // 120
        return accent if band % 2 and 20 <= y < 70 else base
    return png(120, 90, pixel)


def icon(colour):
    def pixel(x, y):
        edge = x in (0, 15) or y in (0, 15)
        return (40, 40, 40) if edge else colour
    return png(16, 16, pixel)


def main():
    for number in range(1001, 1021):
        (ROOT / "assets" / f"IMG-{number}.png").write_bytes(product_image(number))
    icons = {"product": (70, 110, 160), "classification": (90, 140, 80), "asset": (180, 150, 60),
             "publication": (160, 90, 60), "section": (120, 80, 140), "page": (60, 140, 150),
             "boot": (100, 70, 40), "tent": (50, 120, 70)}
    for name, colour in icons.items():
        (ROOT / "icons" / f"{name}.png").write_bytes(icon(colour))


if __name__ == "__main__":
    main()
