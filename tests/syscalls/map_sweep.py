#!/usr/bin/env python3
"""Real runs of the built radeziz-check --map with each of its system calls failed in turn.

The same sweep as check_sweep.py gives the checker's script mode: one clean run of each
scenario is traced with strace, then the program runs again once for every system call that it
makes after the C library's start-up, failing that one call with each error it can return
(EINTR among them) and cutting each positioned read and each write short; address spaces join
them. The scenarios: a WAD with its own PLAYPAL, explained as text and as JSON, and a raw
COLORMAP lump with --palette, the palette from a WAD (as text) and from a raw PLAYPAL (as JSON).

An outcome is right when it is the clean run's own (where the program is meant to carry on: a
retried EINTR, a read read on, a look that may be taken at its word), or a clear failure:
status 3, nothing on standard output, one line on standard error, which names the file that
the failed call was for and says the cause. The inputs never change and no file is written; no
death by a signal; no hang. A report that cannot be written to standard output is a failure
too, said on standard error.

Prints one line of counts; --verbose adds the counts per scenario and every wrong case. Exit
status: 0 when every case is right, 1 otherwise, 77 without strace (skipped). Standard library
only.
"""
from __future__ import annotations

import concurrent.futures
import dataclasses
import errno
import os
import struct
import sys

from fault_sweep import (full_stdout_for, ERRORS_WITH_MAPPING, Outcome, Point, Roles, Sweep, address_space,
                         check_output_lost, describe_files, failure_lines, first_pass_cases,
                         folder_before, main, message_for, roles, run, run_passes, short_count,
                         text_for)

PROGRAM = "radeziz-check"
FAILED = 3  # the checker's status for a run that could not be made
# A failure's line names the file it is for. Set to False to take that loosely: the lines that
# name no file are then counted (and listed with --verbose) rather than judged wrong.
FILE_NAMED = True
UNNAMED: list[str] = []  # the failure lines that name no file, when taken loosely


@dataclasses.dataclass(frozen=True)
class Scenario:
    name: str
    args: tuple
    folder_mode: int = 0o755
    ordinary_user: bool = False


def scenarios() -> list[Scenario]:
    return [
        Scenario("wad", ("--map", "base.wad")),
        Scenario("wad-json", ("--json", "--map", "base.wad")),
        Scenario("lump", ("--map", "COLORMAP.lmp", "--palette", "base.wad")),
        Scenario("lump-json", ("--json", "--map", "COLORMAP.lmp", "--palette", "PLAYPAL.lmp")),
    ]


def lump(archive: bytes, name: bytes) -> bytes:
    """The bytes of the lump `name` of a WAD archive."""
    count, directory = struct.unpack_from("<ii", archive, 4)
    for entry in range(count):
        offset, size, entry_name = struct.unpack_from("<ii8s", archive, directory + 16 * entry)
        if entry_name.rstrip(b"\0") == name:
            return archive[offset:offset + size]
    raise ValueError(f"no lump {name!r}")


def contents_of(base: bytes):
    """The bare lumps of base.wad beside the example's WADs in every case folder."""
    files = {"COLORMAP.lmp": (lump(base, b"COLORMAP"), 0o644),
             "PLAYPAL.lmp": (lump(base, b"PLAYPAL"), 0o644)}
    return lambda scenario: dict(files)


def environment(scenario: Scenario, work: str) -> dict:
    """No folder of the sweep's own environment is searched."""
    return {"DOOMWADDIR": None, "DOOMWADPATH": None}


# ---------------------------------------------------------------------------------------------
# What each call of a clean run is for

# The calls of threads that may explain the map's tables: their start and their end.
THREAD_CALLS = ("clone", "clone3", "rt_sigprocmask", "mprotect", "rseq", "set_robust_list",
                "exit", "madvise", "sched_getaffinity")
ROLES = Roles(memory=("brk", "mmap", "munmap"), thread=THREAD_CALLS,
              opens=(("/cpu/online", "cpu-count"),), opened="open-input",
              reads_by_opened=(("cpu-count", "read-cpu-count"),), read="read-input",
              pread="read-input")
# The program's own calls begin with its signal set-up.
STARTS = ("rt_sigaction", "getcwd")


