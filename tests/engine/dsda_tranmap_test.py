#!/usr/bin/env python3
"""Translucency tables made by radeziz-gen, drawn by a real engine: dsda-doom's software
renderer draws a mid-texture through a Boom line 260 over a wall, and every pixel must be the
table's colour for the pair of texels behind it.

The test's own map (nodes built by zdbsp): a room at full light whose far wall carries a
256 x 256 texture whose texel is its row, and in front of it a two-sided line 260 whose
mid-texture, 256 x 128, has its column as texel. PLAYPAL is 14 copies of the 256 distinct
colours of the frames test, COLORMAP 34 identity tables, so that light moves no index. A demo
recorded here (-complevel 11 -record, the player standing still) is played with -timedemo and
-viddump, once per table:

  row      T[b][f] = b          each pixel's background texel b
  column   T[b][f] = f          the foreground texel f where the mid-texture is drawn
  shift    T[b][f] = b + 1      whether the mid-texture is drawn in the pixel at all
  TRANMAP  radeziz-gen --tranmap 66 of the test's palette, the line's default table
  named    radeziz-gen --tranmap 30 --rule editor --lump RZGLASS, named by a line 260 (tag 7)
           whose sidedef's middle texture is the lump's name

The last two frames must show PLAYPAL[T[b][f]] where the mid-texture is drawn and PLAYPAL[b]
elsewhere, in every pixel. dsda-doom keeps index 255 out of textures for a palette of 256
distinct colours, so no pixel has f = 255: the test says which cells the frame reaches.

    dsda_tranmap_test.py RADEZIZ_GEN_EXECUTABLE

Skips (status 77) where dsda-doom, zdbsp or freedoom2.wad is missing or the engine cannot
start.
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "realdata"))
import wad_jobs  # noqa: E402
from dsda_frames_test import ENGINE_CONFIG, PALETTE, PALETTE_INDEX, Frame, engine_version, \
    find_engine  # noqa: E402
from wad_jobs import COLOURS, FREEDOOM2, TABLES  # noqa: E402

CELLS = COLOURS * COLOURS
ROW_TABLE = bytes(b for b in range(COLOURS) for _ in range(COLOURS))
COLUMN_TABLE = bytes(range(COLOURS)) * COLOURS
SHIFT_TABLE = bytes((b + 1) % COLOURS for b in range(COLOURS) for _ in range(COLOURS))
NAMED_LUMP = "RZGLASS"
NAMED_TAG = 7
RECORD_SECONDS = 3


def doom_picture(width, height, texel):
    """A picture in Doom's patch format whose pixel (x, y) is texel(x, y): posts of at most 128
    rows, each column ended by 0xFF."""
    columns = []
    for x in range(width):
        column = bytearray()
        for top in range(0, height, 128):
            length = min(128, height - top)
            column += bytes([top, length, 0]) + bytes(texel(x, y) for y in range(top, top + length))
            column += b"\0"
        columns.append(bytes(column + b"\xff"))
    offsets, at = [], 8 + 4 * width
    for column in columns:
        offsets.append(at)
        at += len(column)
    return struct.pack("<4h", width, height, 0, 0) + struct.pack(f"<{width}i", *offsets) + \
        b"".join(columns)


def name8(name):
    return name.encode("ascii").ljust(8, b"\0")


def resources():
    """The palette, the identity map, and the two textures (TEXTURE2, so that the IWAD's own
    TEXTURE1 stays; PNAMES is the IWAD's with the two patches after)."""
    pnames, _ = wad_jobs.read_lump(FREEDOOM2, "PNAMES")
    count = struct.unpack("<i", pnames[:4])[0]
    names = pnames[4:4 + 8 * count] + name8("RZBACK") + name8("RZFRONT")
    textures = [("RZBACK", 256, 256, count), ("RZFRONT", 256, 128, count + 1)]
    body = b""
    offsets = []
    for name, width, height, patch in textures:
        offsets.append(4 + 4 * len(textures) + len(body))
        body += name8(name) + struct.pack("<ihhih", 0, width, height, 0, 1)
        body += struct.pack("<5h", 0, 0, patch, 1, 0)
    texture2 = struct.pack(f"<i{len(textures)}i", len(textures), *offsets) + body
    return wad_jobs.pwad([
        ("PLAYPAL", b"".join(PALETTE) * 14),
        ("COLORMAP", wad_jobs.IDENTITY_MAP),
        ("PNAMES", struct.pack("<i", count + 2) + names),
        ("TEXTURE2", texture2),
        ("RZBACK", doom_picture(256, 256, lambda x, y: y)),
        ("RZFRONT", doom_picture(256, 128, lambda x, y: x)),
    ])


def room(named):
    """MAP01 without nodes: the player's sector (y 0-320) and the far one (320-384), 1024 wide,
    floor 0, ceiling 256, light 255, split by the two-sided line 260 at y = 320. With `named`
    the visible line only carries tag 7, and the wall behind the player is the line 260 that
    names NAMED_LUMP for the lines of that tag."""
    vertices = [(-512, 0), (512, 0), (512, 320), (-512, 320), (512, 384), (-512, 384)]
    sides = []

    def side(sector, middle="-"):
        sides.append(struct.pack("<hh8s8s8sh", 0, 0, name8("-"), name8("-"), name8(middle),
                                 sector))
        return len(sides) - 1

    none = 0xFFFF
    lines = []

    def line(v1, v2, flags, special, tag, right, left=none):
        lines.append(struct.pack("<7H", v1, v2, flags, special, tag, right, left))

    line(0, 3, 1, 0, 0, side(0, "RZBACK"))
    line(2, 1, 1, 0, 0, side(0, "RZBACK"))
    if named:
        line(1, 0, 1, 260, NAMED_TAG, side(0, NAMED_LUMP))
        line(3, 2, 4, 0, NAMED_TAG, side(0, "RZFRONT"), side(1))
    else:
        line(1, 0, 1, 0, 0, side(0, "RZBACK"))
        line(3, 2, 4, 260, 0, side(0, "RZFRONT"), side(1))
    line(3, 5, 1, 0, 0, side(1, "RZBACK"))
    line(5, 4, 1, 0, 0, side(1, "RZBACK"))
    line(4, 2, 1, 0, 0, side(1, "RZBACK"))
    sector = struct.pack("<hh8s8shhh", 0, 256, name8("FLOOR0_1"), name8("CEIL3_5"), 255, 0, 0)
    things = struct.pack("<5h", 0, 64, 90, 1, 7)
    return wad_jobs.pwad([
        ("MAP01", b""), ("THINGS", things), ("LINEDEFS", b"".join(lines)),
        ("SIDEDEFS", b"".join(sides)),
        ("VERTEXES", b"".join(struct.pack("<hh", *v) for v in vertices)),
        ("SECTORS", sector * 2),
    ])


def engine_environment(folder):
    return dict(os.environ, HOME=str(folder), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")


def engine_command(engine, pwads):
    return [engine, "-iwad", str(FREEDOOM2), "-file", *[str(pwad) for pwad in pwads], "-config",
            "dsda-doom.cfg", "-noautoload", "-nosound"]


def record(engine, folder, pwads):
    """A demo of the player standing still on MAP01 at complevel 11, recorded for a few seconds
    and ended by an interrupt (the engine finishes the demo on its way out)."""
    folder.mkdir()
    (folder / "dsda-doom.cfg").write_text(ENGINE_CONFIG)
    command = engine_command(engine, pwads) + ["-complevel", "11", "-skill", "3", "-warp", "1",
                                               "-nomonsters", "-record", "still"]
    process = subprocess.Popen(command, cwd=folder, env=engine_environment(folder),
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    time.sleep(RECORD_SECONDS)
    process.send_signal(signal.SIGINT)
    log, _ = process.communicate(timeout=60)
    demo = folder / "still.lmp"
    if not demo.exists() or demo.stat().st_size < 100:
        raise AssertionError("dsda-doom recorded no demo:\n" + log.decode("latin-1"))
    return demo


def draw(engine, folder, pwads, demo):
    """Plays `demo` with freedoom2.wad and `pwads` in a new `folder`; the last frame."""
    folder.mkdir()
    (folder / "dsda-doom.cfg").write_text(ENGINE_CONFIG)
    command = engine_command(engine, pwads) + ["-timedemo", str(demo), "-viddump", "frame.rgb"]
    finished = subprocess.run(command, cwd=folder, env=engine_environment(folder),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
    log = (finished.stdout + finished.stderr).decode("latin-1")
    (folder / "engine.log").write_text(log)
    if finished.returncode != 0:
        raise AssertionError(f"dsda-doom ended with status {finished.returncode}:\n{log}")
    try:
        width, height = (int(v) for v in (folder / "frame.rgb.size").read_text().split())
        rgb = (folder / "frame.rgb").read_bytes()
    except (OSError, ValueError) as error:
        raise AssertionError(f"dsda-doom dumped no frame ({error}):\n{log}")
    if width * height == 0 or len(rgb) != width * height * 3:
        raise AssertionError(f"a frame of {len(rgb)} bytes for {width} x {height}:\n{log}")
    return Frame(width, height, rgb)


def generate(gen, folder, options):
    """The translucency table radeziz-gen makes from the test's palette, as a PWAD."""
    made = subprocess.run([str(gen), *options, "palette.wad", "-o", "table.wad"], cwd=folder,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    if made.returncode != 0:
        raise AssertionError(f"radeziz-gen ended with status {made.returncode}: "
                             f"{made.stderr.decode()}")
    return folder / "table.wad"


class EngineTranslucencyTest(unittest.TestCase):
    gen = engine = version = None
    failed = False

    @classmethod
    def setUpClass(cls):
        started = time.monotonic()
        cls.scratch = Path(tempfile.mkdtemp(prefix="radeziz-engine-tranmap-"))
        try:
            cls.prepare()
        except BaseException:
            print(f"the runs are kept in {cls.scratch}")
            raise
        cls.setup_seconds = time.monotonic() - started

    @classmethod
    def prepare(cls):
        s = cls.scratch
        (s / "resources.wad").write_bytes(resources())
        (s / "palette.wad").write_bytes(wad_jobs.pwad([("PLAYPAL", b"".join(PALETTE) * 14)]))
        for variant, named in (("room", False), ("named_room", True)):
            (s / f"{variant}_bare.wad").write_bytes(room(named))
            built = subprocess.run(["zdbsp", "-q", "-o", str(s / f"{variant}.wad"),
                                    str(s / f"{variant}_bare.wad")], capture_output=True,
                                   timeout=120)
            if built.returncode != 0:
                raise AssertionError(f"zdbsp ended with status {built.returncode}: "
                                     f"{(built.stdout + built.stderr).decode()}")
        probes = {"row": ROW_TABLE, "column": COLUMN_TABLE, "shift": SHIFT_TABLE}
        for name, table in probes.items():
            (s / f"probe_{name}.wad").write_bytes(wad_jobs.pwad([("TRANMAP", table)]))
        folder = s / "gen"
        folder.mkdir()
        shutil.copy(s / "palette.wad", folder / "palette.wad")
        boom = generate(cls.gen, folder, ["--tranmap", "66"]).rename(s / "gen_tranmap.wad")
        named = generate(cls.gen, folder, ["--tranmap", "30", "--rule", "editor", "--lump",
                                           NAMED_LUMP]).rename(s / "gen_named.wad")
        cls.tables = {"tranmap": wad_jobs.read_lump(boom, "TRANMAP")[0],
                      "named": wad_jobs.read_lump(named, NAMED_LUMP)[0]}

        demo = record(cls.engine, s / "record", [s / "room.wad", s / "resources.wad"])
        runs = {name: [s / "room.wad", s / "resources.wad", s / f"probe_{name}.wad"]
                for name in probes}
        runs["tranmap"] = [s / "room.wad", s / "resources.wad", boom]
        # The probes' TRANMAP stays beside the named table: the line must take the named one.
        runs["named"] = [s / "named_room.wad", s / "resources.wad", s / "probe_row.wad", named]
        with ThreadPoolExecutor(max_workers=len(runs)) as pool:
            futures = {name: pool.submit(draw, cls.engine, s / f"draw_{name}", files, demo)
                       for name, files in runs.items()}
            cls.frames = {name: future.result() for name, future in futures.items()}
        indices = {name: [PALETTE_INDEX.get(p) for p in cls.frames[name].pixels()]
                   for name in probes}
        cls.background = indices["row"]
        cls.drawn = [shift is not None and row is not None and shift != row
                     for row, shift in zip(indices["row"], indices["shift"])]
        cls.foreground = indices["column"]

    @classmethod
    def tearDownClass(cls):
        frame = cls.frames["row"]
        print(f"\n{cls.version}; frames of {frame.width} x {frame.height}; engine runs took "
              f"{cls.setup_seconds:.1f} s")
        if cls.failed:
            print(f"the runs are kept in {cls.scratch}")
        else:
            shutil.rmtree(cls.scratch)

    def run(self, result=None):
        result = super().run(result)
        if result is not None and not result.wasSuccessful():
            type(self).failed = True
        return result

    def test_probes_tell_the_pair_of_every_pixel(self):
        self.assertNotIn(None, self.background, "a pixel of the row probe in no palette colour")
        self.assertNotIn(None, self.foreground, "a pixel of the column probe in no palette colour")
        drawn = sum(self.drawn)
        self.assertGreater(drawn, len(self.drawn) // 5)
        self.assertLess(drawn, len(self.drawn))
        shift = self.frames["shift"].pixels()
        for k, is_drawn in enumerate(self.drawn):
            if is_drawn:
                self.assertEqual(PALETTE_INDEX[shift[k]], (self.background[k] + 1) % COLOURS)

    def check_table(self, name):
        table = self.tables[name]
        self.assertEqual(len(table), CELLS)
        frame = self.frames[name]
        cells = set()
        wrong = []
        for k, pixel in enumerate(frame.pixels()):
            b, f = self.background[k], self.foreground[k]
            if self.drawn[k]:
                cells.add(b * COLOURS + f)
                expected = table[b * COLOURS + f]
            else:
                expected = b
            if pixel != PALETTE[expected]:
                wrong.append((k, b, f, expected, PALETTE_INDEX.get(pixel, "no palette colour")))
        foregrounds = {cell % COLOURS for cell in cells}
        print(f"\n{name}: {len(frame.pixels())} pixels, {sum(self.drawn)} through the table, "
              f"{len(cells)} of its cells reached (backgrounds "
              f"{len({cell // COLOURS for cell in cells})}, foregrounds {min(foregrounds)}-"
              f"{max(foregrounds)}; 255, kept out of textures, never)", end=" ")
        self.assertNotIn(255, foregrounds)
        self.assertEqual(wrong[:5], [], f"{len(wrong)} pixels differ (pixel, b, f, expected, "
                                        "drawn)")

    def test_radeziz_gens_tranmap_in_every_pixel(self):
        self.check_table("tranmap")

    def test_a_table_named_by_a_line_260(self):
        self.check_table("named")
        # The named table is not the TRANMAP beside it.
        self.assertNotEqual(self.frames["named"].rgb, self.frames["row"].rgb)


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} RADEZIZ_GEN_EXECUTABLE")
    EngineTranslucencyTest.gen = Path(sys.argv[1]).resolve()
    engine = find_engine()
    wad_jobs.skip_unless(engine is not None,
                         "dsda-doom is not installed (Debian package dsda-doom)")
    wad_jobs.skip_unless(shutil.which("zdbsp") is not None,
                         "zdbsp is not installed (Debian package zdbsp)")
    wad_jobs.skip_without_freedoom()
    version = engine_version(engine)
    wad_jobs.skip_unless(version is not None, f"{engine} cannot start")
    EngineTranslucencyTest.engine, EngineTranslucencyTest.version = engine, version
    program = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
