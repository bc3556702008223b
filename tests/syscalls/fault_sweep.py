"""The machinery that the system-call sweeps of radeziz, radeziz-preview and radeziz-check share.

A sweep traces one clean run of each of its scenarios with strace, then runs the program again
once for every system call that it makes after the C library's start-up, failing that one call
with each error it can return (EINTR among them) and cutting each positioned read and each write
short; it may add second faults on calls that only a failing run makes, and runs under real
limits. This module holds what does not depend on the program: the errors per call and the
program's sorting of them, the strace driving and the reading of its trace, the case folders,
the roles of a clean run's calls, the making of the cases, their running and judging, the counts
and the command line. Each sweep holds its own scenarios and its own judgement of an outcome.
Standard library only.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import dataclasses
import errno
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
from typing import Callable

NOBODY = 65534
SKIPPED = 77
CASE_TIMEOUT = 30  # seconds; a run takes a few milliseconds

# The errors each system call can return, after its manual page (EFAULT left out: the programs
# pass no bad pointers). EINTR is added to every call.
ERRORS = {
    "openat": ["EACCES", "EDQUOT", "EEXIST", "EFBIG", "EINVAL", "EISDIR", "ELOOP", "EMFILE",
               "ENAMETOOLONG", "ENFILE", "ENODEV", "ENOENT", "ENOMEM", "ENOSPC", "ENOTDIR",
               "ENXIO", "EOPNOTSUPP", "EOVERFLOW", "EPERM", "EROFS", "ETXTBSY", "EAGAIN",
               "EBUSY", "EIO"],
    "newfstatat": ["EACCES", "EBADF", "EINVAL", "EIO", "ELOOP", "ENAMETOOLONG", "ENOENT",
                   "ENOMEM", "ENOTDIR", "EOVERFLOW"],
    "faccessat2": ["EACCES", "EBADF", "EINVAL", "EIO", "ELOOP", "ENAMETOOLONG", "ENOENT",
                   "ENOMEM", "ENOTDIR", "EPERM", "EROFS", "ETXTBSY"],
    "getcwd": ["EACCES", "EINVAL", "ENAMETOOLONG", "ENOENT", "ENOMEM", "ERANGE"],
    "read": ["EAGAIN", "EBADF", "EINVAL", "EIO", "EISDIR"],
    "pread64": ["EAGAIN", "EBADF", "EINVAL", "EIO", "EISDIR", "ENXIO", "EOVERFLOW", "ESPIPE"],
    "write": ["EAGAIN", "EBADF", "EDQUOT", "EFBIG", "EINVAL", "EIO", "ENOSPC", "EPERM",
              "EPIPE"],
    "pwrite64": ["EAGAIN", "EBADF", "EDQUOT", "EFBIG", "EINVAL", "EIO", "ENOSPC", "ENXIO",
                 "EOVERFLOW", "EPERM", "ESPIPE"],
    "close": ["EBADF", "EDQUOT", "EIO", "ENOSPC"],
    "fchmod": ["EBADF", "EIO", "ELOOP", "ENOMEM", "EPERM", "EROFS"],
    "fchown": ["EBADF", "EIO", "ELOOP", "ENOMEM", "EPERM", "EROFS"],
    "fsync": ["EBADF", "EDQUOT", "EINVAL", "EIO", "ENOSPC", "EROFS"],
    "rename": ["EACCES", "EBUSY", "EDQUOT", "EEXIST", "EINVAL", "EIO", "EISDIR", "ELOOP",
               "EMLINK", "ENAMETOOLONG", "ENOENT", "ENOMEM", "ENOSPC", "ENOTDIR", "ENOTEMPTY",
               "EPERM", "EROFS", "EXDEV"],
    # The rename that takes a free name without replacing: EEXIST says a file took the name,
    # EINVAL that the file system cannot do it (the hard link is made instead).
    "renameat2": ["EACCES", "EBUSY", "EDQUOT", "EEXIST", "EINVAL", "EIO", "EISDIR", "ELOOP",
                  "EMLINK", "ENAMETOOLONG", "ENOENT", "ENOMEM", "ENOSPC", "ENOTDIR", "EPERM",
                  "EROFS", "EXDEV"],
    # The hard link that gives a free name where the rename cannot (after renameat2's EINVAL).
    "link": ["EACCES", "EDQUOT", "EEXIST", "EIO", "ELOOP", "EMLINK", "ENAMETOOLONG", "ENOENT",
             "ENOMEM", "ENOSPC", "ENOTDIR", "EPERM", "EROFS", "EXDEV"],
    "unlink": ["EACCES", "EBUSY", "EIO", "EISDIR", "ELOOP", "ENAMETOOLONG", "ENOENT", "ENOMEM",
               "ENOTDIR", "EPERM", "EROFS"],
    "ftruncate": ["EBADF", "EFBIG", "EINVAL", "EIO", "EPERM", "EROFS", "ETXTBSY"],
    "fallocate": ["EBADF", "EFBIG", "EINVAL", "EIO", "ENODEV", "ENOSPC", "ENOSYS",
                  "EOPNOTSUPP", "EPERM", "ESPIPE", "ETXTBSY"],
    "prlimit64": ["EINVAL", "EPERM", "ESRCH"],
    "ioctl": ["EBADF", "EINVAL", "EIO", "ENOTTY"],
    "getdents64": ["EBADF", "EINVAL", "EIO", "ENOENT", "ENOTDIR"],
}
# The same with the memory calls that the picture and the report programs are tried on (their
# large blocks are mapped).
ERRORS_WITH_MAPPING = dict(ERRORS, mmap=["ENOMEM", "EAGAIN"], munmap=["EINVAL"])
# Calls that cannot fail for the arguments they are given (rt_sigaction with valid signals,
# getpid; futex: the wake-up after the C++ runtime's one-time set-up of the unwinder, at the
# first failure thrown, where the C library ends the process on any error) or whose failure
# means nothing (exit_group).
LEFT_OUT = {"rt_sigaction", "getpid", "futex", "exit_group"}

# The programs' sorting of errors (src/platform/posix_errors.cc, src/files/platform_errors.cc):
# the message of the report that each error gives, and the system's words on standard error.
KINDS = {
    "ENOENT": "no-entry", "ENOTDIR": "no-directory", "EMFILE": "too-many", "ENFILE": "too-many",
    "EACCES": "access", "EPERM": "access", "EAGAIN": "would-block", "ETXTBSY": "lock",
    "EROFS": "read-only", "ENOSPC": "no-space", "EDQUOT": "no-space", "EFBIG": "no-space",
    "EIO": "io", "ENXIO": "no-device", "ENODEV": "no-device", "EEXIST": "exists",
    "EISDIR": "is-directory", "ENAMETOOLONG": "name-too-long", "ELOOP": "link-loop",
    "ENOMEM": "no-memory", "EPIPE": "broken-pipe", "EINVAL": "invalid", "EXDEV": "cross-device",
    "EBADF": "bad-handle", "EOVERFLOW": "overflow", "ESPIPE": "not-seekable",
}
MESSAGES = {
    "no-entry": "File not found", "no-directory": "Path not found", "too-many": "Too many files",
    "lock": "Permission denied", "would-block": "Permission denied",
    "read-only": "Permission denied", "no-space": "Disk full",
    "io": "Device I/O error", "no-device": "Device unavailable",
}
TEXTS = {
    "no-entry": errno.ENOENT, "no-directory": errno.ENOENT, "too-many": errno.EMFILE,
    "access": errno.EACCES, "lock": errno.ETXTBSY, "read-only": errno.EROFS,
    "no-space": errno.ENOSPC, "io": errno.EIO, "no-device": errno.ENXIO,
    "exists": errno.EEXIST, "is-directory": errno.EISDIR, "would-block": errno.EAGAIN,
    "name-too-long": errno.ENAMETOOLONG, "link-loop": errno.ELOOP, "no-memory": errno.ENOMEM,
    "broken-pipe": errno.EPIPE, "invalid": errno.EINVAL, "cross-device": errno.EXDEV,
    "bad-handle": errno.EBADF, "overflow": errno.EOVERFLOW,
}


def message_for(error: str) -> str:
    return MESSAGES.get(KINDS.get(error, "other"), "Path/File access error")


# Where the system's words speak of a call the programs never make, they give their own.
OWN_TEXTS = {
    "not-seekable": "it cannot be read or written at a position (it is not a regular file)",
}


def text_for(error: str) -> str:
    kind = KINDS.get(error, "other")
    if kind in OWN_TEXTS:
        return OWN_TEXTS[kind]
    return os.strerror(TEXTS[kind]) if kind in TEXTS else "Unexpected system error"


# ---------------------------------------------------------------------------------------------
# The trace


@dataclasses.dataclass
class Call:
    name: str
    args: str
    result: str
    thread: str = ""  # the thread's id where strace followed more than one

    @property
    def value(self) -> int | None:
        match = re.match(r"(-?\d+|0x[0-9a-f]+)", self.result)
        return int(match.group(1), 0) if match else None

    def string_argument(self) -> str:
        match = re.search(r'"((?:[^"\\]|\\.)*)"', self.args)
        return match.group(1) if match else ""


TRACE_LINE = re.compile(r"^(?:(\d+)\s+)?([a-z0-9_]+)\((.*)\)\s+=\s+(.*)$")
# A call that another thread's call interrupted in the trace: its start, then its end.
UNFINISHED = re.compile(r"^(\d+)\s+([a-z0-9_]+)\((.*) <unfinished \.\.\.>$")
RESUMED = re.compile(r"^(\d+)\s+<\.\.\. ([a-z0-9_]+) resumed>(.*)\)\s+=\s+(.*)$")


def parse_trace(text: str) -> list[Call]:
    """The calls in the order they began (the order strace counts them in): a call that
    another thread's interrupted is put together again where it began."""
    calls: list[Call] = []
    started: dict[tuple[str, str], int] = {}  # (thread, name) -> its place in `calls`
    for line in text.splitlines():
        match = TRACE_LINE.match(line)
        if match:
            thread, name, args, result = match.groups()
            calls.append(Call(name, args, result, thread or ""))
            continue
        match = UNFINISHED.match(line)
        if match:
            # A call that never ends (exit) is still counted where it began.
            started[(match.group(1), match.group(2))] = len(calls)
            calls.append(Call(match.group(2), match.group(3), "?", match.group(1)))
            continue
        match = RESUMED.match(line)
        if match and (match.group(1), match.group(2)) in started:
            at = started.pop((match.group(1), match.group(2)))
            calls[at] = dataclasses.replace(calls[at], args=calls[at].args + match.group(3),
                                            result=match.group(4))
    return calls