def map_roles(trace: list) -> list[Point]:
    """The calls after the C library's start-up with their roles, each with the file it is for
    (its `file`, a base name; empty for a call that is for none). As in gen_sweep.py, from the
    first thread's start on every call of a name that a worker also makes is left out, so that
    no fault lands in a worker, whose calls strace counts in no fixed order."""
    points = roles(trace, ROLES, STARTS)[0]
    main_thread = trace[0].thread if trace else ""
    shared = set(THREAD_CALLS) | {"brk", "mmap", "munmap", "futex"} | {
        call.name for call in trace if call.thread != main_thread}
    parallel = False
    for point in points:
        parallel = parallel or point.name in ("clone", "clone3")
        if parallel and point.name in shared:
            point.role = "left-out"
    open_files: dict[int, str] = {}
    for point in points:
        call = point.call
        first = call.args.split(",")[0].strip()
        fd = int(first) if first.isdigit() else None
        path = call.string_argument() if point.name in ("openat", "newfstatat") else ""
        if point.name == "openat" and call.value is not None and call.value >= 0:
            open_files[call.value] = path
        if not path and fd is not None:
            path = open_files.get(fd, "")
        if point.name == "close" and fd is not None:
            open_files.pop(fd, None)
        point.file = os.path.basename(path)
    return points


# ---------------------------------------------------------------------------------------------
# Judging


@dataclasses.dataclass
class Expect:
    kind: str  # "same", "failure", "out-of-memory", "output-lost", "output-short"
    cause: str = ""  # for "failure": an errno name whose words the line must hold; "" for any
    file: str = ""  # for "failure": the file the line must name; "" for none in particular
    short: tuple = ()  # for "output-short": (offset, count) of standard output


@dataclasses.dataclass
class Reference:
    clean: Outcome
    before: dict
    scenario: Scenario


def expectations(scenario: Scenario, point: Point, fault: str) -> list[Expect]:
    role = point.role
    same = [Expect("same")]
    file = getattr(point, "file", "")
    if fault == "EINTR" or role == "terminal":
        return same
    if point.call.result.startswith(f"-1 {fault} "):
        return same  # the clean run met that very error
    if role == "stdout":
        if fault == "EAGAIN":
            return same  # waited for, then written
        if fault == "short":
            return [Expect("output-short", short=(point.output_offset, short_count(point)))]
        return [Expect("output-lost", fault)]
    if role == "memory":
        return same + [Expect("out-of-memory")]
    if role == "thread":
        # A thread that cannot start leaves the work to the others, or ends in the program's
        # own words.
        return same + [Expect("out-of-memory"), Expect("failure")]
    if role in ("cpu-count", "read-cpu-count"):
        return same  # the count of cores is only a hint
    if role == "read-input" and fault == "short":
        return same  # read on
    if role in ("current-directory", "letter-case", "list", "missing-kind", "close-read"):
        # A look that may be taken at its word (a name missing, a folder gone), or a failure.
        return same + [Expect("failure", file=file)]
    if role == "fstat" and fault in ("ENOENT", "ENOTDIR"):
        return [Expect("failure", file=file)]  # the file is open: it is not missing
    if role in ("open-input", "fstat", "read-input"):
        return [Expect("failure", fault, file=file)]
    return [Expect("failure", file=file)]


full_stdout = full_stdout_for(Expect)


def cause_words(fault: str) -> tuple:
    """The words that say a fault: the program's sorting of it, or the system's own text."""
    words = (message_for(fault), text_for(fault), os.strerror(getattr(errno, fault)))
    if fault == "ENOENT":
        words += ("no such file",)
    if fault == "ESPIPE":
        words += ("at a position", "no regular file")
    return words


