#!/usr/bin/env python3
"""radeziz-gen on real data: Freedoom's palettes, and the maps it makes put to use.

The reference rule gives each colour map that Freedoom ships (freedoom1.wad, freedoom2.wad,
Debian's freedm.wad) byte for byte from its own palette, read from the IWAD and from a raw
PLAYPAL.lmp; a fog map made from freedoom2.wad is mixed by radeziz with the IWAD like any other
source, and radeziz-preview draws it against the IWAD and on a flat.

    freedoom_gen_test.py RADEZIZ_EXECUTABLE RADEZIZ_GEN_EXECUTABLE [RADEZIZ_PREVIEW_EXECUTABLE]

Skips (status 77) where Debian's freedoom or freedm package is not installed.
"""
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import wad_jobs  # noqa: E402
from wad_jobs import FREEDOOM1, FREEDOOM2, IWAD_FOLDER  # noqa: E402

FREEDM = IWAD_FOLDER / "freedm.wad"
FOG = "203040"


def generate(gen, folder, *args):
    """Runs radeziz-gen in `folder`; its status and its two texts."""
    finished = subprocess.run([str(gen), *args], cwd=folder, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=120)
    return finished.returncode, finished.stdout.decode(), finished.stderr.decode()


class FreedoomGenTest(unittest.TestCase):
    tool = gen = preview = None

    @classmethod
    def setUpClass(cls):
        cls.scratch = Path(tempfile.mkdtemp(prefix="radeziz-freedoom-gen-"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def folder(self, name):
        folder = self.scratch / name
        folder.mkdir()
        return folder

    def test_the_reference_rule_gives_each_shipped_map(self):
        folder = self.folder("shipped")
        for iwad in (FREEDOOM1, FREEDOOM2, FREEDM):
            shipped, _ = wad_jobs.read_lump(iwad, "COLORMAP")
            lump = iwad.stem + ".lmp"
            self.assertEqual(generate(self.gen, folder, iwad.name, "-o", lump),
                             (0, f"wrote '{lump}' (the bare lump, rgb, palette 0 of "
                                 f"'{iwad.name}', found in {iwad.parent})\n", ""))
            self.assertEqual((folder / lump).read_bytes(), shipped[:wad_jobs.MAP_SIZE], iwad)
            # The same from the palette as a raw file, all 14 palettes of it.
            playpal, _ = wad_jobs.read_lump(iwad, "PLAYPAL")
            (folder / "PLAYPAL.lmp").write_bytes(playpal)
            status, _, err = generate(self.gen, folder, "playpal.lmp", "-o", "raw.wad")
            self.assertEqual((status, err), (0, ""))
            made, _ = wad_jobs.read_lump(folder / "raw.wad", "COLORMAP")
            self.assertEqual(made, shipped[:wad_jobs.MAP_SIZE])

    def test_a_generated_fog_map_mixed_with_the_iwad(self):
        folder = self.folder("mix")
        status, _, err = generate(self.gen, folder, "--fade", FOG, str(FREEDOOM2), "-o", "fog.wad")
        self.assertEqual((status, err), (0, ""))
        fog, _ = wad_jobs.read_lump(folder / "fog.wad", "COLORMAP")
        iwad, _ = wad_jobs.read_lump(FREEDOOM2, "COLORMAP")
        self.assertNotEqual(fog, iwad[:wad_jobs.MAP_SIZE])
        # The dark half of the light levels and table 33 from the fog map, the rest the IWAD's.
        names = [FREEDOOM2, "fog.wad"]
        rules = [(0, 33, 0, 255, 1), (16, 31, 0, 255, 2), (33, 33, 0, 255, 2)]
        result = wad_jobs.run_job(self.tool, folder / "job", wad_jobs.script_text(names, rules),
                                  [("fog.wad", (folder / "fog.wad").read_bytes())])
        self.assertIsNone(wad_jobs.complete_run_error(result))
        expected = wad_jobs.output_archive(wad_jobs.compose([iwad, fog], rules))
        self.assertIsNone(wad_jobs.archive_difference(result.archive, expected))

    def test_the_preview_draws_a_generated_map(self):
        if self.preview is None:
            self.skipTest("radeziz-preview was not built")
        folder = self.folder("preview")
        generate(self.gen, folder, "--fade", FOG, str(FREEDOOM2), "-o", "fog.wad")
        fog, _ = wad_jobs.read_lump(folder / "fog.wad", "COLORMAP")
        iwad, _ = wad_jobs.read_lump(FREEDOOM2, "COLORMAP")
        differing = sum(a != b for a, b in zip(fog, iwad))
        for args, picture in (([], "fog.png"), (["--flat", "FLOOR0_1"], "flat.png")):
            finished = subprocess.run(
                [str(self.preview), "fog.wad", "--palette", str(FREEDOOM2), "--compare",
                 str(FREEDOOM2), *args, "-o", picture],
                cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
            self.assertEqual(finished.returncode, 0, finished.stderr.decode())
            out = finished.stdout.decode()
            self.assertTrue(out.startswith(f"wrote '{picture}' ("), out)
            self.assertTrue(out.endswith(f" pixels), {differing} of 8704 cells differ from "
                                         f"'{FREEDOOM2}'\n"), out)
            self.assertEqual((folder / picture).read_bytes()[:8], b"\x89PNG\r\n\x1a\n")

    def test_the_preview_draws_a_generated_boom_map(self):
        if self.preview is None:
            self.skipTest("radeziz-preview was not built")
        folder = self.folder("boom")
        status, _, err = generate(self.gen, folder, "--fade", FOG, "--boom", "--lump", "FOGMAP",
                                  str(FREEDOOM2), "-o", "fog.wad")
        self.assertEqual((status, err), (0, ""))
        fog, _ = wad_jobs.read_lump(folder / "fog.wad", "FOGMAP")
        iwad, _ = wad_jobs.read_lump(FREEDOOM2, "COLORMAP")
        differing = sum(a != b for a, b in zip(fog, iwad))
        for args in ([], ["--lump", "fogmap"]):
            finished = subprocess.run(
                [str(self.preview), "fog.wad", *args, "--palette", str(FREEDOOM2), "--compare",
                 str(FREEDOOM2), "-o", "fog.png"],
                cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
            self.assertEqual((finished.returncode, finished.stderr.decode()), (0, ""))
            which = "" if args else ", the colour map FOGMAP between C_START and C_END of 'fog.wad'"
            self.assertEqual(finished.stdout.decode(),
                             f"wrote 'fog.png' (2085x695 pixels){which}, {differing} of 8704 "
                             f"cells differ from '{FREEDOOM2}'\n")


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(f"usage: {sys.argv[0]} RADEZIZ GEN [PREVIEW]")
    FreedoomGenTest.tool = Path(sys.argv[1]).resolve()
    FreedoomGenTest.gen = Path(sys.argv[2]).resolve()
    if len(sys.argv) == 4 and sys.argv[3]:
        FreedoomGenTest.preview = Path(sys.argv[3]).resolve()
    wad_jobs.skip_without_freedoom()
    wad_jobs.skip_unless(FREEDM.is_file(),
                         f"{FREEDM} is not installed (Debian package freedm)")
    program = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
