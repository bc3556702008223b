/*
 * Draws a colour map as a grid with a column for each palette colour and a row for each table,
 * every cell showing the palette colour its map entry leads to. ChartLayout works out the
 * positions once, from the scale, the number of header lines and whether two maps are compared;
 * DrawChart sizes the image by it and takes its coordinates from it. With a second map, each table
 * gets a second row beneath the first, hatched where both maps agree.
 */
#include "preview/colormap_chart.h"

#include <algorithm>
#include <string>
#include <utility>

#include "preview/bitmap_font.h"
#include "preview/picture_style.h"

namespace radeziz::preview {
namespace {

// The palette row's label: the widest of the labels left of the grid.
constexpr char kPaletteLabel[] = "pal";

// The smallest of 1, 2, 4, ... times `unit` that is at least `needed`.
int Step(int unit, int needed) {
  // With `unit` 6 and `needed` 20 the widths tried are 6, 12 and 24, so the result is 4. `unit`
  // must be above zero, or the loop would not end.
  int step = 1;
  while (step * unit < needed) step *= 2;
  return step;
}

}  // namespace

// Works from the top of the picture down, each position built on the one before, so the order of
// the assignments matters. The width comes last because CellLeft needs the grid's left edge.
ChartLayout::ChartLayout(int scale, bool compare, int header_lines)
    : scale_(scale), text_size_(TextSize(scale)), compare_(compare) {
  const int k = text_size_;
  const int margin = Margin(k);
  // The gap between a table's two rows is a quarter of the scale but at least one pixel: scale 8
  // gives a gap of 2 and a pitch of 18, scale 3 a gap of 1 and a pitch of 7.
  pair_gap_ = compare ? std::max(1, scale / 4) : 0;
  row_pitch_ = compare ? 2 * scale + pair_gap_ : scale;
  const int band_gap = std::max(4, scale);

  grid_left_ = margin + TextWidth(kPaletteLabel, k) + LabelSpacing();
  // Colour numbers need room for "240" and a space.
  column_label_step_ = 16 * Step(16 * scale, TextWidth("240", k) + 3 * k);
  column_label_top_ = HeaderHeight(header_lines, k) + 2 * k;
  palette_top_ = column_label_top_ + (kGlyphHeight + 4) * k;
  light_tables_top_ = palette_top_ + scale + band_gap;
  extra_tables_top_ = light_tables_top_ + kLightTableCount * row_pitch_ + band_gap;
  // Labels are thinned out until they no longer touch: with text size 1 a label needs 8 pixels, so
  // a pitch of 4 labels every second table.
  table_label_step_ = Step(row_pitch_, (kGlyphHeight + 1) * k);

  // CellLeft of the colour count, one past the last colour, is the right edge of the grid.
  width_ = CellLeft(kColourCount) + margin;
  height_ = extra_tables_top_ + (kTableCount - kLightTableCount) * row_pitch_ + margin;
}

// The two bands are counted separately: table 33 lies one pitch below the top of the second band,
// not 33 pitches below the first.
int ChartLayout::TableTop(int table) const {
  return table < kLightTableCount ? light_tables_top_ + table * row_pitch_
                                  : extra_tables_top_ + (table - kLightTableCount) * row_pitch_;
}

int ChartLayout::TableLabelTop(int table) const {
  // Centred on the table's rows where they are high enough, else level with their top.
  return TableTop(table) + std::max(0, (TableHeight() - kGlyphHeight * text_size_) / 2);
}

RgbImage DrawChart(const ChartInput& input) {
  const bool compare = input.other != nullptr;
  // The hatch legend takes a header line of its own after the given ones. The layout must be told
  // the same count, or the legend would run into the column labels.
  const int header_lines = static_cast<int>(input.header.size()) + (compare ? 1 : 0);
  const ChartLayout layout(input.scale, compare, header_lines);
  const int s = layout.scale();
  const int k = layout.text_size();
  RgbImage image(layout.width(), layout.height(), kBackground);

  DrawHeader(image, input.header, k);
  if (compare) {
    DrawHatchLegend(image, header_lines - 1, k, HatchStripe(s), input.hatch_legend);
  }

  for (int c = 0; c < kColourCount; c += layout.ColumnLabelStep()) {
    DrawText(image, layout.CellLeft(c), layout.ColumnLabelTop(), std::to_string(c), k, kLettering);
    const int tick_top = layout.ColumnLabelTop() + (kGlyphHeight + 1) * k;
    // The tick fills what is left between number and palette row: the row starts 11 font pixels
    // below the label's top and the tick 8, so it is 3 font pixels long.
    image.FillRectangle(layout.CellLeft(c), tick_top, k, layout.PaletteTop() - tick_top,
                        kLettering);
  }

  const int label_right = layout.GridLeft() - layout.LabelSpacing();
  DrawText(image, label_right - TextWidth(kPaletteLabel, k),
           layout.PaletteTop() + std::max(0, (s - kGlyphHeight * k) / 2), kPaletteLabel, k,
           kLettering);
  const int grid_width = kColourCount * s;
  DrawFrame(image, layout.GridLeft(), layout.PaletteTop(), grid_width, s, FrameWidth(k));
  for (auto [first, last] :
       {std::pair{0, kLightTableCount - 1}, std::pair{kLightTableCount, kTableCount - 1}}) {
    // The frame spans from the top of the band's first table to the bottom of its last;
    // TableHeight is added because TableTop gives only the upper edge.
    const int top = layout.TableTop(first);
    DrawFrame(image, layout.GridLeft(), top, grid_width,
              layout.TableTop(last) + layout.TableHeight() - top, FrameWidth(k));
  }
  for (int c = 0; c < kColourCount; ++c) {
    image.FillRectangle(layout.CellLeft(c), layout.PaletteTop(), s, s,
                        PaletteColour(input.palette, c));
  }

  for (int t = 0; t < kTableCount; ++t) {
    // Tables 32 and 33 are a band of their own, counted from its start.
    const int in_band = t < kLightTableCount ? t : t - kLightTableCount;
    // Counting within the band means that table 32 is labelled whatever the step; table 33 is
    // labelled only when the step is 1.
    if (in_band % layout.TableLabelStep() == 0) {
      const std::string label = std::to_string(t);
      DrawText(image, label_right - TextWidth(label, k), layout.TableLabelTop(t), label, k,
               kLettering);
    }
    for (int c = 0; c < kColourCount; ++c) {
      const std::uint8_t index = MapEntry(input.map, t, c);
      image.FillRectangle(layout.CellLeft(c), layout.TableTop(t), s, s,
                          PaletteColour(input.palette, index));
      if (!compare) continue;
      const std::uint8_t other = MapEntry(*input.other, t, c);
      // Palette indices are compared, not colours: two different indices that happen to look alike
      // are painted, not hatched.
      if (other == index) {
        DrawHatch(image, layout.CellLeft(c), layout.OtherRowTop(t), s, s, HatchStripe(s));
      } else {
        image.FillRectangle(layout.CellLeft(c), layout.OtherRowTop(t), s, s,
                            PaletteColour(input.palette, other));
      }
    }
  }
  return image;
}

}  // namespace radeziz::preview
