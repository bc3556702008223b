/*
 * Converts colours to numbers and points, and compares every pair of a palette's candidates to
 * find each one's nearest others. That result is kept per thread and remade when the palette or
 * candidates differ, which also changes what references returned earlier on that thread show.
 */
#include "colour/search_geometry.h"

#include <algorithm>
#include <utility>

namespace radeziz::colour {

int ChannelValue(const Rgb& x, int channel) {
  return channel == 0 ? x.r : channel == 1 ? x.g : x.b;
}

const Neighbourhood& NeighbourhoodOf(const Palette& palette, const MatchSpace& space) {
  thread_local Neighbourhood made;
  const std::vector<int>& candidates = space.candidates();
  // An empty list marks the first call on this thread, when there is nothing to compare with.
  if (!made.nearest.empty() && made.palette == palette && made.candidates == candidates) {
    return made;
  }
  made.palette = palette;
  made.candidates = candidates;
  made.nearest.assign(kColourCount, {});
  made.can_be_chosen.fill(false);
  for (int k : candidates) {
    const RgbValue own = PaletteRgb(palette, k);
    std::vector<std::pair<double, int>> by_distance;
    bool shadowed = false;
    for (int j : candidates) {
      const double distance = SquaredRgbDistance(PaletteRgb(palette, j), own);
      if (distance > 0) by_distance.push_back({distance, j});
      // With candidates 4 and 9 of one colour, 9 is shadowed and 4 is not, and neither lists the
      // other.
      shadowed = shadowed || (distance == 0 && j < k);
    }
    made.can_be_chosen[static_cast<std::size_t>(k)] = !shadowed;
    const std::size_t count = std::min(kNeighbours, by_distance.size());
    // Pairs order by distance, then index, so equally distant neighbours come lowest index first.
    std::partial_sort(by_distance.begin(), by_distance.begin() + static_cast<std::ptrdiff_t>(count),
                      by_distance.end());
    for (std::size_t i = 0; i < count; ++i) {
      made.nearest[static_cast<std::size_t>(k)].push_back(by_distance[i].second);
    }
  }
  return made;
}

double Dot(const RgbValue& x, const RgbValue& y) { return x.r * y.r + x.g * y.g + x.b * y.b; }

RgbValue Minus(const RgbValue& x, const RgbValue& y) { return {x.r - y.r, x.g - y.g, x.b - y.b}; }

std::array<int, 3> PointOf(const Rgb& colour) { return {colour.r, colour.g, colour.b}; }

Rgb RgbOfPoint(const int* point) {
  // The casts wrap, so channels must already be 0 to 255: 256 would become 0.
  return {static_cast<std::uint8_t>(point[0]), static_cast<std::uint8_t>(point[1]),
          static_cast<std::uint8_t>(point[2])};
}

}  // namespace radeziz::colour
