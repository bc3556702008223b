#!/usr/bin/env python3
"""Real runs of the built radeziz-check with each of its system calls failed in turn.

The same sweep as sweep.py gives radeziz: one clean run of each scenario is traced with strace,
then the program runs again once for every system call that it makes after the C library's
start-up, failing that one call with each error it can return (EINTR among them) and cutting
each positioned read and each write short; a second pass adds a second fault on the unlink of
the temporary file that only a failing --fix makes; file size limits and address spaces join
them.

An outcome is right when it is the clean run's own (where the program is meant to carry on: a
retried EINTR, a read read on, a look that may be taken at its word), or a clear failure:
status 3, nothing on standard output, one line on standard error that names the cause (and one
more that names a temporary file whose removal failed); or, where the fault struck a read of
the job that radeziz itself would make, the report of the run that radeziz would then have
(status 2, the failure the fault stands for, or the refusal of a source it hides). The script
is the earlier one byte for byte or the whole fixed one (only a rewrite in place, which says
so, may leave it part new); no other temporary file; the sources never change; no death by a
signal; no hang. A report that cannot be written to standard output is a failure too, said on
standard error.

Prints one line of counts; --verbose adds the counts per scenario and every wrong case. Exit
status: 0 when every case is right, 1 otherwise, 77 without strace (skipped). Standard library
only.
"""
from __future__ import annotations

import concurrent.futures
import dataclasses
import json
import os
import re
import sys

from fault_sweep import (full_stdout_for, ERRORS_WITH_MAPPING, Outcome, Point, Roles, Sweep, address_space,
                         check_left_behind, check_output_lost, describe_files, failure_lines,
                         file_size_limit, first_pass_cases, folder_before, main, message_for,
                         roles, run, run_passes, short_count, text_for, unlink_cases)

PROGRAM = "radeziz-check"
SCRIPT = "job.hb"
TEMPORARY = re.compile(r"job\.hb\.tmp\d+-\d+")
# The calls of the threads that explain the composed colour map: their start and their end.
THREAD_CALLS = ("clone", "clone3", "rt_sigprocmask", "mprotect", "rseq", "set_robust_list",
                "exit", "madvise", "sched_getaffinity")
# The report's last section: its first line tells the outcome.
OUTCOME = re.compile(r"\nOutcome\n  (.*)\n")


@dataclasses.dataclass(frozen=True)
class Scenario:
    name: str
    args: tuple
    script: bytes
    fixed: bytes | None  # the script after a --fix; None where nothing is written
    folder_mode: int
    ordinary_user: bool  # run as uid 65534 when the sweep runs as root


def big_lf_script(examples: str) -> bytes:
    """The example with line feeds alone, past 64 KiB with comment lines: radeziz stops in its
    first block (one line of more than 32767 characters), the checker reads on."""
    with open(os.path.join(examples, "mix.hb"), "rb") as f:
        script = f.read().replace(b"\r\n", b"\n")
    while len(script) < 78454:
        script += b"# a comment line that ends with a line feed alone\n"
    return script


def scenarios(examples: str) -> list[Scenario]:
    with open(os.path.join(examples, "mix.hb"), "rb") as f:
        mix = f.read()
    big = big_lf_script(examples)
    lf = mix.replace(b"\r\n", b"\n")
    return [
        Scenario("json", ("--json", SCRIPT), mix, None, 0o755, False),
        Scenario("big-lf", (SCRIPT,), big, None, 0o755, False),
        Scenario("fix", ("--fix", SCRIPT), big, big.replace(b"\n", b"\r\n"), 0o755, False),
        Scenario("fix-in-place", ("--fix", "--json", SCRIPT), lf, mix, 0o555, True),
    ]



def contents(scenario: Scenario) -> dict[str, tuple[bytes, int]]:
    return {SCRIPT: (scenario.script, 0o644)}


# ---------------------------------------------------------------------------------------------
# What each call of a clean run is for

