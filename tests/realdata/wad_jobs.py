"""What the tests on real data share: the Freedoom IWADs, WAD bytes, jobs of the built tool.

Everything here is composed independently of radeziz: the directory is read with struct, the
colour map is composed from the rules as the README states them, and the expected archive is
spelt out from its layout. Only the Python standard library is used.
"""
import os
import struct
import subprocess
import sys
from pathlib import Path

IWAD_FOLDER = Path("/usr/share/games/doom")  # where Debian's freedoom package puts them
FREEDOOM1 = IWAD_FOLDER / "freedoom1.wad"
FREEDOOM2 = IWAD_FOLDER / "freedoom2.wad"

TABLES, COLOURS = 34, 256
MAP_SIZE = TABLES * COLOURS  # 8704
IDENTITY_MAP = bytes(range(COLOURS)) * TABLES
CREDIT = b"This lump was created by Zidiradoduderizodiz COLORMAP editor 1.0"
ARCHIVE = "RadEZIz.WAD"

# A Freedoom mix: the light levels of freedoom1.wad, tables 8 to 23 and the invulnerability
# table from freedoom2.wad, and colours 64 to 127 at full brightness in tables 0 to 15.
FREEDOOM_MIX = ([FREEDOOM1, FREEDOOM2],
                [(0, 33, 0, 255, 1), (8, 23, 0, 255, 2), (0, 15, 64, 127, 0), (32, 32, 0, 255, 2)])

# CTest's SKIP_RETURN_CODE for these tests: what they need is not on this machine.
SKIP_STATUS = 77


def skip_unless(condition, reason):
    """Ends the test program with the skip status and the reason when `condition` is false."""
    if not condition:
        print(f"SKIPPED: {reason}", flush=True)
        sys.exit(SKIP_STATUS)


def skip_without_freedoom():
    missing = [str(path) for path in (FREEDOOM1, FREEDOOM2) if not path.is_file()]
    skip_unless(not missing, "the Freedoom IWADs are not installed (Debian package freedoom): "
                + ", ".join(missing))


# ---------------------------------------------------------------- archives


def read_directory(path):
    """The (name, data offset, size) entries of a WAD archive, in directory order.

    Reads the 12-byte header (identification, lump count, directory offset) and then the
    16-byte entries (data offset, size, name padded with zero bytes to 8).
    """
    with open(path, "rb") as wad:
        identification, count, offset = struct.unpack("<4sii", wad.read(12))
        if identification not in (b"IWAD", b"PWAD"):
            raise ValueError(f"{path} is not a WAD archive")
        wad.seek(offset)
        directory = wad.read(16 * count)
    entries = []
    for index in range(count):
        data_offset, size, name = struct.unpack_from("<ii8s", directory, 16 * index)
        entries.append((name.rstrip(b"\0").decode("ascii"), data_offset, size))
    return entries


def read_lump(path, name):
    """The data of the one entry called `name` (it must be exactly one) and its offset."""
    found = [(offset, size) for entry, offset, size in read_directory(path) if entry == name]
    if len(found) != 1:
        raise ValueError(f"{path} has {len(found)} entries named {name}")
    offset, size = found[0]
    with open(path, "rb") as wad:
        wad.seek(offset)
        data = wad.read(size)
    if len(data) != size:
        raise ValueError(f"{path}: {name} reaches past the end of the file")
    return data, offset


def pwad(lumps):
    """A patch archive of (name, data) lumps: header, the data in order, then the directory."""
    body = bytearray()
    directory = bytearray()
    for name, data in lumps:
        directory += struct.pack("<ii8s", 12 + len(body), len(data), name.encode("ascii"))
        body += data
    return struct.pack("<4sii", b"PWAD", len(lumps), 12 + len(body)) + bytes(body + directory)


def output_archive(colour_map):
    """The 8796 bytes that radeziz writes for `colour_map`, from the archive's layout.

    offset 0: "PWAD", lump count 1, directory offset 8780; 12: the 8704 map bytes; 8716: the
    64-byte credit; 8780: one entry with data offset 12, size 8768 and the name COLORMAP.
    """
    assert len(colour_map) == MAP_SIZE and len(CREDIT) == 64
    return (b"PWAD" + struct.pack("<ii", 1, 8780) + colour_map + CREDIT
            + struct.pack("<ii8s", 12, 8768, b"COLORMAP"))


def archive_difference(archive, expected):
    """None when the archives are equal; else where they first differ, for a failure message."""
    if archive == expected:
        return None
    if archive is None:
        return "there is no archive"
    at = next((k for k, (a, b) in enumerate(zip(archive, expected)) if a != b),
              min(len(archive), len(expected)))
    where = f"map cell ({(at - 12) // COLOURS}, {(at - 12) % COLOURS})" \
        if 12 <= at < 12 + MAP_SIZE else "outside the map"
    return (f"the archive of {len(archive)} bytes differs from the expected {len(expected)} "
            f"first at byte {at} ({where}): {archive[at:at + 1]!r} for {expected[at:at + 1]!r}")


# ---------------------------------------------------------------- jobs


def compose(source_maps, rules):
    """The colour map that a script's rules make: identity first, then each rule in turn.

    `source_maps[w - 1]` is the COLORMAP of WAD w; a rule is (first table, last table, first
    colour, last colour, source), source 0 being the identity table; later rules win.
    """
    cells = bytearray(IDENTITY_MAP)
    for first_table, last_table, first_colour, last_colour, source in rules:
        origin = IDENTITY_MAP if source == 0 else source_maps[source - 1]
        for table in range(first_table, last_table + 1):
            start = table * COLOURS
            cells[start + first_colour:start + last_colour + 1] = \
                origin[start + first_colour:start + last_colour + 1]
    return bytes(cells)


def script_text(names, rules):
    """A control script: the count, the names and then the rules, each line ending in CR LF."""
    lines = [str(len(names))] + [str(name) for name in names]
    lines += [", ".join(str(number) for number in rule) for rule in rules]
    return "".join(line + "\r\n" for line in lines).encode("ascii")


class JobResult:
    def __init__(self, status, output, archive, entries):
        self.status = status
        self.output = output  # the console transcript, CR LF line ends kept
        self.archive = archive  # the bytes of RadEZIz.WAD, None when there is none
        self.entries = entries  # the names in the job folder afterwards, sorted


def run_job(tool, folder, script, files=(), script_name="JOB.HB"):
    """Runs radeziz on `script` (bytes) in a new `folder` that holds the (name, bytes) `files`."""
    folder = Path(folder)
    folder.mkdir(parents=True)
    for name, data in files:
        (folder / name).write_bytes(data)
    (folder / script_name).write_bytes(script)
    finished = subprocess.run([str(tool), script_name], cwd=folder, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    archive_path = folder / ARCHIVE
    archive = archive_path.read_bytes() if archive_path.exists() else None
    return JobResult(finished.returncode, finished.stdout.decode("latin-1"), archive,
                     sorted(os.listdir(folder)))


def complete_run_error(result):
    """None for a complete run (status 0, the saving line last, an archive); else why not."""
    if result.status != 0 or not result.output.endswith("Saving WAD file RADEZIZ.WAD\r\n"):
        return f"not a complete run (status {result.status}):\n{result.output}"
    if result.archive is None:
        return f"no {ARCHIVE} after a complete run:\n{result.output}"
    return None
