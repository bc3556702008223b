#!/usr/bin/env python3
"""Runs every example of the manual pages and the README's example transcript, and checks what
they print and write.

  examples_test.py --source SOURCE_DIR --bin DIR [--bin DIR...]

The transcript of the bundled example in README.md and in radeziz(1)'s OUTPUT must be what
radeziz prints. Each EXAMPLES block of radeziz(1), radeziz-check(1), radeziz-preview(1) and
radeziz-gen(1) runs
with bash -e in a scratch folder that holds the bundled example, with the built programs first
on PATH and the installed example's folder read as the source tree's; a line that starts an
engine is left out. Its standard output must be the one below, and a block's archive must hold
the colour map that its script describes (radeziz-gen's maps are made again here by the rule
its page states, on Freedoom's palette). Blocks on Freedoom's IWADs are skipped where Debian's
freedoom is not installed; when nothing could run the test exits 77 (skipped). Every line-end
command shown must be safe to run twice, and the name of the file written must be told where a
Linux user looks first.

The README's guide runs the same way: its sh blocks one after another in an empty folder, the
set-up lines (cmake, the PATH, mkdir) and the engine left out, a copy of the bundled example
made where it says so; a plain block right after an sh block is what that block prints, and the
maps it writes must be the ones its text describes.
"""
import hashlib
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

FREEDOOM2 = '/usr/share/games/doom/freedoom2.wad'
ENGINES = ('chocolate-doom', 'crispy-doom', 'dsda-doom', 'woof', 'prboom')

BUNDLED_TRANSCRIPT = '''Zidiradoduderizodiz COLORMAP editor 1.0
WADs to open:  2 
COLORMAP found in base.wad at 780 
COLORMAP found in night.wad at 12 

Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in base.wad
Mapping colours 0 - 255  of table(s) 0 - 15 to COLORMAP in night.wad
Mapping colours 0 - 255  of table(s) 32 - 32 to COLORMAP in night.wad
Reading COLORMAP data...Done.
Saving WAD file RADEZIZ.WAD
'''

FREEDOOM_TRANSCRIPT = '''Zidiradoduderizodiz COLORMAP editor 1.0
WADs to open:  1 
COLORMAP found in /usr/share/games/doom/freedoom2.wad at 9235244 

Mapping colours 0 - 255  of table(s) 0 - 33 
to COLORMAP in /usr/share/games/doom/freedoom2.wad
Mapping colours 0 - 255  of table(s) 32 - 32 to COLORMAP in built.
Reading COLORMAP data...Done.
Saving WAD file RADEZIZ.WAD
'''


# radeziz-check's brief report on the bundled example: clean, its sources of one palette.
BUNDLED_CHECK = '''radeziz-check "mix.hb"

Findings
  none

Outcome
  complete: radeziz writes RadEZIz.WAD, 8796 bytes, SHA-256 0cd4d5e41bdb08092b9a4b4d0f7d3f9443fbe31e82df5444e9126077bed281da; exit status 0
  0 errors, 0 warnings, 0 notes

Colour map, against the palette of WAD 1 "base.wad"
  the standard map for this palette, except table 0, which is custom; table 1, which is a copy of table 0, 12 cells off; table 2, which is a copy of table 1, 16 cells off; table 3, which is a copy of table 2, 20 cells off; table 4, which is a copy of table 3, 14 cells off; table 5, which is a copy of table 4, 26 cells off; table 6, which is a copy of table 5, 24 cells off; table 7, which is a copy of table 6, 23 cells off; table 8, which is a copy of table 7, 5 cells off; table 9, which is a copy of table 8, 22 cells off; table 10, which is a copy of table 9, 21 cells off; table 11, which is a copy of table 10, 25 cells off; table 12, which is a copy of table 11, 22 cells off; table 13, which is a copy of table 12, 9 cells off; table 14, which is a copy of table 13, 23 cells off; table 15, which is a copy of table 14, 27 cells off; tables 16-31, which are standard, 5 to 20 cells off; and table 32, which is a ramp 44E038-000003 by mean luma, truncated
    table 0: custom: 226 cells off solid 76, the nearest kind
    table 1: a copy of table 0, 12 cells off
    table 2: a copy of table 1, 16 cells off
    table 3: a copy of table 2, 20 cells off
    table 4: a copy of table 3, 14 cells off
    table 5: a copy of table 4, 26 cells off
    table 6: a copy of table 5, 24 cells off
    table 7: a copy of table 6, 23 cells off
    table 8: a copy of table 7, 5 cells off
    table 9: a copy of table 8, 22 cells off
    table 10: a copy of table 9, 21 cells off
    table 11: a copy of table 10, 25 cells off
    table 12: a copy of table 11, 22 cells off
    table 13: a copy of table 12, 9 cells off
    table 14: a copy of table 13, 23 cells off
    table 15: a copy of table 14, 27 cells off
    tables 16-31: standard, 5 to 20 cells off
    table 32: a ramp 44E038-000003 by mean luma, truncated, 0 cells off
    table 33: solid 143, 0 cells off
'''


