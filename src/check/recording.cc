#include "check/recording.h"

#include <algorithm>
#include <cstring>

#include "script/script_layout.h"

namespace radeziz::check {

OpenResult RecordingReader::OpenForReading(const std::string& path) {
  OpenResult result = reader_->OpenForReading(path);
  if (result.error == IoError::kNone) open_of_handle_[result.handle] = opens_.size();
  opens_.push_back({path, result.error, result.size});
  return result;
}

IoError RecordingReader::Close(FileHandle handle) {
  const auto open = open_of_handle_.find(handle);
  if (open != open_of_handle_.end()) {
    if (look_) look_(open->second, *reader_, handle);
    open_of_handle_.erase(open);
  }
  return reader_->Close(handle);
}

std::size_t RecordingByteSource::ReadBlock(std::span<std::uint8_t> buffer) {
  std::size_t count = source_->ReadBlock(buffer);
  if (count == 0) ended_ = true;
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
