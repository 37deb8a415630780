#!/usr/bin/env python3
"""Writes orbitplot's icon, an SVG of the orbit as the window shows it:
the map's x across and z upwards, red on black, over the green axes.
Run it again only to redraw the icon: python3 makeicon.py > org.orbitplot.orbitplot.svg"""
import math


def squash(u):
    return (math.exp(10 * u) - 1) / (math.exp(10 * u) + 1)


def orbit(steps):
    x = y = z = 0.0
    for _ in range(steps):
        a = squash(y * 0.5 + x)
        g = squash(x) * 0.85
        x, y, z = ((x - g) * 0.9990005497 + y * 0.0009994501 + (z + 0.1) * 4.238e-07 + g,
                   (x - g) * 9.95856e-05 + y * 0.9998996954 + a * -0.000847844 * (z + 0.1),
                   a * 0.0008475049 * (x - g) + a * 0.0008482678 * y + (z + 0.1) * 0.9997318963 - 0.1)
        yield x, z


def main():
    size, margin = 256, 14
    scale = (size - 2 * margin) / 2.7   # x spans about -1.3 to 1.3
    cx, cy = size / 2, size / 2 + 8      # z reaches higher above the axis than below

    def at(x, z):
        return cx + x * scale, cy - z * scale

    # A loop or so of the orbit every 100,000 steps of a run, each one
    # pen stroke: together they show both wings as the window does.
    strokes = {}
    for i, (x, z) in enumerate(orbit(2000000)):
        if i >= 100000 and i % 100000 < 8000 and i % 16 == 0:
            strokes.setdefault(i // 100000, []).append(at(x, z))
    def relative(stroke):
        # Moves from point to point, each rounded to a tenth of a pixel.
        tenths = [(round(px * 10), round(py * 10)) for px, py in stroke]
        steps = [f"{(b[0] - a[0]) / 10:g},{(b[1] - a[1]) / 10:g}" for a, b in zip(tenths, tenths[1:])]
        return f"M{tenths[0][0] / 10:g},{tenths[0][1] / 10:g}l" + " ".join(steps)

    path = " ".join(relative(stroke) for stroke in strokes.values())
    print(f'''<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">
  <title>orbitplot</title>
  <rect x="4" y="4" width="{size - 8}" height="{size - 8}" rx="36" fill="#000"/>
  <g stroke="#32d200" stroke-width="2">
    <line x1="{cx - scale:.1f}" y1="{cy:.1f}" x2="{cx + scale:.1f}" y2="{cy:.1f}"/>
    <line x1="{cx:.1f}" y1="{cy + scale:.1f}" x2="{cx:.1f}" y2="{cy - scale * 0.9:.1f}"/>
  </g>
  <path d="{path}" fill="none" stroke="#fa0000" stroke-width="1.2" stroke-linejoin="round"/>
</svg>''')


if __name__ == "__main__":
    main()
