#!/usr/bin/env python3
"""radeziz-gen against bench/gen_floor.c and bench/gen_least.c, side by side, on Freedoom's
palette.

    python3 bench/gen_run.py

It builds radeziz-gen with the `bench` preset (Release, static, in build/bench/), gen_floor
(`cc -O2`) and gen_least (`cc -O2 -static`, dynamic where no static libc is installed), then
for every scenario runs radeziz-gen and gen_floor once and compares the lumps byte for byte (any
difference stops it with status 1), and times the three over rounds of alternating runs (the
order turning every round) after warm-up runs. It takes the medians of the wall time and of the
CPU time (user + sys, from wait4) and, of each round, the ratios: gen_floor / radeziz-gen (the
speed-up) and radeziz-gen / gen_least, whose median and quartiles (the spread) it prints. A
scenario marked "one core" is run with every program held to one CPU (the affinity of this
process, which they inherit), so that threads gain nothing and its CPU time is the work. The
peak memory comes from GNU time. Needs freedoom2.wad (Debian's freedoom) and the Python standard
library only.
"""
import argparse
import os
import platform
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from run import timed_run  # noqa: E402  (one run without a terminal, timed)


def timed_cpu_run(argv, folder):
    """One run as timed_run makes it; the wall time and the CPU time (user + sys) in ms."""
    null = os.open(os.devnull, os.O_RDWR)
    here = os.getcwd()
    os.chdir(folder)
    try:
        start = time.perf_counter_ns()
        pid = os.posix_spawn(argv[0], argv, os.environ, setsid=True,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null, 0),
                                           (os.POSIX_SPAWN_DUP2, null, 1),
                                           (os.POSIX_SPAWN_DUP2, null, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = (time.perf_counter_ns() - start) / 1e6
    finally:
        os.close(null)
        os.chdir(here)
    if os.waitstatus_to_exitcode(status) != 0:
        fail("%s ended with status %d" % (" ".join(argv), os.waitstatus_to_exitcode(status)))
    return wall, (usage.ru_utime + usage.ru_stime) * 1000

REPO = Path(__file__).resolve().parent.parent
PALETTE = Path("/usr/share/games/doom/freedoom2.wad")

# key, label, radeziz-gen's options, gen_floor's words, on one core, the targets: the wall
# speed-up, the CPU speed-up, radeziz-gen / gen_least (None: none)
SCENARIOS = [
    ("rgb", "the reference rule", [], ["rgb"], False, 3.0, None, 1.5),
    ("fog", "rgb, --fade 203040", ["--fade", "203040"], ["rgb", "203040"], False, None, None,
     None),
    ("ciede2000", "--match ciede2000", ["--match", "ciede2000"], ["ciede2000"], False, 10.0, None,
     None),
    ("ciede2000-monotone", "--match ciede2000 --monotone", ["--match", "ciede2000", "--monotone"],
     ["ciede2000", "monotone"], False, 10.0, None, None),
    ("ciede2000-monotone-1", "the same on one core", ["--match", "ciede2000", "--monotone"],
     ["ciede2000", "monotone"], True, None, 3.0, None),
    ("oklab", "--match oklab", ["--match", "oklab"], ["oklab"], False, None, None, None),
    ("rgb-monotone", "rgb --monotone", ["--monotone"], ["rgb", "monotone"], False, None, None,
     None),
]
MEMORY_LIMIT_KB = 16 * 1024


def fail(message):
    print("gen_run.py: " + message, file=sys.stderr)
    sys.exit(1)


def build(scratch):
    subprocess.run(["cmake", "--preset", "bench"], cwd=REPO, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "bench", "--target", "radeziz-gen"], cwd=REPO,
                   check=True, stdout=subprocess.DEVNULL)
    scratch.mkdir(parents=True, exist_ok=True)
    floor = scratch / "gen_floor"
    compiler = os.environ.get("CC", "cc")
    subprocess.run([compiler, "-O2", "-o", str(floor), str(REPO / "bench" / "gen_floor.c"), "-lm"],
                   check=True)
    least = scratch / "gen_least"
    source = str(REPO / "bench" / "gen_least.c")
    if subprocess.run([compiler, "-O2", "-static", "-o", str(least), source],
                      stderr=subprocess.DEVNULL).returncode != 0:
        subprocess.run([compiler, "-O2", "-o", str(least), source], check=True)
    return REPO / "build" / "bench" / "src" / "gen" / "radeziz-gen", floor, least



def peak_memory(argv, folder):
    """The peak resident memory of one run in KB, as GNU time tells it (a process started from
    this one would count the memory of Python, which it starts as a copy of); None without it."""
    if not Path("/usr/bin/time").exists():
        return None
    report = folder / "time.txt"
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", str(report), *argv], cwd=folder,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return int(report.read_text().split()[-1])


