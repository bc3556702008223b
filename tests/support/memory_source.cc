/*
 * Serves a string in order, moving one read position forward by what each call hands out.
 */
#include "support/memory_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace radeziz::testing {

MemorySource::MemorySource(std::string bytes, std::size_t piece)
    : MemorySource(std::move(bytes), [piece](std::size_t) { return piece; }) {}

MemorySource::MemorySource(std::string bytes, PieceSize piece)
    : bytes_(std::move(bytes)), piece_(std::move(piece)) {}

std::size_t MemorySource::ReadBlock(std::span<std::uint8_t> buffer) {
  ++calls_;
  // The end is not remembered: bytes appended later are served by the next call.
  if (next_ >= bytes_.size()) return 0;
  // Pieces of 4 over 6 bytes give 4, 2, then 0.
  const std::size_t count = std::min({piece_(next_), buffer.size(), bytes_.size() - next_});
  std::memcpy(buffer.data(), bytes_.data() + next_, count);
  next_ += count;
  return count;
}

}  // namespace radeziz::testing
