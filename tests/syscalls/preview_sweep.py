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

import argparse
import concurrent.futures
import dataclasses
import hashlib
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

PROGRAM = "radeziz-preview"
IWAD = "/usr/share/games/doom/freedoom2.wad"
OUTPUT = "out.png"
TEMPORARY = re.compile(r"out\.png\.tmp\d+-\d+")
# Calls the preview makes beyond radeziz's: the memory of the picture (large blocks are mapped).
ERRORS = dict(sweep.ERRORS, mmap=["ENOMEM", "EAGAIN"], munmap=["EINVAL"])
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
    if scenario.earlier_mode is not None:
        with open(os.path.join(work, OUTPUT), "wb") as f:
            f.write(EARLIER)
    user = setup.user(scenario)
    for path in [case, work] + [os.path.join(work, n) for n in os.listdir(work)]:
        if user is not None:
            os.chown(path, user, user)
        os.chmod(path, 0o644 if os.path.isfile(path) else 0o755)
    if scenario.earlier_mode is not None:
        os.chmod(os.path.join(work, OUTPUT), scenario.earlier_mode)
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


def run(setup: Setup, scenario: Scenario, injections=(), traced=(), limits=()) -> Outcome:
    case, work = make_case_folder(setup, scenario)
    try:
        status, stdout, stderr, trace, harness = sweep.run_traced(
            [setup.tool, *scenario.args], work, case, setup.user(scenario), injections, traced,
            limits)
        return Outcome(status, stdout, stderr.replace(work.encode(), b"<work>"),
                       sweep.folder_state(work), trace, harness)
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
        # The program's own calls begin with its signal set-up (or, in a program without one, the
        # look at the current directory that precedes every name).
        if not started and call.name in ("rt_sigaction", "getcwd"):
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
        elif path.endswith("/" + OUTPUT):
            role = "open-earlier"  # the earlier picture, read to tell that it is one
        else:
            role = "open-input"
        if call.value is not None and call.value >= 0:
            fd_roles[call.value] = role
        return role
    if name == "newfstatat":
        if fd is not None:
            return "fstat"
        if "AT_SYMLINK_NOFOLLOW" not in args:
            return "missing-kind"
        return "status-target" if call.string_argument().endswith("/" + OUTPUT) else "letter-case"
    if name in ("faccessat2", "faccessat"):
        return "access-target"
    if name in ("read", "pread64"):
        return "read-earlier" if fd_roles.get(fd) == "open-earlier" else "read-input"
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


def expectations(scenario: Scenario, point: sweep.Point, fault: str) -> list[Expect]:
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


def short_count(point: sweep.Point) -> int:
    return sweep.short_count(point)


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
    return TEMPORARY.sub("out.png.tmpPID", text.decode(errors="replace")).encode()


def cause_words(fault: str) -> tuple:
    words = (sweep.message_for(fault), sweep.text_for(fault))
    # The shared palette loader says "no such file" of a palette it looked for and did not find.
    return words + ("no such file",) if fault == "ENOENT" else words


def check(outcome: Outcome, expect: Expect, ref: Reference) -> str:
    clean = ref.clean
    prefix = PROGRAM + ": "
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
        line = f"{prefix}cannot write to standard output: {sweep.text_for(expect.cause)}\n"
        if outcome.status != 2 or outcome.stderr.decode(errors="replace") != line:
            return f"status {outcome.status}, standard error {outcome.stderr!r}"
        if outcome.files != clean.files:
            return "the folder differs: " + describe(outcome.files, ref)
        return ""
    lines = outcome.stderr.decode(errors="replace").split("\n")
    if outcome.status != 2 or outcome.stdout or lines[-1] != "" or len(lines) < 2:
        return f"status {outcome.status}, output {outcome.stdout!r} {outcome.stderr!r}"
    lines = lines[:-1]
    if not all(line.startswith(prefix) for line in lines):
        return f"standard error {outcome.stderr!r}"
    if expect.kind == "out-of-memory":
        if lines != [prefix + "out of memory"]:
            return f"standard error {outcome.stderr!r}"
    elif expect.message and expect.message not in lines[0]:
        return f"the line does not say {expect.message!r}: {lines[0]!r}"
    elif expect.cause and not expect.message and not any(
            w in lines[0] for w in cause_words(expect.cause)):
        return f"the line does not say {cause_words(expect.cause)}: {lines[0]!r}"
    files = dict(outcome.files)
    left = [n for n in files if TEMPORARY.fullmatch(n)]
    named = [l for l in lines[1:] if re.fullmatch(
        re.escape(prefix) + r"the temporary file '<work>/out\.png\.tmp\d+-\d+' was left "
        r"behind: .+", l)]
    if len(lines) != 1 + len(named) or len(named) > 1:
        return f"standard error {outcome.stderr!r}"
    if expect.left_behind is not None:
        if len(left) != 1 or not named or not named[0].endswith(": " + expect.left_behind):
            return f"the temporary file is not named: {outcome.stderr!r}"
    elif named:
        return f"a temporary file named that was not left: {outcome.stderr!r}"
    if left and (expect.left_behind is not None or expect.may_leave) and len(left) == 1:
        del files[left[0]]
    earlier = ref.before.get(OUTPUT)
    allowed = [earlier, (ref.new_picture, (earlier or (b"", 0o644))[1])]
    picture = files.pop(OUTPUT, None)
    part_new = expect.part_new and "part new and part old" in lines[0]
    if picture not in allowed and not part_new:
        return "the picture is neither the earlier one nor the new one: " + describe(
            outcome.files, ref)
    rest = {n: v for n, v in ref.before.items() if n != OUTPUT}
    if files != rest:
        return "the folder differs: " + describe(outcome.files, ref)
    return ""