ROLES = Roles(memory=("brk", "mmap", "munmap"), thread=THREAD_CALLS,
              opens=(("/" + SCRIPT, "open-script"),),
              looks=(("/RadEZIz.WAD", "status-archive"), ("/" + SCRIPT, "status-target")),
              accesses=(("/" + SCRIPT, "access-target"),), accessed="access-archive")


# ---------------------------------------------------------------------------------------------
# Judging

# The calls of the job's own reads: a fault there is a fault radeziz would meet as well, and the
# report of the run it would then have is a right outcome.
JOB_READS = ("open-source", "read-source", "fstat", "close-read", "letter-case", "list",
             "missing-kind", "open-script", "read-script", "current-directory",
             "status-archive", "access-archive")


@dataclasses.dataclass
class Expect:
    # "same", "failure", "predicted", "survey", "output-lost", "output-short", "out-of-memory"
    kind: str
    cause: str = ""  # an errno name whose words the line must hold; "" for any
    messages: tuple = ()  # for "predicted": the failure messages radeziz may end with
    part_new: bool = False  # an in-place rewrite may leave the script part new
    left_behind: str | None = None  # the system's words, when a temporary file must be named
    may_leave: bool = False  # a temporary file may stay unnamed (its unlink said ENOENT)
    short: tuple = ()  # for "output-short": (offset, count) of standard output


@dataclasses.dataclass
class Reference:
    clean: Outcome
    before: dict
    scenario: Scenario


def expectations(scenario: Scenario, point: Point, fault: str) -> list[Expect]:
    role = point.role
    same = [Expect("same")]
    cause = "" if fault in ("short", "refused") else fault
    failure = [Expect("failure", cause, part_new=scenario.folder_mode == 0o555)]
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
    if role == "thread":
        # A thread that cannot start leaves the work to the others, or ends in the program's
        # own words.
        return same + [Expect("out-of-memory"), Expect("failure")]
    if role in ("read-source", "read-script") and fault == "short":
        return same  # read on
    if role == "reserve" and fault in ("EOPNOTSUPP", "ENOSYS"):
        return same
    if role == "rename-free" and fault == "EINVAL":
        return same  # a hard link instead
    if role == "chown-temporary" and fault == "EPERM":
        return same
    if role == "create-temporary" and fault == "EEXIST":
        return same  # the next name is tried
    if role == "create-temporary" and fault in ("EACCES", "EPERM", "EROFS"):
        return same  # rewritten in place
    if role in ("status-target", "access-target"):
        # The script's own look before --fix writes: taken at its word, or a failure.
        return same + [dataclasses.replace(failure[0], cause="")]
    if role in JOB_READS:
        # A look that may be taken at its word, a fault radeziz would meet (with the report that
        # radeziz's own sweep expects of it), or a failure.
        messages = {message_for(fault)}
        if role == "current-directory" or (role == "missing-kind" and
                                           fault in ("ENOENT", "ENOTDIR")):
            messages.add("Path not found")
        if role == "fstat" and fault in ("ENOENT", "ENOTDIR"):
            # The file is open: whatever the error says, it is not missing.
            messages.add("Path/File access error")
            failure = [dataclasses.replace(failure[0], cause="")]
        # A source the run never comes to is looked at by the checker alone: a fault there
        # changes only what the report tells of that source.
        survey = [Expect("survey", cause, messages=tuple(messages))]
        return same + [Expect("predicted", cause, messages=tuple(messages))] + survey + failure
    if fault == "short":
        return [dataclasses.replace(failure[0], cause="ENOSPC")]
    return failure


full_stdout = full_stdout_for(Expect)


def normalized(text: bytes) -> bytes:
    return TEMPORARY.sub("job.hb.tmpPID", text.decode(errors="replace")).encode()


def cause_words(fault: str) -> tuple:
    # A file that cannot be read or written at a position is said to be no regular file.
    return (message_for(fault), text_for(fault)) + (
        ("at a position",) if fault == "ESPIPE" else ())


