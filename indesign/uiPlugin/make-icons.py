#!/usr/bin/env python3
"""Draws the user-interface plug-in's built-in icons into indesign/uiPlugin/icons/.

The icons are small pictograms drawn by code: GIF89a palette images whose graphic control
extension names colour index 0 transparent, and 8-bit RGBA PNG images, at the sizes, colour
table sizes and interlacing the server facade's list gives them. The GIF writer and the
"noimage.gif" picture are those of samples/make-sample-images.py. Run from anywhere:
    python3 indesign/uiPlugin/make-icons.py
"""
import runpy
import struct
import types
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
OUT = HERE / "icons"

sample_images = types.SimpleNamespace(
    **runpy.run_path(str(HERE.parent.parent / "samples" / "make-sample-images.py")))

CLEAR = (0, 0, 0)
OUTLINE = (48, 48, 56)
LIGHT = (245, 245, 235)


def padded(colours, entries):
    return list(colours) + [(0, 0, 0)] * (entries - len(colours))


# Shapes on a 16 x 16 grid: the colour index of a pixel, 0 clear, 1 outline, 2 fill, 3 light.
def page(x, y):
    if not (3 <= x <= 12 and 1 <= y <= 14):
        return 0
    if x >= 10 and y <= 3 and x - 9 > y:
        return 0 if x - 10 > y - 1 else 1
    if x in (3, 12) or y in (1, 14):
        return 1
    return 3 if y in (5, 8, 11) and 5 <= x <= 10 else 2


def box(x, y):
    if not (2 <= x <= 13 and 2 <= y <= 13):
        return 0
    if x in (2, 13) or y in (2, 13):
        return 1
    return 3 if x == y or x + y == 15 else 2


def disc(x, y):
    d = (x - 7.5) ** 2 + (y - 7.5) ** 2
    if d > 42:
        return 0
    if d > 30:
        return 1
    return 3 if (x - 6) ** 2 + (y - 5) ** 2 < 5 else 2


def diamond(x, y):
    d = abs(x - 7.5) + abs(y - 7.5)
    if d > 7.5:
        return 0
    if d > 6:
        return 1
    return 3 if d < 2 else 2


def stack(x, y):
    for top in (2, 6, 10):
        if top <= y <= top + 3 and 2 <= x <= 13:
            return 1 if y in (top, top + 3) or x in (2, 13) else (3 if top == 2 else 2)
    return 0


def grid(x, y):
    if not (1 <= x <= 14 and 2 <= y <= 13):
        return 0
    if x in (1, 14) or y in (2, 13) or x in (5, 10) or y in (6, 10):
        return 1
    return 3 if y < 6 else 2


def flag(x, y):
    if x == 3 and 1 <= y <= 14:
        return 1
    if 4 <= x <= 13 and 2 <= y <= 8:
        return 1 if y in (2, 8) or x == 13 else (3 if (x + y) % 4 == 0 else 2)
    return 0


def tree(x, y):
    if 6 <= x <= 9 and 1 <= y <= 4:
        return 1 if x in (6, 9) or y in (1, 4) else 3
    if x == 7 and 5 <= y <= 7 or y == 8 and 3 <= x <= 12 or x in (3, 12) and 9 <= y <= 10:
        return 1
    if 11 <= y <= 14 and (1 <= x <= 5 or 10 <= x <= 14):
        return 1 if x in (1, 5, 10, 14) or y in (11, 14) else 2
    return 0


def lines(x, y):
    if not (2 <= x <= 13 and 1 <= y <= 14):
        return 0
    if x in (2, 13) or y in (1, 14):
        return 1
    return 1 if y % 3 == 0 and 4 <= x <= 11 else (3 if x < 4 else 2)


def with_arrow(shape):
    """The shape with the arrow of a reference in its lower right corner."""
    def pixel(x, y):
        if x >= 8 and y >= 8:
            if x == 15 or y == 15 or (x + y) in (22, 23) and x >= 10:
                return 1
            if x + y >= 24:
                return 3
        return shape(x, y)
    return pixel


