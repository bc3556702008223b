// A whole colour map made from a palette by a MapRule.
#pragma once

#include "colour/map_rule.h"
#include "colour/match_space.h"
#include "wad/colormap.h"

namespace radeziz::colour {

// The 34 tables of the map that `rule` makes from `palette` (see map_rule.h). Cells whose
// targets are the same are matched once (columns of identical colours, table 32's colours of
// one luma, table 33), and the columns are shared out among up to `threads` threads (0: as
// many as the machine has cores).
Colormap GenerateColormap(PaletteView palette, const MapRule& rule, unsigned threads = 0);

}  // namespace radeziz::colour
