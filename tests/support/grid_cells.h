// The cells of a SourceGrid as one value, so tests can compare whole grids.
#pragma once

#include <array>
#include <cstdint>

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

}  // namespace radeziz::testing