def lump(path, name):
    """The bytes of the first lump called `name` in the WAD archive at `path`."""
    with open(path, 'rb') as wad:
        data = wad.read()
    count, directory = struct.unpack('<ii', data[4:12])
    for i in range(count):
        offset, size, entry = struct.unpack('<ii8s', data[directory + 16 * i:directory + 16 * i + 16])
        if entry.rstrip(b'\0').upper() == name:
            return data[offset:offset + size]
    raise AssertionError(f'{path} has no {name.decode()}')


def mix(*rules):
    """The colour map that rules (first table, last table, source tables) make, later ones
    winning; each source is a 8704-byte map, None for the identity."""
    tables = bytearray(bytes(range(256)) * 34)
    for first, last, source in rules:
        for table in range(first, last + 1):
            row = bytes(range(256)) if source is None else source[table * 256:table * 256 + 256]
            tables[table * 256:table * 256 + 256] = row
    return bytes(tables)


def check_bundled(folder, examples):
    base = lump(os.path.join(examples, 'base.wad'), b'COLORMAP')
    night = lump(os.path.join(examples, 'night.wad'), b'COLORMAP')
    expected = mix((0, 33, base), (0, 15, night), (32, 32, night))
    assert lump(os.path.join(folder, 'RadEZIz.WAD'), b'COLORMAP')[:8704] == expected, \
        'RadEZIz.WAD is not the bundled mix'


def check_freedoom(folder, examples):
    freedoom = lump(FREEDOOM2, b'COLORMAP')
    expected = mix((0, 33, freedoom), (32, 32, None))
    assert lump(os.path.join(folder, 'RadEZIz.WAD'), b'COLORMAP')[:8704] == expected, \
        'RadEZIz.WAD is not freedoom2.wad with the identity as table 32'


def check_png(name):
    def check(folder, examples):
        with open(os.path.join(folder, name), 'rb') as picture:
            assert picture.read(8) == b'\x89PNG\r\n\x1a\n', f'{name} is no PNG picture'
    return check


def both(*checks):
    def check(folder, examples):
        for one in checks:
            one(folder, examples)
    return check


def rgb(value):
    return (value >> 16 & 255, value >> 8 & 255, value & 255)


def freedoom_palette():
    playpal = lump(FREEDOOM2, b'PLAYPAL')
    return [tuple(playpal[3 * i:3 * i + 3]) for i in range(256)]


