// How much of a script line takes part in its number, following the grammar that LineToNumber
// reads: the checker uses it to point at text that the conversion ignores. The value itself
// always comes from LineToNumber.
#pragma once

#include <cstddef>
#include <string_view>

namespace radeziz::check {

struct NumberExtent {
  bool has_digits = false;  // the number has digits of its own (an exponent's do not count)
  // The first character that takes no part, blanks aside; npos when nothing is ignored.
  std::size_t ignored = std::string_view::npos;
  // The ignored text follows the number directly, with no blank or tab between.
  bool glued = false;
};

NumberExtent ScanNumberExtent(std::string_view text);

}  // namespace radeziz::check
