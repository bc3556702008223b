// The three lumps a preview draws from, held as fixed-size byte arrays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "preview/rgb_image.h"
#include "wad/colormap_format.h"

namespace radeziz::preview {

// Table t, colour c is byte t * kColourCount + c.
using Colormap = std::array<std::uint8_t, kColormapSize>;
// Colour i is bytes 3i, 3i + 1, 3i + 2: red, green, blue.
using Palette = std::array<std::uint8_t, kPaletteSize>;

// A flat: a 64 × 64 floor or ceiling picture of palette indices, row by row, with no header.
inline constexpr int kFlatSide = 64;
inline constexpr std::size_t kFlatSize = kFlatSide * kFlatSide;  // 4096 bytes
using Flat = std::array<std::uint8_t, kFlatSize>;

// Tables 0..31 are the light levels, bright to dark; 32 is the invulnerability table and 33
// the last, all-dark one.
inline constexpr int kLightTableCount = 32;

inline Rgb PaletteColour(const Palette& palette, int index) {
  const std::size_t at = static_cast<std::size_t>(index) * 3;
  return Rgb{palette[at], palette[at + 1], palette[at + 2]};
}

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

}  // namespace radeziz::preview
