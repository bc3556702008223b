/*
 * Works out where the tiles and their numbers go, then paints them into a fresh image. The
 * StripLayout constructor derives the image size from the same TileLeft and StripTop that
 * DrawFlatStrip places tiles with, so a change of spacing carries through to both. DrawFlatStrip
 * goes table by table, and DrawTile sends each flat pixel through the map and then the palette.
 */
#include "preview/flat_strip.h"

#include <string>

#include "preview/bitmap_font.h"
#include "preview/picture_style.h"

namespace radeziz::preview {
namespace {

void DrawTile(RgbImage& image, int left, int top, int size, const Flat& flat, const Colormap& map,
              int table, const Palette& palette) {
  // The frame call fills the tile's whole area too, so it has to come before the pixels.
  DrawFrame(image, left, top, kFlatSide * size, kFlatSide * size, FrameWidth(size));
  for (int y = 0; y < kFlatSide; ++y) {
    for (int x = 0; x < kFlatSide; ++x) {
      const std::uint8_t index = flat[static_cast<std::size_t>(y * kFlatSide + x)];
      image.FillRectangle(left + x * size, top + y * size, size, size,
                          PaletteColour(palette, MapEntry(map, table, index)));
    }
  }
}

}  // namespace

StripLayout::StripLayout(int scale, bool compare, int header_lines) : text_size_(TextSize(scale)) {
  const int k = text_size_;
  label_top_ = HeaderHeight(header_lines, k) + 2 * k;
  strips_top_ = label_top_ + (kGlyphHeight + 3) * k;
  const int strips = compare ? 2 : 1;
  // TileLeft reads text_size_ and StripTop reads strips_top_, so both must be set by now. At scale
  // 8 the last tile starts at 8 + 33 * 68 + 8 = 2260, which makes the width 2260 + 64 + 8 = 2332.
  width_ = TileLeft(kTableCount - 1) + TileSide() + Margin(k);
  height_ = StripTop(strips - 1) + TileSide() + Margin(k);
}

int StripLayout::TileLeft(int table) const {
  // Tables 32 and 33 are both shifted, so just the gap before 32 widens, from 4k to 12k.
  const int extra_gap = table >= kLightTableCount ? 2 * TileGap() : 0;
  return Margin(text_size_) + table * (TileSide() + TileGap()) + extra_gap;
}

int StripLayout::LabelLeft(int table) const {
  return TileLeft(table) + (TileSide() - TextWidth(std::to_string(table), text_size_)) / 2;
}

RgbImage DrawFlatStrip(const StripInput& input) {
  const bool compare = input.other != nullptr;
  const StripLayout layout(input.scale, compare, static_cast<int>(input.header.size()));
  const int k = layout.text_size();
  RgbImage image(layout.width(), layout.height(), kBackground);
  DrawHeader(image, input.header, k);
  for (int t = 0; t < kTableCount; ++t) {
    DrawText(image, layout.LabelLeft(t), layout.LabelTop(), std::to_string(t), k, kLettering);
    DrawTile(image, layout.TileLeft(t), layout.StripTop(0), k, input.flat, input.map, t,
             input.palette);
    if (compare) {
      DrawTile(image, layout.TileLeft(t), layout.StripTop(1), k, input.flat, *input.other, t,
               input.palette);
    }
  }
  return image;
}

}  // namespace radeziz::preview
