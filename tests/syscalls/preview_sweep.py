#!/usr/bin/env python3
"""Real runs of the built radeziz-preview with each of its system calls failed in turn.

The same sweep as sweep.py gives radeziz: one clean run of each scenario is traced with strace,
then the program runs again once for every system call that it makes after the C library's
start-up, failing that one call with each error it can return (EINTR among them) and cutting
each positioned read and each write short; a second pass adds a second fault on the unlink of
the temporary file that only a failing run makes; real limits (file size and address space)
join them.

An outcome is right when it is the clean run's own (where the program is meant to carry on: a
retried EINTR, a read read on, a name taken that was free) or a clear failure: status 2,
nothing on standard output, one line on standard error that names the cause (and one more that
names a temporary file whose removal failed); the earlier picture byte for byte or the whole
new one (only a rewrite in place, which says so, may leave it part new); no other temporary
file; the archives read never changed; no death by a signal; no hang. A report that cannot be
written to standard output is a failure too, said on standard error.

Prints one line of counts; --verbose adds the counts per scenario and every wrong case. Exit
status: 0 when every case is right, 1 otherwise, 77 without strace (skipped). Standard library
only.
"""
from __future__ import annotations

import concurrent.futures
import dataclasses
import hashlib
import os
import re
import sys

from fault_sweep import (read_cause_words, full_stdout_for, check_saved_failure, ERRORS_WITH_MAPPING, Outcome, Point, Roles, Sweep, address_space,
                         check_left_behind, check_output_lost, describe_files, failure_lines,
                         file_size_limit, first_pass_cases, folder_before, main, message_for,
                         roles, run, run_passes, short_count, text_for, unlink_cases)

PROGRAM = "radeziz-preview"
IWAD = "/usr/share/games/doom/freedoom2.wad"
OUTPUT = "out.png"
TEMPORARY = re.compile(r"out\.png\.tmp\d+-\d+")
# A picture-like earlier file: the PNG signature, then bytes of its own; longer than the new
# picture, so that a rewrite in place cut short at its end shows.
EARLIER = b"\x89PNG\r\n\x1a\n" + bytes((5 * k + 1) % 256 for k in range(200000))


@dataclasses.dataclass(frozen=True)
class Scenario:
    name: str
    args: tuple
    earlier_mode: int | None  # of an earlier out.png; None for none
    folder_mode: int
    ordinary_user: bool  # run as uid 65534 when the sweep runs as root


def scenarios(have_iwad: bool) -> list[Scenario]:
    chosen = [
        Scenario("fresh", ("base.wad", "-o", OUTPUT), None, 0o755, False),
        Scenario("over-earlier", ("base.wad", "-o", OUTPUT), 0o640, 0o755, False),
        Scenario("compare", ("base.wad", "--compare", "night.wad", "-o", OUTPUT), None, 0o755,
                 False),
        Scenario("no-new-file", ("base.wad", "-o", OUTPUT), 0o644, 0o555, True),
    ]
    if have_iwad:
        chosen.insert(3, Scenario("flat", ("night.wad", "--palette", IWAD, "--flat", "CEIL1_2",
                                           "-o", OUTPUT), None, 0o755, False))
    return chosen


def contents(scenario: Scenario) -> dict[str, tuple[bytes, int]]:
    if scenario.earlier_mode is None:
        return {}
    return {OUTPUT: (EARLIER, scenario.earlier_mode)}


# ---------------------------------------------------------------------------------------------
# What each call of a clean run is for

ROLES = Roles(memory=("brk", "mmap", "munmap"),
              opens=(("/" + OUTPUT, "open-earlier"),),  # read to tell that it is a picture
              opened="open-input", looks=(("/" + OUTPUT, "status-target"),), listed_fstat=False,
              reads_by_opened=(("open-earlier", "read-earlier"),), read="read-input",
              pread="read-input")
# The program's own calls begin with its signal set-up (or, in a program without one, the look
# at the current directory that precedes every name).
STARTS = ("rt_sigaction", "getcwd")


# ---------------------------------------------------------------------------------------------
# Judging


@dataclasses.dataclass
class Expect:
    kind: str  # "same", "failure", "out-of-memory", "output-lost", "output-short"
    cause: str = ""  # for "failure": an errno name whose words the line must hold; "" for any
    message: str = ""  # for "failure": words the line must hold instead
    part_new: bool = False  # for "failure": an in-place rewrite may leave the picture part new
    left_behind: str | None = None  # the system's words, when a temporary file must be named
    may_leave: bool = False  # a temporary file may stay unnamed (its unlink said ENOENT)
    short: tuple = ()  # for "output-short": (offset, count) of standard output


@dataclasses.dataclass
class Reference:
    clean: Outcome
    before: dict
    new_picture: bytes


