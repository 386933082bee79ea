#!/usr/bin/env python3
"""Draws the plain pictures the application ships in appl/comm/images, where every application's image
lookup ends: "white.png", which an image box shows when the picture it was given is empty or lost.

Run from anywhere; it rewrites the files, byte for byte the same each time (no time stamp, fixed
compression), so a run that changes nothing leaves git with nothing to commit."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(HERE, "..", "appl", "comm", "images")


def png(width, height, rgb):
    """A 24-bit PNG of one colour."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    row = b"\x00" + bytes(rgb) * width  # filter byte 0, then the pixels
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * height, 9)) +
            chunk(b"IEND", b""))


PICTURES = {
    "white.png": png(64, 64, (255, 255, 255)),
}


def main():
    os.makedirs(IMAGES, exist_ok=True)
    for name, data in PICTURES.items():
        with open(os.path.join(IMAGES, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
