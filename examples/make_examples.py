#!/usr/bin/env python3
"""Makes the sample archives of the bundled example: base.wad and night.wad.

Both are made up here: a palette of sixteen colour ramps and colour maps computed from it.
base.wad has the usual light falloff and one flat, TILES1, a floor of stone tiles to see the
maps on; night.wad a green "night vision" look made for the same palette, which it holds too. Run it from this folder; the archives it
writes are committed, so the example needs no Python.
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


def tiles():
    """A 64 x 64 floor: staggered stone tiles of two ramps with grey mortar and some moss."""
    brown, sand, grey, moss = 8, 11, 9, 10
    seed = 12345
    pixels = bytearray()
    for y in range(64):
        for x in range(64):
            seed = (seed * 1103515245 + 12345) % 2 ** 31
            noise = seed >> 16
            shift = 8 if (y // 16) % 2 else 0
            column, row = (x + shift) // 16, y // 16
            if y % 16 == 15 or (x + shift) % 16 == 15:
                pixels.append(grey * 16 + 9 + noise % 2)
            elif noise % 23 == 0:
                pixels.append(moss * 16 + 4 + noise % 3)
            else:
                ramp = brown if (column + row) % 2 else sand
                edge = (x + shift) % 16 == 0 or y % 16 == 0
                pixels.append(ramp * 16 + (1 if edge else 3) + noise % 3)
    return bytes(pixels)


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
        # The flat comes after the other lumps, so that their offsets stay as they were.
        out.write(wad(b'IWAD', [('PLAYPAL', playpal), ('COLORMAP', colormap(colours, light)),
                                ('ENDOOM', bytes(4000)), ('F_START', b''), ('TILES1', tiles()),
                                ('F_END', b'')]))
    with open('night.wad', 'wb') as out:
        # The same palette as base.wad's, after the COLORMAP lump so that the map stays at 12.
        out.write(wad(b'PWAD', [('COLORMAP', colormap(colours, night)), ('PLAYPAL', playpal)]))


if __name__ == '__main__':
    main()
