// A source of bytes read front to back, such as the control script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace radeziz {

// ReadBlock fills the front of `buffer` and returns how many bytes it placed there; 0 means
// the end of the data. Read errors are raised as failures.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t ReadBlock(std::span<std::uint8_t> buffer) = 0;
};

}  // namespace radeziz
