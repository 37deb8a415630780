#!/usr/bin/env python3
"""Writes orbitplot's icon at the small sizes a desktop shows it at, as PNGs
drawn pixel by pixel: at 16 to 48 pixels the scalable icon's thin strokes
fade into the black. Here every pixel that the orbit passes is lit whole
(two pixels wide at 48), the axes are one pixel, on a black square with
cut corners.
Run it again only to redraw them: python3 makesmallicons.py (from data/)."""
import os
import struct
import zlib

from makeicon import orbit


BLACK, GREEN, RED = (0, 0, 0, 255), (50, 210, 0, 255), (250, 0, 0, 255)
CLEAR = (0, 0, 0, 0)


def png(pixels, size):
    rows = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def icon(size):
    corner = max(2, size // 8)
    def inside(px, py):
        # A square with its corners cut, as the scalable icon's rounded one.
        dx = max(corner - px, px - (size - 1 - corner), 0)
        dy = max(corner - py, py - (size - 1 - corner), 0)
        return dx + dy <= corner
    pixels = [[BLACK if inside(px, py) else CLEAR for px in range(size)] for py in range(size)]
    margin = max(1, size // 12)
    scale = (size - 2 * margin) / 2.7
    cx, cy = size / 2, size / 2 + size / 32
    width = 2 if size >= 48 else 1

    def plot(x, z, colour, thick=1):
        px, py = int(cx + x * scale), int(cy - z * scale)
        for ox in range(thick):
            for oy in range(thick):
                if 0 <= px + ox < size and 0 <= py + oy < size and inside(px + ox, py + oy):
                    pixels[py + oy][px + ox] = colour

    for i in range(int(-scale), int(scale) + 1):
        plot(i / scale, 0, GREEN)
        plot(0, i / scale * (0.9 if i > 0 else 1), GREEN)
    # The whole run, as the window shows it: at these sizes its loops lie a
    # pixel apart or closer, and fill both wings.
    for i, (x, z) in enumerate(orbit(2000000)):
        if i >= 4000 and i % 97 == 0:
            plot(x, z, RED, width)
    return png(pixels, size)


def main():
    for size in (16, 24, 32, 48):
        folder = os.path.join("hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "org.orbitplot.orbitplot.png"), "wb") as out:
            out.write(icon(size))


if __name__ == "__main__":
    main()
