// How well a colour map's light tables follow a rule: each cell's distance from its exact
// target, and the rises of lightness down the columns.
#pragma once

#include "colour/map_rule.h"
#include "colour/match_space.h"
#include "wad/colormap.h"

namespace radeziz::colour {

struct MapQuality {
  int cells = 0;     // light cells measured: 32 per colour that is not kept
  double total = 0;  // the sum of their distances in the rule's metric
  double mean = 0;   // total / cells
  double worst = 0;  // the largest
  int rises = 0;     // cells whose colour is lighter (CIELAB L*) than the table above's
};

// Measures tables 0 to 31 of `map` against the targets of `rule` for
// `palette`, in the rule's metric (squared for rgb). Columns of kept colours are left out.
MapQuality MeasureLightTables(PaletteView palette, const Colormap& map, const MapRule& rule);

}  // namespace radeziz::colour
