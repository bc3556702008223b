// The one repair radeziz-check makes: every line end as carriage return and line feed, and no
// UTF-8 byte-order mark. Nothing else of the script changes, and nothing after an end-of-file
// mark (Ctrl+Z), which radeziz never reads.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace radeziz::check {

struct FixSummary {
  bool changed = false;  // the file was written
  long line_ends = 0;    // line ends made CR LF: LF CR, or a line feed or carriage return alone
  bool byte_order_mark = false;  // a byte-order mark was removed
  // Why a repair was not written: it would change what a script that runs to completion
  // makes. Empty when it was written or there was nothing to repair.
  std::string kept_because;
};

// The script with each CR LF, LF CR, lone LF and lone CR as one CR LF and the byte-order mark
// removed, up to the first end-of-file mark; from there on the bytes as they are.
std::vector<std::uint8_t> FixScript(std::span<const std::uint8_t> bytes, FixSummary& summary);

}  // namespace radeziz::check
