#include "preview/archive_reader.h"

#include <algorithm>
#include <array>

#include "files/file_name.h"
#include "preview/preview_failure.h"
#include "wad/wad_directory.h"

namespace radeziz::preview {
namespace {

std::string Reason(const RunFailure& failure) {
  return std::string(FailureMessage(failure.number));
}

// The file layer says only "Path/File access error" for a folder; say what it is.
bool IsFolder(FileReader& reader, const std::string& name) {
  try {
    return reader.Status(ResolveFileName(name, reader.CurrentDirectory())).kind ==
           FileKind::kDirectory;
  } catch (const RunFailure&) {
    return false;
  }
}

// The checked directory reader (wad/) fails with a whole sentence for the user; the preview
// gives it as its refusal.
template <typename Call>
auto Checked(Call call) -> decltype(call()) {
  try {
    return call();
  } catch (const RunFailure& failure) {
    Refuse(failure.detail.explanation);
  }
}

}  // namespace

ArchiveReader::ArchiveReader(FileTable& files, FileReader& reader, int number, std::string name)
    : files_(files), number_(number), name_(std::move(name)) {
  try {
    if (!files_.OpenReadOnlyFile(name_, number_)) {
      Refuse("cannot open " + Quoted(name_) + ": " +
             std::string(FailureMessage(FailureNumber::kFileNotFound)));
    }
  } catch (const RunFailure& failure) {
    if (IsFolder(reader, name_)) Refuse("cannot open " + Quoted(name_) + ": it is a folder");
    Refuse("cannot open " + Quoted(name_) + ": " + Reason(failure));
  }
  size_ = files_.SizeWhenOpened(number_);
  if (size_ < 0) Refuse("cannot read " + Quoted(name_) + ": not a regular file");
  Checked([&] { CheckArchiveSize(size_, name_); });

  std::array<std::uint8_t, kWadHeaderSize> header;
  ReadAt(0, header);
  const DirectoryPlace place =
      Checked([&] { return LocateDirectory(WadHeader::Decode(header), size_, name_); });
  // Bounded by the file's size, checked above.
  std::vector<std::uint8_t> directory(place.bytes());
  ReadAt(place.offset, directory);
  entries_ = DecodeDirectory(directory);
}

void ArchiveReader::ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) {
  if (bytes.empty()) return;
  std::size_t count = 0;
  try {
    // The file table counts positions from 1 in 32 bits.
    if (offset >= kHighestPosition) Fail(FailureNumber::kBadRecordNumber);
    count = files_.ReadRecord(number_, bytes, static_cast<std::int32_t>(offset + 1));
  } catch (const RunFailure& failure) {
    Refuse("cannot read " + Quoted(name_) + ": " + Reason(failure));
  }
  // The size was checked when the archive was opened: a shorter read means it has shrunk.
  if (count < bytes.size()) {
    Refuse("cannot read " + Quoted(name_) + ": " +
           std::string(FailureMessage(FailureNumber::kInputPastEndOfFile)));
  }
}

bool ArchiveReader::HasLump(std::string_view lump) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [lump](const LumpEntry& entry) { return entry.HasName(lump); });
}

std::vector<std::uint8_t> ArchiveReader::ReadLumpStart(std::string_view lump, std::size_t needed) {
  const LumpEntry& entry = Checked([&]() -> const LumpEntry& {
    const LumpEntry& found = FindLump(entries_, lump, name_);
    CheckLumpExtent(found, size_, needed, "the " + std::string(lump) + " lump", name_);
    return found;
  });
  std::vector<std::uint8_t> bytes(needed);
  ReadAt(entry.data_offset, bytes);
  return bytes;
}

Colormap ArchiveReader::ReadColormap() {
  const std::vector<std::uint8_t> bytes = ReadLumpStart("COLORMAP", kColormapSize);
  Colormap map;
  std::copy(bytes.begin(), bytes.end(), map.begin());
  return map;
}

Palette ArchiveReader::ReadPalette() {
  const std::vector<std::uint8_t> bytes = ReadLumpStart("PLAYPAL", kPaletteSize);
  Palette palette;
  std::copy(bytes.begin(), bytes.end(), palette.begin());
  return palette;
}

Flat ArchiveReader::ReadFlat(std::string_view flat) {
  const std::string what = "the flat " + std::string(flat);
  const LumpEntry& entry = Checked([&]() -> const LumpEntry& {
    const LumpEntry& found = FindFlat(entries_, flat, name_);
    CheckLumpExtent(found, size_, 0, what, name_);
    return found;
  });
  if (entry.lump_size != static_cast<std::int32_t>(kFlatSize)) {
    Refuse(what + " of " + Quoted(name_) + " has " + std::to_string(entry.lump_size) +
           " bytes; a flat has " + std::to_string(kFlatSize) + " (64 x 64)");
  }
  Flat pixels;
  ReadAt(entry.data_offset, pixels);
  return pixels;
}

}  // namespace radeziz::preview
