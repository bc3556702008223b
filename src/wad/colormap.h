// A colour map: the 34 tables of a COLORMAP lump, held as its 8704 bytes. Composition makes
// one, the archive writer writes one, the preview draws one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "wad/colormap_format.h"

namespace radeziz {

// Table t, colour c is byte t * kColourCount + c, as in a COLORMAP lump.
using Colormap = std::array<std::uint8_t, kColormapSize>;

// A translucency table's 65,536 bytes, row after row; which of the pair is the row is the
// reader's (colour/translucency_table.h).
using TranslucencyTable = std::array<std::uint8_t, kTranslucencySize>;

// Tables 0..31 are the light levels, bright to dark; 32 is the invulnerability table and 33
// the last, all-dark one.
inline constexpr int kLightTableCount = 32;

// The colour that table `table` gives palette index `colour`.
inline std::uint8_t MapEntry(const Colormap& map, int table, int colour) {
  return map[static_cast<std::size_t>(table) * kColourCount + static_cast<std::size_t>(colour)];
}

// The number of cells in which the two maps differ.
inline int CountDifferingCells(const Colormap& map, const Colormap& other) {
  int count = 0;
  for (std::size_t i = 0; i < map.size(); ++i) count += map[i] != other[i] ? 1 : 0;
  return count;
}

}  // namespace radeziz
