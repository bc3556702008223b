// Where a byte of the script stands in the text file as an editor shows it, and bytes written
// so that control codes can be seen.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace radeziz::check {

struct TextPosition {
  int line = 1;    // counted from 1
  int column = 1;  // the byte in the line, counted from 1
};

// The lines of a text file as editors count them: a line ends with a line feed, a carriage
// return and line feed, or a carriage return alone.
class TextPositions {
 public:
  explicit TextPositions(std::span<const std::uint8_t> bytes);
  // The position of byte `offset`; an offset at the end of the bytes is where the next byte
  // would go.
  TextPosition At(std::uint64_t offset) const;

 private:
  std::vector<std::uint64_t> line_starts_;
};

// The bytes with \r, \n, \t, \\, \" and \xNN for every other byte outside 32 to 126.
std::string VisibleBytes(std::span<const std::uint8_t> bytes);
std::string VisibleText(std::string_view text);

}  // namespace radeziz::check
