// The palette type: a colour of one palette.
#include "wad/palette.h"

#include "gtest/gtest.h"

namespace radeziz {
namespace {

TEST(PaletteTest, ColourIsThreeBytesRedGreenBlue) {
  Palette palette{};
  palette[3 * 255] = 1;
  palette[3 * 255 + 1] = 2;
  palette[3 * 255 + 2] = 3;
  EXPECT_EQ(PaletteColour(palette, 255), (Rgb{1, 2, 3}));
  EXPECT_EQ(PaletteColour(palette, 0), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace radeziz
