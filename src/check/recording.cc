/*
 * Lets a job run over readers that log its opens and keep the script's bytes, or that serve the
 * script from memory. In the recording reader an open ties the handle to its entry in the list,
 * reads of the script's handle keep a byte count and the first error, and the close uses them: it
 * fetches what the job left unread, calls the look, then closes. The in-memory reader answers for
 * one path and one handle of its own and passes other calls on.
 */
#include "check/recording.h"

#include <algorithm>
#include <cstring>

#include "script/script_layout.h"

namespace radeziz::check {

OpenResult RecordingReader::OpenForReading(const std::string& path) {
  // A script on standard input is read from where it stands, as the job's sequential reads
  // read on: never opened again by name, which would start a regular file from its first byte.
  const bool standard_input = keeps_script_ && !script_opened_ && path == kStandardInputPath;
  OpenResult result = standard_input ? reader_->OpenStandardInput() : reader_->OpenForReading(path);
  // The size before the push is the index the new entry gets, so the handle leads back to its own
  // open.
  if (result.error == IoError::kNone) open_of_handle_[result.handle] = opens_.size();
  opens_.push_back({path, result.error, result.size});
  // A failed open leaves the script unclaimed, so when one spelling of the name misses and the
  // next opens, the second is taken.
  if (keeps_script_ && !script_opened_ && result.error == IoError::kNone) {
    script_opened_ = true;
    script_ = result.handle;
    script_is_plain_file_ = result.size >= 0;
  }
  return result;
}

TransferResult RecordingReader::Read(FileHandle handle, std::span<std::uint8_t> buffer) {
  TransferResult read = reader_->Read(handle, buffer);
  if (handle == script_ && script_ != kNoHandle) {
    if (read.error != IoError::kNone && script_read_error_ == IoError::kNone) {
      script_read_error_ = read.error;
    }
    if (read.error == IoError::kNone && read.count == 0) script_ended_ = true;
    script_read_ += read.count;
  }
  return read;
}

IoError RecordingReader::Close(FileHandle handle) {
  if (handle == script_ && script_ != kNoHandle) {
    // Reads through `script_`, so it comes before the clearing and the close. Clearing keeps a
    // later file with the same handle number from being counted as script.
    ReadScriptRest();
    script_ = kNoHandle;
  }
  const auto open = open_of_handle_.find(handle);
  if (open != open_of_handle_.end()) {
    if (look_) look_(open->second, *reader_, handle);
    open_of_handle_.erase(open);
  }
  return reader_->Close(handle);
}

void RecordingReader::ReadScriptRest() {
  // After a failed read the file's position is not known; a pipe's rest is not the checker's
  // to take.
  if (!script_is_plain_file_ || script_ended_ || script_read_error_ != IoError::kNone) return;
  std::vector<std::uint8_t> block(64 * 1024);
  for (;;) {
    // Tested before each read, so a script of exactly the limit passes: with a limit of 100 and 40
    // bytes read by the job, 60 more make 100, the next read returns none and the loop ends. A
    // longer one may overshoot by up to a block.
    if (script_read_ + script_rest_.size() > max_script_bytes_) {
      script_too_large_ = true;
      return;
    }
    TransferResult read = reader_->Read(script_, block);
    if (read.error != IoError::kNone) {
      script_read_error_ = read.error;
      script_rest_failed_ = true;
      return;
    }
    if (read.count == 0) return;
    script_rest_.insert(script_rest_.end(), block.begin(),
                        block.begin() + static_cast<std::ptrdiff_t>(read.count));
  }
}

OpenResult ScriptInMemoryReader::OpenForReading(const std::string& path) {
  if (path != path_) return reader_->OpenForReading(path);
  next_ = 0;
  return {kInMemory, IoError::kNone, static_cast<std::int64_t>(bytes_.size()), {}};
}

std::size_t ScriptInMemoryReader::CopyOut(std::span<std::uint8_t> buffer, std::size_t from) const {
  // Also keeps the subtraction below from wrapping when `from` lies past the end.
  if (from >= bytes_.size()) return 0;
  const std::size_t count = std::min(buffer.size(), bytes_.size() - from);
  std::memcpy(buffer.data(), bytes_.data() + from, count);
  return count;
}

TransferResult ScriptInMemoryReader::Read(FileHandle handle, std::span<std::uint8_t> buffer) {
  if (handle != kInMemory) return reader_->Read(handle, buffer);
  const std::size_t count = CopyOut(buffer, next_);
  next_ += count;
  return {count, IoError::kNone};
}

TransferResult ScriptInMemoryReader::ReadAt(FileHandle handle, std::span<std::uint8_t> buffer,
                                            std::int64_t offset) {
  if (handle != kInMemory) return reader_->ReadAt(handle, buffer, offset);
  return {offset < 0 ? 0 : CopyOut(buffer, static_cast<std::size_t>(offset)), IoError::kNone};
}

IoError ScriptInMemoryReader::Close(FileHandle handle) {
  return handle == kInMemory ? IoError::kNone : reader_->Close(handle);
}

std::size_t RecordingByteSource::ReadBlock(std::span<std::uint8_t> buffer) {
  std::size_t count = source_->ReadBlock(buffer);
  // Thrown before the block is kept, so `bytes_` never grows past the limit.
  if (bytes_.size() + count > limit_) throw ScriptTooLarge{limit_};
  bytes_.insert(bytes_.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
  return count;
}

std::size_t MemoryByteSource::ReadBlock(std::span<std::uint8_t> buffer) {
  std::size_t count = std::min(buffer.size(), bytes_.size() - next_);
  if (count > 0) std::memcpy(buffer.data(), bytes_.data() + next_, count);
  next_ += count;
  return count;
}

void LineLog::LineCollected(std::uint64_t begin, std::uint64_t end, std::string_view text) {
  bool comment = IsCommentLine(text);
  if (!comment) ++script_lines_;
  lines_.push_back({begin, end, std::string(text), comment});
}

}  // namespace radeziz::check
