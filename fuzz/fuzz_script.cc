// Feeds arbitrary bytes to the control script reader as a script and converts every line it
// gives into a script number, as the driver would.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "base/failure.h"
#include "script/number.h"
#include "script/script_reader.h"

namespace {

// Hands out the input in pieces of varying size, so block boundaries fall everywhere.
class FuzzSource : public radeziz::ByteSource {
 public:
  FuzzSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t ReadBlock(std::span<std::uint8_t> buffer) override {
    const std::size_t piece = size_ == 0 ? 0 : 1 + (data_[next_ % size_] * 131u) % 70000u;
    const std::size_t count = std::min({piece, buffer.size(), size_ - next_});
    if (count > 0) std::memcpy(buffer.data(), data_ + next_, count);
    next_ += count;
    return count;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSource source(data, size);
  radeziz::ScriptReader reader(source);
  // Every script line consumes at least one byte, so this ends.
  for (;;) {
    const bool ended = reader.AtEnd();
    std::string line;
    try {
      line = reader.ReadScriptLine();
    } catch (const radeziz::RunFailure& failure) {
      if (failure.number == radeziz::FailureNumber::kInputPastEndOfFile) break;
      if (failure.number != radeziz::FailureNumber::kIllegalFunctionCall) __builtin_trap();
      continue;
    }
    // A line was read, so the script had not ended.
    if (ended) __builtin_trap();
    try {
      radeziz::LineToNumber(line);
    } catch (const radeziz::RunFailure& failure) {
      if (failure.number != radeziz::FailureNumber::kOverflow &&
          failure.number != radeziz::FailureNumber::kTypeMismatch) {
        __builtin_trap();
      }
    }
  }
  if (!reader.AtEnd()) __builtin_trap();
  return 0;
}
