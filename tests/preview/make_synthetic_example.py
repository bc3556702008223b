#!/usr/bin/env python3
"""Draws docs/preview-example.png from made-up archives, as a stand-in picture.

    python3 tests/preview/make_synthetic_example.py \
        build-preview/src/preview/radeziz-preview docs/preview-example.png

It writes two small PWADs into a scratch folder and runs radeziz-preview on them:
  synthetic-base.wad  PLAYPAL: 16 ramps of 16 shades (a grey ramp, then 15 hues, bright to
                      dark); COLORMAP: light falloff, table t holding the palette colour
                      nearest to colour c dimmed to (32 - t) / 32, table 32 an inverted grey,
                      table 33 black.
  synthetic-mix.wad   the same COLORMAP with two rules changed: ramp 5 stays at full light
                      in tables 8..23, and table 32 keeps the grey ramp's own colours.
The picture shows the mix with its differences to the base outlined. Once real example
archives are bundled, the picture can be redrawn from them with the same program.
"""

import colorsys
import os
import struct
import subprocess
import sys
import tempfile


def palette():
    colours = []
    for ramp in range(16):
        for shade in range(16):
            value = 1.0 - shade / 16.0 * 0.9
            if ramp == 0:
                r = g = b = value
            else:
                r, g, b = colorsys.hsv_to_rgb((ramp - 1) / 15.0, 0.8, value)
            colours.append(tuple(round(x * 255) for x in (r, g, b)))
    return colours


def nearest(colours, target):
    return min(range(256), key=lambda i: sum((a - b) ** 2 for a, b in zip(colours[i], target)))


def base_map(colours):
    tables = []
    for t in range(32):
        factor = (32 - t) / 32.0
        tables.append([nearest(colours, tuple(x * factor for x in colours[c])) for c in range(256)])
    inverted = []
    for c in range(256):
        r, g, b = colours[c]
        grey = 255 - (0.299 * r + 0.587 * g + 0.114 * b)
        inverted.append(nearest(colours, (grey, grey, grey)))
    tables.append(inverted)
    tables.append([nearest(colours, (0, 0, 0))] * 256)
    return tables


def mix_map(tables):
    mixed = [list(table) for table in tables]
    for t in range(8, 24):
        for c in range(80, 96):
            mixed[t][c] = tables[0][c]
    for c in range(16):
        mixed[32][c] = c
    return mixed


def wad(lumps):
    data = b""
    entries = b""
    offset = 12
    for name, payload in lumps:
        entries += struct.pack("<ii8s", offset, len(payload), name.encode())
        data += payload
        offset += len(payload)
    return b"PWAD" + struct.pack("<ii", len(lumps), offset) + data + entries


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_synthetic_example.py RADEZIZ_PREVIEW OUTPUT.png")
    program, output = sys.argv[1:]
    colours = palette()
    base = base_map(colours)
    playpal = bytes(x for colour in colours for x in colour)
    with tempfile.TemporaryDirectory() as scratch:
        base_wad = os.path.join(scratch, "synthetic-base.wad")
        mix_wad = os.path.join(scratch, "synthetic-mix.wad")
        with open(base_wad, "wb") as f:
            f.write(wad([("PLAYPAL", playpal), ("COLORMAP", bytes(sum(base, [])))]))
        with open(mix_wad, "wb") as f:
            f.write(wad([("COLORMAP", bytes(sum(mix_map(base), [])))]))
        subprocess.run([program, mix_wad, "--palette", base_wad, "--compare", base_wad,
                        "-o", output], check=True)


if __name__ == "__main__":
    main()
