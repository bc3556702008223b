// How the preview gives up: a ProgramFailure (base/program_failure.h) carries the whole
// one-line message for the user, and RunPreview alone catches it, prints it and ends with
// status 2.
#pragma once

#include <string>
#include <string_view>

#include "base/program_failure.h"
#include "wad/wad_failure.h"

namespace radeziz::preview {

// A file or lump name as messages show it: in single quotes, as wad/ shows it.
using radeziz::Quoted;

}  // namespace radeziz::preview
