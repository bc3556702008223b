#!/usr/bin/env python3
"""Colour maps made by radeziz and radeziz-gen, drawn by a real engine: dsda-doom's software
renderer.

radeziz composes maps from the Freedoom IWADs, and radeziz-gen makes a fog map from
freedoom2.wad's palette (which the test renders by the reference rule too); dsda-doom loads freedoom2.wad with a palette of
the test's own and one RadEZIz.WAD, plays a demo made here (the player standing still on MAP01),
and dumps the last frame losslessly. Two probe maps tell for every pixel which light table and
which texel the engine used: in probe A table t paints index t, probe B is the identity. With a
palette of 256 distinct colours that makes every pixel of the map under test predictable as
palette[map[table][texel]], and each frame must match that prediction in every pixel.

    dsda_frames_test.py RADEZIZ_EXECUTABLE RADEZIZ_GEN_EXECUTABLE

Skips (status 77) where dsda-doom or the Freedoom IWADs are not installed, or dsda-doom cannot
start; anything after the engine has started is checked.
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "realdata"))
import wad_jobs  # noqa: E402
from wad_jobs import COLOURS, FREEDOOM2, TABLES  # noqa: E402

# dsda-doom applies Doom's gamma table even at its lowest level; that table adds 1 to channel
# values below 128 and keeps the others, so a palette whose channels all lie at 128 and above is
# shown exactly as written. These 256 colours are distinct in red and green together.
PALETTE = [bytes((128 + (i & 127), 128 + 127 * (i >> 7), 128 + (i * 5 & 127)))
           for i in range(COLOURS)]
PALETTE_INDEX = {colour: index for index, colour in enumerate(PALETTE)}
# PLAYPAL holds 14 palettes (the normal one, then the tints for pain, pick-ups and the radiation
# suit); all of them are the test palette, so no tint can bring in other colours.
PALETTE_WAD = wad_jobs.pwad([("PLAYPAL", b"".join(PALETTE) * 14)])

PROBE_TABLES = bytes(table for table in range(TABLES) for _ in range(COLOURS))  # probe A
PROBE_TEXELS = wad_jobs.IDENTITY_MAP  # probe B

# A light table that draws much of the view at the start of MAP01 (a third of it at 640 x 480),
# replaced by the identity.
IDENTITY_TABLE = 11
IDENTITY_LIGHT_JOB = ([FREEDOOM2],
                      [(0, 33, 0, 255, 1), (IDENTITY_TABLE, IDENTITY_TABLE, 0, 255, 0)])

DEMO_TICS = 35  # one second

FOG = (0x20, 0x30, 0x40)  # the generated map's fade colour, --fade 203040


def reference_map(palette, fade):
    """The reference rule written out plainly: each cell the lowest index of the palette colours
    nearest (squared RGB distance) to its unrounded target."""
    colours = [tuple(palette[3 * i:3 * i + 3]) for i in range(COLOURS)]

    def nearest(target):
        distances = [sum((c - t) ** 2 for c, t in zip(colour, target)) for colour in colours]
        return distances.index(min(distances))

    cells = bytearray()
    for table in range(32):
        cells += bytes(nearest([c * (32 - table) / 32 + f * table / 32 for c, f in zip(colour, fade)])
                       for colour in colours)
    for r, g, b in colours:
        luma = min(255, (2126 * r + 7152 * g + 722 * b + 5000) // 10000)
        cells.append(nearest([255 + (0 - 255) * luma / 255] * 3))
    cells += bytes([nearest(fade)]) * COLOURS
    return bytes(cells)


def still_demo(tics):
    """A Doom 1.9 demo in which the one player stands still on MAP01 for `tics` tics.

    Header: version 109, skill 2 (the third), episode 1, map 1, no deathmatch, respawn or fast
    monsters, no monsters at all (nothing moves into view or hurts the player), console player
    0, player 1 alone in the game. Then 4 bytes a tic (forward and side move, turn, buttons),
    all zero, and the end marker 0x80.
    """
    return bytes([109, 2, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0]) + bytes(4 * tics) + b"\x80"


# The engine's settings. The view fills the screen (no status bar, no HUD, no messages, no demo
# progress bar), one frame is taken per tic with no interpolation between tics, and nothing is
# drawn translucently. -viddump pipes every frame as raw RGB (24 bits a pixel, rows top down)
# into the video command; that keeps the last frame and writes down its size.
ENGINE_CONFIG = """\
videomode "Software"
screen_resolution "640x480"
use_fullscreen 0
screenblocks 11
hud_displayed 0
show_messages 0
hudadd_demoprogressbar 0
usegamma 0
uncapped_framerate 0
render_wipescreen 0
boom_translucent_sprites 0
cap_soundcommand "cat > /dev/null"
cap_videocommand "echo %w %h > %f.size; tail -c $((%w*%h*3)) > %f"
cap_muxcommand "true"
cap_wipescreen 0
cap_fps 35
"""


def find_engine():
    return shutil.which("dsda-doom", path=os.environ.get("PATH", "") + os.pathsep + "/usr/games")


def engine_version(engine):
    """The engine's version line, or None when it cannot start."""
    try:
        started = subprocess.run([engine, "-v"], stdin=subprocess.DEVNULL, capture_output=True,
                                 timeout=60)
    except (OSError, subprocess.TimeoutExpired) as error:
        print(f"dsda-doom -v: {error}")
        return None
    text = (started.stdout + started.stderr).decode("latin-1")
    if started.returncode != 0:
        print(f"dsda-doom -v ended with status {started.returncode}:\n{text}")
        return None
    return next((line for line in text.splitlines() if line.startswith("dsda-doom")), text)


