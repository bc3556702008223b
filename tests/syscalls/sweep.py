#!/usr/bin/env python3
"""Real runs of the built radeziz with each of its system calls failed in turn.

For each scenario the sweep traces one clean run with strace, then runs the tool again once for
every system call that the program makes after the C library's start-up, failing that one call
with each error it can return (EINTR among them) and, for each positioned read and each write,
with a short transfer. A second pass adds a second fault on the clean-up calls that only a failing run makes
(unlink, ftruncate). A few runs under real limits (file size limits, a current directory deeper
than PATH_MAX, one outside a chroot) complete the set.

Every outcome is judged: the right report (the failure that the error stands for) and status
255, or the outcome of the clean run where the program is meant to carry on (a retried EINTR,
a resumed read, a terminal query); the earlier RadEZIz.WAD byte for byte or the full new one,
never anything else; no temporary file; no death by a signal; no hang.

Prints one line of counts; --verbose adds the counts per scenario, what was left out and every
wrong case. Exit status: 0 when every case is right, 1 otherwise, 77 without strace (skipped).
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
import sys
import tempfile
import time

NOBODY = 65534
SKIPPED = 77
CASE_TIMEOUT = 30  # seconds; a run takes a few milliseconds

# The errors each system call can return, after its manual page (EFAULT left out: the program
# passes no bad pointers). EINTR is added to every call.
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
    "unlink": ["EACCES", "EBUSY", "EIO", "EISDIR", "ELOOP", "ENAMETOOLONG", "ENOENT", "ENOMEM",
               "ENOTDIR", "EPERM", "EROFS"],
    "ftruncate": ["EBADF", "EFBIG", "EINVAL", "EIO", "EPERM", "EROFS", "ETXTBSY"],
    "fallocate": ["EBADF", "EFBIG", "EINVAL", "EIO", "ENODEV", "ENOSPC", "ENOSYS",
                  "EOPNOTSUPP", "EPERM", "ESPIPE", "ETXTBSY"],
    "prlimit64": ["EINVAL", "EPERM", "ESRCH"],
    "ioctl": ["EBADF", "EINVAL", "EIO", "ENOTTY"],
    "getdents64": ["EBADF", "EINVAL", "EIO", "ENOENT", "ENOTDIR"],
}
# Calls that cannot fail for the arguments they are given (rt_sigaction with valid signals,
# getpid; futex: the wake-up after the C++ runtime's one-time set-up of the unwinder, at the
# first failure thrown, where the C library ends the process on any error) or whose failure
# means nothing (exit_group).
LEFT_OUT = {"rt_sigaction", "getpid", "futex", "exit_group"}
# The two clean-up calls of the second pass.
CLEANUP = ("unlink", "ftruncate")

# The program's sorting of errors (src/platform/posix_platform.cc, src/files/platform_errors.cc):
# the message of the report that each error gives, and the system's words on standard error.
KINDS = {
    "ENOENT": "no-entry", "ENOTDIR": "no-directory", "EMFILE": "too-many", "ENFILE": "too-many",
    "EACCES": "access", "EPERM": "access", "EAGAIN": "lock", "ETXTBSY": "lock",
    "EROFS": "read-only", "ENOSPC": "no-space", "EDQUOT": "no-space", "EFBIG": "no-space",
    "EIO": "io", "ENXIO": "no-device", "ENODEV": "no-device", "EEXIST": "exists",
    "EISDIR": "is-directory",
}
MESSAGES = {
    "no-entry": "File not found", "no-directory": "Path not found", "too-many": "Too many files",
    "lock": "Permission denied", "read-only": "Permission denied", "no-space": "Disk full",
    "io": "Device I/O error", "no-device": "Device unavailable",
}
TEXTS = {
    "no-entry": errno.ENOENT, "no-directory": errno.ENOENT, "too-many": errno.EMFILE,
    "access": errno.EACCES, "lock": errno.ETXTBSY, "read-only": errno.EROFS,
    "no-space": errno.ENOSPC, "io": errno.EIO, "no-device": errno.ENXIO,
    "exists": errno.EEXIST, "is-directory": errno.EISDIR,
}


def message_for(error: str) -> str:
    return MESSAGES.get(KINDS.get(error, "other"), "Path/File access error")


def text_for(error: str) -> str:
    kind = KINDS.get(error, "other")
    return os.strerror(TEXTS[kind]) if kind in TEXTS else "Unexpected system error"


REPORT = re.compile(rb"(.*)\r\n([A-Za-z/ -]+) in module RADEZIZ  at address "
                    rb"[0-9A-F]{4}:[0-9A-F]{4}\r\n", re.S)
REFUSAL = re.compile(rb"(.*)File (.+) is not a WAD file\.\r\n", re.S)
TEMPORARY = re.compile(r"RadEZIz\.WAD\.tmp\d+-\d+")


# ---------------------------------------------------------------------------------------------
# Scenarios


@dataclasses.dataclass(frozen=True)
class Scenario:
    name: str
    script: bytes
    earlier_mode: int | None  # mode of an earlier RadEZIz.WAD; None for none
    folder_mode: int
    ordinary_user: bool  # run as uid 65534 when the sweep runs as root
    outcome: str  # of the clean run: "complete", "refused" or "failed"


def scenarios(examples: str) -> list[Scenario]:
    with open(os.path.join(examples, "mix.hb"), "rb") as f:
        script = f.read()
    missing = script.replace(b"\r\nnight.wad\r\n", b"\r\nnite.wad\r\n")
    return [
        Scenario("replace", script, 0o640, 0o755, False, "complete"),
        Scenario("new", script, None, 0o755, False, "complete"),
        Scenario("missing-source", missing, 0o644, 0o755, False, "refused"),
        Scenario("no-new-file", script, 0o644, 0o555, True, "complete"),
        Scenario("read-only", script, 0o444, 0o755, True, "failed"),
    ]


# An earlier archive of the size that the tool writes, so that the earlier file and the new one
# are the only whole states of the in-place rewrite.
EARLIER = bytes((7 * k + 3) % 256 for k in range(8796))


@dataclasses.dataclass
class Setup:
    examples: str
    tool: str  # a copy that the ordinary user may run
    root: str  # the sweep's scratch folder
    as_root: bool

    def user(self, scenario: Scenario) -> int | None:
        return NOBODY if self.as_root and scenario.ordinary_user else None


def make_case_folder(setup: Setup, scenario: Scenario) -> tuple[str, str]:
    """A fresh folder for one run: (case folder, work folder inside it)."""
    case = tempfile.mkdtemp(prefix=f"{scenario.name}-", dir=setup.root)
    work = os.path.join(case, "work")
    os.mkdir(work)
    for name in ("base.wad", "night.wad"):
        shutil.copyfile(os.path.join(setup.examples, name), os.path.join(work, name))
    with open(os.path.join(work, "job.hb"), "wb") as f:
        f.write(scenario.script)
    if scenario.earlier_mode is not None:
        with open(os.path.join(work, "RadEZIz.WAD"), "wb") as f:
            f.write(EARLIER)
    user = setup.user(scenario)
    for path in [case, work] + [os.path.join(work, n) for n in os.listdir(work)]:
        if user is not None:
            os.chown(path, user, user)
        os.chmod(path, 0o644 if os.path.isfile(path) else 0o755)
    if scenario.earlier_mode is not None:
        os.chmod(os.path.join(work, "RadEZIz.WAD"), scenario.earlier_mode)
    os.chmod(work, scenario.folder_mode)
    return case, work


def remove_case_folder(case: str) -> None:
    for folder, _, _ in os.walk(case):
        os.chmod(folder, 0o755)
    shutil.rmtree(case)


def folder_state(work: str) -> dict[str, tuple[bytes, int]]:
    state = {}
    for name in sorted(os.listdir(work)):
        path = os.path.join(work, name)
        with open(path, "rb") as f:
            state[name] = (f.read(), os.lstat(path).st_mode & 0o7777)
    return state


# ---------------------------------------------------------------------------------------------
# Running the tool


@dataclasses.dataclass
class Outcome:
    status: int | None  # None: it did not end in time
    stdout: bytes
    stderr: bytes  # with the case's folder written as <work>
    raw_stderr: bytes  # as written, with the case's own folder
    work: str
    files: dict
    trace: list  # the calls strace saw, when traced
    harness: str = ""  # a fault of the sweep itself (strace refused an argument, say)


def run(setup: Setup, scenario: Scenario, injections=(), traced=(), limit=None) -> Outcome:
    """One run of the tool in a fresh folder: under strace with `injections` (its inject=
    expressions) and the calls named in `traced` in its trace, or under a file size limit."""
    case, work = make_case_folder(setup, scenario)
    try:
        trace_path = os.path.join(case, "trace")
        command = [setup.tool, "job.hb"]
        if traced or injections:
            names = sorted(set(traced) | {i.split(":")[0] for i in injections})
            command = (["strace", "-f", "-qq", "-o", trace_path, "-e", "trace=" + ",".join(names)]
                       + [a for i in injections for a in ("-e", "inject=" + i)] + command)
        if limit is not None:
            command = ["prlimit", f"--fsize={limit}", "--"] + command
        user = setup.user(scenario)
        process = subprocess.Popen(command, cwd=work, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   user=user, group=user, extra_groups=[] if user else None,
                                   start_new_session=True)
        try:
            stdout, stderr = process.communicate(timeout=CASE_TIMEOUT)
            status = process.returncode
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            stdout, stderr = process.communicate()
            status = None
        harness = ""
        lines = stderr.split(b"\n")
        if any(line.startswith(b"strace: ") for line in lines):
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


@dataclasses.dataclass
class Call:
    name: str
    args: str
    result: str

    @property
    def value(self) -> int | None:
        match = re.match(r"(-?\d+|0x[0-9a-f]+)", self.result)
        return int(match.group(1), 0) if match else None

    def string_argument(self) -> str:
        match = re.search(r'"((?:[^"\\]|\\.)*)"', self.args)
        return match.group(1) if match else ""


TRACE_LINE = re.compile(r"^(?:\d+\s+)?([a-z0-9_]+)\((.*)\)\s+=\s+(.*)$")


def parse_trace(text: str) -> list[Call]:
    calls = []
    for line in text.splitlines():
        match = TRACE_LINE.match(line)
        if match:
            calls.append(Call(*match.groups()))
    return calls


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


def run_traced(command, work, case, user, injections=(), traced=(), limits=()):
    """Runs `command` in `work` as `user` (None: as is), under strace where calls are traced or
    faults injected (its trace kept in `case`) and prlimit where limits are given, with no
    input; kills it after CASE_TIMEOUT. Returns (status, stdout, stderr, trace, harness):
    status None when it was killed, strace's own lines taken out of stderr into harness."""
    trace_path = os.path.join(case, "trace")
    if traced or injections:
        names = sorted(set(traced) | {i.split(":")[0] for i in injections})
        command = (["strace", "-f", "-qq", "-o", trace_path, "-e", "trace=" + ",".join(names)]
                   + [a for i in injections for a in ("-e", "inject=" + i)] + command)
    if limits:
        command = ["prlimit", *limits, "--"] + command
    process = subprocess.Popen(command, cwd=work, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               user=user, group=user, extra_groups=[] if user else None,
                               start_new_session=True)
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
    return status, stdout, stderr, trace, harness


