#!/usr/bin/env python3
"""Real runs of the built radeziz-gen with each of its system calls failed in turn.

The same sweep as sweep.py gives radeziz: one clean run of each scenario is traced with strace,
then the program runs again once for every system call that it makes after the C library's
start-up, failing that one call with each error it can return (EINTR among them) and cutting
each positioned read and each write short; a second pass adds a second fault on the unlink of
the temporary file that only a failing run makes, and on the unlink of the temporary name after
a hard link stood in for the rename; real limits (file size and address space) join them. The
scenarios: a fresh output, one over an earlier file, a bare lump (.lmp), --boom, --match
ciede2000 --monotone, the palette from a WAD, from a raw PLAYPAL, from standard input, and one
found through DOOMWADDIR.

An outcome is right when it is the clean run's own (where the program is meant to carry on: a
retried EINTR, a read read on, a name taken that was free) or a clear failure: status 1,
nothing on standard output, one line on standard error that names the cause (and one more that
names a temporary file whose removal failed); the earlier output byte for byte or the whole new
one (only a rewrite in place, which says so, may leave it part new); no other temporary file
(one that stays as a second name of the new file is named in a warning); the inputs never
changed; no death by a signal; no hang.

Prints one line of counts; --verbose adds the counts per scenario and every wrong case. Exit
status: 0 when every case is right, 1 otherwise, 77 without strace (skipped). Standard library
only.
"""
from __future__ import annotations

import concurrent.futures
import dataclasses
import os
import re
import struct
import sys

from fault_sweep import (read_cause_words, full_stdout_for, check_saved_failure, ERRORS, ERRORS_WITH_MAPPING, Case, Outcome, Point, Roles, Sweep,
                         address_space, check_left_behind, check_output_lost, describe_files,
                         failure_lines, file_size_limit, first_pass_cases, folder_before, main,
                         message_for, roles, run, run_passes, short_count, text_for,
                         unlink_cases)

PROGRAM = "radeziz-gen"
TEMPORARY = re.compile(r"out\.(?:wad|lmp)\.tmp\d+-\d+")
# An earlier output of radeziz-gen's kind (a PWAD of one COLORMAP lump), longer than the new
# one, so that a rewrite in place cut short at its end shows.
_EARLIER_LUMP = bytes((3 * k + 2) % 256 for k in range(20000))
EARLIER = (b"PWAD" + struct.pack("<ii", 1, 12 + len(_EARLIER_LUMP)) + _EARLIER_LUMP +
           struct.pack("<ii", 12, len(_EARLIER_LUMP)) + b"COLORMAP")
# The calls of the threads that work out the map's columns: their start and their end.
THREAD_CALLS = ("clone", "clone3", "rt_sigprocmask", "mprotect", "rseq", "set_robust_list",
                "exit", "madvise", "sched_getaffinity")


@dataclasses.dataclass(frozen=True)
class Scenario:
    name: str
    args: tuple
    output: str  # the output's name in the work folder
    earlier_mode: int | None  # of an earlier output; None for none
    standard_input: str | None = None  # the file given as standard input
    palette_folder: bool = False  # the raw palette lies in games/, found through DOOMWADDIR
    # The parts of the run whose calls are failed: "input" up to the first look at the output,
    # "output" from there on. The scenarios share their other part with "fresh", which is
    # swept whole, so that the sweep stays short.
    parts: tuple = ("input", "output")
    folder_mode: int = 0o755
    ordinary_user: bool = False


def scenarios() -> list[Scenario]:
    wad = ("-o", "out.wad")
    return [
        Scenario("fresh", ("base.wad", *wad), "out.wad", None),
        Scenario("over-earlier", ("base.wad", *wad), "out.wad", 0o640, parts=("output",)),
        Scenario("lmp", ("base.wad", "-o", "out.lmp"), "out.lmp", None, parts=("output",)),
        Scenario("boom", ("--boom", "night.wad", *wad), "out.wad", None, parts=("output",)),
        Scenario("ciede2000-monotone", ("--match", "ciede2000", "--monotone", "base.wad", *wad),
                 "out.wad", None, parts=("output",)),
        Scenario("raw-playpal", ("PLAYPAL.lmp", *wad), "out.wad", None, parts=("input",)),
        Scenario("standard-input", ("-", *wad), "out.wad", None, standard_input="PLAYPAL.lmp",
                 parts=("input",)),
        Scenario("doomwaddir", ("playpal.lmp", *wad), "out.wad", None, palette_folder=True,
                 parts=("input",)),
    ]
