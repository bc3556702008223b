// A ByteSource over bytes in memory, handed out in pieces of a chosen size as a pipe would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "base/byte_source.h"

namespace radeziz::testing {

class MemorySource : public ByteSource {
 public:
  // The size of the piece that starts at byte `offset`.
  using PieceSize = std::function<std::size_t(std::size_t offset)>;
  // A piece as large as the reader's buffer allows.
  static constexpr std::size_t kWhole = static_cast<std::size_t>(-1);

  explicit MemorySource(std::string bytes, std::size_t piece = kWhole);
  MemorySource(std::string bytes, PieceSize piece);

  // Hands out at most one piece.
  std::size_t ReadBlock(std::span<std::uint8_t> buffer) override;

  // The number of ReadBlock calls so far.
  int calls() const { return calls_; }
  // Appends bytes, as a terminal might deliver more after having reported the end.
  void Append(const std::string& more) { bytes_ += more; }

 private:
  std::string bytes_;
  PieceSize piece_;
  std::size_t next_ = 0;
  int calls_ = 0;
};

}  // namespace radeziz::testing
