// radeziz-check --map FILE [--lump NAME] [--palette PALETTE]: a colour map or a translucency
// table explained against its palette, in place of a script's check.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "platform/platform.h"

namespace radeziz::check {

struct MapRequest {
  std::string map;                  // the file; - reads standard input
  std::optional<std::string> lump;  // the lump of it to explain
  std::string palette;              // empty: the map's own PLAYPAL
  bool json = false;
};

// Explains the colour maps of `request.map` (ReadMapFile: the lump named, a WAD archive's first
// COLORMAP or the bare lump, or without COLORMAP each map between C_START and C_END, a section
// each), or the translucency table it holds (ReadTableFile: a bare 65,536-byte lump, an
// archive's TRANMAP where it holds no COLORMAP, or a named lump of a table's size) against
// `request.palette` (a WAD with PLAYPAL or a raw palette), or against the map's own PLAYPAL when
// none is named; a file name without a folder is looked for in the folders of `environment` as
// well. Writes the text report, or the JSON document when `json`, to `out` and returns the exit
// status: 0 nothing flagged, 1 warnings. Refuses (ProgramFailure) a map without a palette or a file
// that cannot be read as one.
int ExplainMap(const MapRequest& request, FileSystem& file_system, Environment& environment,
               std::ostream& out);

}  // namespace radeziz::check
