// The picture of a colour map, and its pixel geometry.
//
// From top to bottom, every band is kImageWidth pixels wide and split into kColumns cells of
// kCellSize × kCellSize pixels, cell c starting at x = c * kCellSize:
//
//   y = kPaletteRowTop         the palette itself: cell c is palette colour c
//   kGapSize rows of kBackground
//   y = kLightTablesTop        tables 0..31, table t at y = kLightTablesTop + t * kCellSize
//   kGapSize rows of kBackground
//   y = kExtraTablesTop        tables 32 and 33, table t at y = kExtraTablesTop + (t - 32) *
//   kCellSize
//
// In a table's row, cell c is palette colour map[t][c]. When a second colour map is compared,
// every cell whose map byte differs from it has its border pixels (the cell's outermost
// rows and columns) drawn in kOutline; the interior keeps the cell's colour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace radeziz::preview {

inline constexpr int kColumns = 256;     // colours per table, and palette entries
inline constexpr int kTables = 34;       // tables in a COLORMAP lump
inline constexpr int kLightTables = 32;  // tables 0..31 are light levels, bright to dark
inline constexpr std::size_t kColorMapSize = kTables * kColumns;  // 8704 bytes
inline constexpr std::size_t kPaletteSize = kColumns * 3;         // 768 bytes, RGB triples

inline constexpr int kCellSize = 4;  // a cell is kCellSize × kCellSize pixels
inline constexpr int kGapSize = 4;   // rows of background between the bands

inline constexpr int kImageWidth = kColumns * kCellSize;
inline constexpr int kPaletteRowTop = 0;
inline constexpr int kLightTablesTop = kPaletteRowTop + kCellSize + kGapSize;
inline constexpr int kExtraTablesTop = kLightTablesTop + kLightTables * kCellSize + kGapSize;
inline constexpr int kImageHeight = kExtraTablesTop + (kTables - kLightTables) * kCellSize;

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBackground{128, 128, 128};  // neutral grey for the gaps
inline constexpr Rgb kOutline{255, 0, 255};       // magenta border of a differing cell

// Table t colour c is byte t * kColumns + c.
using ColorMap = std::array<std::uint8_t, kColorMapSize>;
// Colour i is bytes 3i, 3i+1, 3i+2: red, green, blue.
using Palette = std::array<std::uint8_t, kPaletteSize>;

// 8-bit RGB pixels, row by row, top row first, three bytes a pixel.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  Rgb At(int x, int y) const;
};

struct Preview {
  RgbImage image;
  int differing_cells = 0;  // cells outlined against the compared map; 0 without one
};

// Draws `map` in the colours of `palette`; with `compare`, outlines the cells that differ.
Preview RenderPreview(const ColorMap& map, const Palette& palette,
                      const ColorMap* compare = nullptr);

}  // namespace radeziz::preview
