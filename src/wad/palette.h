// Palettes: one palette is 256 colours of three bytes (red, green, blue), 768 bytes; the
// PLAYPAL lump holds one or more of them, one after another, and the game draws with the first
// (palette_file.h reads them).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "wad/colormap_format.h"

namespace radeziz {

// Colour i is bytes 3i, 3i + 1, 3i + 2: red, green, blue.
using Palette = std::array<std::uint8_t, kPaletteSize>;

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Colour `index` (0..255) of `palette`.
inline Rgb PaletteColour(const Palette& palette, int index) {
  const std::size_t at = static_cast<std::size_t>(index) * 3;
  return Rgb{palette[at], palette[at + 1], palette[at + 2]};
}

}  // namespace radeziz