# ---------------------------------------------------------------------------------------------
# Case folders and runs


@dataclasses.dataclass
class Setup:
    examples: str
    tool: str  # a copy that the ordinary user may run
    root: str  # the sweep's scratch folder
    as_root: bool
    # The files a scenario's case folder holds beside the example's two WADs: name -> (bytes,
    # mode).
    # A name may hold a folder ("games/playpal.lmp"), made inside the work folder.
    contents: Callable[[object], dict[str, tuple[bytes, int]]]
    arguments: Callable[[object], tuple]  # the program's arguments in a scenario
    # The file of the work folder that is the program's standard input, or None for none.
    standard_input: Callable[[object], str | None] = lambda scenario: None
    # The environment variables that a scenario sets (None: unset), given its work folder.
    environment: Callable[[object, str], dict] = lambda scenario, work: {}

    def user(self, scenario) -> int | None:
        return NOBODY if self.as_root and scenario.ordinary_user else None


def make_case_folder(setup: Setup, scenario) -> tuple[str, str]:
    """A fresh folder for one run: (case folder, work folder inside it)."""
    case = tempfile.mkdtemp(prefix=f"{scenario.name}-", dir=setup.root)
    work = os.path.join(case, "work")
    os.mkdir(work)
    for name in ("base.wad", "night.wad"):
        shutil.copyfile(os.path.join(setup.examples, name), os.path.join(work, name))
    contents = setup.contents(scenario)
    for name, (data, _) in contents.items():
        os.makedirs(os.path.dirname(os.path.join(work, name)), exist_ok=True)
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    user = setup.user(scenario)
    for path in [case, work] + [os.path.join(work, n) for n in os.listdir(work)]:
        if user is not None:
            os.chown(path, user, user)
        os.chmod(path, 0o644 if os.path.isfile(path) else 0o755)
    for name, (_, mode) in contents.items():
        os.chmod(os.path.join(work, name), mode)
    os.chmod(work, scenario.folder_mode)
    return case, work


