#!/usr/bin/env python3
"""Draws the pictures in docs/ that README.md shows, with the commands it gives, and checks that
the files in docs/ hold the same pixels; with --update it writes them there instead.

  doc_pictures_test.py --source SOURCE_DIR --bin DIR [--bin DIR...] [--update]

The bundled example's three pictures are drawn from the RadEZIz.WAD that radeziz makes of it;
the perceptual map's floor and the guide's fog map, drawn alone and mixed into Freedoom's on a
flat, need Debian's freedoom (/usr/share/games/doom/freedoom2.wad) and are left out where it is
not installed. The pixels are compared, not the bytes, which another libpng
may compress otherwise.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

FREEDOOM2 = '/usr/share/games/doom/freedoom2.wad'

# Each picture: its file in docs/, the commands that make it (run in a folder holding the
# bundled example), the picture they write, and whether it needs Freedoom.
PICTURES = (
    ('example-preview.png',
     (['radeziz', 'mix.hb'], ['radeziz-preview', 'RadEZIz.WAD', '--palette', 'base.wad']),
     'RadEZIz.png', False),
    ('example-compare.png',
     (['radeziz', 'mix.hb'],
      ['radeziz-preview', 'RadEZIz.WAD', '--palette', 'base.wad', '--compare', 'base.wad']),
     'RadEZIz-compare.png', False),
    ('example-flat.png',
     (['radeziz', 'mix.hb'],
      ['radeziz-preview', 'RadEZIz.WAD', '--palette', 'base.wad', '--flat', 'TILES1',
       '--compare', 'base.wad']),
     'RadEZIz-TILES1-compare.png', False),
    ('gen-perceptual-flat.png',
     (['radeziz-gen', '--match', 'ciede2000', '--monotone', 'freedoom2.wad', '-o', 'perceptual.wad'],
      ['radeziz-gen', 'freedoom2.wad', '-o', 'reference.wad'],
      ['radeziz-preview', 'perceptual.wad', '--palette', 'freedoom2.wad', '--compare', 'reference.wad',
       '--flat', 'FLAT5_3']),
     'perceptual-FLAT5_3-compare.png', True),
    ('guide-fog-map.png',
     (['radeziz-gen', '--fade', '203040', 'freedoom2.wad', '-o', 'fog.wad'],
      ['radeziz-preview', 'fog.wad', '--palette', 'freedoom2.wad']),
     'fog.png', True),
    ('guide-fog-flat.png',
     (['radeziz-gen', '--fade', '203040', 'freedoom2.wad', '-o', 'fog.wad'],
      ['sh', '-c', "printf '%s\\r\\n' 2 " + FREEDOOM2 + " fog.wad '0, 33, 0, 255, 1' "
       "'0, 31, 0, 255, 2' > fog.hb"],
      ['radeziz', 'fog.hb'],
      ['radeziz-preview', 'RadEZIz.WAD', '--palette', 'freedoom2.wad', '--flat', 'FLOOR0_1',
       '--compare', FREEDOOM2]),
     'RadEZIz-FLOOR0_1-compare.png', True),
)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def pixels(path):
    """The width, height and RGB rows of an 8-bit RGB PNG picture without interlacing."""
    with open(path, 'rb') as picture:
        data = picture.read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', f'{path} is no PNG picture'
    at, stored = 8, b''
    while at < len(data):
        size, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        at += 12 + size
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert (depth, colour, interlace) == (8, 2, 0), f'{path} is not 8-bit RGB'
        elif kind == b'IDAT':
            stored += body
    raw = zlib.decompress(stored)
    stride = 3 * width
    rows, above = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for x in range(3, stride):
                row[x] = (row[x] + row[x - 3]) & 255
        elif kind == 2:
            row = bytearray((r + a) & 255 for r, a in zip(row, above))
        elif kind == 3:
            for x in range(stride):
                row[x] = (row[x] + ((row[x - 3] if x >= 3 else 0) + above[x]) // 2) & 255
        elif kind == 4:
            for x in range(stride):
                left = row[x - 3] if x >= 3 else 0
                corner = above[x - 3] if x >= 3 else 0
                row[x] = (row[x] + paeth(left, above[x], corner)) & 255
        rows.append(bytes(row))
        above = row
    return width, height, rows


def first_difference(drawn, kept):
    """Where two pictures differ first, as text; None when their pixels are the same."""
    (width, height, rows), (kept_width, kept_height, kept_rows) = pixels(drawn), pixels(kept)
    if (width, height) != (kept_width, kept_height):
        return f'{width}x{height} pixels drawn, {kept_width}x{kept_height} kept'
    for y, (row, kept_row) in enumerate(zip(rows, kept_rows)):
        if row != kept_row:
            x = next(i for i in range(len(row)) if row[i] != kept_row[i]) // 3
            return f'pixel ({x},{y}) is {tuple(row[3 * x:3 * x + 3])}, ' \
                   f'{tuple(kept_row[3 * x:3 * x + 3])} kept'
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--source', required=True)
    parser.add_argument('--bin', action='append', required=True)
    parser.add_argument('--update', action='store_true', help='write the pictures into docs/')
    args = parser.parse_args()
    env = dict(os.environ, PATH=os.pathsep.join([os.path.abspath(b) for b in args.bin] + [os.environ.get('PATH', '')]))
    docs = os.path.join(args.source, 'docs')
    faults, drawn = [], 0
    for name, commands, written, needs_freedoom in PICTURES:
        if needs_freedoom and not os.path.exists(FREEDOOM2):
            print(f'{name}: left out, {FREEDOOM2} is not installed')
            continue
        with tempfile.TemporaryDirectory() as folder:
            for example in ('base.wad', 'night.wad', 'mix.hb'):
                shutil.copy(os.path.join(args.source, 'examples', example), folder)
            for command in commands:
                subprocess.run(command, cwd=folder, env=env, check=True, stdout=subprocess.DEVNULL)
            picture = os.path.join(folder, written)
            kept = os.path.join(docs, name)
            drawn += 1
            if args.update:
                shutil.copy(picture, kept)
                print(f'{name}: written')
                continue
            with open(picture, 'rb') as one, open(kept, 'rb') as other:
                if one.read() == other.read():
                    print(f'{name}: the same')
                    continue
            difference = first_difference(picture, kept)
            print(f'{name}: ' + (difference or 'the same pixels'))
            if difference:
                faults.append(name)
    if faults:
        print('docs/ pictures not what the programs draw now: ' + ', '.join(faults) +
              f'; draw them again with {sys.argv[0]} --update')
        return 1
    return 0 if drawn else 77


if __name__ == '__main__':
    sys.exit(main())
