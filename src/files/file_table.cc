#include "files/file_table.h"

#include <algorithm>

#include "files/file_name.h"
#include "files/platform_errors.h"

namespace radeziz {

namespace {

bool IsValidNumber(int number) {
  return number >= kLowestFileNumber && number <= kHighestFileNumber;
}

}  // namespace

FileTable::FileTable(FileReader& files) : files_(&files) {}

FileTable::~FileTable() { CloseAllFilesQuietly(); }

bool FileTable::IsOpen(int number) const {
  return IsValidNumber(number) && open_[number].has_value();
}

std::string FileTable::PrepareOpen(std::string_view name, int number, Location where) const {
  if (!IsValidNumber(number)) Fail(FailureNumber::kBadFileNameOrNumber, where);
  std::string path = ResolveFileName(name, files_->CurrentDirectory(), where);
  if (IsOpen(number)) Fail(FailureNumber::kFileAlreadyOpen, where);
  return path;
}

void FileTable::OpenTextFile(std::string_view name, int number, Location where) {
  std::string path = PrepareOpen(name, number, where);
  OpenResult opened = OpenMatchingLetterCase(*files_, path);
  FailOnError(opened.error, where);
  open_[number] = OpenFile{FileMode::kTextInput, opened.handle};
}

bool FileTable::OpenReadOnlyFile(std::string_view name, int number, Location where) {
  std::string path = PrepareOpen(name, number, where);
  OpenResult opened = OpenMatchingLetterCase(*files_, path);
  if (opened.error == IoError::kNoEntry) return false;
  FailOnError(opened.error, where);
  open_[number] = OpenFile{FileMode::kByte, opened.handle, 0, opened.size, opened.identity};
  return true;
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
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(read.count), record.end(), 0);
  return read.count;
}

std::size_t FileTable::ReadTextBlock(int number, std::span<std::uint8_t> buffer, Location where) {
  OpenFile& file = Lookup(number, where);
  if (file.mode != FileMode::kTextInput) Fail(FailureNumber::kBadFileMode, where);
  TransferResult read = files_->Read(file.handle, buffer);
  FailOnError(read.error, where);
  file.position += static_cast<std::int64_t>(read.count);
  return read.count;
}

void FileTable::CloseFile(int number, Location where) {
  if (!IsOpen(number)) return;
  FileHandle handle = open_[number]->handle;
  open_[number].reset();
  FailOnError(files_->Close(handle), where);
}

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

void FileTable::CloseAllFilesQuietly() {
  for (auto& entry : open_) {
    if (!entry) continue;
    files_->Close(entry->handle);
    entry.reset();
  }
}

}  // namespace radeziz
