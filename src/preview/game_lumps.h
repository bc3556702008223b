// The lumps a preview draws from, held as fixed-size byte arrays: the colour map and the
// palette (wad/), and a flat.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "wad/colormap.h"
#include "wad/palette.h"

namespace radeziz::preview {

// A flat: a 64 × 64 floor or ceiling picture of palette indices, row by row, with no header.
inline constexpr int kFlatSide = 64;
inline constexpr std::size_t kFlatSize = kFlatSide * kFlatSide;  // 4096 bytes
using Flat = std::array<std::uint8_t, kFlatSize>;

}  // namespace radeziz::preview
