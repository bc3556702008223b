// The map rule rendered in the plainest way, cell by cell against every candidate, for the
// tests to hold the generator and the program against.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "colour/map_rule.h"
#include "colour/match_space.h"
#include "wad/colormap.h"
#include "wad/palette.h"

namespace radeziz::colour {

using TestPalette = Palette;

// The nearest of `candidates` to `target`, every one compared; lowest index on ties.
int NearestByFullScan(const MatchSpace& space, const RgbValue& target);

// The whole map of `rule` (not monotone), cell by cell.
Colormap RenderDirectly(const TestPalette& palette, const MapRule& rule);

// The least total distance of a column of `targets` (one a table) whose lightness never rises,
// by the plainest recurrence over every pair of choices.
double LeastMonotoneTotal(const MatchSpace& space, const std::vector<MatchPoint>& targets);

// A palette of pseudo-random colours from `seed`, with runs of identical colours and greys.
TestPalette MixedPalette(unsigned seed);

}  // namespace radeziz::colour
