// The COLORMAP lump, the translucency table and the PLAYPAL palette, as the game reads them.
#pragma once

#include <cstddef>

namespace radeziz {

// A COLORMAP lump: 34 tables of 256 palette indices, table after table; table t, colour c is
// byte t * 256 + c.
inline constexpr int kTableCount = 34;
inline constexpr int kColourCount = 256;
inline constexpr int kColormapSize = kTableCount * kColourCount;  // 8704 bytes

// The lump of the game's colour map.
inline constexpr char kColormapLumpName[] = "COLORMAP";

// Boom's sector colour maps stand between these two marker lumps, each a lump of its own name;
// the game's own map is the lump COLORMAP.
inline constexpr char kColormapSetStart[] = "C_START";
inline constexpr char kColormapSetEnd[] = "C_END";
// A translucency table (Boom's TRANMAP, Heretic and Hexen's TINTTAB, Strife's XLATAB): one
// palette index for every pair of two colours, cell row * 256 + column.
inline constexpr int kTranslucencySize = kColourCount * kColourCount;  // 65,536 bytes

// A palette: 256 colours of three bytes each (red, green, blue). PLAYPAL holds several; the
// first is the one the game draws with.
inline constexpr std::size_t kPaletteSize = 3 * kColourCount;  // 768 bytes

}  // namespace radeziz
