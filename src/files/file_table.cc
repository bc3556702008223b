/*
 * Keeps the open files in an array indexed by file number, where an empty entry means a free
 * number. An open checks its arguments, asks the reader for a handle and fills the entry only once
 * that has succeeded, so a failed open leaves the array as it was. Reads find their entry by
 * number, check its mode and advance its offset; a close empties the entry. Platform errors become
 * failures in one helper, which returns at once for kNone and so can follow a platform call
 * directly.
 */
#include "files/file_table.h"

#include <algorithm>
#include <utility>

#include "files/file_name.h"
#include "files/platform_errors.h"

namespace radeziz {

namespace {

// Zero is refused although the array has an entry for it; numbers can so index the array without
// an offset.
bool IsValidNumber(int number) {
  return number >= kLowestFileNumber && number <= kHighestFileNumber;
}

// Fails with the failure number of a platform error, saying which file and what was done.
void FailOnFileError(IoError error, int number, std::string_view name, const std::string& path,
                     const char* action, const CallSite& where) {
  if (error == IoError::kNone) return;
  FailureDetail detail;
  detail.file_number = number;
  detail.file_name = std::string(name);
  detail.path = path;
  detail.action = action;
  detail.system_text = SystemErrorText(error);
  Fail(FailureFor(error), std::move(detail), where);
}

}  // namespace

FileTable::FileTable(FileReader& reader) : reader_(&reader) {}

// Needs the quiet close: a failure thrown out of a destructor would end the program.
FileTable::~FileTable() { CloseAllFilesQuietly(); }

// The range check comes first and guards the index: 256 or -1 gives false instead of reaching
// outside the array.
bool FileTable::IsOpen(int number) const {
  return IsValidNumber(number) && open_[number].has_value();
}

// The result refers to latest_path_, which the next open overwrites, so an entry stores its own
// copy.
const std::string& FileTable::PrepareOpen(std::string_view name, int number, Location where) {
  // Cleared before the checks, so that an open refused early does not leave the name of the
  // previous one.
  latest_path_.clear();
  if (!IsValidNumber(number)) Fail(FailureNumber::kBadFileNameOrNumber, where);
  std::string current_directory = reader_->CurrentDirectory();
  if (current_directory.empty()) {
    // Resolving against anything else, such as "/", would open another file.
    FailureDetail detail = FailureDetail::Explaining(
        "the current directory cannot be found (it was removed, lies outside the root, or "
        "below a directory you may not read)");
    detail.file_number = number;
    detail.file_name = std::string(name);
    Fail(FailureNumber::kPathNotFound, std::move(detail), where);
  }
  try {
    latest_path_ = ResolveFileName(name, current_directory, where);
  } catch (RunFailure& failure) {
    // The name rules know why; which file it was is known here.
    failure.detail.file_number = number;
    failure.detail.file_name = std::string(name);
    throw;
  }
  // Comes after the name, so a bad name is reported even when the number is taken.
  if (IsOpen(number)) Fail(FailureNumber::kFileAlreadyOpen, where);
  return latest_path_;
}

void FileTable::OpenTextFile(std::string_view name, int number, Location where) {
  const std::string& path = PrepareOpen(name, number, where);
  OpenResult opened = OpenMatchingLetterCase(*reader_, path);
  FailOnFileError(opened.error, number, name, path, "open", where);
  open_[number] = OpenFile{FileMode::kTextInput, opened.handle,     0,   -1,
                           opened.identity,      std::string(name), path};
}

bool FileTable::OpenReadOnlyFile(std::string_view name, int number, Location where) {
  const std::string& path = PrepareOpen(name, number, where);
  OpenResult opened = OpenMatchingLetterCase(*reader_, path);
  // Tested before the error helper, which would turn kNoEntry into a failure.
  if (opened.error == IoError::kNoEntry) return false;
  FailOnFileError(opened.error, number, name, path, "open", where);
  open_[number] = OpenFile{FileMode::kByte, opened.handle,     0,   opened.size,
                           opened.identity, std::string(name), path};
  return true;
}

namespace {

// The words for a file that an open of a regular file refused for its kind; empty for others.
std::string KindRefusal(IoError error, std::string_view name) {
  const std::string quoted = "'" + std::string(name) + "'";
  switch (error) {
    case IoError::kIsFifo:
      return quoted + " is a FIFO, not a file";
    case IoError::kIsDevice:
      return quoted + " is a device, not a file";
    case IoError::kIsDirectory:
      return quoted + " is a folder, not a file";
    default:
      return "";
  }
}

}  // namespace

bool FileTable::OpenRegularFile(std::string_view name, int number, Location where) {
  std::string path = PrepareOpen(name, number, where);
  OpenResult opened = OpenMatchingLetterCase(*reader_, path, /*regular_only=*/true);
  if (opened.error == IoError::kNoEntry) return false;
  try {
    FailOnFileError(opened.error, number, name, path, "open", where);
  } catch (RunFailure& failure) {
    // The helper leaves the explanation empty, and it stays empty for errors that do not concern
    // the file's kind.
    failure.detail.explanation = KindRefusal(opened.error, name);
    throw;
  }
  open_[number] = OpenFile{FileMode::kByte, opened.handle,     0,   opened.size,
                           opened.identity, std::string(name), path};
  return true;
}

void FileTable::OpenStandardInput(int number, Location where) {
  latest_path_.clear();
  if (!IsValidNumber(number)) Fail(FailureNumber::kBadFileNameOrNumber, where);
  if (IsOpen(number)) Fail(FailureNumber::kFileAlreadyOpen, where);
  const std::string name = kStandardInputPath;
  OpenResult opened = reader_->OpenStandardInput();
  try {
    FailOnFileError(opened.error, number, name, name, "open", where);
  } catch (RunFailure& failure) {
    failure.detail.explanation = KindRefusal(opened.error, "-");
    throw;
  }
  // A size of 0 or more, so also an empty file, selects byte mode; a negative one selects text
  // input mode.
  OpenFile file{opened.size >= 0 ? FileMode::kByte : FileMode::kTextInput,
                opened.handle,
                0,
                opened.size,
                opened.identity,
                name,
                name};
  // Added only when a record is read from the platform; position and size are compared without it.
  file.start = opened.start;
  open_[number] = std::move(file);
}

OpenFile& FileTable::Lookup(int number, Location where) {
  if (!IsOpen(number)) Fail(FailureNumber::kBadFileNameOrNumber, where);
  return *open_[number];
}

OpenFile& FileTable::PrepareTransfer(int number, std::optional<std::int32_t> position,
                                     Location where) {
  // A bad position is refused before the number is looked at.
  if (position && *position < 1) Fail(FailureNumber::kBadRecordNumber, where);
  OpenFile& file = Lookup(number, where);
  if (file.mode != FileMode::kByte) Fail(FailureNumber::kBadFileMode, where);
  // Position 1 is offset 0. The move stays even when the read after it fails.
  if (position) file.position = *position - 1;
  return file;
}

// With 10 bytes in the file, a record of 8 at position 5 starts at offset 4, gets 6 bytes and two
// zeros, returns 6 and leaves the offset at 10.
std::size_t FileTable::ReadRecord(int number, std::span<std::uint8_t> record,
                                  std::optional<std::int32_t> position, Location where) {
  OpenFile& file = PrepareTransfer(number, position, where);
  // A transfer may stop short of the end of the file (a network file system, a signal): read
  // on until the record is full or the file ends. The size the file had when it was opened
  // tells its end without a further call that would find nothing.
  std::size_t done = 0;
  while (done < record.size()) {
    TransferResult read =
        reader_->ReadAt(file.handle, record.subspan(done),
                        file.start + file.position + static_cast<std::int64_t>(done));
    FailOnFileError(read.error, number, file.name, file.path, "read", where);
    if (read.count == 0) break;
    done += read.count;
    // Skipped when the size is not known (-1); the loop then ends on a read of 0 bytes.
    if (file.size >= 0 && file.position + static_cast<std::int64_t>(done) >= file.size) break;
  }
  file.position += static_cast<std::int64_t>(done);
  // Tested after the transfer: one byte at position 2147483647 ends at that offset and passes,
  // while two bytes end one past it and fail, with the offset already advanced.
  if (file.position > kHighestPosition) Fail(FailureNumber::kBadRecordNumber, where);
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(done), record.end(), 0);
  return done;
}

