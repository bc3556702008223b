// The built-in lettering: widths, where a character's pixels land, and that every character,
// and above all the ones easy to mistake for each other, has a shape of its own.
#include "preview/bitmap_font.h"

#include <algorithm>
#include <string_view>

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

// How many font pixels tell `a` from `b` where they look most alike: the least number of
// differing pixels when `b` is moved by up to one pixel each way (a pixel moved off the glyph
// counts as differing), since the eye compares shapes, not places. A 'g' drawn as a '9' one row
// lower differs in many pixels as it stands, and in few at its best alignment.
int PixelsApart(char a, char b) {
  const auto set = [](char c, int x, int y) {
    return x >= 0 && x < kGlyphWidth && y >= 0 && y < kGlyphRows && GlyphPixel(c, x, y);
  };
  int least = kGlyphWidth * kGlyphHeight;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      int apart = 0;
      for (int y = -1; y <= kGlyphRows; ++y) {
        for (int x = -1; x <= kGlyphWidth; ++x) {
          apart += set(a, x, y) != set(b, x - dx, y - dy) ? 1 : 0;
        }
      }
      least = std::min(least, apart);
    }
  }
  return least;
}

bool SameGlyph(char a, char b) {
  for (int y = 0; y < kGlyphRows; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      if (GlyphPixel(a, x, y) != GlyphPixel(b, x, y)) return false;
    }
  }
  return true;
}

// The rule: any two printable characters are at least 2 pixels apart, and the pairs that are
// easily mistaken for each other at least 3.
TEST(BitmapFontTest, EveryPrintableCharacterHasItsOwnShape) {
  for (char a = ' '; a <= '~'; ++a) {
    for (char b = static_cast<char>(a + 1); b <= '~'; ++b) {
      EXPECT_GE(PixelsApart(a, b), 2) << "'" << a << "' looks like '" << b << "'";
    }
  }
  EXPECT_TRUE(SameGlyph('\x7f', '?'));
  EXPECT_TRUE(SameGlyph('\xe9', '?'));
}

TEST(BitmapFontTest, CharactersEasyToMistakeAreThreePixelsApart) {
  const char* const kConfusable[] = {"g9", "gq", "gy", "9q", "0O", "0D", "DO", "OQ",
                                     "1l", "1I", "lI", "il", "ij", "5S", "8B", "2Z",
                                     "6b", "6G", "CG", "7T", "uv", "co", "ce", "ao"};
  for (const char* pair : kConfusable) {
    EXPECT_GE(PixelsApart(pair[0], pair[1]), 3)
        << "'" << pair[0] << "' looks like '" << pair[1] << "'";
  }
}

bool RowIsEmpty(char c, int y) {
  for (int x = 0; x < kGlyphWidth; ++x) {
    if (GlyphPixel(c, x, y)) return false;
  }
  return true;
}

// Small letters without an ascender stand below the top two rows, which every digit and
// capital reaches into: so a 'g' cannot be drawn as tall as a '9', nor an 'o' as a '0'.
TEST(BitmapFontTest, SmallLettersAreLowerThanDigitsAndCapitals) {
  for (char c : std::string_view("acegmnopqrsuvwxyz")) {
    EXPECT_TRUE(RowIsEmpty(c, 0) && RowIsEmpty(c, 1)) << "'" << c << "' reaches the top rows";
  }
  for (char c : std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
    EXPECT_FALSE(RowIsEmpty(c, 0)) << "'" << c << "' does not reach the top row";
  }
}

// The tails of g, j, p, q and y hang below the line, where nothing else is drawn: a 'g' is a
// bowl on the line with its tail below it, a '9' a bowl above its tail, all above the line.
TEST(BitmapFontTest, OnlyTheTailedLettersReachBelowTheLine) {
  for (char c = ' '; c <= '~'; ++c) {
    const bool below = !RowIsEmpty(c, kGlyphHeight) || !RowIsEmpty(c, kGlyphHeight + 1);
    EXPECT_EQ(below, std::string_view("gjpqy").find(c) != std::string_view::npos)
        << "'" << c << "'";
  }
}

}  // namespace
}  // namespace radeziz::preview
