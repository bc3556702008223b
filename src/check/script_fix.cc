/*
 * Copies a script with every line end before the end-of-file mark written as CR LF and a leading
 * byte-order mark dropped, counting the changes in the summary.
 */
#include "check/script_fix.h"

#include "script/script_reader.h"

namespace radeziz::check {

std::vector<std::uint8_t> FixScript(std::span<const std::uint8_t> bytes, FixSummary& summary) {
  std::vector<std::uint8_t> fixed;
  fixed.reserve(bytes.size() + bytes.size() / 16);
  std::size_t i = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    summary.byte_order_mark = true;
    i = 3;
  }
  for (; i < bytes.size() && bytes[i] != kEndOfFileMark; ++i) {
    const std::uint8_t byte = bytes[i];
    if (byte != '\r' && byte != '\n') {
      fixed.push_back(byte);
      continue;
    }
    fixed.insert(fixed.end(), {'\r', '\n'});
    // A pair of the two, in either order, is one line end, as editors take it.
    const bool pair = i + 1 < bytes.size() && (bytes[i + 1] == '\r' || bytes[i + 1] == '\n') &&
                      bytes[i + 1] != byte;
    // CR LF is already right and not counted; LF CR counts as one change.
    if (!(byte == '\r' && pair)) ++summary.line_ends;
    if (pair) ++i;
  }
  // The end-of-file mark and the bytes after it are kept unchanged.
  fixed.insert(fixed.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i), bytes.end());
  summary.changed = summary.byte_order_mark || summary.line_ends > 0;
  return fixed;
}

}  // namespace radeziz::check
