// Conversion of a script line into a script number, a signed 16-bit integer.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/failure.h"

namespace radeziz {

// Fails with kOverflow when the rounded value does not fit, and with kTypeMismatch
// when a type mark is not satisfied.
std::int16_t LineToNumber(std::string_view text, CallSite where = {});

}  // namespace radeziz
