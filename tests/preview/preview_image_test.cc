// The picture, checked pixel by pixel in the PNG file that the program's writer produced.
#include "preview/preview_image.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "preview/png_output.h"
#include "preview_fixtures.h"

namespace radeziz::preview {
namespace {

using testing::PaletteColor;
using testing::ReadRgbPng;
using testing::ScratchDir;
using testing::SyntheticMap;
using testing::SyntheticPalette;

// Top edge of a table's cells, from the geometry constants alone.
int TableTop(int table) {
  // Tables from kLightTables on count from kExtraTablesTop, past the second gap, so table 33 lies
  // one cell below that top.
  return table < kLightTables ? kLightTablesTop + table * kCellSize
                              : kExtraTablesTop + (table - kLightTables) * kCellSize;
}

// Writes the rendered picture through the PNG writer and decodes the file again.
RgbImage RoundTrip(const Preview& preview) {
  // The folder is removed on return, by which time ReadRgbPng has the pixels in memory.
  ScratchDir dir;
  const auto path = dir.Path("picture.png");
  const std::string error = WritePngFile(path, preview.image);
  // ASSERT_EQ cannot be used in a function that returns a value. After a failed write the read
  // fails too and an empty image comes back, which is why tests assert the height before they look
  // at pixels.
  EXPECT_EQ(error, "");
  return ReadRgbPng(path);
}

std::string Describe(Rgb color) {
  return "(" + std::to_string(color.r) + "," + std::to_string(color.g) + "," +
         std::to_string(color.b) + ")";
}

// The first pixel of the cell at (column, top) that is not `fill` inside and `border` on its
// edge; empty when all are right.
std::string CellMismatch(const RgbImage& image, int column, int top, Rgb fill, Rgb border) {
  const int left = column * kCellSize;
  for (int dy = 0; dy < kCellSize; ++dy) {
    for (int dx = 0; dx < kCellSize; ++dx) {
      // The border is one pixel wide on all four sides.
      const bool edge = dx == 0 || dy == 0 || dx == kCellSize - 1 || dy == kCellSize - 1;
      const Rgb want = edge ? border : fill;
      const Rgb got = image.At(left + dx, top + dy);
      if (got != want) {
        return "pixel (" + std::to_string(left + dx) + "," + std::to_string(top + dy) + ") is " +
               Describe(got) + ", expected " + Describe(want);
      }
    }
  }
  return "";
}

// With the border the same as the fill, the whole cell must be one colour, so a stray outline
// counts as a mismatch.
std::string CellMismatch(const RgbImage& image, int column, int top, Rgb fill) {
  return CellMismatch(image, column, top, fill, fill);
}

class PreviewImageTest : public ::testing::Test {
 protected:
  const Palette palette_ = SyntheticPalette();
  const ColorMap map_ = SyntheticMap();

