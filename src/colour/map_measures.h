// The parts of a map's explanation (colormap_explanation.h) that measure it once its tables are
// classified: the light tables' distances from their exact targets, what a true-colour renderer
// shows instead, and the kind of the map as a whole with its runs of tables.
#pragma once

#include "colour/colormap_explanation.h"
#include "colour/map_rule.h"
#include "colour/match_space.h"
#include "wad/colormap.h"
#include "wad/palette.h"

namespace radeziz::colour {

// Distances from the exact targets of `light_rule`, and lightness that rises down a column.
void MeasureLight(const Palette& palette, const Colormap& map, const MatchSpace& space,
                  const MapRule& light_rule, ColormapExplanation& explanation);

// What a renderer that fades table 0 to black (`plain`), or rebuilds table 32, shows instead.
void FindTrueColourLosses(const Colormap& map, const Colormap& plain,
                          ColormapExplanation& explanation);

// The map's kind, from its light tables, and its runs of tables alike, each marked where it
// departs from what that kind makes of its tables.
void ReadAsAWhole(const Colormap& light_map, const Colormap& standard_map,
                  ColormapExplanation& explanation);

}  // namespace radeziz::colour
