// The same facts as one JSON document, for editors and CI; docs/check-codes.md gives its
// shape. Strings carry one code point per byte of the script (128 to 255 as U+0080 to U+00FF).
#pragma once

#include <string>

#include "check/check.h"

namespace radeziz::check {

inline constexpr std::string_view kJsonFormat = "radeziz-check/1";

std::string JsonReport(const CheckReport& report);

// A JSON string literal of the bytes of `text`.
std::string JsonString(std::string_view text);

}  // namespace radeziz::check