def script_states(ref: Reference) -> list:
    earlier = ref.before[SCRIPT]
    states = [earlier]
    if ref.scenario.fixed is not None:
        states.append((ref.scenario.fixed, earlier[1]))
    return states


def check_folder(outcome: Outcome, ref: Reference, part_new: bool, temporary_allowed: bool) -> str:
    files = dict(outcome.files)
    left = [n for n in files if TEMPORARY.fullmatch(n)]
    if left and temporary_allowed and len(left) == 1:
        del files[left[0]]
    script = files.pop(SCRIPT, None)
    if script not in script_states(ref) and not part_new:
        return "the script is neither the earlier one nor the fixed one: " + describe(
            outcome.files, ref)
    rest = {n: v for n, v in ref.before.items() if n != SCRIPT}
    if files != rest:
        return "the folder differs: " + describe(outcome.files, ref)
    return ""


def check(outcome: Outcome, expect: Expect, ref: Reference) -> str:
    clean = ref.clean
    # The reports with the case's folder written as <work>.
    report, clean_report = outcome.masked_stdout, clean.masked_stdout
    if expect.kind in ("same", "output-short"):
        # The case folders' names have one length, so offsets into the output carry over.
        stdout = clean.stdout.replace(clean.work.encode(), outcome.work.encode())
        if expect.kind == "output-short":
            offset, count = expect.short
            stdout = stdout[:offset] + stdout[offset + count:]
        if (outcome.status, normalized(outcome.stdout)) != (clean.status, normalized(stdout)):
            return f"status {outcome.status}, output {report[-300:]!r} {outcome.stderr!r}"
        if normalized(outcome.stderr) != normalized(clean.stderr):
            return f"standard error {outcome.stderr!r}"
        if outcome.files != clean.files:
            return "the folder differs: " + describe(outcome.files, ref)
        return ""
    if expect.kind == "output-lost":
        return check_output_lost(outcome, clean, PROGRAM, 3, expect.cause,
                                 lambda files: describe(files, ref))
    if expect.kind == "predicted":
        # The report of radeziz's run under the same fault: it fails with the fault's failure,
        # or refuses a source that the fault hid.
        told = predicted_outcome(report)
        if outcome.status != 2 or outcome.stderr or told is None:
            return f"status {outcome.status}, output {report[-300:]!r} {outcome.stderr!r}"
        kind, message = told
        if kind == "failed" and expect.messages and not any(m in message
                                                            for m in expect.messages):
            return f"the outcome {kind}: {message!r}"
        # Only a source said to be missing is refused.
        if kind != "failed" and not (kind == "refused" and expect.cause in ("ENOENT", "ENOTDIR")):
            return f"the outcome {kind}: {message!r}"
        return check_folder(outcome, ref, False, False)
    if expect.kind == "survey":
        if outcome.status != clean.status or outcome.stderr or outcome.files != clean.files:
            return f"status {outcome.status}, standard error {outcome.stderr!r}"
        if predicted_outcome(report) != predicted_outcome(clean_report) or \
                outcome_section(report) != outcome_section(clean_report):
            return f"the outcome {outcome_section(report)!r}"
        before = set(clean_report.split(b"\n"))
        new_lines = [l.decode(errors="replace") for l in report.split(b"\n")
                     if l not in before]
        words = set(expect.messages) | {"names no file", text_for(expect.cause or "EIO")}
        if not any(w in l for l in new_lines for w in words):
            return f"the report does not tell the fault: {new_lines[:3]!r}"
        return ""
    lines, wrong = failure_lines(outcome, PROGRAM, 3)
    if wrong:
        return wrong
    if expect.kind == "out-of-memory":
        if len(lines) != 1 or "out of memory" not in lines[0]:
            return f"standard error {outcome.stderr!r}"
    elif expect.cause and not any(w in lines[0] for w in cause_words(expect.cause)):
        return f"the line does not say {cause_words(expect.cause)}: {lines[0]!r}"
    wrong = check_left_behind(outcome, lines, PROGRAM, TEMPORARY, expect)
    if wrong:
        return wrong
    left = [n for n in outcome.files if TEMPORARY.fullmatch(n)]
    if left and expect.left_behind is None and not expect.may_leave:
        return "a temporary file left unnamed: " + describe(outcome.files, ref)
    part_new = expect.part_new and "part new and part old" in lines[0]
    return check_folder(outcome, ref, part_new, expect.left_behind is not None or expect.may_leave)


