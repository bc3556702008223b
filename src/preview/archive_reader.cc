/*
 * Reads the preview's input through one position-based read, ReadAt, whether the bytes lie in
 * memory (standard input) or in a numbered file of the file table. Both constructors settle the
 * source and its size first and end with ReadDirectory, because parsing the directory already
 * calls back into ReadAt. Flats and archived translucency tables are then found by entry, checked
 * against the file's size and their own exact size, and only then read. RunFailure from the layers
 * below is caught near each call and reworded as a refusal that suits the preview's user.
 */
#include "preview/archive_reader.h"

#include <algorithm>

#include "files/file_name.h"
#include "preview/preview_failure.h"
#include "wad/wad_directory.h"

namespace radeziz::preview {
namespace {

// A bare translucency table: 256 x 256 palette indices.
constexpr std::int32_t kTableSize = 65536;

// Uses only the fixed message of the failure's number; a caller that prefers the longer
// explanation has to look at the detail itself, as ReadWholeStandardInput does.
std::string Reason(const RunFailure& failure) {
  return std::string(FailureMessage(failure.number));
}

// The file layer says only "Path/File access error" for a folder; say what it is.
bool IsFolder(FileReader& reader, const std::string& name) {
  try {
    return reader.Status(ResolveFileName(name, reader.CurrentDirectory())).kind ==
           FileKind::kDirectory;
  } catch (const RunFailure&) {
    // Asked only after an open has failed, so a status that fails as well counts as "no folder"
    // and the constructor falls back to the reason for the failed open.
    return false;
  }
}

// The checked directory reader (wad/) fails with a whole sentence for the user; the preview
// gives it as its refusal.
template <typename Call>
auto Checked(Call call) -> decltype(call()) {
  // The return type is exactly that of `call`, so a lambda declared to return const LumpEntry&
  // passes its reference through without a copy of the entry.
  try {
    return call();
  } catch (const RunFailure& failure) {
    Refuse(failure.detail.explanation);
  }
}

}  // namespace

StandardInput ReadWholeStandardInput(FileTable& files, int number) {
  try {
    return ReadStandardInput(files, number);
  } catch (const RunFailure& failure) {
    Refuse("cannot read " + Quoted(kStandardInputName) + ": " +
           (failure.detail.explanation.empty() ? Reason(failure) : failure.detail.explanation));
  }
}

ArchiveReader::ArchiveReader(FileTable& files, FileReader& reader, int number, std::string name,
                             std::string path)
    : files_(files), number_(number), name_(std::move(name)) {
  if (name_ == kStandardInputName) {
    StandardInput input = ReadWholeStandardInput(files_, number_);
    identity_ = input.identity;
    memory_ = std::move(input.bytes);
    in_memory_ = true;
    // From here on standard input behaves like a file of this size: the lump extents are checked
    // against it, and ReadAt relies on those checks when it copies.
    size_ = static_cast<std::int64_t>(memory_.size());
    ReadDirectory();
    return;
  }
  // Only the opening uses `path`; the messages keep to the name the user wrote.
  const std::string& opened = path.empty() ? name_ : path;
  try {
    // A plain false is reported as a file not found; other failures to open arrive as RunFailure
    // and are worded below.
    if (!files_.OpenReadOnlyFile(opened, number_)) {
      Refuse("cannot open " + Quoted(name_) + ": " +
             std::string(FailureMessage(FailureNumber::kFileNotFound)));
    }
  } catch (const RunFailure& failure) {
    if (IsFolder(reader, opened)) Refuse("cannot open " + Quoted(name_) + ": it is a folder");
    Refuse("cannot open " + Quoted(name_) + ": " + Reason(failure));
  }
  identity_ = files_.Identity(number_);
  path_ = files_.LatestPath();
  size_ = files_.SizeWhenOpened(number_);
  // A negative size has to be refused before ReadDirectory, which hands size_ on as the bound for
  // what the directory may point at.
  if (size_ < 0) Refuse("cannot read " + Quoted(name_) + ": not a regular file");
  ReadDirectory();
}

ArchiveReader::ArchiveReader(FileTable& files, StandardInput input)
    : files_(files),
      number_(0),
      name_(kStandardInputName),
      identity_(input.identity),
      size_(static_cast<std::int64_t>(input.bytes.size())),
      in_memory_(true),
      memory_(std::move(input.bytes)) {
  ReadDirectory();
}

void ArchiveReader::ReadDirectory() {
  try {
    file_.emplace(
        [this](std::int64_t offset, std::span<std::uint8_t> bytes) { ReadAt(offset, bytes); },
        size_, name_);
    // A bare translucency table is the one file of neither form that is read.
    if (file_->form() == ColormapFile::Form::kNeither && size_ != kTableSize) {
      // A file of neither form gets past this test by its length alone: 65536 bytes are taken as a
      // bare table, while 65535 lead here and on to the refusal below.
      file_->FailAsNoArchive();
    }
  } catch (const RunFailure& failure) {
    // Neither form: say both, since a bare lump is read as well.
    Refuse(failure.detail.explanation + (failure.number == FailureNumber::kBadFileMode
                                             ? "; nor is it a bare COLORMAP lump, which has " +
                                                   std::to_string(kColormapSize) + " bytes"
                                             : ""));
  }
}

void ArchiveReader::ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) {
  // An empty read ends before the position is looked at, so a zero-length extent cannot fail for
  // where it lies.
  if (bytes.empty()) return;
  if (in_memory_) {
    // Every extent was checked against the size first.
    std::copy_n(memory_.begin() + offset, bytes.size(), bytes.begin());
    return;
  }
  std::size_t count = 0;
  try {
    // The file table counts positions from 1 in 32 bits.
    if (offset >= kHighestPosition) Fail(FailureNumber::kBadRecordNumber);
    // Offset 0 becomes position 1. The limit is tested on the 64-bit offset, before the cast
    // narrows it.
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

bool ArchiveReader::HasLump(std::string_view lump) const { return file_->HasLump(lump); }

// COLORMAP takes precedence: an archive with both lumps answers false here, although
// ReadTranslucencyTable would still read its TRANMAP.
bool ArchiveReader::holds_table() const {
  return is_bare_table() || (!file_->HasLump("COLORMAP") && file_->HasLump("TRANMAP"));
}

std::vector<std::uint8_t> ArchiveReader::ReadTranslucencyTable() {
  std::vector<std::uint8_t> table(static_cast<std::size_t>(kTableSize));
  if (is_bare_table()) {
    ReadAt(0, table);
    return table;
  }
  // Search and extent check share one lambda, so that a missing lump and one reaching past the end
  // of the file both come out as refusals.
  const LumpEntry& entry = Checked([&]() -> const LumpEntry& {
    const LumpEntry& found = FindLump(file_->entries(), "TRANMAP", name_);
    CheckLumpExtent(found, size_, 0, "the TRANMAP lump", name_);
    return found;
  });
  // ReadAt fills the whole buffer whatever the lump's size, so the size must match first: a lump
  // of 4096 bytes would otherwise be followed in the table by 61440 bytes that are not its own.
  if (entry.lump_size != kTableSize) {
    Refuse("the TRANMAP lump of " + Quoted(name_) + " has " + std::to_string(entry.lump_size) +
           " bytes; a translucency table has 65536");
  }
  ReadAt(entry.data_offset, table);
  return table;
}

Colormap ArchiveReader::ReadColormap() {
  return Checked([&] { return file_->ReadColormap(); });
}

Flat ArchiveReader::ReadFlat(std::string_view flat) {
  const std::string what = "the flat " + std::string(flat);
  // Neither bare form has a directory to search, so both are turned away before FindFlat, with a
  // hint at the kind of file that is needed.
  if (is_bare_colormap() || is_bare_table()) {
    Refuse(Quoted(name_) +
           (is_bare_table() ? " is a bare translucency table" : " is a bare COLORMAP lump") +
           " and holds no flats; " + what + " is read from an archive such as the game's IWAD");
  }
  const LumpEntry& entry = Checked([&]() -> const LumpEntry& {
    const LumpEntry& found = FindFlat(file_->entries(), flat, name_);
    CheckLumpExtent(found, size_, 0, what, name_);
    return found;
  });
  // The same rule as for the table: the buffer has a fixed size, so a lump of another size is
  // refused rather than padded or cut.
  if (entry.lump_size != static_cast<std::int32_t>(kFlatSize)) {
    Refuse(what + " of " + Quoted(name_) + " has " + std::to_string(entry.lump_size) +
           " bytes; a flat has " + std::to_string(kFlatSize) + " (64 x 64)");
  }
  Flat pixels;
  ReadAt(entry.data_offset, pixels);
  return pixels;
}

}  // namespace radeziz::preview
