#!/usr/bin/env python3
"""radeziz's work grows linearly with its input: instructions counted under callgrind.

For each dimension (sources, rules, directory entries, comment lines) the built radeziz runs
on an input of size N and of size 10 N, written by the bench's own scenario writers
(bench/run.py), and on the least job there is (no source, one rule of the identity table):
the fixed start of every run. The instructions beyond that start may grow at most 10.5 times
for 10 times the input.
Instruction counts are exact and repeatable, unlike times.

Exit status: 0 when every dimension grows linearly, 1 otherwise, 77 without valgrind
(skipped). Standard library only.
"""

from __future__ import annotations

import argparse
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))
import run as bench  # noqa: E402  (the bench's scenario writers)

LIMIT = 10.5

# Each dimension: its name, and the writer of an input of size N and of size 10 N.
DIMENSIONS = [
    ("sources", lambda f: bench.write_many_sources(f, 20),
     lambda f: bench.write_many_sources(f, 200)),
    ("rules", lambda f: bench.write_many_rules(f, 1_000),
     lambda f: bench.write_many_rules(f, 10_000)),
    ("directory entries", lambda f: bench.write_big_directory(f, 10_000),
     lambda f: bench.write_big_directory(f, 100_000)),
    ("comment lines", lambda f: bench.write_many_comments(f, 1_000),
     lambda f: bench.write_many_comments(f, 10_000)),
]


def write_start(folder: Path) -> None:
    (folder / "script.txt").write_bytes(bench.script_text(["0", "0,0,0,0,0"]))


def instructions(tool: str, writer, folder: Path) -> int:
    folder.mkdir()
    writer(folder)
    log = folder / "callgrind.txt"
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                    "--log-file=" + str(log), tool, "script.txt"], cwd=folder,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, start_new_session=True, check=True)
    for line in log.read_text().splitlines():
        if "Collected :" in line:
            return int(line.split(":")[-1].strip())
    raise RuntimeError("no instruction count in " + str(log))


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tool", required=True, help="the radeziz executable")
    args = parser.parse_args()
    if shutil.which("valgrind") is None:
        print("valgrind not found: skipped")
        return 77
    tool = str(Path(args.tool).resolve())
    failures = 0
    with tempfile.TemporaryDirectory(prefix="radeziz-growth-") as scratch:
        root = Path(scratch)
        start = instructions(tool, write_start, root / "start")
        for index, (name, small, large) in enumerate(DIMENSIONS):
            at_n = instructions(tool, small, root / ("%d-n" % index))
            at_10n = instructions(tool, large, root / ("%d-10n" % index))
            growth = (at_10n - start) / max(1, at_n - start)
            met = growth <= LIMIT
            failures += not met
            print("%-18s start %10d  N %11d  10 N %11d  growth beyond the start %5.2f  %s" %
                  (name, start, at_n, at_10n, growth, "ok" if met else "MORE THAN %.1f" % LIMIT))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
