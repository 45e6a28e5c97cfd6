#!/usr/bin/env python3
"""Draws the program's icon: a page of instruction lines under a magnifier.

Usage: make_icon.py OUTPUT.ico

The icon holds 16, 24, 32 and 48 pixel images as uncompressed 32-bit bitmaps, which every
Windows from XP on shows, and the 256 pixel image as PNG, which Vista and later read (an icon
of PNG images alone shows nothing on XP). tools/check_icon.py checks the forms.
"""
import io
import struct
import sys

from PIL import Image, ImageDraw

SIZE = 256
BITMAP_SIZES = (16, 24, 32, 48)
BLUE = (0, 96, 192, 255)
LIGHT_BLUE = (0, 136, 255, 255)
VIOLET = (144, 0, 255, 255)
WHITE = (255, 255, 255, 255)
RED = (230, 40, 40, 255)


def draw():
    img = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # The page.
    d.rounded_rectangle((20, 12, 196, 236), radius=22, fill=WHITE, outline=BLUE, width=12)
    # Mnemonic stubs and description lines.
    for i, y in enumerate(range(50, 200, 34)):
        d.rectangle((44, y, 84, y + 14), fill=VIOLET if i % 2 == 0 else BLUE)
        d.rectangle((96, y, 170 - (i % 3) * 18, y + 14), fill=LIGHT_BLUE)
    # The magnifier.
    d.line((190, 190, 240, 240), fill=RED, width=30)
    d.ellipse((112, 112, 212, 212), fill=(255, 255, 255, 200), outline=RED, width=16)
    return img


def reduced(img, size):
    """The drawing at a smaller size, reduced as Pillow reduces the images of an icon it saves."""
    frame = img.copy()
    frame.thumbnail((size, size), Image.Resampling.LANCZOS, reducing_gap=None)
    return frame


def bitmap(img):
    """An icon image as Windows stores a bitmap one: a BITMAPINFOHEADER of twice the height,
    the colours (blue, green, red, alpha) from the bottom row up, then the one-bit mask, set
    where the image is transparent, its rows padded to four bytes."""
    width, height = img.size
    colours = img.tobytes("raw", "BGRA")
    stride = width * 4
    xor = b"".join(colours[y * stride:(y + 1) * stride] for y in reversed(range(height)))
    alpha = img.getchannel("A").tobytes()
    mask_stride = (width + 31) // 32 * 4
    mask = bytearray()
    for y in reversed(range(height)):
        row = bytearray(mask_stride)
        for x in range(width):
            if alpha[y * width + x] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    return header + xor + bytes(mask)


def png(img):
    out = io.BytesIO()
    img.save(out, format="PNG", optimize=True)
    return out.getvalue()


def icon(img):
    images = [(size, bitmap(reduced(img, size))) for size in BITMAP_SIZES] + [(SIZE, png(img))]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in images:
        side = size if size < 256 else 0  # 0 stands for 256
        data += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return data + b"".join(image for _, image in images)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as f:
        f.write(icon(draw()))


if __name__ == "__main__":
    main()