std::size_t FileTable::ReadTextBlock(int number, std::span<std::uint8_t> buffer, Location where) {
  OpenFile& file = Lookup(number, where);
  if (file.mode != FileMode::kTextInput) Fail(FailureNumber::kBadFileMode, where);
  // One call without a loop: a block may come back part full, and only a count of 0 means the end.
  TransferResult read = reader_->Read(file.handle, buffer);
  FailOnFileError(read.error, number, file.name, file.path, "read", where);
  file.position += static_cast<std::int64_t>(read.count);
  return read.count;
}

void FileTable::CloseFile(int number, Location where) {
  if (!IsOpen(number)) return;
  // The entry is moved out and emptied before the close, so the number is free even when closing
  // fails, and the name is still there for the message.
  OpenFile file = std::move(*open_[number]);
  open_[number].reset();
  FailOnFileError(reader_->Close(file.handle), number, file.name, file.path, "close", where);
}

void FileTable::CloseAllFiles(Location where) {
  IoError first_error = IoError::kNone;
  int first_number = 0;
  OpenFile first_file{};
  for (int number = kLowestFileNumber; number <= kHighestFileNumber; ++number) {
    auto& entry = open_[number];
    if (!entry) continue;
    IoError error = reader_->Close(entry->handle);
    // Only the first error is kept, with its file, and it is raised after the loop, so that one
    // failing close does not leave the later files open.
    if (first_error == IoError::kNone && error != IoError::kNone) {
      first_error = error;
      first_number = number;
      first_file = std::move(*entry);
    }
    entry.reset();
  }
  FailOnFileError(first_error, first_number, first_file.name, first_file.path, "close", where);
}

void FileTable::CloseAllFilesQuietly() {
  for (auto& entry : open_) {
    if (!entry) continue;
    reader_->Close(entry->handle);
    entry.reset();
  }
}

}  // namespace radeziz
