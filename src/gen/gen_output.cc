#include "gen/gen_output.h"

#include <array>
#include <optional>

#include "files/atomic_file.h"
#include "files/file_name.h"
#include "output/lump_archive.h"
#include "wad/wad_records.h"

namespace radeziz::gen {
namespace {

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

[[noreturn]] void Refuse(std::string message) { throw OutputRefusal{std::move(message)}; }

constexpr char kForceHint[] = "; use --force to replace it";

// Only read from: a failing close loses nothing.
void CloseQuietly(FileTable& table, int number) {
  try {
    table.CloseFile(number);
  } catch (const RunFailure&) {
  }
}

}  // namespace

bool IsLumpFileName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return end == ".lmp";
}

std::vector<std::uint8_t> OutputBytes(const std::string& name, const std::string& lump, bool boom,
                                      const Colormap& map) {
  if (IsLumpFileName(name)) return {map.begin(), map.end()};
  std::vector<NamedLump> lumps;
  if (boom) lumps.push_back({"C_START", {}});
  lumps.push_back({lump, map});
  if (boom) lumps.push_back({"C_END", {}});
  return BuildLumpArchive(lumps);
}

std::string CheckOutput(FileTable& table, FileReader& files, int number, const std::string& name,
                        const FileIdentity& input, const std::string& input_name, bool force) {
  std::string path;
  try {
    path = ResolveFileName(name, files.CurrentDirectory());
  } catch (const RunFailure& failure) {
    Refuse("cannot write " + Quoted(name) + ": " + std::string(FailureMessage(failure.number)));
  }
  const FileStatus status = files.Status(path);
  if (status.kind == FileKind::kMissing) return path;
  if (status.kind == FileKind::kDirectory) {
    Refuse("cannot write " + Quoted(name) + ": it is a folder");
  }
  // A device or a pipe is not opened: that might wait for a writer, or have effects.
  if (status.kind == FileKind::kOther) {
    if (force) return path;
    Refuse("will not replace " + Quoted(name) + ": it is not a plain file" + kForceHint);
  }

  std::array<std::uint8_t, 4> start{};
  std::size_t count = 0;
  std::int64_t size = -1;
  FileIdentity identity;
  std::optional<FailureNumber> unreadable;
  try {
    // The name exists as written, so no letter-case matching; a symbolic link is followed to
    // the file that a write through it would change.
    if (!table.OpenReadOnlyFile(path, number)) return path;  // a link to nothing
    identity = table.Identity(number);
    size = table.SizeWhenOpened(number);
    count = table.ReadRecord(number, start, 1);
  } catch (const RunFailure& failure) {
    unreadable = failure.number;
  }
  CloseQuietly(table, number);

  if (identity != FileIdentity{} && identity == input) {
    Refuse("will not write over " + Quoted(name) + ": it is the palette file " +
           Quoted(input_name) + ", which is read here");
  }
  if (force) return path;
  if (unreadable) {
    Refuse("will not replace " + Quoted(name) + ": it cannot be read (" +
           std::string(FailureMessage(*unreadable)) + "), so it may not be a WAD archive" +
           kForceHint);
  }
  const WadHeader header = WadHeader::Decode(
      std::array<std::uint8_t, kWadHeaderSize>{start[0], start[1], start[2], start[3]});
  const bool is_archive = count == start.size() && header.IsWadArchive();
  const bool is_map = size == kColormapSize;
  if (!is_archive && !is_map) {
    Refuse("will not replace " + Quoted(name) +
           ": it is neither a WAD archive nor a colour map lump" + kForceHint);
  }
  return path;
}

void WriteOutput(FileWriter& files, const std::string& name, const std::string& path,
                 std::span<const std::uint8_t> bytes) {
  try {
    ReplaceFile(files, path, bytes);
  } catch (const RunFailure& failure) {
    Refuse("cannot write " + Quoted(name) + ": " + std::string(FailureMessage(failure.number)));
  }
}

}  // namespace radeziz::gen
