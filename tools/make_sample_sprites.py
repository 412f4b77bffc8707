#!/usr/bin/env python3
"""Writes the sample scene's sprites (assets/samples/sprites/*.png): flat colour blocks, so a
test can tell from a screenshot's pixels which sprite is drawn where. Run it again after a
change here; the PNGs are committed."""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "samples", "sprites")

# name: (width, height, (r, g, b, a))
SPRITES = {
    "red": (128, 128, (220, 40, 40, 255)),
    "green": (128, 128, (40, 200, 60, 255)),
    "blue": (64, 64, (40, 80, 230, 255)),
    "gate": (64, 256, (240, 210, 40, 255)),
    "button": (256, 96, (235, 235, 235, 255)),
}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, rgba):
    row = b"\x00" + bytes(rgba) * width  # filter 0 per row
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(row * height, 9)) + chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (w, h, colour) in SPRITES.items():
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png(w, h, colour))


if __name__ == "__main__":
    main()
