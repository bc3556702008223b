// The SourceGrid: which source supplies each cell (table, colour) of the new colour map.
#pragma once

#include <array>
#include <cstdint>

#include "wad/colormap_format.h"

namespace radeziz {

// The grid has room for one table and one colour more than the map uses.
inline constexpr int kGridTables = kTableCount + 1;
inline constexpr int kGridColours = kColourCount + 1;

// The five numbers of a mapping rule, in the order the script gives them.
struct MappingRule {
  std::int16_t first_table = 0;
  std::int16_t last_table = 0;
  std::int16_t first_colour = 0;
  std::int16_t last_colour = 0;
  std::int16_t source = 0;  // 0: the built-in identity table; w: source WAD w

  bool IsEmpty() const { return first_table > last_table || first_colour > last_colour; }
};

class SourceGrid {
 public:
  // Every cell starts at 0, the identity table.
  SourceGrid() = default;

  // True when every cell the rule covers has room in the grid.
  static bool Fits(const MappingRule& rule);
  // Hands the rule's rectangle to its source; the rule must fit.
  void Enter(const MappingRule& rule);
  std::int16_t At(int table, int colour) const { return cells_[table][colour]; }

 private:
  std::array<std::array<std::int16_t, kGridColours>, kGridTables> cells_{};
};

}  // namespace radeziz