def expectations(scenario: Scenario, point: Point, fault: str) -> list[Expect]:
    role = point.role
    same = [Expect("same")]
    failure = [Expect("failure", "" if fault in ("short", "refused") else fault)]
    in_place = scenario.folder_mode == 0o555
    if fault == "EINTR" or role == "terminal":
        return same
    if role == "stdout":
        if fault == "EAGAIN":
            return same  # waited for, then written
        if fault == "short":
            return [Expect("output-short", short=(point.output_offset, short_count(point)))]
        return [Expect("output-lost", fault)]
    if role == "memory":
        return same + [Expect("out-of-memory")]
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
        return [Expect("failure")]  # it cannot be told to be a picture
    if role == "fstat" and fault in ("ENOENT", "ENOTDIR"):
        return [Expect("failure", message="Path/File access error")]  # open: it is not missing
    if role == "access-target":
        if point.occurrence == 1 and scenario.earlier_mode is not None:
            # The look before the earlier picture is read: only its kind counts there.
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
    if role in ("write-target", "truncate-target", "sync-target", "close-target") and in_place:
        return [dataclasses.replace(failure[0], part_new=True)]
    if fault == "short":
        return [Expect("failure", "ENOSPC")]
    return failure


full_stdout = full_stdout_for(Expect)


def normalized(text: bytes) -> bytes:
    return TEMPORARY.sub("out.png.tmpPID", text.decode(errors="replace")).encode()


cause_words = read_cause_words


def check(outcome: Outcome, expect: Expect, ref: Reference) -> str:
    clean = ref.clean
    if expect.kind in ("same", "output-short"):
        stdout = clean.stdout
        if expect.kind == "output-short":
            offset, count = expect.short
            stdout = stdout[:offset] + stdout[offset + count:]
        if (outcome.status, outcome.stdout) != (clean.status, stdout):
            return f"status {outcome.status}, output {outcome.stdout!r} {outcome.stderr!r}"
        if normalized(outcome.stderr) != normalized(clean.stderr):
            return f"standard error {outcome.stderr!r}"
        if outcome.files != clean.files:
            return "the folder differs: " + describe(outcome.files, ref)
        return ""
    if expect.kind == "output-lost":
        return check_output_lost(outcome, clean, PROGRAM, 2, expect.cause,
                                 lambda files: describe(files, ref))
    return check_saved_failure(outcome, expect, PROGRAM, 2, TEMPORARY, cause_words,
                               OUTPUT, ref.before, ref.new_picture, "picture",
                               lambda files: describe(files, ref))


def describe(files: dict, ref: Reference) -> str:
    return describe_files(files, (("new", ref.new_picture), ("earlier", EARLIER)))


# ---------------------------------------------------------------------------------------------


def sweep_cases(args, setup, tally) -> int | None:
    have_iwad = os.path.exists(IWAD)
    if not have_iwad:
        print(f"preview syscall sweep: the --flat scenario is skipped, {IWAD} is missing "
              "(install freedoom)")
    with open(IWAD, "rb") if have_iwad else open(os.devnull, "rb") as f:
        iwad_digest = hashlib.sha256(f.read()).hexdigest()
    chosen = [s for s in scenarios(have_iwad) if not args.scenario or s.name in args.scenario]

    references, calls = {}, {}
    for scenario in chosen:
        clean = run(setup, scenario, traced=("all",))
        if clean.status != 0 or clean.harness or not clean.stdout.startswith(b"wrote "):
            print(f"preview syscall sweep: the clean run of {scenario.name} ended with "
                  f"{clean.status} {clean.harness}\n{clean.stdout!r}\n{clean.stderr!r}")
            return 1
        before = folder_before(setup, scenario)
        # The folder name differs from run to run: inputs are known by their base names.
        inputs = {name: before[name][0] for name in ("base.wad", "night.wad")}
        if have_iwad:
            with open(IWAD, "rb") as f:
                inputs[IWAD] = f.read()
        references[scenario.name] = Reference(clean, before, clean.files[OUTPUT][0])
        calls[scenario.name] = (roles(clean.trace, ROLES, STARTS)[0], inputs)

    def second_cases(case, outcome, ref):
        return unlink_cases(case, outcome, ref.clean)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        limit_runs = []
        for scenario in chosen:
            if scenario.name not in ("fresh", "over-earlier", "no-new-file"):
                continue
            size = len(references[scenario.name].new_picture)
            for limit in (0, 4096, size - 1, size):
                expects = [Expect("same")] if limit == size else [Expect("failure", "ENOSPC")]
                limit_runs.append(file_size_limit(pool, setup, scenario, limit, expects))
            for kib in range(5632, 11264, 256):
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
                lambda path, inputs=inputs: inputs.get(path, inputs.get(os.path.basename(path),
                                                                        b"")),
                expectations, full_stdout)
        run_passes(pool, setup, tally, references, check, limit_runs, first_cases, ("unlink",),
                   second_cases, excuse_loader=True)
    if have_iwad:
        with open(IWAD, "rb") as f:
            if hashlib.sha256(f.read()).hexdigest() != iwad_digest:
                tally.count("limits", "the IWAD changed", "the IWAD read")
    return None


if __name__ == "__main__":
    sys.exit(main(Sweep("preview syscall sweep", __doc__, PROGRAM,
                        "the folder with base.wad, night.wad", contents,
                        lambda scenario: scenario.args), sweep_cases))