def remove_case_folder(case: str) -> None:
    for folder, _, _ in os.walk(case):
        os.chmod(folder, 0o755)
    shutil.rmtree(case)


def folder_state(work: str) -> dict[str, tuple[bytes, int]]:
    """Every file of the folder and of its folders, by its name inside it, with its bytes and
    mode."""
    state = {}
    for folder, _, names in os.walk(work):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                state[os.path.relpath(path, work)] = (f.read(), os.lstat(path).st_mode & 0o7777)
    return dict(sorted(state.items()))


@dataclasses.dataclass
class Outcome:
    status: int | None  # None: it did not end in time
    stdout: bytes  # as written
    stderr: bytes  # with the case's folder written as <work>
    raw_stderr: bytes  # as written, with the case's own folder
    work: str
    files: dict
    trace: list  # the calls strace saw, when traced
    harness: str = ""  # a fault of the sweep itself (strace refused an argument, say)

    @property
    def masked_stdout(self) -> bytes:
        """Standard output with the case's folder written as <work>."""
        return self.stdout.replace(self.work.encode(), b"<work>")


def run(setup: Setup, scenario, injections=(), traced=(), limits=()) -> Outcome:
    """One run of the program in a fresh folder: under strace with `injections` (its inject=
    expressions) and the calls named in `traced` in its trace, and under prlimit's `limits`."""
    case, work = make_case_folder(setup, scenario)
    try:
        trace_path = os.path.join(case, "trace")
        command = [setup.tool, *setup.arguments(scenario)]
        if traced or injections:
            names = sorted(set(traced) | {i.split(":")[0] for i in injections})
            command = (["strace", "-f", "-qq", "-o", trace_path, "-e", "trace=" + ",".join(names)]
                       + [a for i in injections for a in ("-e", "inject=" + i)] + command)
        if limits:
            command = ["prlimit", *limits, "--"] + command
        user = setup.user(scenario)
        variables = setup.environment(scenario, work)
        environment = None
        if variables:
            environment = {k: v for k, v in os.environ.items() if k not in variables}
            environment.update({k: v for k, v in variables.items() if v is not None})
        input_name = setup.standard_input(scenario)
        standard_input = (open(os.path.join(work, input_name), "rb") if input_name else
                          subprocess.DEVNULL)
        try:
            process = subprocess.Popen(command, cwd=work, stdin=standard_input,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       user=user, group=user, env=environment,
                                       extra_groups=[] if user else None,
                                       start_new_session=True)
        finally:
            if input_name:
                standard_input.close()
        try:
            stdout, stderr = process.communicate(timeout=CASE_TIMEOUT)
            status = process.returncode
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            stdout, stderr = process.communicate()
            status = None
        lines = stderr.split(b"\n")
        harness = b"\n".join(l for l in lines if l.startswith(b"strace: ")).decode()
        stderr = b"\n".join(l for l in lines if not l.startswith(b"strace: "))
        trace = []
        if (traced or injections) and os.path.exists(trace_path):
            with open(trace_path, encoding="utf-8", errors="replace") as f:
                trace = parse_trace(f.read())
        return Outcome(status, stdout, stderr.replace(work.encode(), b"<work>"), stderr, work,
                       folder_state(work), trace, harness)
    finally:
        remove_case_folder(case)


