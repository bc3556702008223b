#!/usr/bin/env python3
"""Whole jobs of the built tool on real data: the two Freedoom IWADs as sources.

Their COLORMAP lumps sit deep inside archives of 3,000+ lumps and 27 MB. Each job's archive is
compared byte for byte with the one composed here from the IWADs' own directories, and its
console transcript as a whole with the lines spelt out here.

    freedoom_jobs_test.py RADEZIZ_EXECUTABLE

Skips (status 77) where Debian's freedoom package is not installed.
"""
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import wad_jobs  # noqa: E402
from wad_jobs import FREEDOOM1, FREEDOOM2  # noqa: E402

BANNER = "Zidiradoduderizodiz COLORMAP editor 1.0"
COMPOSED = ["Reading COLORMAP data...Done.", "Saving WAD file RADEZIZ.WAD"]


def lines(texts):
    return "".join(text + "\r\n" for text in texts)


# A small source of the test's own, with a COLORMAP unlike Freedoom's (the two IWADs hold the
# same one), so that a job which mixes it in shows which source each cell came from.
NIGHT_MAP = bytes((7 * table + 3 * colour + 100) % 256 for table in range(wad_jobs.TABLES)
                  for colour in range(wad_jobs.COLOURS))
NIGHT_WAD = wad_jobs.pwad([("PLAYPAL", bytes(768)), ("COLORMAP", NIGHT_MAP)])


class FreedoomJobsTest(unittest.TestCase):
    tool = None

    @classmethod
    def setUpClass(cls):
        cls.scratch = Path(tempfile.mkdtemp(prefix="radeziz-freedoom-jobs-"))
        cls.maps, cls.offsets = {}, {}
        for iwad in (FREEDOOM1, FREEDOOM2):
            lumps = len(wad_jobs.read_directory(iwad))
            colour_map, offset = wad_jobs.read_lump(iwad, "COLORMAP")
            if lumps < 3000 or len(colour_map) != wad_jobs.MAP_SIZE:
                raise AssertionError(f"{iwad}: {lumps} lumps, a COLORMAP of {len(colour_map)} "
                                     "bytes; these jobs are made for Freedoom's IWADs")
            cls.maps[iwad], cls.offsets[iwad] = colour_map, offset

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def found(self, iwad, name=None):
        return f"COLORMAP found in {name or iwad} at {self.offsets[iwad]} "

    def check_job(self, folder, names, rules, source_maps, transcript, extra_files=()):
        """Runs the job and compares transcript, status, archive and the folder's entries."""
        result = wad_jobs.run_job(self.tool, self.scratch / folder,
                                  wad_jobs.script_text(names, rules), extra_files)
        self.assertEqual(result.output, lines([BANNER] + transcript + COMPOSED))
        self.assertEqual(result.status, 0)
        expected = wad_jobs.output_archive(wad_jobs.compose(source_maps, rules))
        self.assertIsNone(wad_jobs.archive_difference(result.archive, expected))
        self.assertEqual(result.entries,
                         sorted(["JOB.HB", wad_jobs.ARCHIVE] + [n for n, _ in extra_files]))

    def test_one_iwad_whole(self):
        self.check_job("whole", [FREEDOOM2], [(0, 33, 0, 255, 1)], [self.maps[FREEDOOM2]], [
            "WADs to open:  1 ", self.found(FREEDOOM2), "",
            "Mapping colours 0 - 255  of table(s) 0 - 33 ", f"to COLORMAP in {FREEDOOM2}"])

    def test_both_iwads_with_identity_cells(self):
        names, rules = wad_jobs.FREEDOOM_MIX
        self.check_job("mix", names, rules,
                       [self.maps[FREEDOOM1], self.maps[FREEDOOM2]], [
                           "WADs to open:  2 ", self.found(FREEDOOM1), self.found(FREEDOOM2), "",
                           "Mapping colours 0 - 255  of table(s) 0 - 33 ",
                           f"to COLORMAP in {FREEDOOM1}",
                           "Mapping colours 0 - 255  of table(s) 8 - 23 ",
                           f"to COLORMAP in {FREEDOOM2}",
                           "Mapping colours 64 - 127  of table(s) 0 - 15 to COLORMAP in built.",
                           "Mapping colours 0 - 255  of table(s) 32 - 32 ",
                           f"to COLORMAP in {FREEDOOM2}"])

    def test_same_iwad_twice_leaves_uncovered_cells_identity(self):
        rules = [(16, 31, 0, 127, 2), (0, 7, 128, 255, 1), (33, 33, 0, 0, 1)]
        self.check_job("twice", [FREEDOOM2, FREEDOOM2], rules,
                       [self.maps[FREEDOOM2], self.maps[FREEDOOM2]], [
                           "WADs to open:  2 ", self.found(FREEDOOM2), self.found(FREEDOOM2), "",
                           "Mapping colours 0 - 127  of table(s) 16 - 31 ",
                           f"to COLORMAP in {FREEDOOM2}",
                           "Mapping colours 128 - 255  of table(s) 0 - 7 ",
                           f"to COLORMAP in {FREEDOOM2}",
                           "Mapping colours 0 - 0  of table(s) 33 - 33 ",
                           f"to COLORMAP in {FREEDOOM2}"])

    def test_iwads_around_a_small_source_named_in_other_letter_case(self):
        upper = str(FREEDOOM2).upper()  # found by the letter-case lookup, echoed as written
        rules = [(0, 33, 0, 255, 1), (0, 15, 0, 255, 2), (8, 11, 32, 95, 3), (32, 32, 0, 255, 2),
                 (33, 33, 100, 199, 0)]
        self.check_job("around", [FREEDOOM1, "NIGHT.WAD", upper], rules,
                       [self.maps[FREEDOOM1], NIGHT_MAP, self.maps[FREEDOOM2]], [
                           "WADs to open:  3 ", self.found(FREEDOOM1),
                           "COLORMAP found in NIGHT.WAD at 780 ", self.found(FREEDOOM2, upper), "",
                           "Mapping colours 0 - 255  of table(s) 0 - 33 ",
                           f"to COLORMAP in {FREEDOOM1}",
                           "Mapping colours 0 - 255  of table(s) 0 - 15 to COLORMAP in NIGHT.WAD",
                           "Mapping colours 32 - 95  of table(s) 8 - 11 ",
                           f"to COLORMAP in {upper}",
                           "Mapping colours 0 - 255  of table(s) 32 - 32 to COLORMAP in NIGHT.WAD",
                           "Mapping colours 100 - 199  of table(s) 33 - 33 to COLORMAP in built."],
                       extra_files=[("NIGHT.WAD", NIGHT_WAD)])


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} RADEZIZ_EXECUTABLE")
    FreedoomJobsTest.tool = Path(sys.argv[1]).resolve()
    wad_jobs.skip_without_freedoom()
    program = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