def roles(trace: list[Call]) -> tuple[list[Point], list[str]]:
    """The calls after the C library's start-up with their roles, and the start-up's names."""
    points, start_up = [], []
    counts: dict[str, int] = {}
    fd_roles: dict[int, str] = {}
    written = {1: 0, 2: 0}
    started = False
    # Standard output is written once a run's phases are over (the console keeps it until
    # then): a folder listed after that is listed for the names offered after a refusal.
    printed = False
    for call in trace:
        counts[call.name] = counts.get(call.name, 0) + 1
        # The program's first own call sets a signal's disposition; all before is start-up.
        if not started and call.name == "rt_sigaction":
            started = True
        if not started:
            start_up.append(call.name)
            continue
        role = classify(call, fd_roles)
        if printed and role == "list":
            role = "hint-list"
        printed = printed or role == "stdout"
        point = Point(call.name, counts[call.name], role, call)
        if role in ("stdout", "stderr"):
            fd = 1 if role == "stdout" else 2
            point.output_offset = written[fd]
            written[fd] += max(call.value or 0, 0)
        points.append(point)
    return points, start_up


def classify(call: Call, fd_roles: dict[int, str]) -> str:
    name, args = call.name, call.args
    first = args.split(",")[0].strip()
    fd = int(first) if first.isdigit() else None
    if name in LEFT_OUT:
        return "left-out"
    if name == "brk":
        return "memory"
    if name == "ioctl":
        return "terminal"
    if name == "getcwd":
        return "current-directory"
    if name == "openat":
        path = call.string_argument()
        if path == "/dev/tty":
            role = "terminal"
        elif "O_DIRECTORY" in args:
            role = "list"
        elif "O_CREAT" in args:
            role = "create-temporary"
        elif "O_WRONLY" in args:
            role = "open-target"
        elif path.endswith("/job.hb"):
            role = "open-script"
        else:
            role = "open-source"
        if call.value is not None and call.value >= 0:
            fd_roles[call.value] = role
        return role
    if name == "newfstatat":
        if fd is not None:
            return "list" if fd_roles.get(fd) == "list" else "fstat"
        path = call.string_argument()
        if "AT_SYMLINK_NOFOLLOW" not in args:
            return "missing-kind"
        return "status-target" if path.endswith("/RadEZIz.WAD") else "letter-case"
    if name in ("faccessat2", "faccessat"):
        return "access-target"
    if name == "read":
        return "read-script"
    if name == "pread64":
        return "read-source"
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


