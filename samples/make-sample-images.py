#!/usr/bin/env python3
"""Writes the small images of the sample catalogue (product photos, page previews and type icons).

The images are plain and deterministic: a coloured background with a few stripes per product,
so that every asset differs and its size is known. Type icons come in both forms the user
interface shows: PNG, and GIF89a palette images whose graphic control extension names a
transparent colour index (one of them interlaced), as a server delivers them; "noimage.gif" is
the 50 x 50, 16-colour picture shown where an image is missing. Run from the repository root:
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


def lzw_codes(indices, min_code_size):
    """The GIF LZW codes of the colour indices as (code, width) pairs, least significant bit
    first on the wire. The code width grows when the decoder's next free code reaches the next
    power of two; a full table is cleared."""
    clear = 1 << min_code_size
    end = clear + 1

    def fresh():
        return {(i,): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, width = fresh()
    codes = [(clear, width)]
    current = ()
    for index in indices:
        extended = current + (index,)
        if extended in table:
            current = extended
            continue
        codes.append((table[current], width))
        if next_code < 4096:
            table[extended] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            codes.append((clear, width))
            table, next_code, width = fresh()
        current = (index,)
    if current:
        codes.append((table[current], width))
    codes.append((end, width))
    return codes


def pack_codes(codes):
    out = bytearray()
    buffer = bits = 0
    for code, width in codes:
        buffer |= code << bits
        bits += width
        while bits >= 8:
            out.append(buffer & 0xFF)
            buffer >>= 8
            bits -= 8
    if bits:
        out.append(buffer & 0xFF)
    return bytes(out)


def gif(width, height, colours, pixel, transparent=None, interlaced=False):
    """A GIF89a file: a global table of the colours (padded to a power of two, at least 4
    entries), a graphic control extension when there is a transparent index, one image."""
    bits = 1
    while (1 << bits) < len(colours):
        bits += 1
    table = list(colours) + [(0, 0, 0)] * ((1 << bits) - len(colours))
    rows = list(range(height))
    if interlaced:
        rows = [y for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)) for y in range(start, height, step)]
    indices = [pixel(x, y) for y in rows for x in range(width)]
    min_code_size = max(2, bits)
    data = pack_codes(lzw_codes(indices, min_code_size))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0x80 | (bits - 1), 0, 0)
    for colour in table:
        out += bytes(colour)
    if transparent is not None:
        out += bytes([0x21, 0xF9, 4, 1, 0, 0, transparent, 0])
    out += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0x40 if interlaced else 0)
    out.append(min_code_size)
    for at in range(0, len(data), 255):
        chunk = data[at:at + 255]
        out.append(len(chunk))
        out += chunk
    out += b"\x00\x3b"
    return bytes(out)


# Index 0 is transparent in every GIF icon: the corners, cut round.
GIF_ICONS = {
    "boot": ([(0, 0, 0), (40, 40, 40), (100, 70, 40), (200, 170, 120)], False),
    "tent": ([(0, 0, 0), (40, 40, 40), (50, 120, 70), (230, 230, 200)], True),
}


def gif_icon_pixel(x, y):
    """The colour index of a GIF icon's pixel: transparent corners, a dark edge, a light
    diagonal band on the fill."""
    if (x in (0, 15)) and (y in (0, 15)):
        return 0
    if x in (0, 15) or y in (0, 15):
        return 1
    return 3 if (x + y) % 6 < 2 else 2


def gif_icon(name):
    colours, interlaced = GIF_ICONS[name]
    return gif(16, 16, colours, gif_icon_pixel, transparent=0, interlaced=interlaced)


def no_image_pixel(x, y):
    """A grey frame with a red cross on a transparent ground: sixteen colours, index 0 clear."""
    if x in (0, 1, 48, 49) or y in (0, 1, 48, 49):
        return 1 + (x + y) % 4
    if abs(x - y) <= 1 or abs(x + y - 49) <= 1:
        return 5 + (x // 5) % 11
    return 0


NO_IMAGE_COLOURS = [(255, 255, 255), (96, 96, 96), (128, 128, 128), (160, 160, 160), (192, 192, 192)] + [
    (150 + 10 * i, 20, 20) for i in range(11)]


# The pages PG-1 and PG-2 as last laid out: a white A4 page at 2 millimetres a pixel, its frames
# as grey and coloured blocks where the plan's cells lie.
PAGE_FRAMES = {
    1: [((15, 20, 105, 150), (110, 150, 200)), ((110, 20, 195, 85), (170, 170, 170)),
        ((110, 90, 195, 150), (170, 170, 170)), ((15, 155, 105, 230), (200, 160, 90)),
        ((110, 155, 195, 230), (190, 210, 235))],
    2: [((15, 20, 195, 120), (200, 160, 90)), ((15, 130, 195, 275), (170, 170, 170))],
}


def page_preview(number):
    frames = PAGE_FRAMES[number]

    def pixel(x, y):
        mx, my = 2 * x, 2 * y
        for (left, top, right, bottom), colour in frames:
            if left <= mx < right and top <= my < bottom:
                edge = mx < left + 2 or mx >= right - 2 or my < top + 2 or my >= bottom - 2
                return (60, 60, 60) if edge else colour
        return (255, 255, 255)
    return png(105, 149, pixel)


def main():
    for number in range(1001, 1021):
        (ROOT / "assets" / f"IMG-{number}.png").write_bytes(product_image(number))
    # The image library of objects/visuals.xml: boot, boot detail and camp photos.
    for number in range(2001, 2025):
        (ROOT / "assets" / f"IMG-{number}.png").write_bytes(product_image(number))
    icons = {"product": (70, 110, 160), "classification": (90, 140, 80), "asset": (180, 150, 60),
             "publication": (160, 90, 60), "section": (120, 80, 140), "page": (60, 140, 150)}
    for name, colour in icons.items():
        (ROOT / "icons" / f"{name}.png").write_bytes(icon(colour))
    for name in GIF_ICONS:
        (ROOT / "icons" / f"{name}.gif").write_bytes(gif_icon(name))
    (ROOT / "icons" / "noimage.gif").write_bytes(gif(50, 50, NO_IMAGE_COLOURS, no_image_pixel, transparent=0))
    for number in PAGE_FRAMES:
        (ROOT / "assets" / f"PV-PG-{number}.png").write_bytes(page_preview(number))


if __name__ == "__main__":
    main()
