/*
 * Records where each line starts in one pass over the bytes, then finds the line of an offset by
 * binary search; separately, writes bytes with their control codes escaped.
 */
#include "check/text_positions.h"

#include <algorithm>
#include <cstdio>

namespace radeziz::check {

TextPositions::TextPositions(std::span<const std::uint8_t> bytes) {
  line_starts_.push_back(0);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      line_starts_.push_back(i + 1);
    } else if (bytes[i] == '\r') {
      // Steps over the line feed of a CR LF pair, which would otherwise count as a second line
      // end.
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      line_starts_.push_back(i + 1);
    }
  }
}

TextPosition TextPositions::At(std::uint64_t offset) const {
  auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  auto line = static_cast<std::size_t>(after - line_starts_.begin());  // at least 1
  return {static_cast<int>(line), static_cast<int>(offset - line_starts_[line - 1]) + 1};
}

std::string VisibleBytes(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::uint8_t byte : bytes) {
    switch (byte) {
      case '\r':
        text += "\\r";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\\':
        text += "\\\\";
        break;
      case '"':
        text += "\\\"";
        break;
      default:
        if (byte >= 32 && byte < 127) {
          text += static_cast<char>(byte);
        } else {
          // Backslash, x, two digits and the closing null.
          char escape[5];
          std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
          text += escape;
        }
    }
  }
  return text;
}

std::string VisibleText(std::string_view text) {
  return VisibleBytes(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace radeziz::check
