#!/usr/bin/env python3
"""Radeziz benchmark: radeziz against bench/floor.c, side by side, over several scenarios.

One command, from anywhere:

    python3 bench/run.py

It builds radeziz with the `bench` preset (Release, static, in build/bench/) and floor, writes
the scenario inputs into a scratch folder (build/bench/scenarios/), checks that both programs
give a byte-identical RadEZIz.WAD and stdout for every scenario (and stops with status 1 if
not), then times the two alternately over many runs, counts their system calls with
`strace -c -f`, and prints the tables: medians, the ratio radeziz/floor, the growth from a
tenth of the size to the full size, and the targets.

Only the Python standard library is used; strace is optional (without it the call counts
are left out), and so is the freedoom package (without it scenario 1 is skipped).
"""
import argparse
import datetime
import json
import os
import platform
import shutil
import statistics
import struct
import subprocess
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
FREEDOOM = [Path("/usr/share/games/doom/freedoom1.wad"), Path("/usr/share/games/doom/freedoom2.wad")]
TABLES, COLOURS = 34, 256
MAP_SIZE = TABLES * COLOURS


# ---------------------------------------------------------------- inputs


def colormap_bytes(seed):
    """34 tables of 256 bytes, different for each seed."""
    rows = []
    for table in range(TABLES):
        shift = (seed * 37 + table * 5) % 256
        row = bytes((c + shift) % 256 for c in range(COLOURS))
        rows.append(row if (seed + table) % 2 == 0 else row[::-1])
    return b"".join(rows)


def wad(entries, kind=b"PWAD"):
    """An archive of (name, data) lumps, data first, the directory at the end."""
    data = bytearray()
    directory = bytearray()
    for name, lump in entries:
        directory += struct.pack("<ii8s", 12 + len(data), len(lump), name)
        data += lump
    header = struct.pack("<4sii", kind, len(entries), 12 + len(data))
    return header + bytes(data) + bytes(directory)


def small_wad(seed):
    return wad([(b"PLAYPAL", bytes(768)), (b"COLORMAP", colormap_bytes(seed)), (b"ENDOOM", b"")],
               b"IWAD" if seed % 2 else b"PWAD")


def big_directory_wad(entries):
    """One COLORMAP at offset 12, then a directory of `entries` entries, COLORMAP the last."""
    filler = b"".join(struct.pack("<ii8s", 12, 0, b"L%07d" % i) for i in range(entries - 1))
    header = struct.pack("<4sii", b"PWAD", entries, 12 + MAP_SIZE)
    return header + colormap_bytes(3) + filler + struct.pack("<ii8s", 12, MAP_SIZE, b"COLORMAP")


def script_text(lines):
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


class Lcg:
    """A small deterministic random source, the same on every machine."""

    def __init__(self, seed):
        self.state = seed

    def next(self, bound):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % 2**64
        return (self.state >> 33) % bound


def random_rule(rng, sources):
    t1 = rng.next(TABLES)
    t2 = t1 + rng.next(TABLES - t1)
    c1 = rng.next(COLOURS)
    c2 = c1 + rng.next(COLOURS - c1)
    return t1, t2, c1, c2, rng.next(sources + 1)


