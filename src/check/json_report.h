// The same facts as one JSON document, for editors and CI; docs/check-codes.md gives its
// shape. Strings carry one code point per byte of the script (128 to 255 as U+0080 to U+00FF;
// check/json_writer.h).
#pragma once

#include <string>
#include <string_view>

#include "check/check.h"

namespace radeziz::check {

inline constexpr std::string_view kJsonFormat = "radeziz-check/1";

std::string JsonReport(const CheckReport& report);

}  // namespace radeziz::check
