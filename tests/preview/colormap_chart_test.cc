// The table chart, checked pixel by pixel in the PNG that the encoder makes of it.
#include "preview/colormap_chart.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "preview/bitmap_font.h"
#include "preview/picture_style.h"
#include "preview/png_encoder.h"
#include "preview/preview_test_support.h"

namespace radeziz::preview {
namespace {

using testing::BackgroundPalette;
using testing::DecodePng;
using testing::MapColour;
using testing::RingMismatch;
using testing::SyntheticMap;
using testing::SyntheticPalette;

const std::vector<std::string> kOneLine = {"COLORMAP of a.wad, palette of a.wad"};
const std::vector<std::string> kTwoLines = {"COLORMAP of a.wad, palette of a.wad",
                                            "each table: upper row a.wad, lower row b.wad"};

// Draws, encodes and decodes again, so every check reads what the file holds.
RgbImage RoundTrip(const ChartInput& input) { return DecodePng(EncodePng(DrawChart(input))); }

std::string Describe(Rgb colour) {
  return "(" + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," +
         std::to_string(colour.b) + ")";
}

// The first pixel of the square (left, top, side) that is not `colour`; "" when all are.
std::string SquareMismatch(const RgbImage& image, int left, int top, int side, Rgb colour) {
  for (int y = top; y < top + side; ++y) {
    for (int x = left; x < left + side; ++x) {
      if (image.At(x, y) != colour) {
        return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
               Describe(image.At(x, y)) + ", expected " + Describe(colour);
      }
    }
  }
  return "";
}

// Whether the square holds the stripes: both of their colours and nothing else.
bool IsStriped(const RgbImage& image, int left, int top, int side) {
  bool hatch = false;
  bool background = false;
  for (int y = top; y < top + side; ++y) {
    for (int x = left; x < left + side; ++x) {
      const Rgb pixel = image.At(x, y);
      if (pixel == kHatch) {
        hatch = true;
      } else if (pixel == kBackground) {
        background = true;
      } else {
        return false;
      }
    }
  }
  return hatch && background;
}

TEST(ColormapChartTest, SizeAndPlacesAtSeveralScales) {
  // Worked out by hand from the layout described in colormap_chart.h.
  struct Case {
    int scale;
    bool compare;
    int header_lines;
    int width;
    int height;
    int grid_left;
    int palette_top;
    int table_1_top;
    int table_32_top;
  };
  const Case cases[] = {
      {8, false, 1, 2085, 335, 29, 31, 55, 311},   {8, true, 3, 2085, 695, 29, 51, 85, 651},
      {1, false, 1, 293, 82, 29, 31, 37, 72},      {3, false, 1, 805, 152, 29, 31, 41, 138},
      {16, false, 1, 4170, 670, 58, 62, 110, 622},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.compare ? " compared" : ""));
    const ChartLayout layout(c.scale, c.compare, c.header_lines);
    EXPECT_EQ(layout.width(), c.width);
    EXPECT_EQ(layout.height(), c.height);
    EXPECT_EQ(layout.GridLeft(), c.grid_left);
    EXPECT_EQ(layout.PaletteTop(), c.palette_top);
    EXPECT_EQ(layout.TableTop(1), c.table_1_top);
    EXPECT_EQ(layout.TableTop(32), c.table_32_top);
    EXPECT_EQ(layout.CellLeft(255) + c.scale + Margin(TextSize(c.scale)), c.width);
  }
}