def number_form(value, k):
    """`value` written in one of the script's number forms, chosen by k."""
    forms = [
        str(value),
        "&H%X" % value,
        "&h%x" % value,
        "&%o" % value,
        "&O%o" % value,
        "%d%%" % value,
        "+%d" % value,
        " " + " ".join(str(value)) + " ",
        "%dE0" % value,
        "%d.4" % value,
        "&H%X&" % value,
        "%d&" % value,
        "%de0" % value,
    ]
    if value % 10 == 0 and value > 0:
        forms.append("%dE1" % (value // 10))
    if value % 2 == 0 and value > 0:
        forms.append("%d.5" % value)  # half way: rounds to the even neighbour, the value itself
    return forms[k % len(forms)]


def write_minimal(folder):
    (folder / "A.WAD").write_bytes(small_wad(1))
    (folder / "script.txt").write_bytes(script_text(["1", "A.WAD", "0", "33", "0", "255", "1"]))


def write_freedoom(folder):
    for index, source in enumerate(FREEDOOM, 1):
        link = folder / ("freedoom%d.wad" % index)
        if link.is_symlink() or link.exists():
            link.unlink()
        link.symlink_to(source)
    rules = ["0,31,0,127,1", "0,31,128,255,2", "32,32,0,255,2", "33,33,0,255,0",
             "5,10,16,31,0", "12,20,64,79,1", "0,0,0,255,0", "1,4,200,223,2",
             "21,30,96,111,0", "31,31,0,15,1", "16,16,240,255,2", "8,9,32,47,1"]
    (folder / "script.txt").write_bytes(script_text(["2", "freedoom1.wad", "freedoom2.wad"] + rules))


def write_many_sources(folder, count=200):
    names = []
    for i in range(1, count + 1):
        names.append("S%03d.WAD" % i)
        (folder / names[-1]).write_bytes(small_wad(i))
    # Source i owns a rectangle of its own, so every source is read.
    rules = []
    for i in range(1, count + 1):
        table, band = (i - 1) % TABLES, (i - 1) // TABLES
        rules.append("%d,%d,%d,%d,%d" % (table, table, band * 40, band * 40 + 39, i))
    (folder / "script.txt").write_bytes(script_text([str(count)] + names + rules))


def write_big_directory(folder, entries):
    (folder / "BIGDIR.WAD").write_bytes(big_directory_wad(entries))
    (folder / "script.txt").write_bytes(script_text(["1", "BIGDIR.WAD", "0,33,0,255,1"]))


def write_many_rules(folder, rules):
    (folder / "A.WAD").write_bytes(small_wad(1))
    (folder / "B.WAD").write_bytes(small_wad(2))
    rng = Lcg(rules)
    lines = ["2", "A.WAD", "B.WAD"]
    lines += ["%d,%d,%d,%d,%d" % random_rule(rng, 2) for _ in range(rules)]
    (folder / "script.txt").write_bytes(script_text(lines))


def write_many_comments(folder, comments):
    """`comments` comment lines between rules written in every number form, quoted names."""
    (folder / "My Base.WAD").write_bytes(small_wad(4))
    (folder / "Night Vision.WAD").write_bytes(small_wad(5))
    (folder / "plain.wad").write_bytes(small_wad(6))
    rules = max(1, comments // 100)
    rng = Lcg(comments)
    out = []
    made = 0  # comment lines so far
    kind_index = 0

    def comment_block(count):
        nonlocal made, kind_index
        kinds = [
            "# comment line %d: the quick brown fox jumps over the lazy dog\r\n",
            "#%d,# a comma ends a comment line too\r\n",  # two comment lines
            "    # an indented comment number %d\r\n",
            "# a lone line feed\n does not end comment %d\r\n",
            "\"# a quoted comment %d\"\r\n",
        ]
        while count > 0:
            text = kinds[kind_index % len(kinds)] % made
            kind_index += 1
            lines = 2 if "," in text else 1
            out.append(text)
            made += lines
            count -= lines

    comment_block(50)
    out.append("&H3\r\n")
    out.append("\"My Base.WAD\"\r\n")
    out.append("# between the names\r\n")
    out.append("\"  Night Vision.WAD  \",")
    out.append("plain.wad\r\n")
    for k in range(rules):
        comment_block(comments // rules)
        values = random_rule(rng, 3)
        separators = [",", ", ", "\r\n", " ,"]
        for i, value in enumerate(values):
            sep = separators[(k + i) % len(separators)] if i < 4 else "\r\n"
            out.append(number_form(value, k * 5 + i) + sep)
    (folder / "script.txt").write_bytes("".join(out).encode("latin-1"))


# Each scenario: key, label, how floor is given the input, writer, and the key it is a tenth of.
SCENARIOS = [
    ("0", "minimal: 1 small source, 1 rule", "same script", write_minimal, None),
    ("1", "Freedoom IWADs, 12 rules", "same script", write_freedoom, None),
    ("2", "200 small sources, 1 rule each", "same script", write_many_sources, None),
    ("3", "COLORMAP last of 1,000,000 entries", "same script",
     lambda f: write_big_directory(f, 1_000_000), None),
    ("3/10", "COLORMAP last of 100,000 entries", "same script",
     lambda f: write_big_directory(f, 100_000), "3"),
    ("4", "100,000 rules, stdout to a file", "same script",
     lambda f: write_many_rules(f, 100_000), None),
    ("4/10", "10,000 rules", "same script", lambda f: write_many_rules(f, 10_000), "4"),
    ("5", "100,000 comments, quoted names, all number forms", "same script",
     lambda f: write_many_comments(f, 100_000), None),
    ("5/10", "10,000 comments, same forms", "same script",
     lambda f: write_many_comments(f, 10_000), "5"),
]


# ---------------------------------------------------------------- running


def fail(message):
    print("\nBENCHMARK FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def timed_run(argv, folder, statuses=(0,)):
    """One run in `folder` without a terminal (its own session, every stream on /dev/null); the
    wall time in ms. A status outside `statuses` stops the benchmark."""
    null = os.open(os.devnull, os.O_RDWR)
    here = os.getcwd()
    os.chdir(folder)
    try:
        start = time.perf_counter_ns()
        pid = os.posix_spawn(argv[0], argv, os.environ, setsid=True,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null, 0),
                                           (os.POSIX_SPAWN_DUP2, null, 1),
                                           (os.POSIX_SPAWN_DUP2, null, 2)])
        _, status = os.waitpid(pid, 0)
        wall = (time.perf_counter_ns() - start) / 1e6
    finally:
        os.close(null)
        os.chdir(here)
    if os.waitstatus_to_exitcode(status) not in statuses:
        fail("%s ended with status %d" % (" ".join(argv), os.waitstatus_to_exitcode(status)))
    return wall


def build(args, scratch):
    """radeziz through the `bench` preset of the source tree (or the binary given), floor into
    the scratch folder."""
    source = Path(args.source).resolve()
    check = Path(args.check).resolve() if args.check else (
        source / "build" / "bench" / "src" / "check" / "radeziz-check")
    if args.radeziz:
        radeziz = Path(args.radeziz).resolve()
    else:
        print("building radeziz with the bench preset of %s" % source, flush=True)
        subprocess.run(["cmake", "--preset", "bench"], cwd=source, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", "bench"], cwd=source, check=True,
                       stdout=subprocess.DEVNULL)
        radeziz = source / "build" / "bench" / "src" / "driver" / "radeziz"
    scratch.mkdir(parents=True, exist_ok=True)
    floor = scratch / "floor"
    compiler = os.environ.get("CC", "cc")
    subprocess.run([compiler, "-O2", "-o", str(floor), str(REPO / "bench" / "floor.c")], check=True)
    if args.no_check or not check.exists():
        check = None
    return radeziz, floor, check


class Runner:
    """Starts one program the way a user's shell would, without a terminal, and times it."""

    def __init__(self):
        self.null_in = os.open(os.devnull, os.O_RDONLY)
        self.null_out = os.open(os.devnull, os.O_WRONLY)

    def run(self, argv, folder, stdout_path, statuses=(0,)):
        out = os.open(stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        os.chdir(folder)
        try:
            start = time.perf_counter_ns()
            # A session of its own: no controlling terminal, so radeziz fits lines to 80 columns.
            pid = os.posix_spawn(argv[0], argv, os.environ,
                                 file_actions=[(os.POSIX_SPAWN_DUP2, self.null_in, 0),
                                               (os.POSIX_SPAWN_DUP2, out, 1),
                                               (os.POSIX_SPAWN_DUP2, self.null_out, 2)],
                                 setsid=True)
            _, status, usage = os.wait4(pid, 0)
            wall = time.perf_counter_ns() - start
        finally:
            os.close(out)
        code = os.waitstatus_to_exitcode(status)
        if code not in statuses:
            fail("%s ended with status %d in %s" % (" ".join(argv), code, folder))
        return wall / 1e6, (usage.ru_utime + usage.ru_stime) * 1e3


def check_same(runner, programs, folder):
    """Runs both once; their RadEZIz.WAD and stdout must be the same bytes."""
    results = {}
    for name, argv in programs.items():
        target = folder / "RadEZIz.WAD"
        if target.exists():
            target.unlink()
        runner.run(argv, folder, folder / ("stdout.%s.txt" % name))
        if not target.exists():
            fail("%s wrote no RadEZIz.WAD in %s" % (name, folder))
        results[name] = (target.read_bytes(), (folder / ("stdout.%s.txt" % name)).read_bytes())
        target.rename(folder / ("RadEZIz.%s.WAD" % name))
    (wad_r, out_r), (wad_f, out_f) = results["radeziz"], results["floor"]
    for what, a, b in (("RadEZIz.WAD", wad_r, wad_f), ("stdout", out_r, out_f)):
        if a != b:
            at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
            fail("%s of radeziz and floor differ in %s (sizes %d and %d, first difference at byte "
                 "%d); see RadEZIz.*.WAD and stdout.*.txt there" % (what, folder, len(a), len(b), at))
    if len(wad_r) != 8796:
        fail("RadEZIz.WAD has %d bytes in %s" % (len(wad_r), folder))


# radeziz-check ends with 0 for a clean script and 1 for one with warnings.
CHECK_STATUSES = (0, 1)


def statuses_of(name):
    return CHECK_STATUSES if name == "check" else (0,)


def time_both(runner, programs, folder, runs, warmup):
    """Alternating runs, the order turning every round (radeziz first, floor first, ...)."""
    names = list(programs)
    for _ in range(warmup):
        for name in names:
            runner.run(programs[name], folder, folder / ("stdout.%s.txt" % name),
                       statuses_of(name))
    wall = {name: [] for name in names}
    cpu = {name: [] for name in names}
    peak = {name: peak_memory(programs[name], folder, name) for name in names}
    for round_number in range(runs):
        turn = round_number % len(names)
        order = names[turn:] + names[:turn]
        if round_number % 2 == 1:
            order = order[::-1]
        for name in order:
            w, c = runner.run(programs[name], folder, folder / ("stdout.%s.txt" % name),
                              statuses_of(name))
            wall[name].append(w)
            cpu[name].append(c)
    return ({name: statistics.median(v) for name, v in wall.items()},
            {name: statistics.median(v) for name, v in cpu.items()},
            wall, cpu, peak)


def peak_memory(argv, folder, name):
    """The peak resident memory of one run in KB, as GNU time tells it (the rusage of a process
    started from this one would count the memory of Python, which it starts as a copy of); 0
    without it."""
    if not Path("/usr/bin/time").exists():
        return 0
    report = folder / ("time.%s.txt" % name)
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", str(report), *argv], cwd=folder,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   start_new_session=True)
    return int(report.read_text().split()[-1])


def spread(values):
    """The median of `values` and its quartiles."""
    if len(values) < 2:
        return values[0], values[0], values[0]
    low, _, high = statistics.quantiles(values, n=4)
    return statistics.median(values), low, high


def count_calls(argv, folder, name):
    """Total system calls of one run under `strace -c -f`, its summary kept in the folder."""
    if shutil.which("strace") is None:
        return None
    summary = folder / ("strace.%s.txt" % name)
    with open(folder / ("stdout.%s.txt" % name), "wb") as out:
        run = subprocess.run(["strace", "-c", "-f", "-o", str(summary)] + argv, cwd=folder,
                             stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL,
                             start_new_session=True)
    if run.returncode not in statuses_of(name):
        fail("%s ended with status %d under strace" % (" ".join(argv), run.returncode))
    for line in summary.read_text().splitlines():
        fields = line.split()
        if fields and fields[-1] == "total":
            return int(fields[3])
    return None


def count_instructions(argv, folder, name):
    """Instructions of one run under `valgrind --tool=callgrind`: the same on every run."""
    if shutil.which("valgrind") is None:
        return None
    log = folder / ("callgrind.%s.txt" % name)
    with open(folder / ("stdout.%s.txt" % name), "wb") as out:
        run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                              "--log-file=" + str(log)] + argv, cwd=folder,
                             stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL,
                             start_new_session=True)
    if run.returncode not in statuses_of(name):
        fail("%s ended with status %d under callgrind" % (" ".join(argv), run.returncode))
    for line in log.read_text().splitlines():
        if "Collected :" in line:
            return int(line.split(":")[-1].strip())
    return None


# ---------------------------------------------------------------- report


def ratio(a, b):
    return a / b if a is not None and b else None


def fmt(value, digits=2):
    return "-" if value is None else ("%.*f" % (digits, value))


def machine_lines():
    lines = ["date (UTC): " + datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M:%S"),
             "kernel: " + platform.release(), "nproc: %d" % (os.cpu_count() or 0)]
    try:
        lscpu = subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines()
        lines += [l for l in lscpu if l.startswith(("Model name", "CPU(s):"))]
    except OSError:
        pass
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=50, help="timed runs of each program (50)")
    parser.add_argument("--warmup", type=int, default=3, help="untimed runs first (3)")
    parser.add_argument("--scenarios", default="", help="keys to run, e.g. 1,3,3/10 (all)")
    parser.add_argument("--source", default=str(REPO), help="radeziz source tree to build")
    parser.add_argument("--radeziz", help="time this radeziz binary instead of building one")
    parser.add_argument("--scratch", default=str(REPO / "build" / "bench" / "scenarios"))
    parser.add_argument("--check", help="time this radeziz-check binary (default: the one built)")
    parser.add_argument("--no-check", action="store_true", help="leave radeziz-check out")
    parser.add_argument("--no-instructions", action="store_true",
                        help="skip the instruction counts under callgrind (the slowest part)")
    parser.add_argument("--strict", action="store_true",
                        help="end with status 2 when a target is not met")
    parser.add_argument("--json", help="also write the results here (default: SCRATCH/results.json)")
    args = parser.parse_args()

    scratch = Path(args.scratch).resolve()
    radeziz, floor, check = build(args, scratch)
    wanted = set(filter(None, args.scenarios.split(",")))
    runner = Runner()
    results = {}
    notes = []
    print("radeziz: %s\nfloor:   %s\nscratch: %s\nruns: %d alternating (+%d warm-up) per program"
          % (radeziz, floor, scratch, args.runs, args.warmup), flush=True)

    for key, label, floor_input, writer, _ in SCENARIOS:
        if wanted and key not in wanted:
            continue
        if key == "1" and not all(p.exists() for p in FREEDOOM):
            notes.append("scenario 1 skipped: the freedoom package is not installed "
                         "(apt-get install freedoom)")
            continue
        folder = scratch / ("scenario-" + key.replace("/", "-"))
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir(parents=True)
        writer(folder)
        programs = {"radeziz": [str(radeziz), "script.txt"], "floor": [str(floor), "script.txt"]}
        print("scenario %-5s %s ..." % (key, label), end="", flush=True)
        check_same(runner, programs, folder)
        if check is not None:
            programs["check"] = [str(check), "script.txt"]
        wall, cpu, samples, cpu_samples, peak = time_both(runner, programs, folder, args.runs,
                                                          args.warmup)
        calls = {name: count_calls(argv, folder, name) for name, argv in programs.items()}
        instructions = {name: None if args.no_instructions else
                        count_instructions(argv, folder, name) for name, argv in programs.items()}
        # Each round's two runs are close in time, so their ratio is what the machine's wander
        # disturbs least: the median of these ratios, and their quartiles as the spread.
        pairs = [r / f for r, f in zip(samples["radeziz"], samples["floor"]) if f > 0]
        quartiles = statistics.quantiles(pairs, n=4) if len(pairs) >= 2 else [pairs[0]] * 3
        results[key] = {"label": label, "floor_input": floor_input, "wall_ms": wall,
                        "cpu_ms": cpu, "syscalls": calls, "instructions": instructions,
                        "pair_ratio": statistics.median(pairs),
                        "pair_ratio_quartiles": [quartiles[0], quartiles[2]],
                        "samples_ms": samples, "cpu_samples_ms": cpu_samples, "peak_kb": peak}
        print(" radeziz %.2f ms, floor %.2f ms" % (wall["radeziz"], wall["floor"]), flush=True)
    os.chdir(REPO)

    print("\nMedians of %d alternating runs (wall ms; cpu = user+sys ms); time ratio = the median "
          "of the per-round ratios radeziz/floor, spread = their quartiles; calls = `strace -c -f` "
          "total; Minstr = millions of instructions under callgrind.\n" % args.runs)
    print("| scenario | floor given | radeziz ms | floor ms | time ratio | spread | radeziz cpu "
          "| floor cpu | radeziz calls | floor calls | calls ratio | radeziz Minstr | floor Minstr "
          "| Minstr ratio |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")

    def count(value, scale=1):
        return "-" if value is None else ("%d" % value if scale == 1 else "%.2f" % (value / scale))

    for key, r in results.items():
        w, c, s, i = r["wall_ms"], r["cpu_ms"], r["syscalls"], r["instructions"]
        low, high = r["pair_ratio_quartiles"]
        print("| %s %s | %s | %s | %s | %s | %s-%s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            key, r["label"], r["floor_input"], fmt(w["radeziz"]), fmt(w["floor"]),
            fmt(r["pair_ratio"]), fmt(low), fmt(high), fmt(c["radeziz"]), fmt(c["floor"]),
            count(s["radeziz"]), count(s["floor"]), fmt(ratio(s["radeziz"], s["floor"])),
            count(i["radeziz"], 1e6), count(i["floor"], 1e6),
            fmt(ratio(i["radeziz"], i["floor"]))))

    if check is not None:
        print("\nradeziz-check SCRIPT against radeziz SCRIPT in the same rounds: the ratio "
              "check/radeziz of each round, median (quartiles); peak = the largest resident set "
              "(KB) of any run.\n")
        print("| scenario | check ms | radeziz ms | time ratio | check cpu | radeziz cpu | "
              "cpu ratio | check calls | check Minstr | check peak KB | radeziz peak KB |")
        print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
        for key, r in results.items():
            w, c = r["samples_ms"], r["cpu_samples_ms"]
            time_ratio = spread([a / b for a, b in zip(w["check"], w["radeziz"])])
            cpu_ratio = spread([a / b for a, b in zip(c["check"], c["radeziz"]) if b > 0] or [0])
            r["check_ratio"] = time_ratio[0]
            print("| %s %s | %s | %s | %s (%s-%s) | %s | %s | %s (%s-%s) | %s | %s | %d | %d |" % (
                key, r["label"], fmt(r["wall_ms"]["check"]), fmt(r["wall_ms"]["radeziz"]),
                *(fmt(v) for v in time_ratio), fmt(r["cpu_ms"]["check"]),
                fmt(r["cpu_ms"]["radeziz"]), *(fmt(v) for v in cpu_ratio),
                count(r["syscalls"]["check"]), count(r["instructions"]["check"], 1e6),
                r["peak_kb"]["check"], r["peak_kb"]["radeziz"]))

    growth = []
    base = results.get("0")

    def net(measure, name, full_key, tenth_key):
        full, tenth = results[full_key][measure][name], results[tenth_key][measure][name]
        zero = base[measure][name] if base else None
        if None in (full, tenth, zero) or tenth <= zero:
            return None
        return (full - zero) / (tenth - zero)

    for key, _, _, _, tenth_of in SCENARIOS:
        if tenth_of and key in results and tenth_of in results:
            row = [tenth_of]
            for name in ("radeziz", "floor") + (("check",) if check is not None else ()):
                row.append(results[tenth_of]["wall_ms"][name] / results[key]["wall_ms"][name])
                row.append(net("instructions", name, tenth_of, key))
            growth.append(row)
    if growth:
        print("\nGrowth from a tenth of the size to the full size (linear: about 10). 'wall' is the "
              "ratio of the median times, which the fixed cost of a run (scenario 0) holds down; "
              "'instr net' is the ratio of instructions less those of scenario 0: exact.\n")
        print("| scenario | radeziz wall | radeziz instr net | floor wall | floor instr net |"
              + (" check wall | check instr net |" if check is not None else ""))
        print("|---|---:|---:|---:|---:|" + ("---:|---:|" if check is not None else ""))
        for row in growth:
            print("| %s | %s |" % (row[0], " | ".join(fmt(v, 1) for v in row[1:])))

    checks = []

    def target(what, value, limit):
        if value is not None:
            checks.append((what, value, limit, value <= limit))

    for key, r in results.items():
        target("scenario %s time, radeziz/floor (median of the rounds)" % key, r["pair_ratio"], 1.1)
    if "1" in results:
        r = results["1"]
        target("scenario 1 calls, radeziz/floor",
               ratio(r["syscalls"]["radeziz"], r["syscalls"]["floor"]), 1.5)
    for row in growth:
        key, wall_raw, instr_net = row[:3]
        # Linear: the size-dependent part grows at most 10.5 times for 10 times the input.
        if instr_net is not None:
            target("scenario %s growth, radeziz instructions (net)" % key, instr_net, 10.5)
        else:
            target("scenario %s growth, radeziz wall" % key, wall_raw, 10.5)
        if check is not None and row[6] is not None:
            target("scenario %s growth, radeziz-check instructions (net)" % key, row[6], 10.5)
    if check is not None:
        for key, r in results.items():
            target("scenario %s time, radeziz-check/radeziz" % key, r["check_ratio"], 2.0)
        if "4" in results:
            target("scenario 4 peak memory, radeziz-check (MB)",
                   results["4"]["peak_kb"]["check"] / 1024, 32.0)
    if checks:
        print("\n| target | measured | limit | met |")
        print("|---|---:|---:|---|")
        for what, value, limit, met in checks:
            print("| %s | %.2f | %.1f | %s |" % (what, value, limit, "yes" if met else "NO"))
    print()
    for line in notes + machine_lines():
        print(line)

    out = Path(args.json) if args.json else scratch / "results.json"
    out.write_text(json.dumps({"machine": machine_lines(), "runs": args.runs, "results": results,
                               "targets": checks}, indent=1))
    print("results written to %s" % out)
    if args.strict and any(not met for _, _, _, met in checks):
        sys.exit(2)


if __name__ == "__main__":
    main()