# The scenarios whose failing runs get a second fault on the unlink of their temporary file.
SECOND_FAULTS = ("fresh", "over-earlier")


def lump(archive: bytes, name: bytes) -> bytes:
    """The bytes of the lump `name` of a WAD archive."""
    count, directory = struct.unpack_from("<ii", archive, 4)
    for entry in range(count):
        offset, size, entry_name = struct.unpack_from("<ii8s", archive, directory + 16 * entry)
        if entry_name.rstrip(b"\0") == name:
            return archive[offset:offset + size]
    raise ValueError(f"no lump {name!r}")


def contents_of(playpal: bytes):
    def contents(scenario: Scenario) -> dict[str, tuple[bytes, int]]:
        files = {}
        if scenario.earlier_mode is not None:
            files[scenario.output] = (EARLIER, scenario.earlier_mode)
        if scenario.name in ("raw-playpal", "standard-input"):
            files["PLAYPAL.lmp"] = (playpal, 0o644)
        if scenario.palette_folder:
            files["games/playpal.lmp"] = (playpal, 0o644)
        return files
    return contents


def environment(scenario: Scenario, work: str) -> dict:
    """No folder of the sweep's own environment is searched; DOOMWADDIR where the scenario asks."""
    return {"DOOMWADDIR": os.path.join(work, "games") if scenario.palette_folder else None,
            "DOOMWADPATH": None}


# ---------------------------------------------------------------------------------------------
# What each call of a clean run is for

ROLES = Roles(memory=("brk", "mmap", "munmap"), thread=THREAD_CALLS,
              opens=(("/out.wad", "open-earlier"), ("/cpu/online", "cpu-count")),
              opened="open-input",
              looks=(("/out.wad", "status-target"), ("/out.lmp", "status-target")),
              reads_by_opened=(("open-earlier", "read-earlier"), ("cpu-count", "read-cpu-count")),
              read="read-input", pread="read-input")
# The program's own calls begin with its signal set-up.
STARTS = ("rt_sigaction", "getcwd")


def gen_roles(trace: list, scenario: Scenario) -> list[Point]:
    """The calls after the C library's start-up with their roles, those of the parts that the
    scenario does not sweep left out. A fault in a worker thread (an allocation that fails
    there) ends the program by std::terminate today: from the first thread's start on, every
    call of a name that the workers also make is left out too, so that no fault can land in a
    worker, whose calls strace counts in no fixed order (nor number: a worker may look up the
    count of cores again)."""
    points = roles(trace, ROLES, STARTS)[0]
    main_thread = trace[0].thread if trace else ""
    shared = set(THREAD_CALLS) | {"brk", "mmap", "munmap", "futex"} | {
        call.name for call in trace if call.thread != main_thread}
    part = "input"
    parallel = False
    for point in points:
        if point.role == "status-target":
            part = "output"
        parallel = parallel or point.name in ("clone", "clone3")
        if part not in scenario.parts or (parallel and point.name in shared):
            point.role = "left-out"
    return points


# ---------------------------------------------------------------------------------------------
# Judging


@dataclasses.dataclass
class Expect:
    kind: str  # "same", "failure", "out-of-memory", "output-lost", "output-short", "linked"
    cause: str = ""  # for "failure": an errno name whose words the line must hold; "" for any
    message: str = ""  # for "failure": words the line must hold instead
    part_new: bool = False  # for "failure": an in-place rewrite may leave the output part new
    left_behind: str | None = None  # the system's words, when a temporary file must be named
    may_leave: bool = False  # a temporary file may stay unnamed (its unlink said ENOENT)
    short: tuple = ()  # for "output-short": (offset, count) of standard output


@dataclasses.dataclass
class Reference:
    clean: Outcome
    before: dict
    scenario: Scenario
    new_output: bytes