def folder_before(setup: Setup, scenario) -> dict[str, tuple[bytes, int]]:
    """The state of a scenario's work folder before a run."""
    case, work = make_case_folder(setup, scenario)
    try:
        return folder_state(work)
    finally:
        remove_case_folder(case)


# ---------------------------------------------------------------------------------------------
# What each call of a clean run is for


@dataclasses.dataclass
class Point:
    """One system call of the clean run: the `occurrence`-th call of its name (from 1)."""
    name: str
    occurrence: int
    role: str
    call: Call
    output_offset: int = 0  # for writes to standard output or error: bytes written before


@dataclasses.dataclass(frozen=True)
class Roles:
    """How a program's calls are told apart: the roles that depend on the program's files."""
    memory: tuple = ("brk",)
    thread: tuple = ()  # the calls of threads that start and end
    terminal_device: bool = False  # an open of /dev/tty is a terminal query
    # The role of a file opened to read, by the end of its path; `opened` when none matches.
    opens: tuple = ()
    opened: str = "open-source"
    # The role of a look at a name by the end of its path; a letter-case look when none matches.
    looks: tuple = ()
    # The role of an access check by the end of its path; `accessed` when none matches.
    accesses: tuple = ()
    accessed: str = "access-target"
    listed_fstat: bool = True  # a look at an open folder's descriptor belongs to its listing
    reads_by_opened: tuple = ()  # (opened role, read role) for reads of files opened so
    read: str = "read-script"  # a read of any other file
    pread: str = "read-source"


def by_suffix(path: str, table: tuple, default: str) -> str:
    for suffix, role in table:
        if path.endswith(suffix):
            return role
    return default