# ---------------------------------------------------------------------------------------------
# Judging an outcome


@dataclasses.dataclass
class Expect:
    """One acceptable kind of outcome."""
    kind: str  # "same", "report", "refusal", "complete", "output-lost", "output-short"
    messages: frozenset = frozenset()  # for "report"
    archives: tuple = ()  # for "report": the archive states allowed; () for the earlier one
    left_behind: str | None = None  # the system's words, when a temporary file must be named
    may_leave: bool = False  # a temporary file may stay unnamed (unlink said ENOENT)
    short: tuple = ()  # for "output-short": (fd, offset, count)


@dataclasses.dataclass
class Reference:
    clean: Outcome
    before: dict  # the folder before a run
    new_archive: bytes
    complete_stdout: bytes


def report(*messages, archives=()) -> Expect:
    return Expect("report", frozenset(messages), archives)


def expectations(scenario: Scenario, point: Point, fault: str) -> list[Expect]:
    """What may come of failing `point` with `fault` (an errno name, or "short")."""
    role = point.role
    same = [Expect("same")]
    if fault == "EINTR":
        return same
    if role == "terminal":
        return same
    if role in ("stdout", "stderr"):
        if fault == "short":
            fd = 1 if role == "stdout" else 2
            return [Expect("output-short", short=(fd, point.output_offset, short_count(point)))]
        return [Expect("output-lost")]
    if role == "memory":
        return same + [report("Out of memory")]
    if role == "current-directory":
        if fault == "ERANGE":
            return same  # the buffer grows
        if fault == "ENAMETOOLONG":
            return same + [report("Path not found")]  # the C library walks the tree itself
        return [report("Path not found")]
    if role == "open-source" and fault == "ENOENT":
        return [Expect("refusal")]
    if role == "read-source" and fault == "short":
        return same
    if role == "missing-kind":
        # Only a folder known to be missing makes the file's folder missing.
        return same + ([report("Path not found")] if fault in ("ENOENT", "ENOTDIR") else [])
    if role == "letter-case":
        return same + [report(message_for(fault))]
    if role == "hint-list":
        # After a refusal, the folder of a missing source is listed for the names near its
        # name; a listing that fails offers none, and the refusal stands.
        return same
    if role == "list":
        # A folder gone in the meantime holds no match in another letter case; one that
        # cannot be read is a failure, never a missing file.
        # Closing a folder that has been read loses nothing.
        if fault in ("ENOENT", "ENOTDIR") or point.name == "close":
            return same
        return [report(message_for(fault))]
    if role == "status-target" and fault == "ENOENT":
        # Taken at its word: no earlier file. The new archive is written in the new file's
        # mode, or the folder that takes no new file is refused.
        return [Expect("complete"), report("Path/File access error")]
    if role == "access-target" and fault in ("EACCES", "EPERM", "EROFS", "ETXTBSY"):
        return [report("Path/File access error")]
    if role == "create-temporary":
        if fault == "EEXIST":
            return same  # the next name is tried
        if fault in ("EACCES", "EPERM", "EROFS") and scenario.earlier_mode is not None:
            return same  # rewritten in place
        if fault in ("ENOSPC", "EDQUOT", "EFBIG"):
            return [report("Too many files")]  # the folder takes no further entry
    if role == "fstat" and fault in ("ENOENT", "ENOTDIR"):
        return [report("Path/File access error")]  # the file is open: it is not missing
    if role == "reserve" and fault in ("EOPNOTSUPP", "ENOSYS"):
        return same  # the file system cannot set room aside; the write tells
    if role == "chown-temporary" and fault == "EPERM":
        return same  # a process that may not give the file away keeps it its own
    if role == "rename-free" and fault == "EINVAL":
        return same  # the file system cannot rename without replacing: a hard link instead
    if fault == "short":  # a write cut short: the disk or the size limit is full
        return [report("Disk full")]
    if role in ("truncate-target", "sync-target", "close-target"):
        # The in-place rewrite after its one write: the new archive, whole.
        return [report(message_for(fault), archives=("earlier", "new"))]
    return [report(message_for(fault))]


