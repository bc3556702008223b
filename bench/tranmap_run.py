#!/usr/bin/env python3
"""radeziz-gen --tranmap against bench/tranmap_floor.c, side by side, on Freedoom's palette.

    python3 bench/tranmap_run.py

It builds radeziz-gen with the `bench` preset (Release, static, in build/bench/) and
tranmap_floor (`cc -O2`), then for every scenario runs both once and compares the tables byte
for byte (any difference stops it with status 1), and times both over alternating runs after
warm-up runs, taking medians of the wall time; the peak memory (maximum resident set) comes from
GNU time. Needs freedoom2.wad (Debian's freedoom) and the Python standard library only.
"""
import argparse
import os
import platform
import statistics
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from run import timed_run  # noqa: E402  (one run without a terminal, timed)
from gen_run import PALETTE, peak_memory  # noqa: E402

REPO = Path(__file__).resolve().parent.parent

# key, label, radeziz-gen's options, tranmap_floor's words, the speed-up it must reach (or None),
# the longest radeziz-gen may take in ms (or None)
SCENARIOS = [
    ("boom66", "--tranmap 66 (Boom's rule)", ["--tranmap", "66"], ["66", "rgb"], 3.0, 50.0),
    ("boom25", "--tranmap 25", ["--tranmap", "25"], ["25", "rgb"], 3.0, 50.0),
    ("ciede2000", "--tranmap 66 --match ciede2000", ["--tranmap", "66", "--match", "ciede2000"],
     ["66", "ciede2000"], 10.0, None),
    ("oklab", "--tranmap 66 --match oklab", ["--tranmap", "66", "--match", "oklab"],
     ["66", "oklab"], None, None),
]
MEMORY_LIMIT_KB = 16 * 1024


def fail(message):
    print("tranmap_run.py: " + message, file=sys.stderr)
    sys.exit(1)


def build(scratch):
    subprocess.run(["cmake", "--preset", "bench"], cwd=REPO, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "bench", "--target", "radeziz-gen"], cwd=REPO,
                   check=True, stdout=subprocess.DEVNULL)
    scratch.mkdir(parents=True, exist_ok=True)
    floor = scratch / "tranmap_floor"
    subprocess.run([os.environ.get("CC", "cc"), "-O2", "-o", str(floor),
                    str(REPO / "bench" / "tranmap_floor.c"), "-lm"], check=True)
    return REPO / "build" / "bench" / "src" / "gen" / "radeziz-gen", floor


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--slow-runs", type=int, default=5, help="runs of the CIEDE2000 floor")
    parser.add_argument("--warmup", type=int, default=2)
    parser.add_argument("--scratch", default=str(REPO / "build" / "bench" / "tranmap-scenarios"))
    parser.add_argument("--strict", action="store_true", help="status 2 when a target is missed")
    args = parser.parse_args()
    if not PALETTE.exists():
        print("tranmap_run.py: %s is missing (apt-get install freedoom); nothing to measure"
              % PALETTE)
        return 0
    scratch = Path(args.scratch).resolve()
    gen, floor = build(scratch)
    print("Machine: nproc %d, %s, %s; palette %s" % (os.cpu_count(), platform.machine(),
                                                     platform.release(), PALETTE))
    print()
    print("| scenario | radeziz-gen ms | tranmap_floor ms | speed-up | target | limit ms | met | "
          "radeziz-gen peak KB | tranmap_floor peak KB |")
    print("|---|---:|---:|---:|---:|---:|---|---:|---:|")
    missed = False
    for key, label, options, words, target, limit in SCENARIOS:
        folder = scratch / key
        folder.mkdir(parents=True, exist_ok=True)
        gen_argv = [str(gen), *options, str(PALETTE), "-o", "gen.lmp", "--force"]
        floor_argv = [str(floor), str(PALETTE), "floor.lmp", *words]
        timed_run(gen_argv, folder)
        timed_run(floor_argv, folder)
        if (folder / "gen.lmp").read_bytes() != (folder / "floor.lmp").read_bytes():
            fail("radeziz-gen and tranmap_floor differ in %s: see gen.lmp and floor.lmp" % folder)
        times = {"gen": [], "floor": []}
        memory = {"gen": peak_memory(gen_argv, folder), "floor": peak_memory(floor_argv, folder)}
        slow = words[-1] != "rgb"
        for _ in range(0 if slow else args.warmup):
            timed_run(gen_argv, folder)
            timed_run(floor_argv, folder)
        for i in range(args.slow_runs if slow else args.runs):
            order = [("gen", gen_argv), ("floor", floor_argv)]
            for name, argv in order if i % 2 == 0 else order[::-1]:
                times[name].append(timed_run(argv, folder))
        g, f = statistics.median(times["gen"]), statistics.median(times["floor"])
        speedup = f / g
        met_speed = target is None or speedup >= target
        met_limit = limit is None or g <= limit
        met = "" if target is None and limit is None else ("yes" if met_speed and met_limit
                                                           else "NO")
        missed |= met == "NO" or (memory["gen"] or 0) > MEMORY_LIMIT_KB
        print("| %s: %s | %.2f | %.2f | %.1f | %s | %s | %s | %s | %s |" % (
            key, label, g, f, speedup, "" if target is None else "%.0f" % target,
            "" if limit is None else "%.0f" % limit, met, memory["gen"] or "n/a",
            memory["floor"] or "n/a"))
    print()
    print("targets met (the speed-ups and limits above, and radeziz-gen under %d KB of memory in "
          "every scenario): %s" % (MEMORY_LIMIT_KB, "no" if missed else "yes"))
    return 2 if missed and args.strict else 0


if __name__ == "__main__":
    sys.exit(main())
