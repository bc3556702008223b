// A translucency table as pictures: the table itself, every cell in the colour it gives (the
// background down, the foreground across, numbered every 32), and a flat drawn over another
// flat through the table beside the exact blend at an opacity (what a true-colour renderer
// draws), so that banding and wrong colours show.
//
// The chart (s = the scale, k = TextSize(s), c = max(1, s / 4) the side of a cell): the header
// lines, the foreground numbers every 32 cells along the top, then the 256 x 256 cells, row b
// at y = GridTop + b * c, column f at x = GridLeft + f * c, the background numbers right-
// aligned left of the grid. The flats: three tiles of 64k x 64k pixels side by side, each
// titled above: the background flat, the foreground flat over it through the table, and the
// exact blend round((p f + (100 - p) b) / 100) per channel of the two flats' colours.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "preview/game_lumps.h"
#include "preview/rgb_image.h"
#include "wad/colormap.h"

namespace radeziz::preview {

// A table's bytes (wad/colormap.h), row after row.
using TranslucencyView = std::span<const std::uint8_t, kTranslucencySize>;

struct TranslucencyChartInput {
  TranslucencyView table;
  const Palette& palette;
  int scale = 8;
  std::vector<std::string> header;  // lines of text at the top
};

// The chart's cell side and where its grid starts, for the tests.
struct TranslucencyChartLayout {
  int cell = 0;
  int grid_left = 0;
  int grid_top = 0;
};
TranslucencyChartLayout LayoutTranslucencyChart(int scale, int header_lines);

RgbImage DrawTranslucencyChart(const TranslucencyChartInput& input);

struct FlatOverInput {
  const Flat& foreground;
  const Flat& background;
  TranslucencyView table;  // row = background, column = foreground
  const Palette& palette;
  int percent = 66;  // the foreground's share in the exact blend
  int scale = 8;
  std::vector<std::string> header;
  std::array<std::string, 3> titles;  // over the three tiles
};

// The left edge of tile `tile` (0 to 2), the tiles as far apart as the widest title needs,
// and the top of the tiles, for the tests.
int FlatOverTileLeft(const FlatOverInput& input, int tile);
int FlatOverTilesTop(int scale, int header_lines);

RgbImage DrawFlatOverFlat(const FlatOverInput& input);

}  // namespace radeziz::preview
