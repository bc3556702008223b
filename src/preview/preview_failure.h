// How the preview gives up: a ProgramFailure (base/program_failure.h) carries the whole
// one-line message for the user, and RunPreview alone catches it, prints it and ends with
// status 2.
#pragma once

#include <string>
#include <string_view>

#include "base/program_failure.h"

namespace radeziz::preview {

// A file or lump name as messages show it: in single quotes.
inline std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

}  // namespace radeziz::preview
