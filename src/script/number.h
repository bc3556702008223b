// Conversion of a script line into a script number, a signed 16-bit integer.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/failure.h"

namespace radeziz {

// Fails with 6 "Overflow" when the rounded value does not fit, and with 13 "Type mismatch"
// when a type mark is not satisfied.
std::int16_t LineToNumber(std::string_view text, CallSite where = {});

}  // namespace radeziz
