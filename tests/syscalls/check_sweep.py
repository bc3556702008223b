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

import argparse
import concurrent.futures
import dataclasses
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sweep  # noqa: E402  (the shared tables: errors per call, their sorting and texts)

PROGRAM = "radeziz-check"
SCRIPT = "job.hb"
TEMPORARY = re.compile(r"job\.hb\.tmp\d+-\d+")
ERRORS = dict(sweep.ERRORS, mmap=["ENOMEM", "EAGAIN"], munmap=["EINVAL"])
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


@dataclasses.dataclass
class Setup:
    examples: str
    tool: str
    root: str
    as_root: bool

    def user(self, scenario: Scenario) -> int | None:
        return sweep.NOBODY if self.as_root and scenario.ordinary_user else None


def make_case_folder(setup: Setup, scenario: Scenario) -> tuple[str, str]:
    case = tempfile.mkdtemp(prefix=f"{scenario.name}-", dir=setup.root)
    work = os.path.join(case, "work")
    os.mkdir(work)
    for name in ("base.wad", "night.wad"):
        shutil.copyfile(os.path.join(setup.examples, name), os.path.join(work, name))
    with open(os.path.join(work, SCRIPT), "wb") as f:
        f.write(scenario.script)
    user = setup.user(scenario)
    for path in [case, work] + [os.path.join(work, n) for n in os.listdir(work)]:
        if user is not None:
            os.chown(path, user, user)
        os.chmod(path, 0o644 if os.path.isfile(path) else 0o755)
    os.chmod(work, scenario.folder_mode)
    return case, work


@dataclasses.dataclass
class Outcome:
    status: int | None
    stdout: bytes
    stderr: bytes  # with the case's folder written as <work>
    files: dict
    trace: list
    harness: str = ""
    raw_stdout: bytes = b""  # as written, with the case's own folder
    work: str = ""


def run(setup: Setup, scenario: Scenario, injections=(), traced=(), limits=()) -> Outcome:
    case, work = make_case_folder(setup, scenario)
    try:
        status, stdout, stderr, trace, harness = sweep.run_traced(
            [setup.tool, *scenario.args], work, case, setup.user(scenario), injections, traced,
            limits)
        return Outcome(status, stdout.replace(work.encode(), b"<work>"),
                       stderr.replace(work.encode(), b"<work>"), sweep.folder_state(work),
                       trace, harness, stdout, work)
    finally:
        sweep.remove_case_folder(case)


# ---------------------------------------------------------------------------------------------
# What each call of a clean run is for


def roles(trace: list) -> list[sweep.Point]:
    points = []
    counts: dict[str, int] = {}
    fd_roles: dict[int, str] = {}
    written = {1: 0, 2: 0}
    started = False
    for call in trace:
        counts[call.name] = counts.get(call.name, 0) + 1
        # The program's own calls begin with its signal set-up.
        if not started and call.name == "rt_sigaction":
            started = True
        if not started:
            continue
        role = classify(call, fd_roles)
        point = sweep.Point(call.name, counts[call.name], role, call)
        if role in ("stdout", "stderr"):
            fd = 1 if role == "stdout" else 2
            point.output_offset = written[fd]
            written[fd] += max(call.value or 0, 0)
        points.append(point)
    return points


def classify(call, fd_roles: dict) -> str:
    name, args = call.name, call.args
    first = args.split(",")[0].strip()
    fd = int(first) if first.isdigit() else None
    if name in sweep.LEFT_OUT:
        return "left-out"
    if name in ("brk", "mmap", "munmap"):
        return "memory"
    if name in THREAD_CALLS:
        return "thread"
    if name == "ioctl":
        return "terminal"
    if name == "getcwd":
        return "current-directory"
    if name == "openat":
        path = call.string_argument()
        if "O_DIRECTORY" in args:
            role = "list"
        elif "O_CREAT" in args:
            role = "create-temporary"
        elif "O_WRONLY" in args:
            role = "open-target"
        elif path.endswith("/" + SCRIPT):
            role = "open-script"
        else:
            role = "open-source"
        if call.value is not None and call.value >= 0:
            fd_roles[call.value] = role
        return role
    if name == "newfstatat":
        if fd is not None:
            return "list" if fd_roles.get(fd) == "list" else "fstat"
        if "AT_SYMLINK_NOFOLLOW" not in args:
            return "missing-kind"
        path = call.string_argument()
        if path.endswith("/RadEZIz.WAD"):
            return "status-archive"
        return "status-target" if path.endswith("/" + SCRIPT) else "letter-case"
    if name in ("faccessat2", "faccessat"):
        path = call.string_argument()
        return "access-target" if path.endswith("/" + SCRIPT) else "access-archive"
    if name == "read":
        return "read-script"
    if name == "pread64":
        return "read-source"
    if name == "getdents64":
        return "list"
    if name == "close":
        opened = fd_roles.pop(fd, "")
        return {"list": "list", "create-temporary": "close-temporary",
                "open-target": "close-target"}.get(opened, "close-read")
    if name in ("pwrite64", "fsync"):
        kind = "write" if name == "pwrite64" else "sync"
        return kind + ("-target" if fd_roles.get(fd) == "open-target" else "-temporary")
    if name == "write":
        return "stdout" if fd == 1 else "stderr" if fd == 2 else "other"
    return {"fchmod": "chmod-temporary", "fchown": "chown-temporary", "rename": "rename",
            "renameat2": "rename-free", "unlink": "unlink", "ftruncate": "truncate-target",
            "fallocate": "reserve", "prlimit64": "size-limit"}.get(name, "other")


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


