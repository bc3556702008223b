#include "check/map_file.h"

#include <span>
#include <utility>

#include "base/failure.h"
#include "wad/colormap_file.h"
#include "wad/wad_failure.h"

namespace radeziz::check {
namespace {

ArchivePalette PaletteOf(const ColormapFile& file) {
  return {file.ReadFirstPalette(), file.CountLumps("COLORMAP")};
}

// The colour map of `file`, in radeziz-check's words for a file that will not do.
void ReadMap(const ColormapFile& file, MapFile& result) {
  const std::string& name = file.name();
  switch (file.form()) {
    case ColormapFile::Form::kArchive:
      result.archive = true;
      result.own = PaletteOf(file);
      if (!file.HasLump("COLORMAP")) {
        FailOn(FailureNumber::kBadRecordNumber, name,
               "the WAD archive " + Quoted(name) + " holds no COLORMAP lump");
      }
      break;
    case ColormapFile::Form::kBareColormap:
      break;
    case ColormapFile::Form::kNeither:
      FailOn(FailureNumber::kBadFileMode, name,
             Quoted(name) + " is neither a WAD archive nor a COLORMAP lump: it has " +
                 std::to_string(file.size()) + " bytes, not " + std::to_string(kColormapSize));
  }
  result.map = file.ReadColormap();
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
  const ColormapFile file(
      [&](std::int64_t offset, std::span<std::uint8_t> bytes) {
        ReadFileTableBytes(table, number, name, offset, bytes);
      },
      size, name);
  ReadMap(file, result);
  table.CloseFile(number);
  return result;
}

MapFile ReadMapBytes(std::span<const std::uint8_t> file, const std::string& name) {
  MapFile result;
  ReadMap(ColormapFile(ReadMemoryBytes(file), static_cast<std::int64_t>(file.size()), name),
          result);
  return result;
}

std::optional<ArchivePalette> ReadArchivePalette(FileReader& reader, FileHandle handle,
                                                 std::int64_t size, const std::string& path,
                                                 IoError* read_error) {
  if (size < 0) return std::nullopt;
  const ReadBytesAt read = [&](std::int64_t offset, std::span<std::uint8_t> bytes) {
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
    const ColormapFile file(read, size, path);
    if (file.form() != ColormapFile::Form::kArchive) return std::nullopt;
    return PaletteOf(file);
  } catch (const RunFailure&) {
    // The source phase reads sources leniently; what the checked reading refuses tells nothing
    // of the palette, and the run's own findings tell of the file.
    return std::nullopt;
  }
}

}  // namespace radeziz::check
