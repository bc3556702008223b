#include "check/map_file.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <utility>

#include "base/failure.h"
#include "wad/colormap_file.h"
#include "wad/wad_directory.h"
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

// What ColormapFile's PLAYPAL and COLORMAP look-ups tell of an archive (nothing for a file that
// is none), found as the checked reader finds it but by the lump names alone: the directory is
// read in blocks and only the PLAYPAL entry decoded, so that a source of a million lumps costs
// a comparison of two names an entry.
std::optional<ArchivePalette> ScanArchivePalette(const ReadBytesAt& read, std::int64_t size,
                                                 const std::string& path) {
  if (size < static_cast<std::int64_t>(kWadHeaderSize)) return std::nullopt;
  std::array<std::uint8_t, kWadHeaderSize> header_bytes{};
  read(0, header_bytes);
  const WadHeader header = WadHeader::Decode(header_bytes);
  if (!header.IsWadArchive()) return std::nullopt;
  const DirectoryPlace place = LocateDirectory(header, size, path);  // within the file: checked
  const LumpName playpal("PLAYPAL");
  const LumpName colormap("COLORMAP");
  std::optional<LumpEntry> first_playpal;
  ArchivePalette result;
  const std::size_t block_entries =
      std::min<std::size_t>(kDirectoryBlockSize / kLumpEntrySize,
                            static_cast<std::size_t>(std::max<std::int64_t>(place.count, 1)));
  // Not zero-filled: every byte used is read first.
  std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[block_entries * kLumpEntrySize]);
  for (std::int64_t done = 0; done < place.count;) {
    const auto entries = static_cast<std::size_t>(
        std::min<std::int64_t>(place.count - done, static_cast<std::int64_t>(block_entries)));
    read(place.offset + done * static_cast<std::int64_t>(kLumpEntrySize),
         std::span<std::uint8_t>(block.get(), entries * kLumpEntrySize));
    for (std::size_t i = 0; i < entries; ++i) {
      const std::uint8_t* entry = block.get() + i * kLumpEntrySize;
      const std::span<const std::uint8_t, kLumpNameSize> name(entry + kLumpNameOffset,
                                                              kLumpNameSize);
      if (colormap.Matches(name)) ++result.colormap_count;
      if (!first_playpal && playpal.Matches(name)) {
        first_playpal =
            LumpEntry::Decode(std::span<const std::uint8_t, kLumpEntrySize>(entry, kLumpEntrySize));
      }
    }
    done += static_cast<std::int64_t>(entries);
  }
  if (first_playpal) {
    CheckLumpExtent(*first_playpal, size, kPaletteSize, "the PLAYPAL lump", path);
    Palette palette{};
    read(first_playpal->data_offset, palette);
    result.palette = palette;
  }
  return result;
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
    return ScanArchivePalette(read, size, path);
  } catch (const RunFailure&) {
    // The source phase reads sources leniently; what the checked reading refuses tells nothing
    // of the palette, and the run's own findings tell of the file.
    return std::nullopt;
  }
}

}  // namespace radeziz::check