def outcome_section(stdout: bytes) -> bytes:
    """The report's last section, the outcome and the counts aside: its first line."""
    at = stdout.rfind(b"\nOutcome\n")
    return stdout[at:].split(b"\n")[2] if at >= 0 else b""


def predicted_outcome(stdout: bytes) -> tuple | None:
    """The outcome a report tells, as (kind, message): from its JSON document or its text."""
    text = stdout.decode(errors="replace")
    if text.startswith("{"):
        try:
            outcome = json.loads(text).get("outcome") or {}
        except ValueError:
            return None
        return outcome.get("kind"), outcome.get("message") or ""
    match = OUTCOME.search(text)
    if not match:
        return None
    line = match.group(1)
    kind = ("refused" if line.startswith("refused") else
            "failed" if line.startswith("fails") else "complete")
    return kind, line


def describe(files: dict, ref: Reference) -> str:
    return describe_files(files, (("fixed", ref.scenario.fixed), ("earlier", ref.scenario.script)))


# ---------------------------------------------------------------------------------------------


def sweep_cases(args, setup, tally) -> int | None:
    chosen = [s for s in scenarios(args.examples)
              if not args.scenario or s.name in args.scenario]
    references, calls = {}, {}
    for scenario in chosen:
        clean = run(setup, scenario, traced=("all",))
        expected_script = scenario.fixed if scenario.fixed is not None else scenario.script
        if clean.status not in (0, 1, 2) or clean.harness or clean.stderr or \
                clean.files.get(SCRIPT, (b"",))[0] != expected_script:
            print(f"check syscall sweep: the clean run of {scenario.name} ended with "
                  f"{clean.status} {clean.harness}\n{clean.masked_stdout[-400:]!r}\n"
                  f"{clean.stderr!r}")
            return 1
        before = folder_before(setup, scenario)
        inputs = {name: data for name, (data, _) in before.items()}
        references[scenario.name] = Reference(clean, before, scenario)
        calls[scenario.name] = (roles(clean.trace, ROLES)[0], inputs)

    def second_cases(case, outcome, ref):
        return unlink_cases(case, outcome, ref.clean, carried_on=("same", "predicted"))

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        limit_runs = []
        for scenario in chosen:
            if scenario.fixed is not None:
                size = len(scenario.fixed)
                for limit in sorted({0, min(4096, size - 1), size - 1, size}):
                    expects = ([Expect("same")] if limit >= size else
                               [Expect("failure", "ENOSPC")])
                    limit_runs.append(file_size_limit(pool, setup, scenario, limit, expects))
            for kib in range(4096, 9216, 512):
                # Too little memory ends in the program's own words (or the loader's, when it
                # cannot even start), never by a signal.
                expects = [Expect("same"), Expect("out-of-memory"), Expect("failure")]
                limit_runs.append(address_space(pool, setup, scenario, kib, expects))
        first_cases = []
        for scenario in chosen:
            points, inputs = calls[scenario.name]
            first_cases += first_pass_cases(
                scenario, points, ERRORS_WITH_MAPPING,
                lambda path, inputs=inputs: inputs.get(os.path.basename(path), b""),
                expectations, full_stdout)
        run_passes(pool, setup, tally, references, check, limit_runs, first_cases, ("unlink",),
                   second_cases, excuse_loader=True)
    return None


if __name__ == "__main__":
    sys.exit(main(Sweep("check syscall sweep", __doc__, PROGRAM,
                        "the folder with mix.hb and its WADs", contents,
                        lambda scenario: scenario.args), sweep_cases))
