// radeziz-check --map FILE [--lump NAME] [--palette PALETTE]: a colour map or a translucency
// table explained against its palette, in place of a script's check.
#pragma once

#include <ostream>
#include <string>

#include "platform/platform.h"

namespace radeziz::check {

// Explains the colour map of `map_name` (a WAD archive's first COLORMAP or the bare lump; - reads
// standard input) against `palette_name` (a WAD with PLAYPAL or a raw palette, looked for in the
// folders of `environment`), or against the map's own PLAYPAL when `palette_name` is empty; or,
// where the file holds a translucency table instead (a bare 65,536-byte lump, or an archive's
// TRANMAP where it holds no COLORMAP) or `lump` names one (in capitals), that table. Writes the
// text report, or the JSON document when `json`, to `out` and returns the exit status: 0
// nothing flagged, 1 warnings. Refuses (ProgramFailure) a file without a palette or one that
// cannot be read as a map or a table.
int ExplainMap(const std::string& map_name, const std::string& palette_name,
               const std::string& lump, bool json, FileSystem& file_system,
               Environment& environment, std::ostream& out);

}  // namespace radeziz::check