def classify(call: Call, fd_roles: dict[int, str], program_roles: Roles) -> str:
    name, args = call.name, call.args
    first = args.split(",")[0].strip()
    fd = int(first) if first.isdigit() else None
    if name in LEFT_OUT:
        return "left-out"
    if name in program_roles.memory:
        return "memory"
    if name in program_roles.thread:
        return "thread"
    if name == "ioctl":
        return "terminal"
    if name == "getcwd":
        return "current-directory"
    if name == "openat":
        path = call.string_argument()
        if program_roles.terminal_device and path == "/dev/tty":
            role = "terminal"
        elif "O_DIRECTORY" in args:
            role = "list"
        elif "O_CREAT" in args:
            role = "create-temporary"
        elif "O_WRONLY" in args:
            role = "open-target"
        else:
            role = by_suffix(path, program_roles.opens, program_roles.opened)
        if call.value is not None and call.value >= 0:
            fd_roles[call.value] = role
        return role
    if name == "newfstatat":
        if fd is not None:
            return "list" if program_roles.listed_fstat and fd_roles.get(fd) == "list" else "fstat"
        if "AT_SYMLINK_NOFOLLOW" not in args:
            return "missing-kind"
        return by_suffix(call.string_argument(), program_roles.looks, "letter-case")
    if name in ("faccessat2", "faccessat"):
        return by_suffix(call.string_argument(), program_roles.accesses, program_roles.accessed)
    if name in ("read", "pread64"):
        opened = dict(program_roles.reads_by_opened).get(fd_roles.get(fd, ""))
        return opened or (program_roles.read if name == "read" else program_roles.pread)
    if name == "getdents64":
        return "list"
    if name == "close":
        opened = fd_roles.pop(fd, "")
        return {"list": "list", "terminal": "terminal", "create-temporary": "close-temporary",
                "open-target": "close-target"}.get(opened, "close-read")
    if name in ("pwrite64", "fsync"):
        kind = "write" if name == "pwrite64" else "sync"
        return kind + ("-target" if fd_roles.get(fd) == "open-target" else "-temporary")
    if name == "write":
        return "stdout" if fd == 1 else "stderr" if fd == 2 else "other"
    return {"fchmod": "chmod-temporary", "fchown": "chown-temporary", "rename": "rename",
            "renameat2": "rename-free", "unlink": "unlink",
            "ftruncate": "truncate-target", "fallocate": "reserve",
            "prlimit64": "size-limit"}.get(name, "other")


def roles(trace: list[Call], program_roles: Roles, starts=("rt_sigaction",)) -> tuple[list[Point],
                                                                           list[str]]:
    """The calls after the C library's start-up with their roles, and the start-up's names.
    The program's own calls begin with the first call named in `starts`."""
    points, start_up = [], []
    counts: dict[str, int] = {}
    fd_roles: dict[int, str] = {}
    written = {1: 0, 2: 0}
    started = False
    for call in trace:
        counts[call.name] = counts.get(call.name, 0) + 1
        if not started and call.name in starts:
            started = True
        if not started:
            start_up.append(call.name)
            continue
        role = classify(call, fd_roles, program_roles)
        point = Point(call.name, counts[call.name], role, call)
        if role in ("stdout", "stderr"):
            fd = 1 if role == "stdout" else 2
            point.output_offset = written[fd]
            written[fd] += max(call.value or 0, 0)
        points.append(point)
    return points, start_up


# ---------------------------------------------------------------------------------------------
# The cases


@dataclasses.dataclass
class Case:
    scenario: object
    label: str
    injections: tuple  # strace's inject= expressions
    expects: list