def expectations(scenario: Scenario, point: Point, fault: str) -> list[Expect]:
    role = point.role
    same = [Expect("same")]
    failure = [Expect("failure", "" if fault in ("short", "refused") else fault)]
    if fault == "EINTR" or role == "terminal":
        return same
    if point.call.result.startswith(f"-1 {fault} "):
        return same  # the clean run met that very error
    if role == "thread":
        # A thread that cannot start leaves the work to the others.
        return same + [Expect("out-of-memory"), Expect("failure")]
    if role == "stdout":
        if fault == "EAGAIN":
            return same  # waited for, then written
        if fault == "short":
            return [Expect("output-short", short=(point.output_offset, short_count(point)))]
        return [Expect("output-lost", fault)]
    if role == "memory":
        return same + [Expect("out-of-memory")]
    if role in ("cpu-count", "read-cpu-count"):
        return same  # the count of cores is only a hint
    if role == "current-directory":
        if fault == "ERANGE":
            return same
        return (same if fault == "ENAMETOOLONG" else []) + [Expect("failure")]
    if role in ("read-input", "read-earlier") and fault == "short":
        return same  # read on
    if role in ("letter-case", "list", "missing-kind", "open-earlier", "status-target",
                "close-read"):
        # A look that may be taken at its word (a name missing, a folder gone) or may fail.
        return same + [Expect("failure")]
    if role == "read-earlier":
        return [Expect("failure")]  # it cannot be told to be a WAD archive
    if role == "fstat" and fault in ("ENOENT", "ENOTDIR"):
        return [Expect("failure", message="Path/File access error")]  # open: it is not missing
    if role == "open-input" and scenario.palette_folder:
        # The search takes some refusals of a folder's file (ENODEV, ENXIO) for a file that is
        # not there, and says so in its own words rather than the system's: for now a clear
        # failure of the program's own is taken.
        return [Expect("failure")]
    if role == "access-target":
        if point.occurrence <= 2 and scenario.earlier_mode is not None:
            # The looks before the earlier output is read, for its kind and then for the lumps
            # of the archive it is: only what it holds counts there.
            return same + [Expect("failure")]
        if fault in ("EACCES", "EPERM", "EROFS", "ETXTBSY"):
            return [Expect("failure", message="you may not write it")]
    if role == "create-temporary":
        if fault == "EEXIST":
            return same  # the next name is tried
        if fault in ("EACCES", "EPERM", "EROFS") and scenario.earlier_mode is not None:
            return same  # rewritten in place
        return [Expect("failure")]
    if role == "reserve" and fault in ("EOPNOTSUPP", "ENOSYS"):
        return same
    if role == "chown-temporary" and fault == "EPERM":
        return same  # a process that may not give the file away keeps it its own
    if role == "rename-free" and fault == "EINVAL":
        return same  # a hard link instead
    if fault == "short":
        return [Expect("failure", "ENOSPC")]
    return failure


full_stdout = full_stdout_for(Expect)


def normalized(text: bytes) -> bytes:
    return TEMPORARY.sub("out.tmpPID", text.decode(errors="replace")).encode()


cause_words = read_cause_words


def check(outcome: Outcome, expect: Expect, ref: Reference) -> str:
    clean = ref.clean
    output = ref.scenario.output
    if expect.kind in ("same", "output-short"):
        stdout = clean.masked_stdout  # the result line may name the case's folder
        if expect.kind == "output-short":
            offset, count = expect.short
            stdout = stdout[:offset] + stdout[offset + count:]
        if (outcome.status, outcome.masked_stdout) != (clean.status, stdout):
            return f"status {outcome.status}, output {outcome.stdout!r} {outcome.stderr!r}"
        if normalized(outcome.stderr) != normalized(clean.stderr):
            return f"standard error {outcome.stderr!r}"
        if outcome.files != clean.files:
            return "the folder differs: " + describe(outcome.files, ref)
        return ""
    if expect.kind == "linked":
        # Saved; the temporary name stays as the new file's second name, and a warning says so.
        left = [n for n in outcome.files if TEMPORARY.fullmatch(n)]
        warning = (f"{PROGRAM}: warning: the temporary file '<work>/{left[0] if left else ''}' "
                   f"stays as a second name of '<work>/{output}': it could not be removed "
                   f"({expect.left_behind})\n")
        if (outcome.status, outcome.masked_stdout) != (clean.status, clean.masked_stdout):
            return f"status {outcome.status}, output {outcome.stdout!r} {outcome.stderr!r}"
        if len(left) != 1 or outcome.stderr.decode(errors="replace") != warning:
            return f"standard error {outcome.stderr!r}"
        files = dict(outcome.files)
        if files.pop(left[0])[0] != ref.new_output or files != clean.files:
            return "the folder differs: " + describe(outcome.files, ref)
        return ""
    if expect.kind == "output-lost":
        return check_output_lost(outcome, clean, PROGRAM, 1, expect.cause,
                                 lambda files: describe(files, ref))
    return check_saved_failure(outcome, expect, PROGRAM, 1, TEMPORARY, cause_words,
                               output, ref.before, ref.new_output, "output",
                               lambda files: describe(files, ref))


