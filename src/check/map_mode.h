// radeziz-check --map FILE [--palette PALETTE]: a colour map explained against its palette, in
// place of a script's check.
#pragma once

#include <ostream>
#include <string>

#include "platform/platform.h"

namespace radeziz::check {

// Explains the colour map of `map_name` (a WAD archive's first COLORMAP or the bare lump; - reads
// standard input) against `palette_name` (a WAD with PLAYPAL or a raw palette, looked for in the
// folders of `environment`), or against the map's own PLAYPAL when `palette_name` is empty. Writes
// the text report, or the JSON document when `json`, to `out` and returns the exit status: 0
// nothing flagged, 1 warnings. Refuses (ProgramFailure) a map without a palette or a file that
// cannot be read as one.
int ExplainMap(const std::string& map_name, const std::string& palette_name, bool json,
               FileSystem& file_system, Environment& environment, std::ostream& out);

}  // namespace radeziz::check
