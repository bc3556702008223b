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

import concurrent.futures
import dataclasses
import os
import re
import shutil
import subprocess
import sys

from fault_sweep import (CASE_TIMEOUT, ERRORS, Case, Outcome, Point, Roles, Setup, Sweep,
                         describe_files, file_size_limit, first_pass_cases, folder_before, main,
                         make_case_folder, message_for, remove_case_folder, roles, run,
                         run_passes, short_count, text_for)

# The two clean-up calls of the second pass.
CLEANUP = ("unlink", "ftruncate")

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


def contents(scenario: Scenario) -> dict[str, tuple[bytes, int]]:
    files = {"job.hb": (scenario.script, 0o644)}
    if scenario.earlier_mode is not None:
        files["RadEZIz.WAD"] = (EARLIER, scenario.earlier_mode)
    return files


# ---------------------------------------------------------------------------------------------
# What each call of a clean run is for

ROLES = Roles(terminal_device=True, opens=(("/job.hb", "open-script"),),
              looks=(("/RadEZIz.WAD", "status-target"),))


def radeziz_roles(trace: list) -> tuple[list[Point], list[str]]:
    """The calls after the C library's start-up with their roles, and the start-up's names."""
    points, start_up = roles(trace, ROLES)
    # Standard output is written once a run's phases are over (the console keeps it until
    # then): a folder listed after that is listed for the names offered after a refusal.
    printed = False
    for point in points:
        if printed and point.role == "list":
            point.role = "hint-list"
        printed = printed or point.role == "stdout"
    return points, start_up


# ---------------------------------------------------------------------------------------------
# Judging an outcome


@dataclasses.dataclass
class Expect:
    """One acceptable kind of outcome."""
    kind: str  # "same", "report", "refusal", "complete", "output-lost", "output-short",
    # "linked" (complete, the temporary name kept after a hard link, with a warning)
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



def normalized(stderr: bytes) -> bytes:
    return TEMPORARY.sub("RadEZIz.WAD.tmpPID", stderr.decode(errors="replace")).encode()


def check(outcome: Outcome, expect: Expect, ref: Reference) -> str:
    clean = ref.clean
    if expect.kind in ("same", "output-lost", "output-short"):
        if outcome.status != clean.status:
            return f"status {outcome.status}, not {clean.status}"
        if outcome.files != clean.files:
            return "the folder differs: " + describe(outcome.files, ref)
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
    if expect.kind == "linked":
        # Saved; the temporary name stays as the new archive's second name, and a warning on
        # standard error (only there) says so.
        left = [n for n in outcome.files if TEMPORARY.fullmatch(n)]
        warning = (f"radeziz: warning: the temporary file '<work>/{left[0] if left else ''}' "
                   f"stays as a second name of '<work>/RadEZIz.WAD': it could not be removed "
                   f"({expect.left_behind})\n")
        if (outcome.status, outcome.stdout) != (clean.status, clean.stdout):
            return f"status {outcome.status}, output {outcome.stdout[-120:]!r}"
        if len(left) != 1 or outcome.stderr.decode(errors="replace") != warning:
            return f"standard error {outcome.stderr!r}"
        files = dict(outcome.files)
        if files.pop(left[0])[0] != ref.new_archive or files != clean.files:
            return "the folder differs: " + describe(outcome.files, ref)
        return ""
    if expect.kind == "complete":
        if outcome.status != 0:
            return f"status {outcome.status}"
        if outcome.stdout != ref.complete_stdout or outcome.stderr:
            return f"output {outcome.stdout[-120:]!r} {outcome.stderr!r}"
        expected = {n: v[0] for n, v in ref.before.items()}
        expected["RadEZIz.WAD"] = ref.new_archive
        if {n: v[0] for n, v in outcome.files.items()} != expected:
            return "the folder differs: " + describe(outcome.files, ref)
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
            return "the folder differs: " + describe(outcome.files, ref)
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
        return "the folder differs: " + describe(outcome.files, ref)
    return ""


def describe(files: dict, ref: Reference) -> str:
    return describe_files(files, (("new", ref.new_archive), ("earlier", EARLIER)))


# ---------------------------------------------------------------------------------------------
# The cases


def second_pass_cases(first: Case, outcome: Outcome, ref: Reference) -> list[Case]:
    """Second faults on the clean-up calls that the failing run made and a clean run does not."""
    cases = []
    # A run that is meant to complete has nothing to clean up, but for one unlink: of the
    # temporary name after a hard link stood in for the rename. Where it fails, the archive is
    # saved and that name stays as its second name, named in a warning.
    if first.injections[0].startswith("renameat2:error=EINVAL"):
        for fault in ERRORS["unlink"]:
            if fault != "ENOENT":  # the name is gone: nothing to say
                cases.append(Case(first.scenario, f"{first.label} + unlink#1 {fault}",
                                  first.injections + (f"unlink:error={fault}:when=1",),
                                  [Expect("linked", left_behind=text_for(fault))]))
        return cases
    if all(e.kind == "same" for e in first.expects):
        return cases
    clean_counts: dict[str, int] = {}
    for call in ref.clean.trace:
        clean_counts[call.name] = clean_counts.get(call.name, 0) + 1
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


def sweep_cases(args, setup, tally) -> int | None:
    all_scenarios = scenarios(args.examples)
    chosen = [s for s in all_scenarios if not args.scenario or s.name in args.scenario]
    sources = {}
    for name in ("base.wad", "night.wad"):
        with open(os.path.join(args.examples, name), "rb") as f:
            sources[name] = f.read()

    # Runs that need the sweep's own process (a chroot, a deep folder) come first, while no
    # other thread runs.
    tally.count("limits", run_deep_folder(setup, all_scenarios[0]), "current folder too deep")
    if setup.as_root:
        outside = run_outside_root(setup, all_scenarios[0])
        if outside is not None:
            tally.count("limits", outside, "current folder outside the root")

    references, calls = {}, {}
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
        references[scenario.name] = Reference(clean, folder_before(setup, scenario),
                                              new_archive, complete_stdout)
        calls[scenario.name] = radeziz_roles(clean.trace)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        limit_runs = [
            file_size_limit(pool, setup, s, limit,
                            [Expect("same")] if kind == "same" else [report("Disk full")])
            for s, limit, kind in limit_cases(all_scenarios) if s in chosen]
        first_cases = []
        for scenario in chosen:
            points, names = calls[scenario.name]
            left_out.start_up.update(names)
            left_out.calls.update(p.name for p in points if p.role == "left-out")
            first_cases += first_pass_cases(
                scenario, points, ERRORS, lambda path: sources.get(os.path.basename(path), b""),
                expectations)
        run_passes(pool, setup, tally, references, check, limit_runs, first_cases, CLEANUP,
                   second_pass_cases)
    return None


@dataclasses.dataclass
class LeftOut:
    """The names of the calls that the sweep did not fail, for the verbose counts."""
    start_up: set = dataclasses.field(default_factory=set)
    calls: set = dataclasses.field(default_factory=set)

    def lines(self) -> list[str]:
        return ["  left out: the C library's start-up (" + ", ".join(sorted(self.start_up)) +
                "), and " + ", ".join(sorted(self.calls))]


left_out = LeftOut()


if __name__ == "__main__":
    sys.exit(main(Sweep("syscall sweep", __doc__, "radeziz",
                        "the folder with base.wad, night.wad", contents,
                        lambda scenario: ("job.hb",)), sweep_cases, left_out.lines))
