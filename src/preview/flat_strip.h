// A flat drawn through every table of a colour map: a strip of 34 tiles, table 0 on the left,
// each tile the flat with every pixel's index looked up in that table, so the light levels,
// the invulnerability table and table 33 show on the game's own floor.
//
// Layout (s = the scale, k = TextSize(s)): the header lines, then the table numbers, each
// centred over its tile, then the strip. Tile t is 64k × 64k pixels (a flat pixel is k × k)
// and starts at x = TileLeft(t); tiles are TileGap() apart, with a wider gap before table 32.
// Each tile has a frame of FrameWidth(k) around it, in those gaps, so that a tile of the
// background's colour still shows. When a second map is compared, its strip is drawn under
// the first, StripGap() below it.
#pragma once

#include <string>
#include <vector>

#include "preview/game_lumps.h"
#include "preview/rgb_image.h"

namespace radeziz::preview {

class StripLayout {
 public:
  StripLayout(int scale, bool compare, int header_lines);

  int text_size() const { return text_size_; }
  int width() const { return width_; }
  int height() const { return height_; }

  int TileSide() const { return kFlatSide * text_size_; }
  int TileGap() const { return 4 * text_size_; }
  int StripGap() const { return 4 * text_size_; }
  int TileLeft(int table) const;
  // Strip 0 is the map's own, strip 1 the compared map's.
  int StripTop(int strip) const { return strips_top_ + strip * (TileSide() + StripGap()); }
  int LabelTop() const { return label_top_; }
  // The left edge of the table number over tile `table`.
  int LabelLeft(int table) const;

 private:
  int text_size_;
  int label_top_;
  int strips_top_;
  int width_;
  int height_;
};

struct StripInput {
  const Flat& flat;
  const Colormap& map;
  const Palette& palette;
  const Colormap* other = nullptr;  // the compared map, if any
  int scale = 8;
  std::vector<std::string> header;  // lines of text at the top
};

RgbImage DrawFlatStrip(const StripInput& input);

}  // namespace radeziz::preview