def describe(files: dict, ref: Reference) -> str:
    parts = []
    for name, (data, mode) in files.items():
        what = ("new" if data == ref.new_picture else
                "earlier" if data == EARLIER else f"{len(data)} bytes")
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
        if transferred > 1 and short_count(point) < transferred:
            faults.append("short")
    return faults


def first_pass_cases(scenario: Scenario, points: list, inputs: dict) -> list[Case]:
    cases = []
    previous_break = None
    opened: dict[str, bytes] = {}
    for point in points:
        call = point.call
        if point.name == "openat" and (call.value or -1) >= 0:
            opened[str(call.value)] = inputs.get(call.string_argument(), b"")
        for fault in faults_for(point):
            when = f":when={point.occurrence}"
            if fault == "refused":
                if previous_break is None:
                    continue
                injection = f"brk:retval={previous_break}{when}"
            elif fault == "short" and point.name == "pread64":
                offset = int(call.args.split(",")[-1])
                data = opened.get(call.args.split(",")[0], b"")[offset:offset + short_count(point)]
                if not data:
                    continue
                injection = f"pread64:retval={len(data)}:poke_exit=@arg2={data.hex()}{when}"
            elif fault == "short":
                injection = f"{point.name}:retval={short_count(point)}{when}"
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
    if all(e.kind == "same" for e in first.expects) or "unlink" in first.injections[0]:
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
    parser.add_argument("--tool", required=True, help="the built radeziz-preview")
    parser.add_argument("--examples", required=True, help="the folder with base.wad, night.wad")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--scenario", action="append", help="only these scenarios")
    parser.add_argument("--verbose", "-v", action="store_true")
    args = parser.parse_args()
    if shutil.which("strace") is None:
        print("preview syscall sweep: skipped, strace is not installed")
        return sweep.SKIPPED
    started = time.monotonic()
    os.umask(0o022)
    have_iwad = os.path.exists(IWAD)
    if not have_iwad:
        print(f"preview syscall sweep: the --flat scenario is skipped, {IWAD} is missing "
              "(install freedoom)")
    with open(IWAD, "rb") if have_iwad else open(os.devnull, "rb") as f:
        iwad_digest = hashlib.sha256(f.read()).hexdigest()

    root = tempfile.mkdtemp(prefix="radeziz-preview-sweep-")
    os.chmod(root, 0o755)
    tool = os.path.join(root, PROGRAM)
    shutil.copy2(args.tool, tool)
    os.chmod(tool, 0o755)
    setup = Setup(args.examples, tool, root, os.geteuid() == 0)
    chosen = [s for s in scenarios(have_iwad) if not args.scenario or s.name in args.scenario]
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
            if clean.status != 0 or clean.harness or not clean.stdout.startswith(b"wrote "):
                print(f"preview syscall sweep: the clean run of {scenario.name} ended with "
                      f"{clean.status} {clean.harness}\n{clean.stdout!r}\n{clean.stderr!r}")
                return 1
            case, work = make_case_folder(setup, scenario)
            before = sweep.folder_state(work)
            inputs = {}
            for name in ("base.wad", "night.wad"):
                inputs[os.path.join(work, name)] = before[name][0]
            sweep.remove_case_folder(case)
            if have_iwad:
                with open(IWAD, "rb") as f:
                    inputs[IWAD] = f.read()
            # The folder name differs from run to run: inputs are known by their base names.
            inputs = {k if k == IWAD else os.path.basename(k): v for k, v in inputs.items()}
            references[scenario.name] = (Reference(clean, before, clean.files[OUTPUT][0]),
                                         roles(clean.trace), inputs)

        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            limit_jobs = []
            for scenario in chosen:
                if scenario.name not in ("fresh", "over-earlier", "no-new-file"):
                    continue
                size = len(references[scenario.name][0].new_picture)
                for limit in (0, 4096, size - 1, size):
                    expects = [Expect("same")] if limit == size else [Expect("failure", "ENOSPC")]
                    limit_jobs.append((scenario, f"a file size limit of {limit} bytes", expects,
                                       pool.submit(run, setup, scenario, limits=(
                                           f"--fsize={limit}",))))
                for kib in range(5632, 11264, 256):
                    # Too little memory ends in the program's own words (or the loader's, when
                    # it cannot even start), never by a signal.
                    expects = [Expect("same"), Expect("out-of-memory"), Expect("failure")]
                    limit_jobs.append((scenario, f"an address space of {kib} KiB", expects,
                                       pool.submit(run, setup, scenario, limits=(
                                           f"--as={kib << 10}",))))
            first_jobs = []
            for scenario in chosen:
                ref, points, inputs = references[scenario.name]
                # A descriptor's bytes: the inputs by name, for faithful short reads.
                named = {}
                for point in points:
                    if point.name == "openat":
                        path = point.call.string_argument()
                        named[path] = inputs.get(path, inputs.get(os.path.basename(path), b""))
                for case in first_pass_cases(scenario, points, named):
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
    if have_iwad:
        with open(IWAD, "rb") as f:
            if hashlib.sha256(f.read()).hexdigest() != iwad_digest:
                count("limits", "the IWAD changed", "the IWAD read")

    tried = sum(t[0] for t in tally.values())
    wrong = sum(t[1] for t in tally.values())
    for line in wrong_cases if args.verbose else wrong_cases[:40]:
        print("wrong:", line)
    if args.verbose:
        for name, (cases, bad) in tally.items():
            print(f"  {name}: {cases} tried, {cases - bad} right, {bad} wrong")
    seconds = time.monotonic() - started
    print(f"preview syscall sweep: {tried} cases tried, {tried - wrong} right, {wrong} wrong "
          f"({seconds:.0f} s)")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
