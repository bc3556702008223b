#include "check/script_fix.h"

namespace radeziz::check {

std::vector<std::uint8_t> FixScript(std::span<const std::uint8_t> bytes, FixSummary& summary) {
  std::vector<std::uint8_t> fixed;
  fixed.reserve(bytes.size() + bytes.size() / 16);
  std::size_t i = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    summary.byte_order_mark = true;
    i = 3;
  }
  for (; i < bytes.size(); ++i) {
    const std::uint8_t byte = bytes[i];
    if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      fixed.insert(fixed.end(), {'\r', '\n'});
      ++i;
    } else if (byte == '\r' || byte == '\n') {
      fixed.insert(fixed.end(), {'\r', '\n'});
      ++summary.line_ends;
    } else {
      fixed.push_back(byte);
    }
  }
  summary.changed = summary.byte_order_mark || summary.line_ends > 0;
  return fixed;
}

}  // namespace radeziz::check