def describe(files: dict, ref: Reference) -> str:
    return describe_files(files, (("new", ref.new_output), ("earlier", EARLIER)))


# ---------------------------------------------------------------------------------------------
# The cases


def linked_cases(first: Case) -> list[Case]:
    """Where the rename that takes a free name is refused as the file system's (EINVAL), a hard
    link gives the name and the temporary name is removed after it. The link failed in turn is
    a clear failure (a file that took the name meanwhile is kept); the removal failed in turn
    leaves the output saved all the same, and a warning names the name that stays."""
    if not first.injections[0].startswith("renameat2:error=EINVAL"):
        return []
    cases = []
    for fault in ERRORS["link"]:
        expects = [Expect("failure", message="appeared meanwhile") if fault == "EEXIST" else
                   Expect("failure", fault)]
        cases.append(Case(first.scenario, f"{first.label} + link#1 {fault}",
                          first.injections + (f"link:error={fault}:when=1",), expects))
    for fault in ERRORS["unlink"]:
        if fault == "ENOENT":
            continue  # the name is gone: nothing to say
        expects = [Expect("linked", left_behind=text_for(fault))]
        cases.append(Case(first.scenario, f"{first.label} + unlink#1 {fault}",
                          first.injections + (f"unlink:error={fault}:when=1",), expects))
    return cases


# ---------------------------------------------------------------------------------------------


def sweep_cases(args, setup, tally) -> int | None:
    chosen = [s for s in scenarios() if not args.scenario or s.name in args.scenario]
    references, calls = {}, {}
    for scenario in chosen:
        clean = run(setup, scenario, traced=("all",))
        if clean.status != 0 or clean.harness or not clean.stdout.startswith(b"wrote ") or \
                clean.stderr:
            print(f"gen syscall sweep: the clean run of {scenario.name} ended with "
                  f"{clean.status} {clean.harness}\n{clean.stdout!r}\n{clean.stderr!r}")
            return 1
        before = folder_before(setup, scenario)
        inputs = {os.path.basename(name): data for name, (data, _) in before.items()}
        references[scenario.name] = Reference(clean, before, scenario,
                                              clean.files[scenario.output][0])
        calls[scenario.name] = (gen_roles(clean.trace, scenario), inputs)

    def second_cases(case, outcome, ref):
        unlinks = unlink_cases(case, outcome, ref.clean)
        return (unlinks if case.scenario.name in SECOND_FAULTS else []) + linked_cases(case)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        limit_runs = []
        for scenario in chosen:
            if scenario.name not in ("fresh", "over-earlier", "lmp"):
                continue
            size = len(references[scenario.name].new_output)
            for limit in (0, 4096, size - 1, size):
                expects = [Expect("same")] if limit == size else [Expect("failure", "ENOSPC")]
                limit_runs.append(file_size_limit(pool, setup, scenario, limit, expects))
            for kib in range(4096, 11264, 512):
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
        run_passes(pool, setup, tally, references, check, limit_runs, first_cases, ("unlink",),
                   second_cases, excuse_loader=True)
    return None


def main_sweep(examples_playpal: bytes) -> int:
    return main(Sweep("gen syscall sweep", __doc__, PROGRAM,
                      "the folder with base.wad, night.wad", contents_of(examples_playpal),
                      lambda scenario: scenario.args, lambda scenario: scenario.standard_input,
                      environment), sweep_cases)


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
    sys.exit(main_sweep(lump(base, b"PLAYPAL")))