TEST(ColormapChartTest, ChosenCellsShowTheirPaletteColourAtEachScale) {
  const Palette palette = SyntheticPalette();
  const Colormap map = SyntheticMap();
  // Colours worked out by hand from the synthetic palette and map.
  struct Cell {
    const char* what;
    int table;  // -1: the palette row
    int colour;
    Rgb expected;
  };
  const Cell cells[] = {
      {"palette colour 0", -1, 0, {0, 255, 0}},
      {"palette colour 255", -1, 255, {255, 0, 249}},
      {"table 0 colour 0 -> 1", 0, 0, {1, 254, 7}},
      {"table 1 colour 2 -> 28", 1, 2, {28, 227, 196}},
      {"table 31 colour 255 -> 141", 31, 255, {141, 114, 219}},
      {"table 32 colour 0 -> 161", 32, 0, {161, 94, 103}},
      {"table 33 colour 128 -> 46", 33, 128, {46, 209, 66}},
  };
  for (int scale : {8, 3, 1}) {
    const RgbImage image = RoundTrip({map, palette, nullptr, scale, kOneLine, ""});
    const ChartLayout layout(scale, false, 1);
    ASSERT_EQ(image.width(), layout.width());
    for (const Cell& cell : cells) {
      const int top = cell.table < 0 ? layout.PaletteTop() : layout.TableTop(cell.table);
      EXPECT_EQ(SquareMismatch(image, layout.CellLeft(cell.colour), top, scale, cell.expected), "")
          << cell.what << " at scale " << scale;
    }
  }
}

TEST(ColormapChartTest, EveryCellAndNothingBetweenTheBands) {
  const Palette palette = SyntheticPalette();
  const Colormap map = SyntheticMap();
  const RgbImage image = RoundTrip({map, palette, nullptr, 8, kOneLine, ""});
  const ChartLayout layout(8, false, 1);
  for (int t = 0; t < kTableCount; ++t) {
    for (int c = 0; c < kColourCount; ++c) {
      ASSERT_EQ(
          SquareMismatch(image, layout.CellLeft(c), layout.TableTop(t), 8, MapColour(map, t, c)),
          "")
          << "table " << t << " colour " << c;
    }
  }
  // The gaps below the palette row and below table 31 are empty across the grid, but for the
  // frames.
  for (int y : {layout.PaletteTop() + 8 + FrameWidth(1), layout.TableTop(32) - FrameWidth(1) - 1}) {
    for (int x = layout.GridLeft(); x < layout.CellLeft(kColourCount); ++x) {
      ASSERT_EQ(image.At(x, y), kBackground) << "(" << x << "," << y << ")";
    }
  }
}

TEST(ColormapChartTest, NumbersStandAtTheirTablesAndColumns) {
  const RgbImage image = RoundTrip({SyntheticMap(), SyntheticPalette(), nullptr, 8, kOneLine, ""});
  // At the default scale, by hand: the label of table 1 ends 4 pixels left of the grid
  // (x = 29) and is centred on its row (y = 55 to 62), so the stem of its '1' (the glyph's
  // middle column) is x = 22, y = 55..61.
  for (int y = 55; y <= 61; ++y) EXPECT_EQ(image.At(22, y), kLettering) << "y " << y;
  EXPECT_EQ(image.At(21, 55), kBackground);  // left of the stem at the top

  const ChartLayout layout(8, false, 1);
  const int label_right = layout.GridLeft() - layout.LabelSpacing();
  // Table 33's label is "33": its last '3' has a full top bar ending at the label's right.
  for (int x = label_right - kGlyphWidth; x < label_right; ++x) {
    EXPECT_EQ(image.At(x, layout.TableLabelTop(33)), kLettering) << "x " << x;
  }
  // Table 32 starts a band and is labelled: the '2' of "32" ends in a full bottom bar.
  for (int x = label_right - kGlyphWidth; x < label_right; ++x) {
    EXPECT_EQ(image.At(x, layout.TableLabelTop(32) + 6), kLettering) << "x " << x;
  }
  // Colour 16's label starts at its column: the stem of '1' is 2 pixels in, full height.
  for (int y = 0; y < kGlyphHeight; ++y) {
    EXPECT_EQ(image.At(layout.CellLeft(16) + 2, layout.ColumnLabelTop() + y), kLettering);
  }
  // Colour 240's '2' has a full bottom bar; a tick runs from under the label to the palette.
  for (int x = 0; x < kGlyphWidth; ++x) {
    EXPECT_EQ(image.At(layout.CellLeft(240) + x, layout.ColumnLabelTop() + 6), kLettering);
  }
  EXPECT_EQ(image.At(layout.CellLeft(240), layout.PaletteTop() - FrameWidth(1) - 1), kLettering);
  EXPECT_EQ(image.At(layout.CellLeft(240), layout.PaletteTop() - 1), kFrame);
  // No label at colour 8.
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(image.At(layout.CellLeft(8) + x, layout.ColumnLabelTop() + y), kBackground);
    }
  }
}

