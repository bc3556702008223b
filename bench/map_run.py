#!/usr/bin/env python3
"""radeziz-check --map against radeziz's own run on the two Freedoom IWADs.

    python3 bench/map_run.py

It builds radeziz, radeziz-check and radeziz-gen with the `bench` preset (Release, static, in
build/bench/), runs radeziz on bench/run.py's scenario 1 (the two Freedoom IWADs, 12 rules), and
times, over alternating runs after warm-up runs (medians of the wall time), that run against
radeziz-check --map explaining each of: the RadEZIz.WAD it wrote, freedoom2.wad's own map, and
maps that radeziz-gen makes by other rules (fogs, a tint, a reversed order, rounded targets, a
ramp), for which the rule is searched and confirmed, and a random map, which no rule made.
Each explanation (all 34 tables) should take under 3 times radeziz's run. Needs the freedoom
package and the Python standard library only.
"""
import argparse
import os
import platform
import random
import statistics
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import run as radeziz_run  # noqa: E402  (write_freedoom(): scenario 1's script and links)
from run import timed_run  # noqa: E402

REPO = Path(__file__).resolve().parent.parent
PALETTE = Path("/usr/share/games/doom/freedoom2.wad")
LIMIT = 3.0


def fail(message):
    print("map_run.py: " + message, file=sys.stderr)
    sys.exit(1)



def build():
    subprocess.run(["cmake", "--preset", "bench"], cwd=REPO, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "bench", "--target", "radeziz",
                    "radeziz-check", "radeziz-gen"], cwd=REPO, check=True,
                   stdout=subprocess.DEVNULL)
    bin_dir = REPO / "build" / "bench" / "src"
    return (bin_dir / "driver" / "radeziz", bin_dir / "check" / "radeziz-check",
            bin_dir / "gen" / "radeziz-gen")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=31)
    parser.add_argument("--warmup", type=int, default=3)
    parser.add_argument("--scratch", default=str(REPO / "build" / "bench" / "map-scenarios"))
    parser.add_argument("--strict", action="store_true", help="status 2 when a target is missed")
    args = parser.parse_args()
    if not all(path.exists() for path in radeziz_run.FREEDOOM):
        print("map_run.py: the Freedoom IWADs are missing (apt-get install freedoom); "
              "nothing to measure")
        return 0
    radeziz, check, gen = build()
    folder = Path(args.scratch).resolve()
    folder.mkdir(parents=True, exist_ok=True)
    radeziz_run.write_freedoom(folder)
    os.chdir(folder)
    radeziz_argv = [str(radeziz), "script.txt"]
    timed_run(radeziz_argv, folder)
    made = [("fog.wad", ["--fade", "203040"]), ("green.wad", ["--fade", "00FF00"]),
            ("tint.wad", ["--tint", "004060:40", "--fade", "001020"]),
            ("reversed.wad", ["--reversed", "--fade", "203040"]),
            ("rounded.wad", ["--targets", "round", "--fade", "203040"]),
            ("gold.wad", ["--invuln", "000000-FFD700"])]
    for name, options in made:
        timed_run([str(gen), *options, str(PALETTE), "-o", name, "--force"], folder)
    # A map of no rule: every search runs to its end.
    noise = random.Random(1)
    (folder / "random.lmp").write_bytes(bytes(noise.randrange(256) for _ in range(8704)))
    maps = [("RadEZIz.WAD of the run", "RadEZIz.WAD"),
            ("freedoom2.wad's own map", str(PALETTE)),
            ("a fog map (radeziz-gen --fade 203040): the fade searched", "fog.wad"),
            ("a green fog (--fade 00FF00): the fade found exactly", "green.wad"),
            ("a tint (--tint 004060:40 --fade 001020)", "tint.wad"),
            ("a reversed fog (--reversed --fade 203040)", "reversed.wad"),
            ("rounded targets (--targets round --fade 203040)", "rounded.wad"),
            ("a ramp (--invuln 000000-FFD700)", "gold.wad"),
            ("a random map", "random.lmp")]
    print("Machine: nproc %d, %s, %s" % (os.cpu_count(), platform.machine(), platform.release()))
    print()
    print("| map explained | radeziz-check --map ms | radeziz ms | ratio | limit | met |")
    print("|---|---:|---:|---:|---:|---|")
    missed = False
    for label, name in maps:
        check_argv = [str(check), "--map", name, "--palette", str(PALETTE)]
        # Warnings (status 1) are what some of these maps give.
        runs = [("check", check_argv, (0, 1)), ("radeziz", radeziz_argv, (0,))]
        times = {"check": [], "radeziz": []}
        for _ in range(args.warmup):
            for _, argv, statuses in runs:
                timed_run(argv, folder, statuses)
        for i in range(args.runs):
            for key, argv, statuses in runs if i % 2 == 0 else runs[::-1]:
                times[key].append(timed_run(argv, folder, statuses))
        c, r = statistics.median(times["check"]), statistics.median(times["radeziz"])
        met = c / r < LIMIT
        missed |= not met
        print("| %s | %.2f | %.2f | %.2f | %.0f | %s |" % (label, c, r, c / r, LIMIT,
                                                          "yes" if met else "NO"))
    print()
    print("target met (each explanation under %.0f times radeziz's run): %s"
          % (LIMIT, "no" if missed else "yes"))
    return 2 if missed and args.strict else 0


if __name__ == "__main__":
    sys.exit(main())