class Frame:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixels(self):
        return [self.rgb[k:k + 3] for k in range(0, len(self.rgb), 3)]


def draw(engine, folder, pwads):
    """Plays the demo with freedoom2.wad and `pwads` in a new `folder`; the last frame."""
    folder.mkdir()
    (folder / "dsda-doom.cfg").write_text(ENGINE_CONFIG)
    (folder / "still.lmp").write_bytes(still_demo(DEMO_TICS))
    # The engine keeps its settings and caches under HOME: each run has its own.
    environment = dict(os.environ, HOME=str(folder), SDL_VIDEODRIVER="dummy",
                       SDL_AUDIODRIVER="dummy")
    command = [engine, "-iwad", str(FREEDOOM2), "-file", *[str(pwad) for pwad in pwads],
               "-config", "dsda-doom.cfg", "-noautoload", "-nosound", "-timedemo", "still.lmp",
               "-viddump", "frame.rgb"]
    finished = subprocess.run(command, cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=300)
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


class EngineFramesTest(unittest.TestCase):
    tool = gen = engine = version = None

    failed = False

    @classmethod
    def setUpClass(cls):
        started = time.monotonic()
        cls.scratch = Path(tempfile.mkdtemp(prefix="radeziz-engine-frames-"))
        try:
            cls.prepare()
        except BaseException:
            print(f"the runs are kept in {cls.scratch}")
            raise
        cls.setup_seconds = time.monotonic() - started
        cls.compared = 0

    @classmethod
    def prepare(cls):
        """Runs the jobs and the engine, and reads table and texel of each pixel off the probes."""
        cls.iwad_map, _ = wad_jobs.read_lump(FREEDOOM2, "COLORMAP")
        source_maps = {path: wad_jobs.read_lump(path, "COLORMAP")[0]
                       for path in (wad_jobs.FREEDOOM1, FREEDOOM2)}

        # The maps under test, made by running radeziz on scripts, and composed here as well.
        cls.jobs = {}
        for name, (names, rules) in (("mix", wad_jobs.FREEDOOM_MIX),
                                     ("identity_light", IDENTITY_LIGHT_JOB)):
            result = wad_jobs.run_job(cls.tool, cls.scratch / f"job_{name}",
                                      wad_jobs.script_text(names, rules))
            error = wad_jobs.complete_run_error(result)
            if error is not None:
                raise AssertionError(error)
            cls.jobs[name] = (result.archive,
                              wad_jobs.compose([source_maps[path] for path in names], rules))

        # A fog map made by radeziz-gen from freedoom2.wad's palette.
        fog_folder = cls.scratch / "gen_fog"
        fog_folder.mkdir()
        made = subprocess.run([str(cls.gen), "--fade", "%02x%02x%02x" % FOG, str(FREEDOOM2),
                               "-o", "fog.wad"], cwd=fog_folder, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=120)
        if made.returncode != 0:
            raise AssertionError(f"radeziz-gen ended with status {made.returncode}: "
                                 f"{made.stderr.decode()}")
        fog_archive = (fog_folder / "fog.wad").read_bytes()
        palette, _ = wad_jobs.read_lump(FREEDOOM2, "PLAYPAL")
        cls.jobs["gen_fog"] = (fog_archive, reference_map(palette[:768], FOG))
        # The record of what the map was made for, which the engine must ignore.
        cls.fog_record = ("# radeziz-gen: the palette (SHA-256) each colour map of this archive "
                          "was made for\nCOLORMAP " + hashlib.sha256(palette[:768]).hexdigest() +
                          " radeziz-gen --fade %02x%02x%02x " % FOG + str(FREEDOOM2) +
                          " -o fog.wad\n").encode("ascii")

        pwads = {"probe_tables": wad_jobs.pwad([("COLORMAP", PROBE_TABLES)]),
                 "probe_texels": wad_jobs.pwad([("COLORMAP", PROBE_TEXELS)])}
        pwads.update({f"job_{name}": archive for name, (archive, _) in cls.jobs.items()})
        (cls.scratch / "palette.wad").write_bytes(PALETTE_WAD)
        for name, data in pwads.items():
            (cls.scratch / f"{name}.wad").write_bytes(data)
        runs = {"iwad": [cls.scratch / "palette.wad"]}
        runs.update({name: [cls.scratch / "palette.wad", cls.scratch / f"{name}.wad"]
                     for name in pwads})
        with ThreadPoolExecutor(max_workers=len(runs)) as pool:
            futures = {name: pool.submit(draw, cls.engine, cls.scratch / f"draw_{name}", files)
                       for name, files in runs.items()}
            cls.frames = {name: future.result() for name, future in futures.items()}

        # Each pixel's palette index in the two probes: its light table and its texel.
        cls.tables = [PALETTE_INDEX.get(p) for p in cls.frames["probe_tables"].pixels()]
        cls.texels = [PALETTE_INDEX.get(p) for p in cls.frames["probe_texels"].pixels()]
        cls.cells = None
        if None not in cls.tables and None not in cls.texels and max(cls.tables) < TABLES:
            cls.cells = [table * COLOURS + texel for table, texel in zip(cls.tables, cls.texels)]

    @classmethod
    def tearDownClass(cls):
        frame = cls.frames["iwad"]
        print(f"\n{cls.version}; frames of {frame.width} x {frame.height}; "
              f"{cls.compared} pixels compared; engine runs and jobs took "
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

    def check_prediction(self, frame, colour_map):
        """Every pixel of `frame` is palette[colour_map[table][texel]], byte for byte."""
        self.assertIsNotNone(self.cells, "the probes do not tell table and texel of every pixel")
        self.assertEqual((frame.width, frame.height), (self.frames["iwad"].width,
                                                      self.frames["iwad"].height))
        predicted = b"".join(PALETTE[colour_map[cell]] for cell in self.cells)
        type(self).compared += len(self.cells)
        if frame.rgb == predicted:
            return
        wrong = [k for k in range(len(self.cells)) if frame.rgb[3 * k:3 * k + 3]
                 != predicted[3 * k:3 * k + 3]]
        first = [f"({k % frame.width}, {k // frame.width}): table {self.tables[k]}, texel "
                 f"{self.texels[k]}, predicted {colour_map[self.cells[k]]}, drawn "
                 f"{PALETTE_INDEX.get(frame.rgb[3 * k:3 * k + 3], 'no palette colour')}"
                 for k in wrong[:5]]
        self.fail(f"{len(wrong)} of {len(self.cells)} pixels differ from the prediction:\n  "
                  + "\n  ".join(first))

    def differing_pixels(self, frame, other):
        return sum(a != b for a, b in zip(frame.pixels(), other.pixels()))

    def check_job(self, name, expected_archive=None):
        archive, composed = self.jobs[name]
        frame = self.frames[f"job_{name}"]
        self.check_prediction(frame, composed)
        expected_archive = expected_archive or wad_jobs.output_archive(composed)
        self.assertIsNone(wad_jobs.archive_difference(archive, expected_archive))
        changed = self.differing_pixels(frame, self.frames["iwad"])
        print(f"\n{name}: {changed} of {frame.width * frame.height} pixels differ from the "
              "frame with the IWAD's own COLORMAP", end=" ")
        self.assertGreater(changed, 0)
        return changed

    def test_probes_see_a_light_table_and_a_texel_in_every_pixel(self):
        self.assertNotIn(None, self.tables, "a pixel of probe A in no palette colour")
        self.assertNotIn(None, self.texels, "a pixel of probe B in no palette colour")
        self.assertLess(max(self.tables), TABLES)
        self.assertGreater(len(set(self.tables)), 10)  # near and far, lit and dark

    def test_frame_with_the_iwad_colormap_is_predicted(self):
        self.check_prediction(self.frames["iwad"], self.iwad_map)

    def test_freedoom_mix(self):
        self.check_job("mix")

    def test_generated_fog_map(self):
        _, rendered = self.jobs["gen_fog"]
        self.check_job("gen_fog", wad_jobs.pwad([("COLORMAP", rendered),
                                                 ("MAPMADE", self.fog_record)]))

    def test_light_table_replaced_by_the_identity(self):
        changed = self.check_job("identity_light")
        drawn = self.tables.count(IDENTITY_TABLE)
        print(f"(table {IDENTITY_TABLE} draws {drawn})", end=" ")
        self.assertGreater(changed, len(self.tables) // 10)


def main():
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} RADEZIZ_EXECUTABLE RADEZIZ_GEN_EXECUTABLE")
    EngineFramesTest.tool = Path(sys.argv[1]).resolve()
    EngineFramesTest.gen = Path(sys.argv[2]).resolve()
    engine = find_engine()
    wad_jobs.skip_unless(engine is not None,
                         "dsda-doom is not installed (Debian package dsda-doom)")
    wad_jobs.skip_without_freedoom()
    version = engine_version(engine)
    wad_jobs.skip_unless(version is not None, f"{engine} cannot start")
    EngineFramesTest.engine, EngineFramesTest.version = engine, version
    program = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