def check(outcome: Outcome, expect: Expect, ref: Reference) -> str:
    clean = ref.clean
    if expect.kind in ("same", "output-short"):
        # The case folders' names have one length, so offsets into the output carry over.
        stdout = clean.stdout.replace(clean.work.encode(), outcome.work.encode())
        if expect.kind == "output-short":
            offset, count = expect.short
            stdout = stdout[:offset] + stdout[offset + count:]
        if (outcome.status, outcome.stdout) != (clean.status, stdout):
            return (f"status {outcome.status}, output {outcome.masked_stdout[-300:]!r} "
                    f"{outcome.stderr!r}")
        if outcome.stderr != clean.stderr:
            return f"standard error {outcome.stderr!r}"
        if outcome.files != clean.files:
            return "the folder differs: " + describe(outcome.files)
        return ""
    if expect.kind == "output-lost":
        return check_output_lost(outcome, clean, PROGRAM, FAILED, expect.cause, describe)
    lines, wrong = failure_lines(outcome, PROGRAM, FAILED)
    if wrong:
        return wrong
    if len(lines) != 1:
        return f"standard error {outcome.stderr!r}"
    if expect.kind == "out-of-memory":
        if lines[0] != PROGRAM + ": out of memory":
            return f"standard error {outcome.stderr!r}"
    else:
        if expect.file and expect.file not in lines[0]:
            if FILE_NAMED:
                return f"the line does not name {expect.file!r}: {lines[0]!r}"
            UNNAMED.append(f"{ref.scenario.name}: {expect.file}: {lines[0]}")
        if expect.cause and not any(w in lines[0] for w in cause_words(expect.cause)):
            return f"the line does not say {cause_words(expect.cause)}: {lines[0]!r}"
    if outcome.files != ref.before:
        return "the folder differs: " + describe(outcome.files)
    return ""


def describe(files: dict) -> str:
    return describe_files(files, ())


# ---------------------------------------------------------------------------------------------


def sweep_cases(args, setup, tally) -> int | None:
    chosen = [s for s in scenarios() if not args.scenario or s.name in args.scenario]
    references, calls = {}, {}
    for scenario in chosen:
        clean = run(setup, scenario, traced=("all",))
        before = folder_before(setup, scenario)
        if clean.status not in (0, 1) or clean.harness or clean.stderr or \
                not clean.stdout or clean.files != before:
            print(f"map syscall sweep: the clean run of {scenario.name} ended with "
                  f"{clean.status} {clean.harness}\n{clean.masked_stdout[-400:]!r}\n"
                  f"{clean.stderr!r}")
            return 1
        inputs = {os.path.basename(name): data for name, (data, _) in before.items()}
        references[scenario.name] = Reference(clean, before, scenario)
        calls[scenario.name] = (map_roles(clean.trace), inputs)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        limit_runs = []
        for scenario in chosen:
            for kib in range(4096, 9216, 1024):
                # Too little memory ends in the program's own words (or the loader's, when it
                # cannot even start), never by a signal.
                expects = [Expect("same"), Expect("out-of-memory"), Expect("failure")]
                limit_runs.append(address_space(pool, setup, scenario, kib, expects))
        first_cases = []
        for scenario in chosen:
            points, inputs = calls[scenario.name]
            # A descriptor's bytes: the inputs by name, for faithful short reads.
            first_cases += first_pass_cases(
                scenario, points, ERRORS_WITH_MAPPING,
                lambda path, inputs=inputs: inputs.get(os.path.basename(path), b""),
                expectations, full_stdout)
        run_passes(pool, setup, tally, references, check, limit_runs, first_cases, (),
                   lambda case, outcome, ref: [], excuse_loader=True)
    return None


def unnamed_lines() -> list[str]:
    if FILE_NAMED:
        return []
    lines = sorted(set(UNNAMED))
    return [f"  {len(UNNAMED)} failures' lines name no file (taken loosely), "
            f"{len(lines)} distinct:"] + ["    " + line for line in lines]


def examples_folder(argv: list[str]) -> str:
    for i, arg in enumerate(argv):
        if arg == "--examples" and i + 1 < len(argv):
            return argv[i + 1]
        if arg.startswith("--examples="):
            return arg.split("=", 1)[1]
    return "."


if __name__ == "__main__":
    with open(os.path.join(examples_folder(sys.argv), "base.wad"), "rb") as f:
        base = f.read()
    sys.exit(main(Sweep("map syscall sweep", __doc__, PROGRAM,
                        "the folder with base.wad and night.wad", contents_of(base),
                        lambda scenario: scenario.args, environment=environment),
                  sweep_cases, unnamed_lines))
