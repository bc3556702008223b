// The one repair radeziz-check makes: every line end as carriage return and line feed, and no
// UTF-8 byte-order mark. Nothing else of the script changes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace radeziz::check {

struct FixSummary {
  bool changed = false;          // the file was written
  long line_ends = 0;            // line ends that were a line feed or a carriage return alone
  bool byte_order_mark = false;  // a byte-order mark was removed
};

std::vector<std::uint8_t> FixScript(std::span<const std::uint8_t> bytes, FixSummary& summary);

}  // namespace radeziz::check