def shrunk(shape):
    """The shape drawn at three quarters, in the upper left: room for the reference arrow."""
    return lambda x, y: shape(x * 4 // 3, y * 4 // 3) if x < 12 and y < 12 else 0


def icon_gif(shape, fill, entries, width=16, height=16, interlaced=False):
    colours = padded([CLEAR, OUTLINE, fill, LIGHT], entries)
    return sample_images.gif(width, height, colours, shape, transparent=0, interlaced=interlaced)


def missing(x, y):
    """20 x 20: a dashed frame with a cross."""
    if x in (0, 19) or y in (0, 19):
        return 1 if (x + y) % 4 < 2 else 0
    if abs(x - y) <= 1 or abs(x + y - 19) <= 1:
        return 2 if 3 <= x <= 16 else 0
    return 3 if 2 <= x <= 17 and 2 <= y <= 17 else 0


def folder(x, y):
    """16 x 13: a folder with its tab."""
    if y <= 1:
        return 1 if 1 <= x <= 6 else 0
    if x in (0, 15) or y in (2, 12):
        return 1
    return 3 if y <= 4 else 2


def png_rgba(width, height, pixel):
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def icon_png(shape, fill):
    colours = [(0, 0, 0, 0), OUTLINE + (255,), fill + (255,), LIGHT + (255,)]
    return png_rgba(16, 16, lambda x, y: colours[shape(x, y)])


# Name: (shape, fill colour, colour table entries) of the 16 x 16 GIF icons.
GIFS = {
    "Adaptor.gif": (grid, (120, 120, 140), 256),
    "FlatPlannerPage.gif": (grid, (90, 150, 190), 256),
    "Asset.gif": (box, (200, 160, 60), 256),
    "Attribute.gif": (diamond, (90, 160, 90), 256),
    "AttributeGroup.gif": (stack, (90, 160, 90), 256),
    "Classification.gif": (tree, (90, 140, 80), 256),
    "PlannedPage.gif": (page, (90, 150, 190), 256),
    "Product.gif": (box, (70, 110, 160), 256),
    "ProductFamily.gif": (stack, (70, 110, 160), 256),
    "Publication.gif": (lines, (160, 90, 60), 256),
    "PublicationDocument.gif": (page, (160, 90, 60), 256),
    "PublicationGroup.gif": (stack, (160, 90, 60), 256),
    "PublicationSection.gif": (flag, (120, 80, 140), 256),
    "ReferenceType.gif": (with_arrow(shrunk(disc)), (60, 140, 150), 256),
    "TableTypes.gif": (grid, (180, 150, 60), 256),
    "TableTypesGroup.gif": (stack, (180, 150, 60), 256),
    "Version.gif": (disc, (170, 70, 90), 256),
    "TermsList.gif": (lines, (100, 100, 100), 256),
    "PageTemplate.gif": (page, (200, 120, 40), 256),
    "ProductReference.gif": (with_arrow(shrunk(box)), (70, 110, 160), 128),
    "AssetReference.gif": (with_arrow(shrunk(box)), (200, 160, 60), 128),
    "ClassificationReference.gif": (with_arrow(shrunk(tree)), (90, 140, 80), 128),
    "EntityReference.gif": (with_arrow(shrunk(diamond)), (60, 140, 150), 8),
}

PNGS = {
    "EntityNode.png": (diamond, (60, 140, 150)),
    "ProductTemplate.png": (page, (70, 110, 160)),
    "PublicationTemplate.png": (lines, (160, 90, 60)),
}


def main():
    OUT.mkdir(exist_ok=True)
    for name, (shape, fill, entries) in GIFS.items():
        (OUT / name).write_bytes(icon_gif(shape, fill, entries))
    for name in ("MissingImage.gif", "MissingIcon.gif"):
        fill = (200, 40, 40) if name == "MissingImage.gif" else (200, 120, 40)
        (OUT / name).write_bytes(icon_gif(missing, fill, 4, 20, 20, interlaced=True))
    (OUT / "folderc.gif").write_bytes(icon_gif(folder, (220, 180, 80), 8, 16, 13, interlaced=True))
    (OUT / "noimage.gif").write_bytes(sample_images.gif(
        50, 50, sample_images.NO_IMAGE_COLOURS, sample_images.no_image_pixel, transparent=0))
    for name, (shape, fill) in PNGS.items():
        (OUT / name).write_bytes(icon_png(shape, fill))


if __name__ == "__main__":
    main()
