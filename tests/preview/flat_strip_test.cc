// The flat drawn through every table: each tile against the map applied by hand.
#include "preview/flat_strip.h"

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
using testing::RingMismatch;
using testing::SyntheticFlat;
using testing::SyntheticMap;
using testing::SyntheticPalette;

const std::vector<std::string> kOneLine = {"FLOOR0_1 of a.wad through each table"};
const std::vector<std::string> kTwoLines = {"FLOOR0_1 of a.wad through each table",
                                            "upper strip: a.wad, lower strip: b.wad"};

// The first pixel of tile `table` in `strip` that is not the flat's index looked up in table
// `table` of `map`, by hand; "" when all are right.
std::string TileMismatch(const RgbImage& image, const StripLayout& layout, int strip, int table,
                         const Colormap& map) {
  const Palette palette = SyntheticPalette();
  const Flat flat = SyntheticFlat();
  const int k = layout.text_size();
  for (int y = 0; y < kFlatSide * k; ++y) {
    for (int x = 0; x < kFlatSide * k; ++x) {
      const int index = flat[(y / k) * kFlatSide + x / k];
      const int mapped = map[table * kColourCount + index];
      const Rgb expected{palette[mapped * 3], palette[mapped * 3 + 1], palette[mapped * 3 + 2]};
      const Rgb got = image.At(layout.TileLeft(table) + x, layout.StripTop(strip) + y);
      if (got != expected) {
        return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") of tile " +
               std::to_string(table) + " is wrong";
      }
    }
  }
  return "";
}

TEST(FlatStripTest, SizeAndPlaces) {
  // By hand: a margin of 8k, tiles of 64k with 4k between them and 8k more before table 32.
  struct Case {
    int scale;
    bool compare;
    int header_lines;
    int width;
    int height;
    int tile_33_left;
    int strip_1_top;
  };
  const Case cases[] = {
      {8, false, 1, 2332, 102, 2260, 98},
      {8, true, 2, 2332, 180, 2260, 108},
      {1, false, 1, 2332, 102, 2260, 98},
      {16, false, 1, 4664, 204, 4520, 196},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.compare ? " compared" : ""));
    const StripLayout layout(c.scale, c.compare, c.header_lines);
    EXPECT_EQ(layout.width(), c.width);
    EXPECT_EQ(layout.height(), c.height);
    EXPECT_EQ(layout.TileLeft(33), c.tile_33_left);
    EXPECT_EQ(layout.StripTop(1), c.strip_1_top);
    EXPECT_EQ(layout.TileLeft(31) + layout.TileSide() + 3 * layout.TileGap(), layout.TileLeft(32));
  }
}

TEST(FlatStripTest, EachTileIsTheFlatThroughItsTable) {
  const Colormap map = SyntheticMap();
  for (int scale : {8, 16}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const RgbImage image = DecodePng(EncodePng(
        DrawFlatStrip({SyntheticFlat(), map, SyntheticPalette(), nullptr, scale, kOneLine})));
    const StripLayout layout(scale, false, 1);
    ASSERT_EQ(image.width(), layout.width());
    ASSERT_EQ(image.height(), layout.height());
    for (int t = 0; t < kTableCount; ++t) EXPECT_EQ(TileMismatch(image, layout, 0, t, map), "");
    // Between the frames of tiles 0 and 1 only background.
    const int frame = FrameWidth(layout.text_size());
    for (int y = layout.StripTop(0); y < layout.StripTop(0) + layout.TileSide(); ++y) {
      for (int x = layout.TileLeft(0) + layout.TileSide() + frame; x < layout.TileLeft(1) - frame;
           ++x) {
        ASSERT_EQ(image.At(x, y), kBackground) << "(" << x << "," << y << ")";
      }
    }
  }
}

TEST(FlatStripTest, TilesAreNumberedAbove) {
  const RgbImage image = DecodePng(EncodePng(
      DrawFlatStrip({SyntheticFlat(), SyntheticMap(), SyntheticPalette(), nullptr, 8, kOneLine})));
  const StripLayout layout(8, false, 1);
  // By hand: "0" is centred over tile 0 (x = 8..71) at x = 37, below the header at y = 20;
  // its top row is the middle three of five pixels.
  EXPECT_EQ(layout.LabelLeft(0), 37);
  EXPECT_EQ(layout.LabelTop(), 20);
  EXPECT_EQ(image.At(37, 20), kBackground);
  for (int x = 38; x <= 40; ++x) EXPECT_EQ(image.At(x, 20), kLettering) << "x " << x;
  // "33" over tile 33: each '3' opens with a full bar.
  const int left = layout.LabelLeft(33);
  EXPECT_EQ(left, layout.TileLeft(33) + (64 - TextWidth("33", 1)) / 2);
  for (int x = 0; x < kGlyphWidth; ++x) {
    EXPECT_EQ(image.At(left + x, 20), kLettering);
    EXPECT_EQ(image.At(left + kGlyphAdvance + x, 20), kLettering);
  }
}

TEST(FlatStripTest, CompareDrawsTheOtherMapsStripBelow) {
  const Colormap map = SyntheticMap();
  Colormap other = map;
  for (int c = 0; c < kColourCount; ++c)
    other[32 * kColourCount + c] = static_cast<std::uint8_t>(c);
  const RgbImage image = DecodePng(
      EncodePng(DrawFlatStrip({SyntheticFlat(), map, SyntheticPalette(), &other, 8, kTwoLines})));
  const StripLayout layout(8, true, 2);
  ASSERT_EQ(image.height(), layout.height());
  for (int t = 0; t < kTableCount; ++t) {
    EXPECT_EQ(TileMismatch(image, layout, 0, t, map), "");
    EXPECT_EQ(TileMismatch(image, layout, 1, t, other), "");
  }
  // Between the strips' frames only background.
  for (int x = layout.TileLeft(0); x < layout.TileLeft(0) + layout.TileSide(); ++x) {
    ASSERT_EQ(image.At(x, layout.StripTop(1) - FrameWidth(1) - 1), kBackground);
  }
}

// A tile of the background's colour (as Doom's colour 109, (47, 47, 47), nearly is) still
// shows: a frame of one font pixel stands around every tile of every strip, and the
// background around the frame.
TEST(FlatStripTest, EveryTileIsFramed) {
  const Colormap map = SyntheticMap();
  for (int scale : {8, 16, 32}) {
    for (bool compare : {false, true}) {
      SCOPED_TRACE("scale " + std::to_string(scale) + (compare ? " compared" : ""));
      const RgbImage image = DecodePng(EncodePng(DrawFlatStrip(
          {SyntheticFlat(), map, BackgroundPalette(), compare ? &map : nullptr, scale, kOneLine})));
      const StripLayout layout(scale, compare, 1);
      const int frame = FrameWidth(layout.text_size());
      EXPECT_EQ(frame, layout.text_size());
      for (int strip = 0; strip < (compare ? 2 : 1); ++strip) {
        for (int t = 0; t < kTableCount; ++t) {
          const int left = layout.TileLeft(t);
          const int top = layout.StripTop(strip);
          const int side = layout.TileSide();
          EXPECT_EQ(RingMismatch(image, left, top, side, side, frame, kFrame), "")
              << "strip " << strip << " tile " << t;
          EXPECT_EQ(RingMismatch(image, left - frame, top - frame, side + 2 * frame,
                                 side + 2 * frame, 1, kBackground),
                    "")
              << "strip " << strip << " tile " << t;
          EXPECT_EQ(image.At(left, top), kBackground);
        }
      }
    }
  }
}

}  // namespace
}  // namespace radeziz::preview