def short_count(point: Point) -> int:
    positioned = point.name in ("pread64", "pwrite64")
    count = int(point.call.args.split(",")[-2 if positioned else -1])
    return max(1, min(count // 2, 1024))


def faults_for(point: Point, errors: dict) -> list[str]:
    if point.role == "left-out":
        return []
    if point.name == "brk":
        return ["refused"]
    faults = errors.get(point.name, ["EIO", "EINVAL"]) + ["EINTR"]
    if point.name in ("pread64", "write", "pwrite64"):
        transferred = point.call.value or 0
        if transferred > 1 and short_count(point) < transferred:
            faults.append("short")
    return faults


def first_pass_cases(scenario, points: list[Point], errors: dict,
                     contents: Callable[[str], bytes], expectations: Callable,
                     full_stdout: Callable | None = None) -> list[Case]:
    """Every way to fail each call of the clean run. `contents` gives the bytes of a file by
    the path it is opened by, `expectations(scenario, point, fault)` what may come of a fault;
    with `full_stdout(fault)`, the expectations of a write to standard output that waits for a
    full stream whose wait then fails with `fault`."""
    cases = []
    previous_break = None
    opened: dict[str, bytes] = {}  # descriptor -> the bytes of the file open under it
    for point in points:
        call = point.call
        if point.name == "openat" and (call.value or -1) >= 0:
            opened[str(call.value)] = contents(call.string_argument())
        for fault in faults_for(point, errors):
            when = f":when={point.occurrence}"
            if fault == "refused":
                # The kernel refuses brk by returning the old break, not an error.
                if previous_break is None:
                    continue
                injection = f"brk:retval={previous_break}{when}"
            elif fault == "short" and point.name == "pread64":
                # A faithful short read: strace skips the call, so it supplies the first bytes.
                offset = int(call.args.split(",")[-1])
                data = opened.get(call.args.split(",")[0], b"")[offset:offset +
                                                                short_count(point)]
                if not data:
                    continue
                injection = f"pread64:retval={len(data)}:poke_exit=@arg2={data.hex()}{when}"
            elif fault == "short":
                # Nothing is written: the program must not take the rest as written.
                injection = f"{point.name}:retval={short_count(point)}{when}"
            else:
                injection = f"{point.name}:error={fault}{when}"
            label = f"{point.name}#{point.occurrence} ({point.role}) {fault}"
            cases.append(Case(scenario, label, (injection,), expectations(scenario, point, fault)))
        if point.role == "stdout" and full_stdout is not None:
            # A stream left non-blocking and full: the wait for it fails in turn.
            for fault in ("EINVAL", "ENOMEM", "EINTR"):
                injections = (f"write:error=EAGAIN:when={point.occurrence}",
                              f"poll:error={fault}:when=1")
                cases.append(Case(scenario, f"write#{point.occurrence} (stdout) EAGAIN + poll "
                                  f"{fault}", injections, full_stdout(fault)))
        if point.name == "brk" and call.value is not None:
            previous_break = hex(call.value)
    return cases


def unlink_cases(first: Case, outcome: Outcome, clean: Outcome,
                 carried_on: tuple = ("same",)) -> list[Case]:
    """A second fault on each unlink of a temporary file that the failing run made and the clean
    run did not, for a first case whose outcomes include a failure (kinds other than
    `carried_on`). The failures stay right where the temporary file that could not be removed
    is named."""
    cases = []
    if all(e.kind in carried_on for e in first.expects) or "unlink" in first.injections[0]:
        return cases
    clean_unlinks = sum(1 for c in clean.trace if c.name == "unlink")
    unlinks = [c for c in outcome.trace if c.name == "unlink"]
    for occurrence in range(clean_unlinks + 1, len(unlinks) + 1):
        for fault in ERRORS["unlink"] + ["EINTR"]:
            expects = [dataclasses.replace(
                e, left_behind=None if fault in ("EINTR", "ENOENT") else text_for(fault),
                may_leave=fault == "ENOENT") for e in first.expects if e.kind == "failure"]
            if not expects:
                continue
            label = f"{first.label} + unlink#{occurrence} {fault}"
            cases.append(Case(first.scenario, label,
                              first.injections + (f"unlink:error={fault}:when={occurrence}",),
                              expects))
    return cases


# ---------------------------------------------------------------------------------------------
# Judging


def judge(outcome: Outcome, expects: list, check: Callable[[Outcome, object], str]) -> str:
    """Empty when the outcome is one of `expects` (as `check` tells, empty for a match);
    otherwise what is wrong with it."""
    if outcome.harness:
        return "the sweep's own fault: " + outcome.harness
    if outcome.status is None:
        return "no end within %d s" % CASE_TIMEOUT
    if outcome.status < 0:
        return "killed by signal %d" % -outcome.status
    reasons = []
    for expect in expects:
        reason = check(outcome, expect)
        if not reason:
            return ""
        reasons.append(f"not {expect.kind}: {reason}")
    return "; ".join(reasons)


def describe_files(files: dict, states: tuple) -> str:
    """A folder's files, each with the known state its bytes are in (`states`: (word, bytes)
    pairs, the first that matches) or its size, and its mode."""
    parts = []
    for name, (data, mode) in files.items():
        what = next((word for word, known in states if data == known), f"{len(data)} bytes")
        parts.append(f"{name} ({what}, {mode:o})")
    return ", ".join(parts)


def check_output_lost(outcome: Outcome, clean: Outcome, program: str, status: int, cause: str,
                      describe: Callable[[dict], str]) -> str:
    """A report lost on standard output: the status of a failure and the one line that says so
    on standard error, the folder as the clean run left it."""
    line = f"{program}: cannot write to standard output: {text_for(cause)}\n"
    if outcome.status != status or outcome.stderr.decode(errors="replace") != line:
        return f"status {outcome.status}, standard error {outcome.stderr!r}"
    if outcome.files != clean.files:
        return "the folder differs: " + describe(outcome.files)
    return ""


def failure_lines(outcome: Outcome, program: str, status: int) -> tuple[list[str], str]:
    """The lines of a clear failure (`status`, nothing on standard output, one line or more on
    standard error, each of the program's own), and what is wrong when it is none."""
    lines = outcome.stderr.decode(errors="replace").split("\n")
    if outcome.status != status or outcome.stdout or lines[-1] != "" or len(lines) < 2:
        return [], (f"status {outcome.status}, output {outcome.masked_stdout[-300:]!r} "
                    f"{outcome.stderr!r}")
    lines = lines[:-1]
    if not all(line.startswith(program + ": ") for line in lines):
        return [], f"standard error {outcome.stderr!r}"
    return lines, ""


def check_left_behind(outcome: Outcome, lines: list[str], program: str, temporary: re.Pattern,
                      expect) -> str:
    """After the failure's first line, at most one more: the one that names the temporary file
    left behind, there exactly when `expect` asks for it (with the system's words it holds)."""
    named = [l for l in lines[1:] if re.fullmatch(
        re.escape(f"{program}: the temporary file '<work>/") + temporary.pattern +
        r"' was left behind: .+", l)]
    if len(lines) != 1 + len(named) or len(named) > 1:
        return f"standard error {outcome.stderr!r}"
    left = [n for n in outcome.files if temporary.fullmatch(n)]
    if expect.left_behind is not None:
        if len(left) != 1 or not named or not named[0].endswith(": " + expect.left_behind):
            return f"the temporary file is not named: {outcome.stderr!r}"
    elif named:
        return f"a temporary file named that was not left: {outcome.stderr!r}"
    return ""


def full_stdout_for(expect):
    """What may come of a write to a full standard output whose wait fails with a fault, as
    expectations of the sweep's own kind `expect`: the clean run's after EINTR, else the report
    lost."""
    return lambda fault: [expect("same")] if fault == "EINTR" else [expect("output-lost", fault)]


def read_cause_words(fault: str) -> tuple:
    """The words that say `fault` in a companion's line about a file it reads: the failure
    table's message or the system's; a file looked for and not found is said to be no such
    file."""
    words = (message_for(fault), text_for(fault))
    return words + ("no such file",) if fault == "ENOENT" else words


def check_saved_failure(outcome: Outcome, expect, program: str, status: int,
                        temporary: re.Pattern, cause_words, output: str, before: dict,
                        new: tuple, what: str, describe) -> str:
    """A failure of a program that saves one file (`output`, `what` in the messages) through
    the atomic file: the failure lines (status `status`, the message or the cause's words that
    `expect` asks for, a temporary file named where one was left), then the folder: the earlier
    output or the whole new one `new` (part new only where the line says so), the other files
    as `before` had them. `describe` words a folder for a message."""
    lines, wrong = failure_lines(outcome, program, status)
    if wrong:
        return wrong
    if expect.kind == "out-of-memory":
        if lines != [program + ": out of memory"]:
            return f"standard error {outcome.stderr!r}"
    elif expect.message and expect.message not in lines[0]:
        return f"the line does not say {expect.message!r}: {lines[0]!r}"
    elif expect.cause and not expect.message and not any(
            w in lines[0] for w in cause_words(expect.cause)):
        return f"the line does not say {cause_words(expect.cause)}: {lines[0]!r}"
    wrong = check_left_behind(outcome, lines, program, temporary, expect)
    if wrong:
        return wrong
    files = dict(outcome.files)
    left = [n for n in files if temporary.fullmatch(n)]
    if left and (expect.left_behind is not None or expect.may_leave) and len(left) == 1:
        del files[left[0]]
    earlier = before.get(output)
    allowed = [earlier, (new, (earlier or (b"", 0o644))[1])]
    written = files.pop(output, None)
    part_new = expect.part_new and "part new and part old" in lines[0]
    if written not in allowed and not part_new:
        return f"the {what} is neither the earlier one nor the new one: " + describe(outcome.files)
    rest = {n: v for n, v in before.items() if n != output}
    if files != rest:
        return "the folder differs: " + describe(outcome.files)
    return ""


def loader_failed(outcome: Outcome) -> bool:
    """Under too little memory, the loader that cannot even start the program: it cannot map a
    shared library, or cannot allocate the first thread's thread-local storage (where the
    program's own mappings leave too little room for it)."""
    return outcome.status == 127 and (b"error while loading shared libraries" in outcome.stderr
                                      or b"cannot allocate TLS data structures" in outcome.stderr)


class Tally:
    """The cases tried and the wrong ones, per scenario."""

    def __init__(self):
        self.counts: dict[str, list[int]] = {}
        self.wrong_cases: list[str] = []

    def count(self, name: str, wrong: str, label: str) -> None:
        entry = self.counts.setdefault(name, [0, 0])
        entry[0] += 1
        if wrong:
            entry[1] += 1
            self.wrong_cases.append(f"{name}: {label}: {wrong}")


@dataclasses.dataclass
class LimitRun:
    scenario: object
    label: str  # "a file size limit of 0 bytes", say
    expects: list
    future: concurrent.futures.Future


def file_size_limit(pool, setup: Setup, scenario, limit: int, expects: list) -> LimitRun:
    """A run under a file size limit of `limit` bytes."""
    return LimitRun(scenario, f"a file size limit of {limit} bytes", expects,
                    pool.submit(run, setup, scenario, limits=(f"--fsize={limit}",)))


def address_space(pool, setup: Setup, scenario, kib: int, expects: list) -> LimitRun:
    """A run in an address space of `kib` KiB."""
    return LimitRun(scenario, f"an address space of {kib} KiB", expects,
                    pool.submit(run, setup, scenario, limits=(f"--as={kib << 10}",)))


def run_passes(pool, setup: Setup, tally: Tally, references: dict, check: Callable,
               limit_runs: list[LimitRun], first_cases: list[Case], first_traced: tuple,
               second_cases: Callable, excuse_loader: bool = False) -> None:
    """Runs the first pass's cases (tracing `first_traced`), judges them and the limit runs, then
    runs and judges the second faults that `second_cases(case, outcome, reference)` makes of
    each first case. `check(outcome, expect, reference)` judges one outcome against one
    expectation, with the reference of its scenario in `references` (by name)."""

    def judged(outcome: Outcome, scenario, expects: list) -> str:
        ref = references[scenario.name]
        return judge(outcome, expects, lambda outcome, expect: check(outcome, expect, ref))

    first_jobs = [(case, pool.submit(run, setup, case.scenario, case.injections,
                                     traced=first_traced)) for case in first_cases]
    for limit in limit_runs:
        outcome = limit.future.result()
        wrong = judged(outcome, limit.scenario, limit.expects)
        excused = excuse_loader and loader_failed(outcome)
        tally.count("limits", "" if excused else wrong, f"{limit.scenario.name} with {limit.label}")
    second_jobs = []
    for case, future in first_jobs:
        outcome = future.result()
        tally.count(case.scenario.name, judged(outcome, case.scenario, case.expects), case.label)
        for second in second_cases(case, outcome, references[case.scenario.name]):
            second_jobs.append((second, pool.submit(run, setup, second.scenario,
                                                    second.injections)))
    for case, future in second_jobs:
        tally.count(case.scenario.name + " (second fault)",
                    judged(future.result(), case.scenario, case.expects), case.label)


# ---------------------------------------------------------------------------------------------
# The command line


@dataclasses.dataclass
class Sweep:
    title: str  # "syscall sweep", said before every line of its own
    doc: str  # the program's docstring: its first paragraph describes the command
    program: str  # the file name of the program swept
    examples_help: str
    contents: Callable
    arguments: Callable
    standard_input: Callable = lambda scenario: None  # as Setup's
    environment: Callable = lambda scenario, work: {}  # as Setup's


def main(sweep: Sweep, body: Callable[[argparse.Namespace, Setup, Tally], int | None],
         extra_lines: Callable[[], list[str]] = lambda: []) -> int:
    """Parses the command line, makes the scratch folder with a copy of the program that the
    ordinary user may run, lets `body` try its cases (an exit status from it ends the sweep
    there), and prints the counts. Exit status: 0 when every case is right, 1 otherwise, 77
    when strace is missing or cannot trace (skipped)."""
    parser = argparse.ArgumentParser(description=sweep.doc.split("\n\n")[0])
    parser.add_argument("--tool", required=True, help="the built " + sweep.program)
    parser.add_argument("--examples", required=True, help=sweep.examples_help)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--scenario", action="append", help="only these scenarios")
    parser.add_argument("--verbose", "-v", action="store_true")
    args = parser.parse_args()
    if shutil.which("strace") is None:
        print(f"{sweep.title}: skipped, strace is not installed")
        return SKIPPED
    probe = subprocess.run(["strace", "-o", os.devnull, "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        print(f"{sweep.title}: skipped, strace cannot trace here: " + probe.stderr.strip())
        return SKIPPED
    started = time.monotonic()
    os.umask(0o022)

    root = tempfile.mkdtemp(prefix=f"{sweep.program}-sweep-")
    os.chmod(root, 0o755)
    tool = os.path.join(root, sweep.program)
    shutil.copy2(args.tool, tool)
    os.chmod(tool, 0o755)
    setup = Setup(args.examples, tool, root, os.geteuid() == 0, sweep.contents, sweep.arguments,
                  sweep.standard_input, sweep.environment)
    tally = Tally()
    try:
        status = body(args, setup, tally)
        if status is not None:
            return status
    finally:
        remove_case_folder(root)

    tried = sum(t[0] for t in tally.counts.values())
    wrong = sum(t[1] for t in tally.counts.values())
    for line in tally.wrong_cases if args.verbose else tally.wrong_cases[:40]:
        print("wrong:", line)
    if args.verbose:
        for name, (cases, bad) in tally.counts.items():
            print(f"  {name}: {cases} tried, {cases - bad} right, {bad} wrong")
        for line in extra_lines():
            print(line)
    seconds = time.monotonic() - started
    print(f"{sweep.title}: {tried} cases tried, {tried - wrong} right, {wrong} wrong "
          f"({seconds:.0f} s)")
    return 1 if wrong else 0
