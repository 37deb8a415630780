"""A PNG's pixels read by the tests on their own: the colour types and
depths the program writes (grey, RGB, palette, RGBA; 1 to 16 bits),
not interlaced."""

import struct
import zlib

import numpy as np


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfiltered(data, height, stride, step):
    rows = []
    prior = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = data[at]
        line = bytearray(data[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = prior[i]
            corner = prior[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + _paeth(left, up, corner)) & 0xFF
        rows.append(bytes(line))
        prior = line
    return rows


def pixels(path):
    """The picture as an array of rows x columns x 3 (RGB) or 4 (RGBA),
    uint8, or uint16 for 16 bits a channel."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at = 8
    compressed = b""
    palette = None
    transparency = None
    while at < len(data):
        length, = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert interlace == 0
        elif kind == b"PLTE":
            palette = np.frombuffer(body, np.uint8).reshape(-1, 3)
        elif kind == b"tRNS":
            transparency = body
        elif kind == b"IDAT":
            compressed += body
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bits = depth * channels
    stride = (width * bits + 7) // 8
    rows = _unfiltered(zlib.decompress(compressed), height, stride, max(1, bits // 8))
    raw = np.frombuffer(b"".join(rows), np.uint8).reshape(height, stride)
    if depth < 8:
        raw = np.unpackbits(raw, axis=1).reshape(height, -1, depth)[:, :width * channels]
        raw = (raw * (1 << np.arange(depth - 1, -1, -1))).sum(axis=2).astype(np.uint8)
        values = raw.reshape(height, width, channels)
    elif depth == 16:
        values = raw.view(">u2").astype(np.uint16).reshape(height, width, channels)
    else:
        values = raw.reshape(height, width, channels)
    if colour == 3:
        indices = values[:, :, 0]
        rgb = palette[indices]
        if transparency is not None:
            alpha = np.full(len(palette), 255, np.uint8)
            alpha[:len(transparency)] = np.frombuffer(transparency, np.uint8)
            return np.dstack([rgb, alpha[indices]])
        return rgb
    if colour == 0:
        return np.repeat(values, 3, axis=2)
    if colour == 4:
        return np.dstack([np.repeat(values[:, :, :1], 3, axis=2), values[:, :, 1:]])
    return values
