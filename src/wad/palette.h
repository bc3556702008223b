// Palettes: one palette is 256 colours of three bytes (red, green, blue), 768 bytes; the
// PLAYPAL lump holds one or more of them, one after another, and the game draws with the first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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

// The palettes of a PLAYPAL lump: 768 × n bytes, n >= 1.
class PlaypalLump {
 public:
  // Takes the lump's bytes. Fails (kBadRecordNumber, the explanation saying how many bytes
  // the lump has) for a lump that is empty or not a whole number of palettes.
  explicit PlaypalLump(std::span<const std::uint8_t> bytes);

  int palette_count() const { return static_cast<int>(palettes_.size()); }
  // Palette `index`, 0 for the one the game draws with. Fails with kSubscriptOutOfRange for
  // an index outside 0 to palette_count() - 1.
  const Palette& palette(int index) const;

 private:
  std::vector<Palette> palettes_;
};

}  // namespace radeziz
