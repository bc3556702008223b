// What the rules do to the 34 x 256 map: how many cells each sets, how many of them are still
// its own after the later rules, and which source every cell ends up with.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "mix/source_grid.h"
#include "wad/colormap_format.h"

namespace radeziz::check {

// A column of the picture is this many colours.
inline constexpr int kColoursPerBlock = 16;
inline constexpr int kBlocks = kColourCount / kColoursPerBlock;
inline constexpr int kMixedBlock = -1;

struct RuleCoverage {
  bool entered = false;        // the run would enter it into the grid
  int cells_set = 0;           // cells of the map it sets
  int cells_outside = 0;       // cells it sets in table 34 or colour 256, which no output reads
  int cells_kept = 0;          // of cells_set, those no later rule takes
  std::vector<int> hidden_by;  // when it keeps none: the rules that own its cells at the end
};

struct Coverage {
  std::vector<RuleCoverage> rules;
  // Per table and block of 16 colours: the source of all its cells, or kMixedBlock.
  std::array<std::array<int, kBlocks>, kTableCount> picture{};
  // The source of every cell of the map, table t, colour c at t * 256 + c.
  std::vector<std::int16_t> cell_sources;
};

// `rules[i]` is entered when `enter[i]` holds (all five numbers converted, the source exists
// and the rule fits the grid), in order, as the rule phase does.
Coverage CoverRules(const std::vector<MappingRule>& rules, const std::vector<bool>& enter);

}  // namespace radeziz::check