TEST(ColormapChartTest, LowRowsAreLabelledLessOften) {
  // At scale 1 a table is one pixel high: a label every 8 tables, and 32 for the last band.
  const ChartLayout layout(1, false, 1);
  EXPECT_EQ(layout.TableLabelStep(), 8);
  EXPECT_EQ(layout.ColumnLabelStep(), 32);
  const RgbImage image = RoundTrip({SyntheticMap(), SyntheticPalette(), nullptr, 1, kOneLine, ""});
  const int label_right = layout.GridLeft() - layout.LabelSpacing();
  // "8": its top bar's middle; "16": the top of the '6'; "32": the top bar of the '2'.
  EXPECT_EQ(image.At(label_right - 3, layout.TableLabelTop(8)), kLettering);
  EXPECT_EQ(image.At(label_right - 3, layout.TableLabelTop(16)), kLettering);
  EXPECT_EQ(image.At(label_right - 3, layout.TableLabelTop(32)), kLettering);
}

TEST(ColormapChartTest, CompareShowsBothMapsAndStripesWhatIsTheSame) {
  const Palette palette = SyntheticPalette();
  const Colormap map = SyntheticMap();
  Colormap other = map;
  struct Cell {
    int table;
    int colour;
  };
  const Cell changed[] = {{5, 10}, {0, 255}, {33, 0}};
  for (const Cell& cell : changed) other[cell.table * kColourCount + cell.colour] ^= 0x40;

  const RgbImage image = RoundTrip({map, palette, &other, 8, kTwoLines, "where b.wad is same"});
  const ChartLayout layout(8, true, 3);
  ASSERT_EQ(image.height(), layout.height());
  for (const Cell& cell : changed) {
    SCOPED_TRACE("changed table " + std::to_string(cell.table) + " colour " +
                 std::to_string(cell.colour));
    EXPECT_EQ(SquareMismatch(image, layout.CellLeft(cell.colour), layout.TableTop(cell.table), 8,
                             MapColour(map, cell.table, cell.colour)),
              "");
    EXPECT_EQ(SquareMismatch(image, layout.CellLeft(cell.colour), layout.OtherRowTop(cell.table), 8,
                             MapColour(other, cell.table, cell.colour)),
              "");
  }
  const Cell same[] = {{5, 9}, {5, 11}, {4, 10}, {6, 10}, {0, 254}, {32, 0}, {33, 1}};
  for (const Cell& cell : same) {
    SCOPED_TRACE("unchanged table " + std::to_string(cell.table) + " colour " +
                 std::to_string(cell.colour));
    EXPECT_EQ(SquareMismatch(image, layout.CellLeft(cell.colour), layout.TableTop(cell.table), 8,
                             MapColour(map, cell.table, cell.colour)),
              "");
    EXPECT_TRUE(IsStriped(image, layout.CellLeft(cell.colour), layout.OtherRowTop(cell.table), 8));
  }
  // The pairs stand apart: the rows between table 5's lower row and table 6 are the frame's.
  EXPECT_EQ(layout.TableTop(6) - layout.OtherRowTop(5), 8 + layout.PairGap());
  for (int y = layout.OtherRowTop(5) + 8; y < layout.TableTop(6); ++y) {
    for (int x = layout.GridLeft(); x < layout.CellLeft(kColourCount); ++x) {
      ASSERT_EQ(image.At(x, y), kFrame) << "(" << x << "," << y << ")";
    }
  }
  // The legend's swatch of stripes opens the last header line.
  EXPECT_TRUE(IsStriped(image, Margin(1), TextLineTop(2, 1), kGlyphHeight));
}

