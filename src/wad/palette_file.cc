#include "wad/palette_file.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/failure.h"
#include "files/file_table.h"
#include "wad/colormap_file.h"
#include "wad/palette.h"
#include "wad/wad_directory.h"
#include "wad/wad_failure.h"
#include "wad/wad_records.h"

namespace radeziz {
namespace {

bool HasFolder(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

// Opens `name` as written, else, for a name without a folder, in each search folder in turn.
void OpenPaletteFile(FileTable& table, Environment& environment, int number,
                     const std::string& name) {
  if (table.OpenReadOnlyFile(name, number)) return;
  if (!HasFolder(name)) {
    for (const std::string& folder : PaletteSearchFolders(environment)) {
      const std::string there = folder + "/" + name;
      try {
        if (table.OpenReadOnlyFile(there, number)) return;
      } catch (const RunFailure& failure) {
        // A folder that does not exist, or whose name the name rules refuse, holds nothing;
        // one that cannot be read is a failure, never a missing file.
        if (failure.number != FailureNumber::kPathNotFound &&
            failure.number != FailureNumber::kBadFileName &&
            failure.number != FailureNumber::kDeviceUnavailable) {
          throw;
        }
      }
    }
    FailOn(FailureNumber::kFileNotFound, name,
           "cannot open " + Quoted(name) + ": no such file here, in $DOOMWADDIR, $DOOMWADPATH or " +
               kGameDataFolder);
  }
  FailOn(FailureNumber::kFileNotFound, name, "cannot open " + Quoted(name) + ": no such file");
}

std::string PaletteCount(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " palette" : " palettes");
}

}  // namespace

std::vector<std::string> PaletteSearchFolders(Environment& environment) {
  std::vector<std::string> folders;
  if (auto dir = environment.Variable("DOOMWADDIR"); dir && !dir->empty()) folders.push_back(*dir);
  if (auto path = environment.Variable("DOOMWADPATH")) {
    std::size_t start = 0;
    while (start <= path->size()) {
      const std::size_t colon = std::min(path->find(':', start), path->size());
      if (colon > start) folders.push_back(path->substr(start, colon - start));
      start = colon + 1;
    }
  }
  folders.push_back(kGameDataFolder);
  return folders;
}

namespace {

// Palette `index` of a file of `size` bytes named `name`, read through `read`: the PLAYPAL lump
// of a WAD archive, or the whole file.
void ReadPalettes(std::int64_t size, const ReadBytesAt& read, const std::string& name, int index,
                  PaletteFile& result) {
  std::int64_t start = 0;
  std::int64_t length = size;
  if (const std::optional<std::vector<LumpEntry>> entries =
          ReadArchiveDirectory(read, size, name)) {
    result.from_archive = true;
    const LumpEntry& entry = FindLump(*entries, "PLAYPAL", name);
    CheckLumpExtent(entry, size, kPaletteSize, "the PLAYPAL lump", name);
    start = entry.data_offset;
    length = entry.lump_size;
    if (length % static_cast<std::int64_t>(kPaletteSize) != 0) {
      FailOn(FailureNumber::kBadRecordNumber, name,
             "the PLAYPAL lump of " + Quoted(name) + " has " + std::to_string(length) +
                 " bytes, not a whole number of " + std::to_string(kPaletteSize) +
                 "-byte palettes");
    }
  } else if (size == 0 || size % static_cast<std::int64_t>(kPaletteSize) != 0) {
    FailOn(FailureNumber::kBadFileMode, name,
           Quoted(name) + " is neither a WAD archive nor a palette file: its " +
               std::to_string(size) + " bytes are not a whole number of " +
               std::to_string(kPaletteSize) + "-byte palettes");
  }

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));  // within the file
  read(start, bytes);
  const PlaypalLump palettes(bytes);
  result.palette_count = palettes.palette_count();
  if (index >= result.palette_count) {
    FailOn(FailureNumber::kSubscriptOutOfRange, name,
           Quoted(name) + " holds " + PaletteCount(result.palette_count) +
               ": there is no palette " + std::to_string(index) + " (they count from 0)");
  }
  result.palette = palettes.palette(index);
}

}  // namespace

PaletteFile ReadPaletteFile(FileTable& table, Environment& environment, int number,
                            const std::string& name, int index) {
  OpenPaletteFile(table, environment, number, name);
  PaletteFile result = ReadPaletteFromOpenFile(table, number, name, index);
  result.path = table.LatestPath();
  table.CloseFile(number);
  return result;
}

PaletteFile ReadPaletteFromOpenFile(FileTable& table, int number, const std::string& name,
                                    int index) {
  PaletteFile result;
  result.identity = table.Identity(number);
  const std::int64_t size = table.SizeWhenOpened(number);
  if (size < 0) {
    FailOn(FailureNumber::kBadFileMode, name, "cannot read " + Quoted(name) + ": not a plain file");
  }
  ReadPalettes(
      size,
      [&](std::int64_t offset, std::span<std::uint8_t> bytes) {
        ReadFileTableBytes(table, number, name, offset, bytes);
      },
      name, index, result);
  return result;
}

PaletteFile ReadPaletteBytes(std::span<const std::uint8_t> file, const std::string& name,
                             int index) {
  PaletteFile result;
  ReadPalettes(static_cast<std::int64_t>(file.size()), ReadMemoryBytes(file), name, index, result);
  return result;
}

}  // namespace radeziz
