#!/usr/bin/env python3
"""Draws the game's icons as PNGs (standard library only): a white ball with dark patches on pitch green,
mown stripes behind it. icon-192.png, icon-512.png, and a maskable 512 with the ball inside the safe zone."""
import math
import pathlib
import struct
import sys
import zlib

GREEN, STRIPE = (31, 122, 58), (38, 140, 68)
WHITE, DARK, EDGE = (250, 250, 250), (30, 34, 40), (200, 204, 210)


def pixel(x, y, size, ball_radius):
    """Colour at the centre of pixel (x, y), as RGB."""
    u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
    r = math.hypot(u, v)
    if r > ball_radius:
        return STRIPE if int((v + 0.5) * 6) % 2 else GREEN
    # Inside the ball: a central pentagon and five around it, as seen on a ball's face.
    nu, nv = u / ball_radius, v / ball_radius
    angle = math.atan2(nv, nu)
    patches = [(0.0, 0.0, 0.30)] + [(0.72 * math.cos(a), 0.72 * math.sin(a), 0.24)
                                     for a in (math.radians(-90 + 72 * k) for k in range(5))]
    for cu, cv, pr in patches:
        du, dv = nu - cu, nv - cv
        d = math.hypot(du, dv)
        a = math.atan2(dv, du) - (math.atan2(cv, cu) if (cu or cv) else -math.pi / 2)
        # Distance to a regular pentagon's edge in that direction.
        edge = pr * math.cos(math.pi / 5) / math.cos((a % (2 * math.pi / 5)) - math.pi / 5)
        if d < edge:
            return DARK
    shade = 1.0 - 0.18 * max(0.0, nu + nv) / math.sqrt(2)
    col = WHITE if r < ball_radius * 0.94 else EDGE
    return tuple(int(c * shade) for c in col)


def png(size, ball_radius):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            # 2x2 supersampling for smooth edges.
            acc = [0, 0, 0]
            for sx, sy in ((-0.25, -0.25), (0.25, -0.25), (-0.25, 0.25), (0.25, 0.25)):
                c = pixel(x + sx, y + sy, size, ball_radius)
                acc = [a + b for a, b in zip(acc, c)]
            rows.extend(a // 4 for a in acc)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b''))


out = pathlib.Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
for name, size, radius in (('icon-192.png', 192, 0.40), ('icon-512.png', 512, 0.40),
                           ('icon-maskable-512.png', 512, 0.30)):
    target = out / name
    if not target.exists():
        target.write_bytes(png(size, radius))
