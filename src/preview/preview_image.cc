/*
 * Paints a colour map as rows of flat-coloured cells: a grey canvas first, then the palette row,
 * then a row per table with every map byte looked up in the palette. All drawing goes through Put,
 * whose byte layout RgbImage::At mirrors for reading. The canvas must have its full size before
 * the first Put.
 */
#include "preview/preview_image.h"

namespace radeziz::preview {
namespace {

// Tables 32 and 33 count from their own top, below the second gap: table 31 starts at 8 + 31 * 4 =
// 132, table 32 at 140.
int TableTop(int table) {
  return table < kLightTables ? kLightTablesTop + table * kCellSize
                              : kExtraTablesTop + (table - kLightTables) * kCellSize;
}

Rgb PaletteColor(const Palette& palette, int index) {
  const std::size_t at = static_cast<std::size_t>(index) * 3;
  return Rgb{palette[at], palette[at + 1], palette[at + 2]};
}

void Put(RgbImage& image, int x, int y, Rgb color) {
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
  image.pixels[at] = color.r;
  image.pixels[at + 1] = color.g;
  image.pixels[at + 2] = color.b;
}

void FillCell(RgbImage& image, int column, int top, Rgb color) {
  const int left = column * kCellSize;
  for (int y = top; y < top + kCellSize; ++y) {
    for (int x = left; x < left + kCellSize; ++x) Put(image, x, y, color);
  }
}

// Walks all four edges at once; with 4-pixel cells a 2 x 2 interior keeps its colour.
void OutlineCell(RgbImage& image, int column, int top) {
  const int left = column * kCellSize;
  const int last = kCellSize - 1;
  for (int i = 0; i < kCellSize; ++i) {
    Put(image, left + i, top, kOutline);
    Put(image, left + i, top + last, kOutline);
    Put(image, left, top + i, kOutline);
    Put(image, left + last, top + i, kOutline);
  }
}

}  // namespace

Rgb RgbImage::At(int x, int y) const {
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
  return Rgb{pixels[at], pixels[at + 1], pixels[at + 2]};
}

Preview RenderPreview(const ColorMap& map, const Palette& palette, const ColorMap* compare) {
  Preview preview;
  RgbImage& image = preview.image;
  image.width = kImageWidth;
  image.height = kImageHeight;
  image.pixels.resize(static_cast<std::size_t>(kImageWidth) * kImageHeight * 3);
  for (int y = 0; y < kImageHeight; ++y) {
    for (int x = 0; x < kImageWidth; ++x) Put(image, x, y, kBackground);
  }

  for (int c = 0; c < kColumns; ++c) FillCell(image, c, kPaletteRowTop, PaletteColor(palette, c));

  for (int t = 0; t < kTables; ++t) {
    for (int c = 0; c < kColumns; ++c) {
      const std::size_t at = static_cast<std::size_t>(t) * kColumns + c;
      FillCell(image, c, TableTop(t), PaletteColor(palette, map[at]));
      // Map bytes are compared, not colours, so two palette entries of equal RGB still count as a
      // difference. The outline must follow FillCell, which would paint over it.
      if (compare != nullptr && (*compare)[at] != map[at]) {
        OutlineCell(image, c, TableTop(t));
        ++preview.differing_cells;
      }
    }
  }
  return preview;
}

}  // namespace radeziz::preview