def reference_map(palette, fade=0, tint=None, keep=(), candidates=(range(256),)):
    """The reference rule as radeziz-gen(1) states it: light table i aims colour c at
    c * (32 - i) / 32 + fade * i / 32 per channel (after blending in P percent of a tint), unrounded,
    and takes the nearest palette colour by squared RGB distance, the lowest index of equally near
    ones, among the allowed indices; --keep indices stay themselves in tables 0 to 31; table 32
    ramps from white to black over the BT.709 luma, in integers; table 33 is the colour nearest to
    the fade colour."""
    fade = rgb(fade)
    allowed = sorted({i for part in candidates for i in part})
    kept = {i for part in keep for i in part}

    def nearest(target):
        best, best_distance = None, None
        for index in allowed:
            p = palette[index]
            r, g, b = target[0] - p[0], target[1] - p[1], target[2] - p[2]
            distance = r * r + g * g + b * b
            if best_distance is None or distance < best_distance:
                best, best_distance = index, distance
        return best

    tables = bytearray()
    for table in range(34):
        for colour in range(256):
            c = palette[colour]
            if table == 33:
                target = fade
            elif table == 32:
                luma = min(255, max(0, (2126 * c[0] + 7152 * c[1] + 722 * c[2] + 5000) // 10000))
                target = tuple(255 + (0 - 255) * luma / 255 for _ in range(3))
            elif colour in kept:
                tables.append(colour)
                continue
            else:
                base = c
                if tint is not None:
                    tint_colour, percent = rgb(tint[0]), tint[1]
                    base = tuple(c[k] + (tint_colour[k] - c[k]) * percent / 100 for k in range(3))
                target = tuple(base[k] * (32 - table) / 32 + fade[k] * table / 32
                               for k in range(3))
            tables.append(nearest(target))
    return bytes(tables)


def lump_names(path):
    with open(path, 'rb') as wad:
        data = wad.read()
    count, directory = struct.unpack('<ii', data[4:12])
    return [data[directory + 16 * i + 8:directory + 16 * i + 16].rstrip(b'\0')
            for i in range(count)]


def check_gen(name, rule, lumps=(b'COLORMAP', b'MAPMADE'), map_lump=None):
    """The map radeziz-gen wrote is the reference rule's on Freedoom's palette; rule None: the
    bare lump of Freedoom's own map, which the reference rule gives byte for byte. The map checked
    is `map_lump`, by default the one lump of the archive that is no marker and no record."""
    def check(folder, examples):
        path = os.path.join(folder, name)
        if rule is None:
            with open(path, 'rb') as file:
                written = file.read()
            assert written == lump(FREEDOOM2, b'COLORMAP'), f'{name} is not Freedoom\'s own map'
            return
        assert lump_names(path) == list(lumps), f'{name} holds {lump_names(path)}'
        checked = map_lump or [n for n in lumps if n not in (b'C_START', b'C_END', b'MAPMADE')][0]
        assert lump(path, checked) == reference_map(freedoom_palette(), **rule), \
            f'{name} is not the map of its rule'
    return check


def lightness(colour):
    """CIELAB L* of an sRGB colour."""
    def linear(channel):
        v = channel / 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    y = 0.2126 * linear(colour[0]) + 0.7152 * linear(colour[1]) + 0.0722 * linear(colour[2])
    return 116 * y ** (1 / 3) - 16 if y > 216 / 24389 else 24389 / 27 * y


def check_monotone(name):
    """No colour brightens down the light tables 0 to 31, and the map is not the reference one."""
    def check(folder, examples):
        palette = freedoom_palette()
        written = lump(os.path.join(folder, name), b'COLORMAP')
        for colour in range(256):
            shown = [lightness(palette[written[t * 256 + colour]]) for t in range(32)]
            assert all(later <= earlier + 1e-9 for earlier, later in zip(shown, shown[1:])), \
                f'colour {colour} brightens down the tables of {name}'
        assert written != lump(FREEDOOM2, b'COLORMAP'), f'{name} is the reference map'
    return check


def check_json(folder, examples):
    with open(os.path.join(folder, 'report.json'), encoding='utf-8') as report:
        text = report.read()
    assert text.startswith('{') and '"outcome"' in text, 'report.json is no report'


# What each EXAMPLES block prints on standard output (CR LF read as LF), and what it must
# leave behind, in the order of the page. None: not compared (a whole radeziz-check report).
EXPECTED = {
    'radeziz.1': [
        (BUNDLED_TRANSCRIPT, check_bundled, False),
        (FREEDOOM_TRANSCRIPT, check_freedoom, True),
        (None, check_png('RadEZIz.png'), True),
    ],
    'radeziz-check.1': [
        (None, check_bundled, False),
        ('', check_json, False),
        ('summary: the standard map for this palette\n', lambda folder, examples: None, True),
    ],
    'radeziz-preview.1': [
        (BUNDLED_TRANSCRIPT + "wrote 'mix.png' (2085x335 pixels)\n", check_png('mix.png'), False),
        ("wrote 'RadEZIz-compare.png' (2085x695 pixels), 4284 of 8704 cells differ from "
         "'base.wad'\n", check_png('RadEZIz-compare.png'), False),
        ("wrote 'freedoom2.png' (4170x670 pixels)\n"
         "wrote 'freedoom2-FLOOR0_1.png' (2332x102 pixels)\n",
         both(check_png('freedoom2.png'), check_png('freedoom2-FLOOR0_1.png')), True),
    ],
    'radeziz-gen.1': [
        ("wrote 'COLORMAP.lmp' (the bare lump, rgb, palette 0 of 'freedoom2.wad', found in "
         "/usr/share/games/doom)\n",
         check_gen('COLORMAP.lmp', None), True),
        ("wrote 'fog.wad' (lump FOGMAP, rgb, palette 0 of 'freedoom2.wad', found in "
         "/usr/share/games/doom)\n",
         check_gen('fog.wad', {'fade': 0x203040}, lumps=[b'C_START', b'FOGMAP', b'C_END', b'MAPMADE']), True),
        ("wrote 'water.wad' (lump COLORMAP, rgb, palette 0 of 'freedoom2.wad', found in "
         "/usr/share/games/doom)\n",
         check_gen('water.wad', {'tint': (0x004060, 40), 'fade': 0x001020}), True),
        ("wrote 'COLORMAP.wad' (lump COLORMAP, rgb, palette 0 of 'freedoom2.wad', found in "
         "/usr/share/games/doom)\n",
         check_gen('COLORMAP.wad', {'keep': [range(176, 192), range(208, 224)],
                                    'candidates': [range(0, 176), range(192, 208),
                                                   range(224, 256)]}), True),
        ("wrote 'perceptual.wad' (lump COLORMAP, ciede2000, monotone, palette 0 of "
         "'freedoom2.wad', found in /usr/share/games/doom)\n", check_monotone('perceptual.wad'), True),
        ("put lump FOGMAP into 'water.wad' between C_START and C_END (added with its markers at "
         "the end, rgb, palette 0 of 'freedoom2.wad', found in /usr/share/games/doom)\n",
         check_gen('water.wad', {'fade': 0x203040},
                   lumps=[b'COLORMAP', b'MAPMADE', b'C_START', b'FOGMAP', b'C_END'],
                   map_lump=b'FOGMAP'), True),
    ],
}


def roff_to_text(line):
    for escape, text in (('\\e', '\\'), ('\\(aq', "'"), ('\\(dq', '"'), ('\\-', '-'), ('\\&', '')):
        line = line.replace(escape, text)
    return line


def example_blocks(page):
    """The .EX blocks of the EXAMPLES section, as shell text."""
    with open(page, encoding='utf-8') as source:
        text = source.read()
    section = text[text.index('.SH EXAMPLES'):]
    section = section[:section.find('\n.SH ', 1)]
    return [roff_to_text(block) for block in re.findall(r'\n\.EX\n(.*?)\n\.EE', section, re.S)]


def manual_transcript(page):
    with open(page, encoding='utf-8') as source:
        text = source.read()
    output = text[text.index('.SH OUTPUT'):]
    return roff_to_text(re.search(r'\n\.EX\n(.*?)\n\.EE', output, re.S).group(1)) + '\n'


def readme_transcript(readme):
    with open(readme, encoding='utf-8') as source:
        text = source.read()
    after = text[text.index('The example run works in'):]
    return re.search(r'```\n(.*?)```', after, re.S).group(1)


def guide_steps(readme):
    """The sh blocks of the README's guide, each with the plain block shown after it (None when
    there is none), in order."""
    with open(readme, encoding='utf-8') as source:
        text = source.read()
    guide = text[text.index("\n## A modder's path"):]
    guide = guide[:guide.index('\n## ', 1)]
    blocks = re.findall(r'\n```(\w*)\n(.*?)```', guide, re.S)
    steps = []
    for (kind, body), (next_kind, next_body) in zip(blocks, blocks[1:] + [('sh', '')]):
        if kind == 'sh':
            steps.append((body, next_body if next_kind == '' else None))
    return steps


def palette_of(path):
    playpal = lump(path, b'PLAYPAL')
    return [tuple(playpal[3 * i:3 * i + 3]) for i in range(256)]


def check_guide_fog(folder, iwad, check_output):
    """What the guide's five steps leave: the fog map of the IWAD's palette, the mix of the IWAD's
    tables with the fog's light levels, and the checker's SHA-256 that of the archive."""
    fog = reference_map(palette_of(iwad), fade=0x203040)
    assert lump(os.path.join(folder, 'fog.wad'), b'COLORMAP') == fog, 'fog.wad is not the fog map'
    with open(os.path.join(folder, 'RadEZIz.WAD'), 'rb') as archive:
        written = archive.read()
    assert lump(os.path.join(folder, 'RadEZIz.WAD'), b'COLORMAP')[:8704] == \
        mix((0, 33, lump(iwad, b'COLORMAP')), (0, 31, fog)), 'RadEZIz.WAD is not the fog mix'
    if check_output is not None:
        digest = hashlib.sha256(written).hexdigest()
        assert f'SHA-256 {digest};' in check_output, \
            f'the check does not foresee the SHA-256 of RadEZIz.WAD, {digest}'


def run_guide(source, examples, scratch, environment):
    """Runs the README's guide; returns the failures and the number of blocks run."""
    failures, ran = [], 0
    folder = os.path.join(scratch, 'guide')
    os.mkdir(folder)
    iwad, check_output, needs_freedoom = FREEDOOM2, None, True
    steps = guide_steps(os.path.join(source, 'README.md'))
    if len(steps) != 7:
        return [f'the README\'s guide has {len(steps)} sh blocks, 7 expected'], 0
    ran_here = 0

    def check_path():
        if ran_here:
            try:
                check_guide_fog(folder, iwad, check_output)
            except AssertionError as error:
                failures.append(f'README guide in {os.path.basename(folder)}: {error}')

    for number, (block, output) in enumerate(steps, 1):
        name = f'README guide block {number}'
        lines = []
        for line in block.replace('\\\n', ' ').splitlines():
            if line.startswith('cp -r "$src/examples" '):
                # The bundled example's path, in a copy of the example of its own.
                check_path()
                ran_here = 0
                folder = os.path.join(scratch, 'guide-bundled')
                shutil.copytree(examples, folder)
                iwad, check_output, needs_freedoom = os.path.join(examples, 'base.wad'), None, False
            elif not line.startswith(('cmake ', 'src=', 'mkdir ') + ENGINES):
                lines.append(line)
        if not lines:
            continue
        if needs_freedoom and not os.path.exists(FREEDOOM2):
            print(f'skipped: {name} (install freedoom)')
            continue
        script = '\n'.join(lines)
        result = subprocess.run(['bash', '-e', '-c', script], cwd=folder, env=environment,
                                capture_output=True)
        ran += 1
        ran_here += 1
        printed = result.stdout.decode().replace('\r\n', '\n')
        if result.returncode != 0:
            failures.append(f'{name} ended with status {result.returncode}:\n{script}\n'
                            f'{printed}{result.stderr.decode()}')
            return failures, ran
        # Trailing blanks are part of the transcript; a Markdown editor may drop them.
        if output is not None and [line.rstrip() for line in printed.splitlines()] != \
                [line.rstrip() for line in output.splitlines()]:
            failures.append(f'{name} printed:\n{printed}\nnot what the README shows:\n{output}')
        if 'radeziz-check' in script:
            check_output = printed
        print(f'ok: {name}')
    check_path()
    return failures, ran


def check_line_end_commands(source, scratch):
    """Every `sed -i '...'` that the README, the manual pages, radeziz's own hint and its usage
    text give for converting line ends makes CR LF of LF and of CR LF, run once or twice."""
    texts = [os.path.join(source, 'README.md'), os.path.join(source, 'src', 'driver', 'usage.cc'),
             os.path.join(source, 'src', 'driver', 'diagnostics.cc')]
    texts += [os.path.join(source, 'man', page) for page in sorted(os.listdir(
        os.path.join(source, 'man'))) if page.endswith('.1')]
    failures = []
    found = 0
    for path in texts:
        with open(path, encoding='utf-8') as file:
            text = roff_to_text(file.read())
        if path.endswith('.cc'):
            text = text.replace('\\\\', '\\')  # a C++ string's backslashes
        for expression in re.findall(r"sed -i '([^']*)'", text):
            found += 1
            for start in (b'1\n2\n', b'1\r\n2\r\n'):
                for runs in (1, 2):
                    target = os.path.join(scratch, 'line-ends.hb')
                    with open(target, 'wb') as file:
                        file.write(start)
                    for _ in range(runs):
                        subprocess.run(['sed', '-i', expression, target], check=True)
                    with open(target, 'rb') as file:
                        got = file.read()
                    if got != b'1\r\n2\r\n':
                        failures.append(f"{path}: sed -i '{expression}' run {runs} times on "
                                        f'{start!r} gives {got!r}')
    if found == 0:
        failures.append('no sed command found')
    return failures


def check_file_name_told(source):
    """Where a Linux user looks first, the name of the file written is told in its letter case:
    the top of the README's quick start and radeziz(1)'s FILES (the usage text has its own
    test)."""
    failures = []
    with open(os.path.join(source, 'README.md'), encoding='utf-8') as file:
        readme = file.read()
    quick_start = readme[readme.index('## Quick start'):]
    first_paragraph = quick_start.split('\n\n')[1]
    if '`-file RadEZIz.WAD`' not in first_paragraph:
        failures.append('the quick start does not begin with the name of the file written')
    with open(os.path.join(source, 'man', 'radeziz.1'), encoding='utf-8') as file:
        page = roff_to_text(file.read())
    files = page[page.index('.SH FILES'):]
    files = files[:files.index('\n.SH ', 1)]
    if '-file RadEZIz.WAD' not in files or '-file RADEZIZ.WAD' not in files:
        failures.append('radeziz(1) FILES does not say how an engine finds RadEZIz.WAD')
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--source', required=True)
    parser.add_argument('--bin', action='append', default=[])
    args = parser.parse_args()
    examples = os.path.abspath(os.path.join(args.source, 'examples'))
    environment = dict(os.environ, PATH=os.pathsep.join([os.path.abspath(b) for b in args.bin] + [os.environ['PATH']]),
                       LC_ALL='C')
    failures = []
    ran = 0
    with tempfile.TemporaryDirectory(prefix='radeziz-examples-') as scratch:
        # The bundled example's transcript, as the README and radeziz(1) show it.
        folder = os.path.join(scratch, 'bundled')
        shutil.copytree(examples, folder)
        printed = subprocess.run(['radeziz', 'mix.hb'], cwd=folder, env=environment,
                                 capture_output=True).stdout.decode().replace('\r\n', '\n')
        if printed != BUNDLED_TRANSCRIPT:
            failures.append(f'the bundled example prints:\n{printed}')
        for where, shown in (('README.md', readme_transcript(os.path.join(args.source, 'README.md'))),
                             ('radeziz(1)', manual_transcript(
                                 os.path.join(args.source, 'man', 'radeziz.1')))):
            # Trailing blanks are part of the transcript; the manual's roff drops them.
            if [line.rstrip() for line in shown.splitlines()] != \
                    [line.rstrip() for line in printed.splitlines()]:
                failures.append(f'{where} shows another transcript:\n{shown}')

        # Every check the docs show runs on the bundled example: it must be clean.
        checked = subprocess.run(['radeziz-check', '-q', 'mix.hb'], cwd=folder, env=environment,
                                 capture_output=True)
        if checked.returncode != 0 or checked.stdout.decode() != BUNDLED_CHECK:
            failures.append(f'radeziz-check -q mix.hb ended with status {checked.returncode}, '
                            f'printing:\n{checked.stdout.decode()}{checked.stderr.decode()}')

        guide_failures, guide_ran = run_guide(args.source, examples, scratch, environment)
        failures += guide_failures
        ran += guide_ran
        failures += check_line_end_commands(args.source, scratch)
        failures += check_file_name_told(args.source)
        for page, expected in EXPECTED.items():
            blocks = example_blocks(os.path.join(args.source, 'man', page))
            if len(blocks) != len(expected):
                failures.append(f'{page}: {len(blocks)} examples, {len(expected)} expected')
                continue
            # The blocks of a page run one after another in one folder, as a reader would.
            folder = os.path.join(scratch, page)
            shutil.copytree(examples, folder)
            for number, (block, (output, check, needs_freedoom)) in enumerate(zip(blocks, expected), 1):
                name = f'{page} example {number}'
                if needs_freedoom and not os.path.exists(FREEDOOM2):
                    print(f'skipped: {name} (install freedoom)')
                    continue
                script = '\n'.join(line for line in block.replace('\\\n', ' ').splitlines()
                                   if not line.startswith(ENGINES))
                script = script.replace('/usr/share/doc/radeziz/examples', examples)
                script = script.replace('mkdir -p /tmp/mix && cd /tmp/mix', 'true')
                result = subprocess.run(['bash', '-e', '-c', script], cwd=folder, env=environment,
                                        capture_output=True)
                ran += 1
                printed = result.stdout.decode().replace('\r\n', '\n')
                if result.returncode != 0:
                    failures.append(f'{name} ended with status {result.returncode}:\n{script}\n'
                                    f'{printed}{result.stderr.decode()}')
                    continue
                if output is not None and printed != output:
                    failures.append(f'{name} printed:\n{printed}\nnot:\n{output}')
                try:
                    check(folder, examples)
                except AssertionError as error:
                    failures.append(f'{name}: {error}')
                print(f'ok: {name}')
    for failure in failures:
        print('FAILED: ' + failure)
    if failures:
        return 1
    return 0 if ran else 77


if __name__ == '__main__':
    sys.exit(main())