def quartiles(values):
    """The median and the quartiles of `values`, as "median (low-high)"."""
    q = statistics.quantiles(values, n=4) if len(values) > 1 else [values[0]] * 3
    return "%.2f (%.2f-%.2f)" % (statistics.median(values), q[0], q[2])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--warmup", type=int, default=2)
    parser.add_argument("--scratch", default=str(REPO / "build" / "bench" / "gen-scenarios"))
    parser.add_argument("--scenarios", help="the keys to run, comma-separated (default all)")
    parser.add_argument("--strict", action="store_true", help="status 2 when a target is missed")
    args = parser.parse_args()
    if not PALETTE.exists():
        print("gen_run.py: %s is missing (apt-get install freedoom); nothing to measure" % PALETTE)
        return 0
    scratch = Path(args.scratch).resolve()
    gen, floor, least = build(scratch)
    print("Machine: nproc %d, %s, %s; palette %s" % (os.cpu_count(), platform.machine(),
                                                     platform.release(), PALETTE))
    print()
    print("Medians of %d rounds (wall and CPU ms); speed-up = gen_floor / radeziz-gen and "
          "x least = radeziz-gen / gen_least, per round: median (quartiles)." % args.runs)
    print()
    print("| scenario | radeziz-gen ms | gen_floor ms | gen_least ms | speed-up | x least | "
          "radeziz-gen cpu | gen_floor cpu | gen_least cpu | cpu speed-up | targets | met | "
          "radeziz-gen peak KB | gen_floor peak KB |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|---|---:|---:|")
    missed = False
    wanted = set(args.scenarios.split(",")) if args.scenarios else None
    everywhere = os.sched_getaffinity(0)
    for key, label, options, words, one_core, wall_target, cpu_target, least_target in SCENARIOS:
        if wanted is not None and key not in wanted:
            continue
        folder = scratch / key
        folder.mkdir(parents=True, exist_ok=True)
        argvs = {"gen": [str(gen), *options, str(PALETTE), "-o", "gen.lmp", "--force"],
                 "floor": [str(floor), str(PALETTE), "floor.lmp", *words],
                 "least": [str(least), str(PALETTE), "least.lmp"]}
        timed_run(argvs["gen"], folder)
        timed_run(argvs["floor"], folder)
        if (folder / "gen.lmp").read_bytes() != (folder / "floor.lmp").read_bytes():
            fail("radeziz-gen and gen_floor differ in %s: see gen.lmp and floor.lmp" % folder)
        memory = {name: peak_memory(argvs[name], folder) for name in ("gen", "floor")}
        if one_core:
            os.sched_setaffinity(0, {min(everywhere)})
        try:
            for _ in range(args.warmup):
                for name in argvs:
                    timed_cpu_run(argvs[name], folder)
            walls = {name: [] for name in argvs}
            cpus = {name: [] for name in argvs}
            order = list(argvs)
            for i in range(args.runs):
                for name in order[i % 3:] + order[:i % 3]:
                    wall, cpu = timed_cpu_run(argvs[name], folder)
                    walls[name].append(wall)
                    cpus[name].append(cpu)
        finally:
            os.sched_setaffinity(0, everywhere)
        speedups = [f / g for f, g in zip(walls["floor"], walls["gen"])]
        over_least = [g / n for g, n in zip(walls["gen"], walls["least"])]
        median = {name: statistics.median(walls[name]) for name in argvs}
        cpu = {name: statistics.median(cpus[name]) for name in argvs}
        cpu_speedup = cpu["floor"] / cpu["gen"] if cpu["gen"] > 0 else float("inf")
        checks = []
        if wall_target is not None:
            checks.append(("speed-up >= %g" % wall_target,
                           statistics.median(speedups) >= wall_target))
        if cpu_target is not None:
            checks.append(("cpu speed-up >= %g" % cpu_target, cpu_speedup >= cpu_target))
        if least_target is not None:
            checks.append(("x least <= %g" % least_target,
                           statistics.median(over_least) <= least_target))
        met = ", ".join("yes" if ok else "NO" for _, ok in checks)
        missed |= any(not ok for _, ok in checks) or (memory["gen"] or 0) > MEMORY_LIMIT_KB
        print("| %s: %s | %.2f | %.2f | %.2f | %s | %s | %.2f | %.2f | %.2f | %.1f | %s | %s | "
              "%s | %s |" % (
                  key, label, median["gen"], median["floor"], median["least"],
                  quartiles(speedups), quartiles(over_least), cpu["gen"], cpu["floor"],
                  cpu["least"], cpu_speedup, ", ".join(text for text, _ in checks), met,
                  memory["gen"] or "n/a", memory["floor"] or "n/a"))
    print()
    print("targets met (those above, and radeziz-gen under %d KB of memory in every "
          "scenario): %s" % (MEMORY_LIMIT_KB, "no" if missed else "yes"))
    return 2 if missed and args.strict else 0


if __name__ == "__main__":
    sys.exit(main())
