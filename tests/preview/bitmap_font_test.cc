// The built-in lettering: widths, where a character's pixels land, and that digits differ.
#include "preview/bitmap_font.h"

#include "gtest/gtest.h"

namespace radeziz::preview {
namespace {

constexpr Rgb kPaper{0, 0, 0};
constexpr Rgb kInk{255, 255, 255};

TEST(BitmapFontTest, WidthRunsFromTheFirstToTheLastPixel) {
  EXPECT_EQ(TextWidth("", 1), 0);
  EXPECT_EQ(TextWidth("1", 1), 5);
  EXPECT_EQ(TextWidth("255", 1), 17);
  EXPECT_EQ(TextWidth("255", 3), 51);
}

TEST(BitmapFontTest, DrawsEachFontPixelAsASquareOfTheSize) {
  RgbImage image(40, 20, kPaper);
  DrawText(image, 3, 2, "17", 2, kInk);
  // '1' is a stem in its middle column from top to bottom, with a foot three pixels wide.
  for (int y = 0; y < kGlyphHeight * 2; ++y) {
    EXPECT_EQ(image.At(3 + 2 * 2, 2 + y), kInk) << "stem of '1', row " << y;
    EXPECT_EQ(image.At(3 + 2 * 2 + 1, 2 + y), kInk) << "stem of '1', row " << y;
  }
  EXPECT_EQ(image.At(3, 2), kPaper);
  EXPECT_EQ(image.At(3 + 2, 2 + 12), kInk);  // the foot
  // '7' starts kGlyphAdvance font pixels further on, with a full top bar.
  for (int x = 0; x < kGlyphWidth * 2; ++x) {
    EXPECT_EQ(image.At(3 + kGlyphAdvance * 2 + x, 2), kInk) << "top of '7', column " << x;
  }
  // Nothing between the characters, nothing outside the text.
  EXPECT_EQ(image.At(3 + kGlyphWidth * 2, 2), kPaper);
  EXPECT_EQ(image.At(3 + TextWidth("17", 2), 2), kPaper);
  EXPECT_EQ(image.At(2, 2), kPaper);
}

TEST(BitmapFontTest, TextRunningOffThePictureIsCut) {
  RgbImage image(4, 4, kPaper);
  DrawText(image, -3, -3, "88", 1, kInk);  // would write outside; must not crash
  EXPECT_EQ(image.At(0, 0), kInk);         // '8' row 3, column 3: its middle bar
}

bool SameGlyph(char a, char b) {
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      if (GlyphPixel(a, x, y) != GlyphPixel(b, x, y)) return false;
    }
  }
  return true;
}

TEST(BitmapFontTest, EveryPrintableCharacterHasItsOwnShape) {
  for (char a = '!'; a <= '~'; ++a) {
    for (char b = static_cast<char>(a + 1); b <= '~'; ++b) {
      EXPECT_FALSE(SameGlyph(a, b)) << "'" << a << "' looks like '" << b << "'";
    }
  }
  EXPECT_TRUE(SameGlyph('\x7f', '?'));
  EXPECT_TRUE(SameGlyph('\xe9', '?'));
}

}  // namespace
}  // namespace radeziz::preview
