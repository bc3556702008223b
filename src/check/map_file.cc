#include "check/map_file.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "wad/colormap_format.h"
#include "wad/wad_directory.h"
#include "wad/wad_records.h"

namespace radeziz::check {
namespace {

// Fills `bytes` from byte `offset` of the file; fails (Fail) where it cannot.
using ReadAtFunction = std::function<void(std::int64_t offset, std::span<std::uint8_t> bytes)>;

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

[[noreturn]] void FailOn(FailureNumber number, const std::string& name, std::string explanation) {
  FailureDetail detail = FailureDetail::Explaining(std::move(explanation));
  detail.file_name = name;
  Fail(number, std::move(detail));
}

// The file's directory, or nothing when it is no WAD archive.
std::optional<std::vector<LumpEntry>> ReadDirectory(const ReadAtFunction& read_at,
                                                    const std::string& name, std::int64_t size) {
  if (size < static_cast<std::int64_t>(kWadHeaderSize)) return std::nullopt;
  std::array<std::uint8_t, kWadHeaderSize> header_bytes{};
  read_at(0, header_bytes);
  const WadHeader header = WadHeader::Decode(header_bytes);
  if (!header.IsWadArchive()) return std::nullopt;
  const DirectoryPlace place = LocateDirectory(header, size, name);
  std::vector<std::uint8_t> directory(place.bytes());  // within the file: checked
  read_at(place.offset, directory);
  return DecodeDirectory(directory);
}

ArchivePalette PaletteOf(const ReadAtFunction& read_at, const std::string& name, std::int64_t size,
                         const std::vector<LumpEntry>& entries) {
  ArchivePalette result;
  const LumpEntry* playpal = nullptr;
  for (const LumpEntry& entry : entries) {
    if (LumpNameMatches(entry.name, "COLORMAP")) ++result.colormap_count;
    if (playpal == nullptr && LumpNameMatches(entry.name, "PLAYPAL")) playpal = &entry;
  }
  if (playpal != nullptr) {
    CheckLumpExtent(*playpal, size, kPaletteSize, "the PLAYPAL lump", name);
    Palette palette{};
    read_at(playpal->data_offset, palette);
    result.palette = palette;
  }
  return result;
}

}  // namespace

namespace {

// The colour map of a file of `size` bytes called `name`, read through `read_at`.
void ReadMap(const ReadAtFunction& read_at, const std::string& name, std::int64_t size,
             MapFile& result) {
  const std::optional<std::vector<LumpEntry>> entries = ReadDirectory(read_at, name, size);
  if (entries) {
    result.archive = true;
    result.own = PaletteOf(read_at, name, size, *entries);
    const LumpEntry* colormap = nullptr;
    for (const LumpEntry& entry : *entries) {
      if (LumpNameMatches(entry.name, "COLORMAP")) {
        colormap = &entry;
        break;
      }
    }
    if (colormap == nullptr) {
      FailOn(FailureNumber::kBadRecordNumber, name,
             "the WAD archive " + Quoted(name) + " holds no COLORMAP lump");
    }
    CheckLumpExtent(*colormap, size, kColormapSize, "the COLORMAP lump", name);
    read_at(colormap->data_offset, result.map);
  } else if (size == kColormapSize) {
    read_at(0, result.map);
  } else {
    FailOn(FailureNumber::kBadFileMode, name,
           Quoted(name) + " is neither a WAD archive nor a COLORMAP lump: it has " +
               std::to_string(size) + " bytes, not " + std::to_string(kColormapSize));
  }
}

}  // namespace

MapFile ReadMapFile(FileTable& table, int number, const std::string& name) {
  if (!table.OpenReadOnlyFile(name, number)) {
    FailOn(FailureNumber::kFileNotFound, name, "cannot open " + Quoted(name) + ": no such file");
  }
  MapFile result;
  result.path = table.LatestPath();
  const std::int64_t size = table.SizeWhenOpened(number);
  if (size < 0) {
    FailOn(FailureNumber::kBadFileMode, name, "cannot read " + Quoted(name) + ": not a plain file");
  }
  const ReadAtFunction read_at = [&](std::int64_t offset, std::span<std::uint8_t> bytes) {
    if (bytes.empty()) return;
    if (offset + 1 > kHighestPosition) {
      FailOn(FailureNumber::kBadRecordNumber, name, Quoted(name) + " is too large to read");
    }
    if (table.ReadRecord(number, bytes, static_cast<std::int32_t>(offset + 1)) < bytes.size()) {
      FailOn(FailureNumber::kInputPastEndOfFile, name, Quoted(name) + " ended while it was read");
    }
  };
  ReadMap(read_at, name, size, result);
  table.CloseFile(number);
  return result;
}

MapFile ReadMapBytes(std::span<const std::uint8_t> file, const std::string& name) {
  MapFile result;
  const ReadAtFunction read_at = [&](std::int64_t offset, std::span<std::uint8_t> bytes) {
    // Every extent was checked against the size first.
    std::copy_n(file.begin() + offset, bytes.size(), bytes.begin());
  };
  ReadMap(read_at, name, static_cast<std::int64_t>(file.size()), result);
  return result;
}

std::optional<ArchivePalette> ReadArchivePalette(FileReader& reader, FileHandle handle,
                                                 std::int64_t size, const std::string& path,
                                                 IoError* read_error) {
  if (size < 0) return std::nullopt;
  const ReadAtFunction read_at = [&](std::int64_t offset, std::span<std::uint8_t> bytes) {
    while (!bytes.empty()) {
      const TransferResult read = reader.ReadAt(handle, bytes, offset);
      if (read.error != IoError::kNone && read_error != nullptr) *read_error = read.error;
      if (read.error != IoError::kNone || read.count == 0) {
        FailOn(FailureNumber::kInputPastEndOfFile, path, Quoted(path) + " could not be read");
      }
      bytes = bytes.subspan(read.count);
      offset += static_cast<std::int64_t>(read.count);
    }
  };
  try {
    const std::optional<std::vector<LumpEntry>> entries = ReadDirectory(read_at, path, size);
    if (!entries) return std::nullopt;
    return PaletteOf(read_at, path, size, *entries);
  } catch (const RunFailure&) {
    // The source phase reads sources leniently; what the checked reading refuses tells nothing
    // of the palette, and the run's own findings tell of the file.
    return std::nullopt;
  }
}

}  // namespace radeziz::check
