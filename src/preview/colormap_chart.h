// The chart of a colour map: every cell of every table in its palette colour, with the table
// numbers down the left and the colour numbers along the top.
//
// From top to bottom (s = the scale, k = TextSize(s)):
//   the header lines of text, each kLineAdvance * k high, below a margin of Margin(k)
//   colour numbers every 16 colours (every 32 or more where they would not fit), each
//   starting at its column's left edge, with a tick of width k down to the palette row
//   the palette row: column c is palette colour c, s pixels high
//   a gap, tables 0..31, a gap, tables 32 and 33
// Column c starts at x = GridLeft() + c * s. Each table is one row s high; when a second map
// is compared, each table is a pair of rows, the map's own above and the other map's below,
// where every cell that holds the same index as above is striped (kHatch) instead; a gap of
// PairGap() keeps the pairs apart. Table numbers stand right-aligned left of the grid, at
// every table or, where the rows are too low for that, every TableLabelStep()-th.
// The palette row and the two bands of tables each have a frame of FrameWidth(k) around
// them, in the gaps, so that cells of the background's colour at their edges still show; the
// gaps between compared pairs are the frame's colour as well.
#pragma once

#include <string>
#include <vector>

#include "preview/game_lumps.h"
#include "preview/rgb_image.h"

namespace radeziz::preview {

class ChartLayout {
 public:
  ChartLayout(int scale, bool compare, int header_lines);

  int scale() const { return scale_; }
  int text_size() const { return text_size_; }
  int width() const { return width_; }
  int height() const { return height_; }

  int GridLeft() const { return grid_left_; }
  int CellLeft(int colour) const { return grid_left_ + colour * scale_; }
  int ColumnLabelTop() const { return column_label_top_; }
  int ColumnLabelStep() const { return column_label_step_; }
  int PaletteTop() const { return palette_top_; }
  // The row of the map drawn.
  int TableTop(int table) const;
  // The row of the compared map; only with a comparison.
  int OtherRowTop(int table) const { return TableTop(table) + scale_; }
  // The height of a table's rows: one row, or a pair with a comparison.
  int TableHeight() const { return compare_ ? 2 * scale_ : scale_; }
  int PairGap() const { return pair_gap_; }
  int TableLabelStep() const { return table_label_step_; }
  // The table number's right edge is this many pixels left of GridLeft().
  int LabelSpacing() const { return 4 * text_size_; }
  // Top of the table number of a labelled table.
  int TableLabelTop(int table) const;

 private:
  int scale_;
  int text_size_;
  bool compare_;
  int row_pitch_;  // from one table's top to the next one's
  int pair_gap_;
  int grid_left_;
  int column_label_top_;
  int column_label_step_;
  int palette_top_;
  int light_tables_top_;
  int extra_tables_top_;
  int table_label_step_;
  int width_;
  int height_;
};

struct ChartInput {
  const Colormap& map;
  const Palette& palette;
  const Colormap* other = nullptr;  // the compared map, if any
  int scale = 8;
  std::vector<std::string> header;  // lines of text at the top
  // With a comparison, the text after the stripes' swatch on the last header line, which
  // DrawChart draws itself (the line is not in `header`).
  std::string hatch_legend;
};

RgbImage DrawChart(const ChartInput& input);

}  // namespace radeziz::preview
