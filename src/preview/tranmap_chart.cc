/*
 * Draws a translucency table in two ways: as a grid of its cells, and as its effect on two flats
 * beside an exact blend. Both pictures take the same path: the layout functions give the
 * positions, the width grows to fit the text, the image is made at its final size, and then text
 * and pixels are painted in. TextSize turns the scale into the unit k of text and gaps.
 */
#include "preview/tranmap_chart.h"

#include <algorithm>

#include "preview/bitmap_font.h"
#include "preview/picture_style.h"

namespace radeziz::preview {
namespace {

constexpr int kLabelStep = 32;

}  // namespace

TranslucencyChartLayout LayoutTranslucencyChart(int scale, int header_lines) {
  const int k = TextSize(scale);
  TranslucencyChartLayout layout;
  // A scale below 4 divides to 0, so a cell is held to at least one pixel; scale 8 gives 2, a grid
  // 512 pixels wide.
  layout.cell = std::max(1, scale / 4);
  layout.grid_left = Margin(k) + TextWidth("255", k) + 4 * k;
  layout.grid_top = HeaderHeight(header_lines, k) + 2 * k + (kGlyphHeight + 3) * k;
  return layout;
}

RgbImage DrawTranslucencyChart(const TranslucencyChartInput& input) {
  const int k = TextSize(input.scale);
  const TranslucencyChartLayout layout =
      LayoutTranslucencyChart(input.scale, static_cast<int>(input.header.size()));
  const int side = 256 * layout.cell;
  int width = layout.grid_left + side + Margin(k);
  // The image keeps its size once made, so long header lines must widen it beforehand.
  for (const std::string& line : input.header) {
    width = std::max(width, 2 * Margin(k) + TextWidth(line, k));
  }
  RgbImage image(width, layout.grid_top + side + Margin(k), kBackground);
  DrawHeader(image, input.header, k);
  for (int i = 0; i < 256; i += kLabelStep) {
    const std::string label = std::to_string(i);
    DrawText(image, layout.grid_left + i * layout.cell, layout.grid_top - (kGlyphHeight + 3) * k,
             label, k, kLettering);
    // Taking off the label's own width lines up the right ends of the numbers, 4 * k pixels short
    // of the grid.
    DrawText(image, layout.grid_left - 4 * k - TextWidth(label, k),
             layout.grid_top + i * layout.cell, label, k, kLettering);
  }
  for (int b = 0; b < 256; ++b) {
    for (int f = 0; f < 256; ++f) {
      image.FillRectangle(
          layout.grid_left + f * layout.cell, layout.grid_top + b * layout.cell, layout.cell,
          layout.cell,
          PaletteColour(input.palette, input.table[static_cast<std::size_t>(b * 256 + f)]));
    }
  }
  return image;
}

// One wide title moves all the tiles apart equally; at k = 1 with narrow titles the step is 64 + 8
// = 72.
int FlatOverTileLeft(const FlatOverInput& input, int tile) {
  const int k = TextSize(input.scale);
  int pitch = kFlatSide * k;
  for (const std::string& title : input.titles) pitch = std::max(pitch, TextWidth(title, k));
  return Margin(k) + tile * (pitch + 8 * k);
}

int FlatOverTilesTop(int scale, int header_lines) {
  const int k = TextSize(scale);
  return HeaderHeight(header_lines, k) + 2 * k + (kGlyphHeight + 3) * k;
}

RgbImage DrawFlatOverFlat(const FlatOverInput& input) {
  const int k = TextSize(input.scale);
  const int header_lines = static_cast<int>(input.header.size());
  const int top = FlatOverTilesTop(input.scale, header_lines);
  // The left edge of a fourth tile, less the gap before it, is where the third tile's room ends.
  int width = FlatOverTileLeft(input, 3) - 8 * k + Margin(k);
  for (const std::string& line : input.header)
    width = std::max(width, 2 * Margin(k) + TextWidth(line, k));
  for (int tile = 0; tile < 3; ++tile) {
    width =
        std::max(width, FlatOverTileLeft(input, tile) +
                            TextWidth(input.titles[static_cast<std::size_t>(tile)], k) + Margin(k));
  }
  RgbImage image(width, top + kFlatSide * k + Margin(k), kBackground);
  DrawHeader(image, input.header, k);
  for (int tile = 0; tile < 3; ++tile) {
    DrawText(image, FlatOverTileLeft(input, tile), top - (kGlyphHeight + 3) * k,
             input.titles[static_cast<std::size_t>(tile)], k, kLettering);
  }
  const int p = input.percent;
  for (int y = 0; y < kFlatSide; ++y) {
    for (int x = 0; x < kFlatSide; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * kFlatSide + x);
      const int b = input.background[at];
      const int f = input.foreground[at];
      const Rgb back = PaletteColour(input.palette, b);
      const Rgb front = PaletteColour(input.palette, f);
      // Adding 50 before the division rounds to the nearest: p = 66 with 201 over 100 gives 16716
      // / 100, so 167. The result fits a byte while p is from 0 to 100.
      const auto blend = [p](int fv, int bv) {
        return static_cast<std::uint8_t>((p * fv + (100 - p) * bv + 50) / 100);
      };
      const Rgb colours[3] = {
          back,
          PaletteColour(input.palette, input.table[static_cast<std::size_t>(b * 256 + f)]),
          {blend(front.r, back.r), blend(front.g, back.g), blend(front.b, back.b)}};
      for (int tile = 0; tile < 3; ++tile) {
        image.FillRectangle(FlatOverTileLeft(input, tile) + x * k, top + y * k, k, k,
                            colours[tile]);
      }
    }
  }
  return image;
}

}  // namespace radeziz::preview