def short_count(point: Point) -> int:
    positioned = point.name in ("pread64", "pwrite64")
    count = int(point.call.args.split(",")[-2 if positioned else -1])
    return max(1, min(count // 2, 1024))


def judge(outcome: Outcome, expects: list[Expect], ref: Reference) -> str:
    """Empty when the outcome is one of `expects`; otherwise what is wrong with it."""
    if outcome.harness:
        return "the sweep's own fault: " + outcome.harness
    if outcome.status is None:
        return "no end within %d s" % CASE_TIMEOUT
    if outcome.status < 0:
        return "killed by signal %d" % -outcome.status
    reasons = []
    for expect in expects:
        reason = check(outcome, expect, ref)
        if not reason:
            return ""
        reasons.append(f"not {expect.kind}: {reason}")
    return "; ".join(reasons)


def normalized(stderr: bytes) -> bytes:
    return TEMPORARY.sub("RadEZIz.WAD.tmpPID", stderr.decode(errors="replace")).encode()


def check(outcome: Outcome, expect: Expect, ref: Reference) -> str:
    clean = ref.clean
    if expect.kind in ("same", "output-lost", "output-short"):
        if outcome.status != clean.status:
            return f"status {outcome.status}, not {clean.status}"
        if outcome.files != clean.files:
            return "the folder differs: " + describe_files(outcome.files, ref)
        if expect.kind == "output-lost":
            return ""
        # The case folders' names have one length, so offsets into the output carry over.
        stdout = clean.stdout
        stderr = clean.raw_stderr.replace(clean.work.encode(), outcome.work.encode())
        if expect.kind == "output-short":
            fd, offset, count = expect.short
            if fd == 1:
                stdout = stdout[:offset] + stdout[offset + count:]
            else:
                stderr = stderr[:offset] + stderr[offset + count:]
        if outcome.stdout != stdout:
            return f"standard output {outcome.stdout[-160:]!r}"
        if normalized(outcome.raw_stderr) != normalized(stderr):
            return f"standard error {outcome.stderr!r}"
        return ""
    if expect.kind == "complete":
        if outcome.status != 0:
            return f"status {outcome.status}"
        if outcome.stdout != ref.complete_stdout or outcome.stderr:
            return f"output {outcome.stdout[-120:]!r} {outcome.stderr!r}"
        expected = {n: v[0] for n, v in ref.before.items()}
        expected["RadEZIz.WAD"] = ref.new_archive
        if {n: v[0] for n, v in outcome.files.items()} != expected:
            return "the folder differs: " + describe_files(outcome.files, ref)
        return ""
    # A report or a refusal: nothing written, nothing left, a prefix of the clean output.
    body = clean.stdout
    match = REPORT.fullmatch(body)
    if match:
        body = match.group(1)
    lines = outcome.stderr.decode(errors="replace").split("\n")
    if lines[-1] != "" or not all(line.startswith("radeziz: ") for line in lines[:-1]):
        return f"standard error {outcome.stderr!r}"
    if expect.kind == "refusal":
        match = REFUSAL.fullmatch(outcome.stdout)
        if outcome.status != 1 or not match or not body.startswith(match.group(1)):
            return f"status {outcome.status}, output {outcome.stdout[-120:]!r}"
        if len(lines) != 2:
            return f"standard error {outcome.stderr!r}"
        if outcome.files != ref.before:
            return "the folder differs: " + describe_files(outcome.files, ref)
        return ""
    match = REPORT.fullmatch(outcome.stdout)
    if outcome.status != 255 or not match:
        return f"status {outcome.status}, output {outcome.stdout[-120:]!r}"
    if not body.startswith(match.group(1)):
        return f"output before the report differs: {outcome.stdout[-200:]!r}"
    if match.group(2).decode() not in expect.messages:
        return f"report {match.group(2).decode()!r}, not {sorted(expect.messages)}"
    files = dict(outcome.files)
    left = [n for n in files if TEMPORARY.fullmatch(n)]
    diagnostics = 1
    if expect.left_behind is not None:
        if len(left) != 1:
            return "no temporary file left behind"
        diagnostics = 2
        line = (f"radeziz: the temporary file '<work>/{left[0]}' was left behind: "
                f"{expect.left_behind}")
        if lines[1] != line:
            return f"no line for the file left behind: {outcome.stderr!r}"
    if len(lines) - 1 != diagnostics:
        return f"standard error {outcome.stderr!r}"
    if (expect.left_behind is not None or expect.may_leave) and left:
        del files[left[0]]
    archives = [ref.before.get("RadEZIz.WAD")]
    if "new" in expect.archives:
        archives.append((ref.new_archive, (ref.before.get("RadEZIz.WAD") or (b"", 0o644))[1]))
    if files.get("RadEZIz.WAD") not in archives:
        return "the archive is neither the earlier one nor the new one"
    files.pop("RadEZIz.WAD", None)
    rest = {n: v for n, v in ref.before.items() if n != "RadEZIz.WAD"}
    if files != rest:
        return "the folder differs: " + describe_files(outcome.files, ref)
    return ""


def describe_files(files: dict, ref: Reference) -> str:
    parts = []
    for name, (data, mode) in files.items():
        what = ("new" if data == ref.new_archive else
                "earlier" if data == EARLIER else f"{len(data)} bytes")
        parts.append(f"{name} ({what}, {mode:o})")
    return ", ".join(parts)


# ---------------------------------------------------------------------------------------------
# The cases


@dataclasses.dataclass
class Case:
    scenario: Scenario
    label: str
    injections: tuple  # strace's inject= expressions
    expects: list


def faults_for(point: Point) -> list[str]:
    if point.role == "left-out":
        return []
    if point.name == "brk":
        return ["refused"]
    faults = ERRORS.get(point.name, ["EIO", "EINVAL"]) + ["EINTR"]
    if point.name in ("pread64", "write", "pwrite64"):
        count = short_count(point)
        transferred = point.call.value or 0
        if transferred > 1 and count < transferred:
            faults.append("short")
    return faults


def first_pass_cases(scenario: Scenario, points: list[Point], sources: dict) -> list[Case]:
    """Every way to fail each call of the clean run; `sources` holds the sources' bytes."""
    cases = []
    previous_break = None
    opened: dict[str, bytes] = {}  # descriptor -> the bytes of the source open under it
    for point in points:
        call = point.call
        if point.name == "openat" and (call.value or -1) >= 0:
            opened[str(call.value)] = sources.get(os.path.basename(call.string_argument()), b"")
        for fault in faults_for(point):
            when = f":when={point.occurrence}"
            if fault == "refused":
                # The kernel refuses brk by returning the old break, not an error.
                if previous_break is None:
                    continue
                injection = f"brk:retval={previous_break}{when}"
            elif fault == "short" and point.name == "pread64":
                # A faithful short read: strace skips the call, so it supplies the first bytes.
                offset = int(call.args.split(",")[-1])
                data = opened[call.args.split(",")[0]][offset:offset + short_count(point)]
                injection = f"pread64:retval={len(data)}:poke_exit=@arg2={data.hex()}{when}"
            elif fault == "short":
                # Nothing is written: the program must not take the rest as written.
                injection = f"{point.name}:retval={short_count(point)}{when}"
            else:
                injection = f"{point.name}:error={fault}{when}"
            label = f"{point.name}#{point.occurrence} ({point.role}) {fault}"
            cases.append(Case(scenario, label, (injection,), expectations(scenario, point, fault)))
        if point.name == "brk" and call.value is not None:
            previous_break = hex(call.value)
    return cases


def second_pass_cases(first: Case, outcome: Outcome, clean_counts: dict) -> list[Case]:
    """Second faults on the clean-up calls that the failing run made and a clean run does not."""
    cases = []
    # A run that is meant to complete has nothing to clean up. (Its one extra unlink, of the
    # temporary name after a hard link stood in for the rename, is left out: where it fails,
    # that name stays as a second name of the new file, unnamed.)
    if all(e.kind == "same" for e in first.expects):
        return cases
    seen: dict[str, int] = {}
    injected = {i.split(":")[0] for i in first.injections}
    for call in outcome.trace:
        # A call of the name that the first fault hit is its retry, not a clean-up.
        if call.name not in CLEANUP or call.name in injected:
            continue
        seen[call.name] = seen.get(call.name, 0) + 1
        occurrence = seen[call.name]
        if occurrence <= clean_counts.get(call.name, 0):
            continue
        for fault in ERRORS[call.name] + ["EINTR"]:
            injection = f"{call.name}:error={fault}:when={occurrence}"
            if call.name == "unlink":
                expects = [dataclasses.replace(
                    e, left_behind=None if fault in ("EINTR", "ENOENT") else text_for(fault),
                    may_leave=fault == "ENOENT") for e in first.expects]
            elif fault == "EINTR":
                expects = first.expects
            else:
                expects = [report(message_for(fault), archives=("earlier", "new"))]
            label = f"{first.label} + {call.name}#{occurrence} {fault}"
            cases.append(Case(first.scenario, label, first.injections + (injection,), expects))
    return cases


# ---------------------------------------------------------------------------------------------
# Runs under real limits


def limit_cases(all_scenarios: list[Scenario]) -> list[tuple[Scenario, int, str]]:
    by_name = {s.name: s for s in all_scenarios}
    cases = []
    for name in ("replace", "new", "no-new-file"):
        for limit in (0, 4096, 8795):
            cases.append((by_name[name], limit, "report"))
        cases.append((by_name[name], 8796, "same"))
    return cases


def run_deep_folder(setup: Setup, scenario: Scenario) -> str:
    """A current folder deeper than PATH_MAX: a report, and nothing written anywhere."""
    case, work = make_case_folder(setup, scenario)
    try:
        parts = [f"{k:02d}" + "d" * 240 for k in range(20)]
        fd = os.open(work, os.O_DIRECTORY)
        for part in parts:
            os.mkdir(part, dir_fd=fd)
            inner = os.open(part, os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = inner
        for name in ("job.hb", "base.wad", "night.wad"):
            with open(os.path.join(work, name), "rb") as f:
                data = f.read()
            out = os.open(name, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
            os.write(out, data)
            os.close(out)
        os.close(fd)

        def enter():
            os.chdir(work)
            for part in parts:
                os.chdir(part)

        result = subprocess.run([setup.tool, "job.hb"], preexec_fn=enter, capture_output=True,
                                stdin=subprocess.DEVNULL, timeout=CASE_TIMEOUT)
        match = REPORT.fullmatch(result.stdout)
        if result.returncode != 255 or not match or match.group(2) not in (
                b"Bad file name", b"Path not found"):
            return f"status {result.returncode}, output {result.stdout!r}"
        for folder, _, names in os.walk(case):
            if "RadEZIz.WAD" in names and folder != work:
                return "an archive was written in " + folder
        return ""
    finally:
        remove_case_folder(case)


def run_outside_root(setup: Setup, scenario: Scenario) -> str | None:
    """A current folder outside the root (chroot): a report, never the root's own script.
    None where the system allows no chroot."""
    case, work = make_case_folder(setup, scenario)
    try:
        root = os.path.join(case, "root")
        os.mkdir(root)
        shutil.copy2(setup.tool, os.path.join(root, "radeziz"))
        for name in ("job.hb", "base.wad", "night.wad"):
            shutil.copyfile(os.path.join(work, name), os.path.join(root, name))

        def enter():
            os.chroot(root)

        try:
            result = subprocess.run(["/radeziz", "job.hb"], cwd=work, preexec_fn=enter,
                                    capture_output=True, stdin=subprocess.DEVNULL,
                                    timeout=CASE_TIMEOUT)
        except subprocess.SubprocessError:
            return None  # the chroot was refused
        match = REPORT.fullmatch(result.stdout)
        if result.returncode != 255 or not match or match.group(2) != b"Path not found":
            return f"status {result.returncode}, output {result.stdout!r}"
        if os.path.exists(os.path.join(root, "RadEZIz.WAD")):
            return "the archive was written in the root"
        return ""
    finally:
        remove_case_folder(case)


# ---------------------------------------------------------------------------------------------


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tool", required=True, help="the built radeziz")
    parser.add_argument("--examples", required=True, help="the folder with base.wad, night.wad")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--scenario", action="append", help="only these scenarios")
    parser.add_argument("--verbose", "-v", action="store_true")
    args = parser.parse_args()
    if shutil.which("strace") is None:
        print("syscall sweep: skipped, strace is not installed")
        return SKIPPED
    probe = subprocess.run(["strace", "-o", os.devnull, "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        print("syscall sweep: skipped, strace cannot trace here: " + probe.stderr.strip())
        return SKIPPED
    started = time.monotonic()
    os.umask(0o022)

    root = tempfile.mkdtemp(prefix="radeziz-sweep-")
    os.chmod(root, 0o755)
    tool = os.path.join(root, "radeziz")
    shutil.copy2(args.tool, tool)
    os.chmod(tool, 0o755)
    setup = Setup(args.examples, tool, root, os.geteuid() == 0)
    sources = {}
    for name in ("base.wad", "night.wad"):
        with open(os.path.join(args.examples, name), "rb") as f:
            sources[name] = f.read()

    all_scenarios = scenarios(args.examples)
    chosen = [s for s in all_scenarios if not args.scenario or s.name in args.scenario]
    tally: dict[str, list[int]] = {}
    wrong_cases: list[str] = []
    left_out: set[str] = set()
    start_up: set[str] = set()

    def count(name: str, wrong: str, label: str) -> None:
        entry = tally.setdefault(name, [0, 0])
        entry[0] += 1
        if wrong:
            entry[1] += 1
            wrong_cases.append(f"{name}: {label}: {wrong}")

    try:
        # Runs that need the sweep's own process (a chroot, a deep folder) come first, while
        # no other thread runs.
        count("limits", run_deep_folder(setup, all_scenarios[0]), "current folder too deep")
        if setup.as_root:
            outside = run_outside_root(setup, all_scenarios[0])
            if outside is not None:
                count("limits", outside, "current folder outside the root")

        references = {}
        plain = run(setup, all_scenarios[0])
        new_archive = plain.files["RadEZIz.WAD"][0]
        complete_stdout = plain.stdout
        for scenario in chosen:
            clean = run(setup, scenario, traced=("all",))
            expected_status = {"complete": 0, "refused": 1, "failed": 255}[scenario.outcome]
            if clean.status != expected_status or clean.harness:
                print(f"syscall sweep: the clean run of {scenario.name} ended with "
                      f"{clean.status} {clean.harness}\n{clean.stdout!r}\n{clean.stderr!r}")
                return 1
            case, work = make_case_folder(setup, scenario)
            before = folder_state(work)
            remove_case_folder(case)
            references[scenario.name] = (Reference(clean, before, new_archive, complete_stdout),
                                         roles(clean.trace))

        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            limit_jobs = [(s, limit, kind, pool.submit(run, setup, s, limit=limit))
                          for s, limit, kind in limit_cases(all_scenarios) if s in chosen]
            first_jobs = []
            for scenario in chosen:
                ref, (points, names) = references[scenario.name]
                start_up.update(names)
                left_out.update(p.name for p in points if p.role == "left-out")
                for case in first_pass_cases(scenario, points, sources):
                    future = pool.submit(run, setup, scenario, case.injections,
                                         traced=CLEANUP)
                    first_jobs.append((case, future))
            for scenario, limit, kind, future in limit_jobs:
                ref = references[scenario.name][0]
                expects = [Expect("same")] if kind == "same" else [report("Disk full")]
                count("limits", judge(future.result(), expects, ref),
                      f"{scenario.name} with a file size limit of {limit} bytes")
            second_jobs = []
            for case, future in first_jobs:
                outcome = future.result()
                ref = references[case.scenario.name][0]
                count(case.scenario.name, judge(outcome, case.expects, ref),
                      case.label)
                clean_counts = {}
                for call in ref.clean.trace:
                    clean_counts[call.name] = clean_counts.get(call.name, 0) + 1
                for second in second_pass_cases(case, outcome, clean_counts):
                    second_jobs.append((second, pool.submit(run, setup, second.scenario,
                                                            second.injections)))
            for case, future in second_jobs:
                ref = references[case.scenario.name][0]
                count(case.scenario.name + " (second fault)",
                      judge(future.result(), case.expects, ref), case.label)
    finally:
        remove_case_folder(root)

    tried = sum(t[0] for t in tally.values())
    wrong = sum(t[1] for t in tally.values())
    if args.verbose:
        for line in wrong_cases:
            print("wrong:", line)
        for name, (cases, bad) in tally.items():
            print(f"  {name}: {cases} tried, {cases - bad} right, {bad} wrong")
        print("  left out: the C library's start-up (" + ", ".join(sorted(start_up)) +
              "), and " + ", ".join(sorted(left_out)))
    else:
        for line in wrong_cases[:40]:
            print("wrong:", line)
    seconds = time.monotonic() - started
    print(f"syscall sweep: {tried} cases tried, {tried - wrong} right, {wrong} wrong "
          f"({seconds:.0f} s)")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
