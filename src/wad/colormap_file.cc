#include "wad/colormap_file.h"

#include <algorithm>
#include <array>
#include <utility>

#include "files/file_table.h"
#include "wad/wad_directory.h"
#include "wad/wad_failure.h"

namespace radeziz {

void ReadFileTableBytes(FileTable& table, int number, const std::string& name, std::int64_t offset,
                        std::span<std::uint8_t> bytes) {
  if (bytes.empty()) return;
  // The file table counts positions from 1 in 32 bits.
  if (offset + 1 > kHighestPosition) {
    FailOn(FailureNumber::kBadRecordNumber, name, Quoted(name) + " is too large to read");
  }
  const std::size_t count = table.ReadRecord(number, bytes, static_cast<std::int32_t>(offset + 1));
  if (count < bytes.size()) {
    FailOn(FailureNumber::kInputPastEndOfFile, name, Quoted(name) + " ended while it was read");
  }
}

ReadBytesAt ReadMemoryBytes(std::span<const std::uint8_t> file) {
  return [file](std::int64_t offset, std::span<std::uint8_t> bytes) {
    std::copy_n(file.begin() + offset, bytes.size(), bytes.begin());
  };
}

namespace {

WadHeader ReadHeader(const ReadBytesAt& read, std::int64_t size) {
  std::array<std::uint8_t, kWadHeaderSize> bytes{};
  if (size >= static_cast<std::int64_t>(kWadHeaderSize)) read(0, bytes);
  return WadHeader::Decode(bytes);
}

std::vector<LumpEntry> ReadDirectory(const ReadBytesAt& read, const WadHeader& header,
                                     std::int64_t size, std::string_view name) {
  const DirectoryPlace place = LocateDirectory(header, size, name);
  std::vector<std::uint8_t> directory(place.bytes());  // within the file: checked
  read(place.offset, directory);
  return DecodeDirectory(directory);
}

}  // namespace

std::optional<std::vector<LumpEntry>> ReadArchiveDirectory(const ReadBytesAt& read,
                                                           std::int64_t size,
                                                           std::string_view name) {
  if (size < static_cast<std::int64_t>(kWadHeaderSize)) return std::nullopt;
  const WadHeader header = ReadHeader(read, size);
  if (!header.IsWadArchive()) return std::nullopt;
  return ReadDirectory(read, header, size, name);
}

ColormapFile::ColormapFile(ReadBytesAt read, std::int64_t size, std::string name)
    : read_(std::move(read)), size_(size), name_(std::move(name)) {
  header_ = ReadHeader(read_, size_);
  if (size_ >= static_cast<std::int64_t>(kWadHeaderSize) && header_.IsWadArchive()) {
    form_ = Form::kArchive;
    entries_ = ReadDirectory(read_, header_, size_, name_);
  } else if (size_ == kColormapSize) {
    form_ = Form::kBareColormap;
  }
}

void ColormapFile::FailAsNoArchive() const {
  CheckArchiveSize(size_, name_);
  LocateDirectory(header_, size_, name_);
  // A header that reads as an archive's makes the file one; never reached for kNeither.
  FailOn(FailureNumber::kBadFileMode, name_,
         Quoted(name_) + " is not a WAD archive: it does not start with PWAD or IWAD");
}

bool ColormapFile::HasLump(std::string_view lump) const {
  if (form_ == Form::kBareColormap) return lump == "COLORMAP";
  return CountLumps(lump) > 0;
}

int ColormapFile::CountLumps(std::string_view lump) const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(),
                    [lump](const LumpEntry& entry) { return entry.HasName(lump); }));
}

Colormap ColormapFile::ReadColormap() const {
  Colormap map{};
  std::int64_t offset = 0;
  if (form_ != Form::kBareColormap) {
    const LumpEntry& found = FindLump(entries_, "COLORMAP", name_);
    CheckLumpExtent(found, size_, kColormapSize, "the COLORMAP lump", name_);
    offset = found.data_offset;
  }
  read_(offset, map);
  return map;
}

std::optional<Palette> ColormapFile::ReadFirstPalette() const {
  const auto playpal = std::find_if(entries_.begin(), entries_.end(), [](const LumpEntry& entry) {
    return entry.HasName("PLAYPAL");
  });
  if (playpal == entries_.end()) return std::nullopt;
  CheckLumpExtent(*playpal, size_, kPaletteSize, "the PLAYPAL lump", name_);
  Palette palette{};
  read_(playpal->data_offset, palette);
  return palette;
}

}  // namespace radeziz
