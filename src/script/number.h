// Conversion of a script line into a script number, a signed 16-bit integer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/failure.h"

namespace radeziz {

// A script number's range.
inline constexpr std::int16_t kLowestNumber = -32768;
inline constexpr std::int16_t kHighestNumber = 32767;

// Fails with kOverflow when the rounded value does not fit, and with kTypeMismatch
// when a type mark is not satisfied.
std::int16_t LineToNumber(std::string_view text, CallSite where = {});

// How much of a script line takes part in its number, read by the same scan as LineToNumber:
// radeziz-check points with it at text that the conversion ignores.
struct NumberExtent {
  bool has_digits = false;  // the number has digits of its own (an exponent's do not count)
  // The first character that takes no part, blanks aside; npos when nothing is ignored.
  std::size_t ignored = std::string_view::npos;
  // The ignored text follows the number directly, with no blank or tab between.
  bool glued = false;
};

NumberExtent ScanNumberExtent(std::string_view text);

}  // namespace radeziz
