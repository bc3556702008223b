/*
 * Keeps a program's files under small numbers: each slot of open_ is empty or holds one open
 * file's mode, handle and position. The open methods share PrepareOpen for their checks and fill a
 * slot only once the file system has given a handle. Byte reads and writes go through
 * PrepareTransfer, which settles the position before they move it on; text reads run in sequence.
 * File system errors become failure numbers through FailureFor, and Fail leaves by throwing.
 * Closing empties the slot, so its number can be used again.
 */
#include "wad/file_table.h"

#include <algorithm>

#include "wad/file_name.h"

namespace radeziz {

// A lock conflict or a read-only file system gives kPermissionDenied, while a plain access refusal
// falls to the general kPathFileAccessError at the end. OpenByteFile relies on this split when it
// picks its own number.
FailureNumber FailureFor(IoError error) {
  switch (error) {
    case IoError::kNoEntry:
      return FailureNumber::kFileNotFound;
    case IoError::kNoDirectory:
      return FailureNumber::kPathNotFound;
    case IoError::kTooManyFiles:
      return FailureNumber::kTooManyFiles;
    case IoError::kLockConflict:
    case IoError::kReadOnlyFileSystem:
      return FailureNumber::kPermissionDenied;
    case IoError::kNoSpace:
      return FailureNumber::kDiskFull;
    case IoError::kIo:
      return FailureNumber::kDeviceIoError;
    case IoError::kNoDevice:
      return FailureNumber::kDeviceUnavailable;
    case IoError::kNoMedium:
      return FailureNumber::kDiskNotReady;
    case IoError::kMediumType:
      return FailureNumber::kDiskMediaError;
    // Listed by name rather than under a default, so that a compiler can warn when a new IoError
    // has no case. kNone gets a failure number here too, so callers test for it first, as
    // FailOnError does.
    case IoError::kNone:
    case IoError::kAccessDenied:
    case IoError::kExists:
    case IoError::kIsDirectory:
    case IoError::kOther:
      break;
  }
  return FailureNumber::kPathFileAccessError;
}

void FailOnError(IoError error, CallSite where) {
  if (error != IoError::kNone) Fail(FailureFor(error), where);
}

namespace {

bool IsAccessRefusal(IoError error) {
  return error == IoError::kAccessDenied || error == IoError::kLockConflict ||
         error == IoError::kReadOnlyFileSystem;
}

// Has to hold before a number indexes open_.
bool IsValidNumber(int number) {
  return number >= kLowestFileNumber && number <= kHighestFileNumber;
}

}  // namespace

FileTable::FileTable(FileSystem& files) : files_(&files) {}

FileTable::~FileTable() { CloseAllFilesQuietly(); }

bool FileTable::IsOpen(int number) const {
  return IsValidNumber(number) && open_[number].has_value();
}

// The order of the checks decides which failure is reported: a number out of range comes first,
// then a name that does not resolve, then a number already in use. Nothing has been opened yet, so
// a failure here leaves no handle behind.
std::string FileTable::PrepareOpen(std::string_view name, int number, Location where) const {
  if (!IsValidNumber(number)) Fail(FailureNumber::kBadFileNameOrNumber, where);
  std::string path = ResolveFileName(name, files_->CurrentDirectory(), where);
  if (IsOpen(number)) Fail(FailureNumber::kFileAlreadyOpen, where);
  return path;
}

void FileTable::OpenTextFile(std::string_view name, int number, Location where) {
  std::string path = PrepareOpen(name, number, where);
  OpenResult opened = OpenMatchingLetterCase(*files_, path, FileAccess::kReadOnly);
  FailOnError(opened.error, where);
  open_[number] = OpenFile{FileMode::kTextInput, opened.handle, 0, false, false};
}

void FileTable::OpenByteFile(std::string_view name, int number, Location where) {
  std::string path = PrepareOpen(name, number, where);

  OpenResult opened = OpenMatchingLetterCase(*files_, path, FileAccess::kReadWrite);
  if (opened.error == IoError::kNoEntry) {
    // Create the missing file empty, then open it like any existing file.
    OpenResult created = files_->CreateNew(path);
    // The new file's handle is closed at once, because the open below asks for its own. kExists is
    // no failure here: something of that name is there by now, and the open below decides whether
    // it can be used.
    if (created.error == IoError::kNone) {
      files_->Close(created.handle);
    } else if (created.error == IoError::kNoSpace) {
      Fail(FailureNumber::kTooManyFiles, where);  // its directory takes no further entry
    } else if (created.error != IoError::kExists) {
      Fail(created.error == IoError::kTooManyFiles || created.error == IoError::kNoDirectory
               ? FailureFor(created.error)
               : FailureNumber::kPathFileAccessError,
           where);
    }
    opened = files_->Open(path, FileAccess::kReadWrite);
  }
  // Where reading and writing is refused, writing only and then reading only are tried.
  bool writable = true;
  bool conflict = false;
  // The loop stops at the first result that is no refusal, be it success or another error. A file
  // that may only be read is refused twice and then opened with writable false; one that may only
  // be written is opened at the first fallback and stays writable.
  for (FileAccess fallback : {FileAccess::kWriteOnly, FileAccess::kReadOnly}) {
    if (!IsAccessRefusal(opened.error)) break;
    conflict = conflict || opened.error != IoError::kAccessDenied;
    opened = files_->Open(path, fallback);
    writable = fallback != FileAccess::kReadOnly;
  }
  // Still refused after the last fallback. Three plain access refusals give kPathFileAccessError;
  // if even one of the three was a lock conflict or a read-only file system, the answer is
  // kPermissionDenied.
  if (IsAccessRefusal(opened.error)) {
    conflict = conflict || opened.error != IoError::kAccessDenied;
    Fail(conflict ? FailureNumber::kPermissionDenied : FailureNumber::kPathFileAccessError, where);
  }
  FailOnError(opened.error, where);
  open_[number] = OpenFile{FileMode::kByte, opened.handle, 0, false, writable};
}

// Returns false only where the file itself has no entry. Other errors fail, a missing directory
// among them, so a caller can take false to mean that the file is not there. The size at opening
// is kept in the slot.
bool FileTable::OpenReadOnlyFile(std::string_view name, int number, Location where) {
  std::string path = PrepareOpen(name, number, where);
  OpenResult opened = OpenMatchingLetterCase(*files_, path, FileAccess::kReadOnly);
  if (opened.error == IoError::kNoEntry) return false;
  FailOnError(opened.error, where);
  open_[number] = OpenFile{FileMode::kByte, opened.handle, 0, false, false, opened.size};
  return true;
}

// The reference points into the slot of open_, so it must not be used once that slot is reset.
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
  // Callers count from 1 and the slot from 0: position 1 is byte 0, position 513 is byte 512.
  // Without a position the transfer goes on where the last one ended.
  if (position) file.position = *position - 1;
  return file;
}