  // The expected colour takes two lookups: the map gives a palette index, and the palette gives
  // the colour.
  Rgb MapColor(const ColorMap& map, int table, int column) const {
    return PaletteColor(palette_, map[table * kColumns + column]);
  }
};

TEST_F(PreviewImageTest, GeometryAddsUp) {
  EXPECT_EQ(kImageWidth, 1024);
  EXPECT_EQ(kLightTablesTop, kCellSize + kGapSize);
  EXPECT_EQ(kExtraTablesTop, kLightTablesTop + 32 * kCellSize + kGapSize);
  // Table 33 is the last one, and the picture ends with its cells, without a gap below.
  EXPECT_EQ(kImageHeight, TableTop(33) + kCellSize);
}

TEST_F(PreviewImageTest, WritesEightBitRgbOfTheDocumentedSize) {
  const RgbImage image = RoundTrip(RenderPreview(map_, palette_));
  EXPECT_EQ(image.width, kImageWidth);
  EXPECT_EQ(image.height, kImageHeight);
}

TEST_F(PreviewImageTest, ChosenCellsShowTheirPaletteColour) {
  const RgbImage image = RoundTrip(RenderPreview(map_, palette_));
  ASSERT_EQ(image.height, kImageHeight);
  // Expected colours worked out by hand from the synthetic palette and map.
  struct Case {
    const char* what;
    int top;
    int column;
    Rgb color;
  };
  // The numbers are literal, so a mistake shared by the helpers and the renderer would still show
  // here. Table 31 colour 255: 7 * 255 + 13 * 31 + 1 = 2189, which is 141 mod 256, and palette
  // colour 141 is (141, 114, 987 mod 256 = 219).
  const Case cases[] = {
      {"palette colour 0", kPaletteRowTop, 0, {0, 255, 0}},
      {"palette colour 1", kPaletteRowTop, 1, {1, 254, 7}},
      {"palette colour 255", kPaletteRowTop, 255, {255, 0, 249}},
      {"table 0 colour 0 -> 1", TableTop(0), 0, {1, 254, 7}},
      {"table 1 colour 2 -> 28", TableTop(1), 2, {28, 227, 196}},
      {"table 31 colour 255 -> 141", TableTop(31), 255, {141, 114, 219}},
      {"table 32 colour 0 -> 161", TableTop(32), 0, {161, 94, 103}},
      {"table 33 colour 128 -> 46", TableTop(33), 128, {46, 209, 66}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellMismatch(image, c.column, c.top, c.color), "") << c.what;
  }
}

TEST_F(PreviewImageTest, EveryCellShowsPaletteOfMap) {
  const RgbImage image = RoundTrip(RenderPreview(map_, palette_));
  ASSERT_EQ(image.height, kImageHeight);
  for (int c = 0; c < kColumns; ++c) {
    // ASSERT_EQ stops at the first wrong cell, so a shifted picture gives one message instead of
    // thousands.
    ASSERT_EQ(CellMismatch(image, c, kPaletteRowTop, PaletteColor(palette_, c)), "")
        << "palette cell " << c;
  }
  for (int t = 0; t < kTables; ++t) {
    for (int c = 0; c < kColumns; ++c) {
      ASSERT_EQ(CellMismatch(image, c, TableTop(t), MapColor(map_, t, c)), "")
          << "table " << t << " colour " << c;
    }
  }
}

TEST_F(PreviewImageTest, GapsAreBackground) {
  const RgbImage image = RoundTrip(RenderPreview(map_, palette_));
  ASSERT_EQ(image.height, kImageHeight);
  struct Gap {
    const char* what;
    int top;
  };
  const Gap gaps[] = {{"below the palette", kPaletteRowTop + kCellSize},
                      {"below table 31", TableTop(31) + kCellSize}};
  for (const Gap& gap : gaps) {
    // Every pixel across the full width is checked, so a cell that is too tall or a row placed too
    // low shows up.
    for (int y = gap.top; y < gap.top + kGapSize; ++y) {
      for (int x = 0; x < kImageWidth; ++x) {
        ASSERT_EQ(image.At(x, y), kBackground) << gap.what << " at (" << x << "," << y << ")";
      }
    }
  }
}

TEST_F(PreviewImageTest, CompareOutlinesDifferingCellsOnly) {
  ColorMap other = map_;
  struct Cell {
    int table;
    int column;
  };
  const Cell changed[] = {{5, 10}, {0, 255}, {33, 0}};
  // Flipping one bit always changes the entry and keeps it in a byte. Table 5 colour 10 goes from
  // 136 to 200.
  for (const Cell& cell : changed) other[cell.table * kColumns + cell.column] ^= 0x40;

  const Preview preview = RenderPreview(map_, palette_, &other);
  EXPECT_EQ(preview.differing_cells, 3);
  const RgbImage image = RoundTrip(preview);
  ASSERT_EQ(image.height, kImageHeight);

  for (const Cell& cell : changed) {
    // The inside must still show the entry of map_, the first argument (136 in table 5), not that
    // of `other` (200); only the edge takes kOutline.
    EXPECT_EQ(CellMismatch(image, cell.column, TableTop(cell.table),
                           MapColor(map_, cell.table, cell.column), kOutline),
              "")
        << "changed table " << cell.table << " colour " << cell.column;
  }
  // Cells directly beside, above or below the changed ones, to catch an outline that spills over
  // or a swapped row and column. {32, 0} and {33, 1} touch {33, 0}, and {1, 255} lies under {0,
  // 255}.
  const Cell neighbours[] = {{5, 9},   {5, 11},  {4, 10}, {6, 10},
                             {0, 254}, {1, 255}, {32, 0}, {33, 1}};
  for (const Cell& cell : neighbours) {
    EXPECT_EQ(CellMismatch(image, cell.column, TableTop(cell.table),
                           MapColor(map_, cell.table, cell.column)),
              "")
        << "unchanged table " << cell.table << " colour " << cell.column;
  }
  // The palette row belongs to no table, so its cell in column 10 stays plain although table 5
  // differs in that column.
  EXPECT_EQ(CellMismatch(image, 10, kPaletteRowTop, PaletteColor(palette_, 10)), "");
}

TEST_F(PreviewImageTest, CompareWithAnEqualMapOutlinesNothing) {
  const Preview compared = RenderPreview(map_, palette_, &map_);
  EXPECT_EQ(compared.differing_cells, 0);
  // Comparing equal maps must give the same pixels as not comparing at all.
  EXPECT_EQ(compared.image.pixels, RenderPreview(map_, palette_).image.pixels);
}

}  // namespace
}  // namespace radeziz::preview
