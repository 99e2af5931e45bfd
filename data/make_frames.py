#!/usr/bin/env python3
"""Draws the two stock frame source pictures (72 x 79, grey levels with alpha, magenta where the
theme's fill colour goes) that the build turns into StackDataBeta.bfpack (docked) and
StackData.bfpack (undocked) with BUILDDB.

The builder adds each grey level to the theme's top colour, so grey 0 shows the colour itself and
brighter greys lighten it; pure white and magenta pixels are never tinted, so frame pixels stay at
grey 254 or below. The undocked fill covers only rows 18 to H - 18 (picture rows 18 to 61 here),
so the undocked frame keeps its magenta inside those rows and draws its own gloss above and below.

Run: python3 data/make_frames.py   (writes frame_docked.png and frame_undocked.png beside it)
"""
import math
import os
import struct
import zlib

WIDTH, HEIGHT = 72, 79
MAGENTA = (255, 0, 255, 255)
CLEAR = (255, 255, 255, 0)
SAMPLES = 4  # per axis, for the anti-aliased outline


def inside_distance(px, py, left, top, right, bottom, radius):
    """Distance of a point inside a rounded rectangle from its border (negative outside)."""
    cx = min(max(px, left + radius), right - radius)
    cy = min(max(py, top + radius), bottom - radius)
    dx, dy = px - cx, py - cy
    if (px < left + radius or px > right - radius) and (py < top + radius or py > bottom - radius):
        return radius - math.hypot(dx, dy)
    return min(px - left, right - px, py - top, bottom - py)


def coverage(x, y, shape):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            if shape(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES) >= 0:
                hits += 1
    return hits / (SAMPLES * SAMPLES)


def grey(level, alpha=255):
    level = max(0, min(254, int(round(level))))
    return (level, level, level, int(round(alpha)))


def docked_pixel(x, y):
    # A thin frame over the whole picture: dark outline, light bevel, soft inner line.
    shape = lambda px, py: inside_distance(px, py, 0, 0, WIDTH, HEIGHT, 6.0)
    cover = coverage(x, y, shape)
    if cover == 0:
        return CLEAR
    d = shape(x + 0.5, y + 0.5)
    if d < 1:
        return grey(12, 255 * cover)
    if d < 2:
        return grey(96 - 40 * y / HEIGHT)
    if d < 3:
        return grey(38)
    return MAGENTA


def undocked_pixel(x, y):
    # A soft shadow, a dark outline, a bevel, a glossy head band above the fill rows and a
    # reflecting foot band below them.
    inset, radius = 3, 9.0
    shape = lambda px, py: inside_distance(px, py, inset, inset, WIDTH - inset, HEIGHT - inset, radius)
    d = shape(x + 0.5, y + 0.5)
    cover = coverage(x, y, shape)
    if cover < 1:
        shadow = max(0.0, 1 + d / 3.5) * 70  # fades out over 3.5 pixels
        alpha = max(255 * cover, shadow * (1 - cover))
        return grey(10 if cover > 0 else 0, alpha) if alpha >= 1 else CLEAR
    if d < 1:
        return grey(10)
    if d < 2:
        return grey(64 if y < 40 else 44)
    if d < 3:
        return grey(30)
    if y < 18:  # head: from bright under the outline down to the fill's own lightening of 20
        return grey(84 - (y - 4) * (84 - 22) / 13)
    if y > 61:  # foot: dark at the fill's edge, brightening towards the outline
        return grey(12 + (y - 62) * 30 / 11)
    return MAGENTA


def png_bytes(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def write_picture(name, pixel):
    rows = [[pixel(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with open(path, "wb") as out:
        out.write(png_bytes(rows))


if __name__ == "__main__":
    write_picture("frame_docked.png", docked_pixel)
    write_picture("frame_undocked.png", undocked_pixel)
