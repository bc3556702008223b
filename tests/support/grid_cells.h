// The cells of a SourceGrid as one value, so tests can compare whole grids, and the rules
// and rectangles that tests build them from.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "mix/source_grid.h"

namespace radeziz::testing {

using GridCells = std::array<std::array<std::int16_t, kGridColours>, kGridTables>;

inline GridCells CellsOf(const SourceGrid& grid) {
  GridCells cells{};
  for (int t = 0; t < kGridTables; ++t) {
    for (int c = 0; c < kGridColours; ++c) cells[t][c] = grid.At(t, c);
  }
  return cells;
}

// A mapping rule from the five numbers as the script gives them.
inline MappingRule Rule(int first_table, int last_table, int first_colour, int last_colour,
                        int source) {
  return {static_cast<std::int16_t>(first_table), static_cast<std::int16_t>(last_table),
          static_cast<std::int16_t>(first_colour), static_cast<std::int16_t>(last_colour),
          static_cast<std::int16_t>(source)};
}

// Sets the rectangle of cells to one source, written out cell by cell.
inline void Paint(GridCells& cells, int first_table, int last_table, int first_colour,
                  int last_colour, std::int16_t source) {
  for (int t = first_table; t <= last_table; ++t) {
    for (int c = first_colour; c <= last_colour; ++c) cells[t][c] = source;
  }
}

// The cells after painting each rectangle in turn, starting from all zero.
inline GridCells Painted(const std::vector<MappingRule>& rectangles) {
  GridCells cells{};
  for (const MappingRule& r : rectangles) {
    Paint(cells, r.first_table, r.last_table, r.first_colour, r.last_colour, r.source);
  }
  return cells;
}

}  // namespace radeziz::testing
