#include "check/map_file.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "wad/colormap_format.h"
#include "wad/wad_directory.h"
#include "wad/wad_records.h"

namespace radeziz::check {
namespace {

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

[[noreturn]] void FailOn(FailureNumber number, const std::string& name, std::string explanation) {
  FailureDetail detail = FailureDetail::Explaining(std::move(explanation));
  detail.file_name = name;
  Fail(number, std::move(detail));
}

// Fills `bytes` from byte `offset` of the open file; a file that ends first has shrunk since it
// was measured.
void ReadExactly(FileTable& table, int number, const std::string& name, std::int64_t offset,
                 std::span<std::uint8_t> bytes) {
  if (bytes.empty()) return;
  if (offset + 1 > kHighestPosition) {
    FailOn(FailureNumber::kBadRecordNumber, name, Quoted(name) + " is too large to read");
  }
  const std::size_t count = table.ReadRecord(number, bytes, static_cast<std::int32_t>(offset + 1));
  if (count < bytes.size()) {
    FailOn(FailureNumber::kInputPastEndOfFile, name, Quoted(name) + " ended while it was read");
  }
}

// An open file's directory, or nothing when it is no WAD archive.
std::optional<std::vector<LumpEntry>> ReadDirectory(FileTable& table, int number,
                                                    const std::string& name, std::int64_t size) {
  if (size < static_cast<std::int64_t>(kWadHeaderSize)) return std::nullopt;
  std::array<std::uint8_t, kWadHeaderSize> header_bytes{};
  ReadExactly(table, number, name, 0, header_bytes);
  const WadHeader header = WadHeader::Decode(header_bytes);
  if (!header.IsWadArchive()) return std::nullopt;
  const DirectoryPlace place = LocateDirectory(header, size, name);
  std::vector<std::uint8_t> directory(place.bytes());  // within the file: checked
  ReadExactly(table, number, name, place.offset, directory);
  return DecodeDirectory(directory);
}

ArchivePalette PaletteOf(FileTable& table, int number, const std::string& name, std::int64_t size,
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
    ReadExactly(table, number, name, playpal->data_offset, palette);
    result.palette = palette;
  }
  return result;
}

std::int64_t OpenedSize(FileTable& table, int number, const std::string& name) {
  const std::int64_t size = table.SizeWhenOpened(number);
  if (size < 0) {
    FailOn(FailureNumber::kBadFileMode, name, "cannot read " + Quoted(name) + ": not a plain file");
  }
  return size;
}

}  // namespace

MapFile ReadMapFile(FileTable& table, int number, const std::string& name) {
  if (!table.OpenReadOnlyFile(name, number)) {
    FailOn(FailureNumber::kFileNotFound, name, "cannot open " + Quoted(name) + ": no such file");
  }
  MapFile result;
  result.path = table.LatestPath();
  const std::int64_t size = OpenedSize(table, number, name);
  const std::optional<std::vector<LumpEntry>> entries = ReadDirectory(table, number, name, size);
  if (entries) {
    result.archive = true;
    result.own = PaletteOf(table, number, name, size, *entries);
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
    ReadExactly(table, number, name, colormap->data_offset, result.map);
  } else if (size == kColormapSize) {
    ReadExactly(table, number, name, 0, result.map);
  } else {
    FailOn(FailureNumber::kBadFileMode, name,
           Quoted(name) + " is neither a WAD archive nor a COLORMAP lump: it has " +
               std::to_string(size) + " bytes, not " + std::to_string(kColormapSize));
  }
  table.CloseFile(number);
  return result;
}

std::optional<ArchivePalette> ReadArchivePalette(FileTable& table, int number,
                                                 const std::string& path) {
  try {
    if (!table.OpenReadOnlyFile(path, number)) return std::nullopt;
    const std::int64_t size = OpenedSize(table, number, path);
    const std::optional<std::vector<LumpEntry>> entries = ReadDirectory(table, number, path, size);
    std::optional<ArchivePalette> result;
    if (entries) result = PaletteOf(table, number, path, size, *entries);
    table.CloseFile(number);
    return result;
  } catch (const RunFailure&) {
    // The source phase reads sources leniently; what the checked reading refuses here tells
    // nothing of the palette, and the run's own findings tell of the file.
    table.CloseAllFilesQuietly();
    return std::nullopt;
  }
}

}  // namespace radeziz::check