TEST(ColormapChartTest, ALargeMixKeepsEveryColourVisible) {
  // Every cell differs: both rows of every table show their colours in full.
  const Palette palette = SyntheticPalette();
  const Colormap map = SyntheticMap();
  Colormap other;
  for (std::size_t i = 0; i < other.size(); ++i) other[i] = static_cast<std::uint8_t>(~map[i]);
  const RgbImage image = RoundTrip({map, palette, &other, 4, kTwoLines, "same"});
  const ChartLayout layout(4, true, 3);
  for (int t = 0; t < kTableCount; ++t) {
    for (int c = 0; c < kColourCount; ++c) {
      ASSERT_EQ(
          SquareMismatch(image, layout.CellLeft(c), layout.TableTop(t), 4, MapColour(map, t, c)),
          "");
      ASSERT_EQ(SquareMismatch(image, layout.CellLeft(c), layout.OtherRowTop(t), 4,
                               MapColour(other, t, c)),
                "");
    }
  }
}

TEST(ColormapChartTest, AnEqualMapIsStripedThroughout) {
  const Colormap map = SyntheticMap();
  const RgbImage image = RoundTrip({map, SyntheticPalette(), &map, 8, kTwoLines, "same"});
  const ChartLayout layout(8, true, 3);
  for (int t = 0; t < kTableCount; ++t) {
    for (int c = 0; c < kColourCount; ++c) {
      ASSERT_TRUE(IsStriped(image, layout.CellLeft(c), layout.OtherRowTop(t), 8))
          << "table " << t << " colour " << c;
    }
  }
}

// Cells of the background's colour at the edge of the grid still show: a frame of one font
// pixel stands around the palette row and around each band of tables, and the background
// around the frames; compared pairs are kept apart by the frame's colour.
TEST(ColormapChartTest, ThePaletteRowAndEachBandAreFramed) {
  const Colormap map = SyntheticMap();
  for (int scale : {8, 3, 1, 16}) {
    for (bool compare : {false, true}) {
      SCOPED_TRACE("scale " + std::to_string(scale) + (compare ? " compared" : ""));
      const int lines = compare ? 2 : 1;
      const RgbImage image =
          RoundTrip({map, BackgroundPalette(), compare ? &map : nullptr, scale, kOneLine, "same"});
      const ChartLayout layout(scale, compare, lines);
      const int frame = FrameWidth(layout.text_size());
      const int width = kColourCount * scale;
      struct Band {
        const char* what;
        int top;
        int height;
      };
      const Band bands[] = {
          {"palette row", layout.PaletteTop(), scale},
          {"tables 0-31", layout.TableTop(0),
           layout.TableTop(31) + layout.TableHeight() - layout.TableTop(0)},
          {"tables 32-33", layout.TableTop(32),
           layout.TableTop(33) + layout.TableHeight() - layout.TableTop(32)},
      };
      for (const Band& band : bands) {
        EXPECT_EQ(
            RingMismatch(image, layout.GridLeft(), band.top, width, band.height, frame, kFrame), "")
            << band.what;
        // The column ticks stop at the palette row's frame; elsewhere only background is next
        // to a frame.
        if (band.top == layout.PaletteTop()) continue;
        EXPECT_EQ(RingMismatch(image, layout.GridLeft() - frame, band.top - frame,
                               width + 2 * frame, band.height + 2 * frame, 1, kBackground),
                  "")
            << band.what;
      }
      EXPECT_EQ(image.At(layout.GridLeft(), layout.TableTop(33)), kBackground);
      if (compare) {
        for (int y = layout.OtherRowTop(0) + scale; y < layout.TableTop(1); ++y) {
          EXPECT_EQ(image.At(layout.GridLeft(), y), kFrame) << "y " << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace radeziz::preview
