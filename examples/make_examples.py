#!/usr/bin/env python3
"""Makes the sample archives of the bundled example: base.wad and night.wad.

Both are made up here: a palette of sixteen colour ramps and colour maps computed from it.
base.wad has the usual light falloff; night.wad a green "night vision" look. Run it from this
folder; the archives it writes are committed, so the example needs no Python.
"""
import struct

RAMPS = [(255, 255, 255), (255, 64, 64), (255, 160, 64), (255, 255, 64), (64, 255, 64),
         (64, 255, 255), (64, 64, 255), (255, 64, 255), (160, 96, 48), (128, 128, 160),
         (96, 160, 96), (200, 160, 128), (255, 128, 128), (128, 255, 192), (192, 128, 255),
         (224, 224, 160)]


def palette():
    colours = []
    for red, green, blue in RAMPS:
        for step in range(16):
            scale = (16 - step) / 16
            colours.append((int(red * scale), int(green * scale), int(blue * scale)))
    return colours


def nearest(colours, target):
    return min(range(256), key=lambda i: sum((a - b) ** 2 for a, b in zip(colours[i], target)))


def colormap(colours, shade):
    tables = bytearray()
    for table in range(34):
        for colour in colours:
            tables.append(nearest(colours, shade(table, colour)))
    return bytes(tables)


def light(table, colour):
    if table < 32:
        return tuple(int(v * (32 - table) / 32) for v in colour)
    if table == 32:  # invulnerability: inverted grey
        grey = 255 - sum(colour) // 3
        return (grey, grey, grey)
    return (0, 0, 0)


def night(table, colour):
    grey = sum(colour) // 3
    if table < 32:
        level = (32 - table / 2) / 32
        return (grey // 4, int(grey * level), grey // 4)
    if table == 32:
        return (0, 255 - grey, 0)
    return (0, 0, 0)


def wad(kind, lumps):
    data = bytearray()
    directory = bytearray()
    offset = 12
    for name, body in lumps:
        directory += struct.pack('<ii8s', offset, len(body), name.encode())
        data += body
        offset += len(body)
    return kind + struct.pack('<ii', len(lumps), offset) + bytes(data) + bytes(directory)


def main():
    colours = palette()
    playpal = bytes(v for colour in colours for v in colour)
    with open('base.wad', 'wb') as out:
        out.write(wad(b'IWAD', [('PLAYPAL', playpal), ('COLORMAP', colormap(colours, light)),
                                ('ENDOOM', bytes(4000))]))
    with open('night.wad', 'wb') as out:
        out.write(wad(b'PWAD', [('COLORMAP', colormap(colours, night))]))


if __name__ == '__main__':
    main()
