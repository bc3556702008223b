/*
 * Walks each unkept colour down its column of light tables, adding up each cell's distance from
 * its LightTarget and counting the cells lighter than the one above. The mean is taken once all
 * columns are in.
 */
#include "colour/map_quality.h"

#include <algorithm>

namespace radeziz::colour {

MapQuality MeasureLightTables(PaletteView palette, const Colormap& map, const MapRule& rule) {
  // All indices, not rule.candidates, since the map measured may hold any index.
  const MatchSpace space(palette, rule.metric, AllIndices());
  MapQuality quality;
  for (int colour = 0; colour < kColourCount; ++colour) {
    if (rule.keep.test(static_cast<std::size_t>(colour))) continue;
    const RgbValue rgb = PaletteRgb(palette, colour);
    for (int table = 0; table < kLightTableCount; ++table) {
      const int chosen = map[static_cast<std::size_t>(table * kColourCount + colour)];
      const double d = space.Distance(space.PointOf(LightTarget(rgb, rule, table)), chosen);
      quality.total += d;
      quality.worst = std::max(quality.worst, d);
      ++quality.cells;
      if (table > 0) {
        const int above = map[static_cast<std::size_t>((table - 1) * kColourCount + colour)];
        if (space.Lightness(chosen) > space.Lightness(above)) ++quality.rises;
      }
    }
  }
  // With every colour kept there is nothing to divide by, and the mean stays 0.
  if (quality.cells > 0) quality.mean = quality.total / quality.cells;
  return quality;
}

}  // namespace radeziz::colour