def expectations(scenario: Scenario, point: sweep.Point, fault: str) -> list[Expect]:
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
            return [Expect("output-short", short=(point.output_offset, sweep.short_count(point)))]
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
        messages = {sweep.message_for(fault)}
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


def judge(outcome: Outcome, expects: list, ref: Reference) -> str:
    if outcome.harness:
        return "the sweep's own fault: " + outcome.harness
    if outcome.status is None:
        return f"no end within {sweep.CASE_TIMEOUT} s"
    if outcome.status < 0:
        return f"killed by signal {-outcome.status}"
    reasons = []
    for expect in expects:
        reason = check(outcome, expect, ref)
        if not reason:
            return ""
        reasons.append(f"not {expect.kind}: {reason}")
    return "; ".join(reasons)


def normalized(text: bytes) -> bytes:
    return TEMPORARY.sub("job.hb.tmpPID", text.decode(errors="replace")).encode()


def cause_words(fault: str) -> tuple:
    # A file that cannot be read or written at a position is said to be no regular file.
    return (sweep.message_for(fault), sweep.text_for(fault)) + (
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
    prefix = PROGRAM + ": "
    if expect.kind in ("same", "output-short"):
        # The case folders' names have one length, so offsets into the output carry over.
        stdout = clean.raw_stdout.replace(clean.work.encode(), outcome.work.encode())
        if expect.kind == "output-short":
            offset, count = expect.short
            stdout = stdout[:offset] + stdout[offset + count:]
        if (outcome.status, normalized(outcome.raw_stdout)) != (clean.status, normalized(stdout)):
            return f"status {outcome.status}, output {outcome.stdout[-300:]!r} {outcome.stderr!r}"
        if normalized(outcome.stderr) != normalized(clean.stderr):
            return f"standard error {outcome.stderr!r}"
        if outcome.files != clean.files:
            return "the folder differs: " + describe(outcome.files, ref)
        return ""
    if expect.kind == "output-lost":
        line = f"{prefix}cannot write to standard output: {sweep.text_for(expect.cause)}\n"
        if outcome.status != 3 or outcome.stderr.decode(errors="replace") != line:
            return f"status {outcome.status}, standard error {outcome.stderr!r}"
        if outcome.files != clean.files:
            return "the folder differs: " + describe(outcome.files, ref)
        return ""
    if expect.kind == "predicted":
        # The report of radeziz's run under the same fault: it fails with the fault's failure,
        # or refuses a source that the fault hid.
        told = predicted_outcome(outcome.stdout)
        if outcome.status != 2 or outcome.stderr or told is None:
            return f"status {outcome.status}, output {outcome.stdout[-300:]!r} {outcome.stderr!r}"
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
        if predicted_outcome(outcome.stdout) != predicted_outcome(clean.stdout) or \
                outcome_section(outcome.stdout) != outcome_section(clean.stdout):
            return f"the outcome {outcome_section(outcome.stdout)!r}"
        before = set(clean.stdout.split(b"\n"))
        new_lines = [l.decode(errors="replace") for l in outcome.stdout.split(b"\n")
                     if l not in before]
        words = set(expect.messages) | {"names no file", sweep.text_for(expect.cause or "EIO")}
        if not any(w in l for l in new_lines for w in words):
            return f"the report does not tell the fault: {new_lines[:3]!r}"
        return ""
    lines = outcome.stderr.decode(errors="replace").split("\n")
    if outcome.status != 3 or outcome.stdout or lines[-1] != "" or len(lines) < 2:
        return f"status {outcome.status}, output {outcome.stdout[-300:]!r} {outcome.stderr!r}"
    lines = lines[:-1]
    if not all(line.startswith(prefix) for line in lines):
        return f"standard error {outcome.stderr!r}"
    if expect.kind == "out-of-memory":
        if len(lines) != 1 or "out of memory" not in lines[0]:
            return f"standard error {outcome.stderr!r}"
    elif expect.cause and not any(w in lines[0] for w in cause_words(expect.cause)):
        return f"the line does not say {cause_words(expect.cause)}: {lines[0]!r}"
    named = [l for l in lines[1:] if re.fullmatch(
        re.escape(prefix) + r"the temporary file '<work>/job\.hb\.tmp\d+-\d+' was left "
        r"behind: .+", l)]
    if len(lines) != 1 + len(named) or len(named) > 1:
        return f"standard error {outcome.stderr!r}"
    left = [n for n in outcome.files if TEMPORARY.fullmatch(n)]
    if expect.left_behind is not None:
        if len(left) != 1 or not named or not named[0].endswith(": " + expect.left_behind):
            return f"the temporary file is not named: {outcome.stderr!r}"
    elif named:
        return f"a temporary file named that was not left: {outcome.stderr!r}"
    elif left and not expect.may_leave:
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
    parts = []
    for name, (data, mode) in files.items():
        what = ("fixed" if data == ref.scenario.fixed else
                "earlier" if data == ref.scenario.script else f"{len(data)} bytes")
        parts.append(f"{name} ({what}, {mode:o})")
    return ", ".join(parts)


# ---------------------------------------------------------------------------------------------
# The cases


@dataclasses.dataclass
class Case:
    scenario: Scenario
    label: str
    injections: tuple
    expects: list


def faults_for(point: sweep.Point) -> list[str]:
    if point.role == "left-out":
        return []
    if point.name == "brk":
        return ["refused"]
    faults = ERRORS.get(point.name, ["EIO", "EINVAL"]) + ["EINTR"]
    if point.name in ("pread64", "write", "pwrite64"):
        transferred = point.call.value or 0
        if transferred > 1 and sweep.short_count(point) < transferred:
            faults.append("short")
    return faults


def first_pass_cases(scenario: Scenario, points: list, inputs: dict) -> list[Case]:
    cases = []
    previous_break = None
    opened: dict[str, bytes] = {}
    for point in points:
        call = point.call
        if point.name == "openat" and (call.value or -1) >= 0:
            opened[str(call.value)] = inputs.get(os.path.basename(call.string_argument()), b"")
        for fault in faults_for(point):
            when = f":when={point.occurrence}"
            if fault == "refused":
                if previous_break is None:
                    continue
                injection = f"brk:retval={previous_break}{when}"
            elif fault == "short" and point.name == "pread64":
                offset = int(call.args.split(",")[-1])
                data = opened.get(call.args.split(",")[0], b"")[offset:offset +
                                                                sweep.short_count(point)]
                if not data:
                    continue
                injection = f"pread64:retval={len(data)}:poke_exit=@arg2={data.hex()}{when}"
            elif fault == "short":
                injection = f"{point.name}:retval={sweep.short_count(point)}{when}"
            else:
                injection = f"{point.name}:error={fault}{when}"
            label = f"{point.name}#{point.occurrence} ({point.role}) {fault}"
            cases.append(Case(scenario, label, (injection,), expectations(scenario, point, fault)))
        if point.role == "stdout":
            # A stream left non-blocking and full: the wait for it fails in turn.
            for fault in ("EINVAL", "ENOMEM", "EINTR"):
                injections = (f"write:error=EAGAIN:when={point.occurrence}",
                              f"poll:error={fault}:when=1")
                expects = ([Expect("same")] if fault == "EINTR" else
                           [Expect("output-lost", fault)])
                cases.append(Case(scenario, f"write#{point.occurrence} (stdout) EAGAIN + poll "
                                  f"{fault}", injections, expects))
        if point.name == "brk" and call.value is not None:
            previous_break = hex(call.value)
    return cases


def second_pass_cases(first: Case, outcome: Outcome, clean_unlinks: int) -> list[Case]:
    """A second fault on each unlink of a temporary file that the failing run made."""
    cases = []
    if all(e.kind in ("same", "predicted") for e in first.expects) or \
            "unlink" in first.injections[0]:
        return cases
    unlinks = [c for c in outcome.trace if c.name == "unlink"]
    for occurrence in range(clean_unlinks + 1, len(unlinks) + 1):
        for fault in ERRORS["unlink"] + ["EINTR"]:
            expects = [dataclasses.replace(
                e, left_behind=None if fault in ("EINTR", "ENOENT") else sweep.text_for(fault),
                may_leave=fault == "ENOENT") for e in first.expects if e.kind == "failure"]
            label = f"{first.label} + unlink#{occurrence} {fault}"
            cases.append(Case(first.scenario, label,
                              first.injections + (f"unlink:error={fault}:when={occurrence}",),
                              expects))
    return cases


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tool", required=True, help="the built radeziz-check")
    parser.add_argument("--examples", required=True, help="the folder with mix.hb and its WADs")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--scenario", action="append", help="only these scenarios")
    parser.add_argument("--verbose", "-v", action="store_true")
    args = parser.parse_args()
    if shutil.which("strace") is None:
        print("check syscall sweep: skipped, strace is not installed")
        return sweep.SKIPPED
    started = time.monotonic()
    os.umask(0o022)

    root = tempfile.mkdtemp(prefix="radeziz-check-sweep-")
    os.chmod(root, 0o755)
    tool = os.path.join(root, PROGRAM)
    shutil.copy2(args.tool, tool)
    os.chmod(tool, 0o755)
    setup = Setup(args.examples, tool, root, os.geteuid() == 0)
    chosen = [s for s in scenarios(args.examples)
              if not args.scenario or s.name in args.scenario]
    tally: dict[str, list[int]] = {}
    wrong_cases: list[str] = []

    def count(name: str, wrong: str, label: str) -> None:
        entry = tally.setdefault(name, [0, 0])
        entry[0] += 1
        if wrong:
            entry[1] += 1
            wrong_cases.append(f"{name}: {label}: {wrong}")

    try:
        references = {}
        for scenario in chosen:
            clean = run(setup, scenario, traced=("all",))
            expected_script = scenario.fixed if scenario.fixed is not None else scenario.script
            if clean.status not in (0, 1, 2) or clean.harness or clean.stderr or \
                    clean.files.get(SCRIPT, (b"",))[0] != expected_script:
                print(f"check syscall sweep: the clean run of {scenario.name} ended with "
                      f"{clean.status} {clean.harness}\n{clean.stdout[-400:]!r}\n"
                      f"{clean.stderr!r}")
                return 1
            case, work = make_case_folder(setup, scenario)
            before = sweep.folder_state(work)
            sweep.remove_case_folder(case)
            inputs = {name: data for name, (data, _) in before.items()}
            references[scenario.name] = (Reference(clean, before, scenario), roles(clean.trace),
                                         inputs)

        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            limit_jobs = []
            for scenario in chosen:
                if scenario.fixed is not None:
                    size = len(scenario.fixed)
                    for limit in sorted({0, min(4096, size - 1), size - 1, size}):
                        expects = ([Expect("same")] if limit >= size else
                                   [Expect("failure", "ENOSPC")])
                        limit_jobs.append((scenario, f"a file size limit of {limit} bytes",
                                           expects, pool.submit(run, setup, scenario, limits=(
                                               f"--fsize={limit}",))))
                for kib in range(4096, 9216, 512):
                    # Too little memory ends in the program's own words (or the loader's, when
                    # it cannot even start), never by a signal.
                    expects = [Expect("same"), Expect("out-of-memory"), Expect("failure")]
                    limit_jobs.append((scenario, f"an address space of {kib} KiB", expects,
                                       pool.submit(run, setup, scenario, limits=(
                                           f"--as={kib << 10}",))))
            first_jobs = []
            for scenario in chosen:
                ref, points, inputs = references[scenario.name]
                for case in first_pass_cases(scenario, points, inputs):
                    first_jobs.append((case, pool.submit(run, setup, scenario, case.injections,
                                                         traced=("unlink",))))
            for scenario, label, expects, future in limit_jobs:
                outcome = future.result()
                ref = references[scenario.name][0]
                wrong = judge(outcome, expects, ref)
                loader = outcome.status == 127 and b"error while loading shared libraries" in \
                    outcome.stderr
                count("limits", "" if loader else wrong, f"{scenario.name} with {label}")
            second_jobs = []
            for case, future in first_jobs:
                outcome = future.result()
                ref = references[case.scenario.name][0]
                count(case.scenario.name, judge(outcome, case.expects, ref), case.label)
                clean_unlinks = sum(1 for c in ref.clean.trace if c.name == "unlink")
                for second in second_pass_cases(case, outcome, clean_unlinks):
                    if second.expects:
                        second_jobs.append((second, pool.submit(run, setup, second.scenario,
                                                                second.injections)))
            for case, future in second_jobs:
                ref = references[case.scenario.name][0]
                count(case.scenario.name + " (second fault)",
                      judge(future.result(), case.expects, ref), case.label)
    finally:
        sweep.remove_case_folder(root)

    tried = sum(t[0] for t in tally.values())
    wrong = sum(t[1] for t in tally.values())
    for line in wrong_cases if args.verbose else wrong_cases[:40]:
        print("wrong:", line)
    if args.verbose:
        for name, (cases, bad) in tally.items():
            print(f"  {name}: {cases} tried, {cases - bad} right, {bad} wrong")
    seconds = time.monotonic() - started
    print(f"check syscall sweep: {tried} cases tried, {tried - wrong} right, {wrong} wrong "
          f"({seconds:.0f} s)")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