std::size_t FileTable::ReadRecord(int number, std::span<std::uint8_t> record,
                                  std::optional<std::int32_t> position, Location where) {
  OpenFile& file = PrepareTransfer(number, position, where);
  TransferResult read = files_->ReadAt(file.handle, record, file.position);
  FailOnError(read.error, where);
  file.position += static_cast<std::int64_t>(read.count);
  if (file.position > kHighestPosition) Fail(FailureNumber::kBadRecordNumber, where);
  // A short read is no failure. If 60 bytes come for a 100-byte record, bytes 60 to 99 are set to
  // 0 and at_end becomes true. A record that ends exactly at the file's end leaves at_end false
  // until the next read finds nothing.
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(read.count), record.end(), 0);
  file.at_end = read.count < record.size();
  return read.count;
}

void FileTable::WriteRecord(int number, std::span<const std::uint8_t> bytes,
                            std::optional<std::int32_t> position, Location where) {
  OpenFile& file = PrepareTransfer(number, position, where);
  // An empty write still has its number, mode and position checked, and a given position is kept
  // for the next transfer.
  if (bytes.empty()) return;

  file.at_end = false;
  TransferResult written = files_->WriteAt(file.handle, bytes, file.position);
  FailOnError(written.error, where);
  if (written.count < bytes.size()) {
    // What was stored stays in the file; the file itself is given up.
    files_->Close(file.handle);
    // `file` refers into this slot and is dead from here on. The slot is emptied before Fail
    // throws, so that no later call uses the closed handle.
    open_[number].reset();
    Fail(FailureNumber::kDiskFull, where);
  }
  file.position += static_cast<std::int64_t>(written.count);
  if (file.position > kHighestPosition) Fail(FailureNumber::kBadRecordNumber, where);
}

void FileTable::WriteRecord(int number, std::string_view text, std::optional<std::int32_t> position,
                            Location where) {
  WriteRecord(number,
              std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size()),
              position, where);
}

// Answers from the latest transfer without touching the file: true after a ReadRecord that came up
// short, false again after a write that is not empty.
bool FileTable::AtEndOfFile(int number, Location where) {
  OpenFile& file = Lookup(number, where);
  // A text input file answers through its reader, which looks one byte ahead.
  if (file.mode != FileMode::kByte) Fail(FailureNumber::kBadFileMode, where);
  return file.at_end;
}

std::size_t FileTable::ReadTextBlock(int number, std::span<std::uint8_t> buffer, Location where) {
  OpenFile& file = Lookup(number, where);
  if (file.mode != FileMode::kTextInput) Fail(FailureNumber::kBadFileMode, where);
  // Reads in sequence, not at a position; file.position only counts the bytes passed. Fewer bytes
  // than the buffer holds is no failure, and the caller goes by the count.
  TransferResult read = files_->Read(file.handle, buffer);
  FailOnError(read.error, where);
  file.position += static_cast<std::int64_t>(read.count);
  return read.count;
}

void FileTable::CloseFile(int number, Location where) {
  // Closing a number that is not open, or is out of range, does nothing.
  if (!IsOpen(number)) return;
  FileHandle handle = open_[number]->handle;
  // The handle is copied out first, since the reset destroys the entry. With the slot emptied
  // before the close can fail, the number is free even when the close reports an error.
  open_[number].reset();
  FailOnError(files_->Close(handle), where);
}

// Closes every file before it fails, so that one bad close does not leave the others open. Only
// the first error is reported.
void FileTable::CloseAllFiles(Location where) {
  IoError first_error = IoError::kNone;
  for (auto& entry : open_) {
    if (!entry) continue;
    IoError error = files_->Close(entry->handle);
    entry.reset();
    if (first_error == IoError::kNone) first_error = error;
  }
  FailOnError(first_error, where);
}

// Drops close errors, because the destructor calls it and an exception leaving a destructor would
// end the program.
void FileTable::CloseAllFilesQuietly() {
  for (auto& entry : open_) {
    if (!entry) continue;
    files_->Close(entry->handle);
    entry.reset();
  }
}

}  // namespace radeziz
