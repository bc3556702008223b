// The palette types: a colour of one palette, and the palettes of a PLAYPAL lump.
#include "wad/palette.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "gtest/gtest.h"

namespace radeziz {
namespace {

// The explanation of the failure that `call` makes, or "" when it makes none.
std::string FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RunFailure& failure) {
    return std::string(FailureMessage(failure.number)) + ": " + failure.detail.explanation;
  }
  return "";
}

TEST(PaletteTest, ColourIsThreeBytesRedGreenBlue) {
  Palette palette{};
  palette[3 * 255] = 1;
  palette[3 * 255 + 1] = 2;
  palette[3 * 255 + 2] = 3;
  EXPECT_EQ(PaletteColour(palette, 255), (Rgb{1, 2, 3}));
  EXPECT_EQ(PaletteColour(palette, 0), (Rgb{0, 0, 0}));
}

TEST(PaletteTest, PlaypalHoldsWholePalettesInOrder) {
  std::vector<std::uint8_t> bytes(3 * kPaletteSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i / 768);
  const PlaypalLump playpal(bytes);
  ASSERT_EQ(playpal.palette_count(), 3);
  EXPECT_EQ(PaletteColour(playpal.palette(0), 255), (Rgb{0, 0, 0}));
  EXPECT_EQ(PaletteColour(playpal.palette(2), 0), (Rgb{2, 2, 2}));
  EXPECT_EQ(FailureOf([&] { playpal.palette(3); }),
            "Subscript out of range: palette 3 is outside the PLAYPAL lump's 0 to 2");
  EXPECT_EQ(FailureOf([&] { playpal.palette(-1); }),
            "Subscript out of range: palette -1 is outside the PLAYPAL lump's 0 to 2");
}

TEST(PaletteTest, PlaypalOfNoWholePaletteFails) {
  struct Case {
    std::size_t size;
    std::string failure;
  };
  const Case cases[] = {
      {0,
       "Bad record number: the PLAYPAL lump has 0 bytes, not a whole number of 768-byte "
       "palettes"},
      {767,
       "Bad record number: the PLAYPAL lump has 767 bytes, not a whole number of 768-byte "
       "palettes"},
      {769,
       "Bad record number: the PLAYPAL lump has 769 bytes, not a whole number of 768-byte "
       "palettes"},
      {768, ""},
      {10752, ""},  // the game's 14 palettes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::vector<std::uint8_t> bytes(c.size);
    EXPECT_EQ(FailureOf([&] { PlaypalLump playpal(bytes); }), c.failure);
  }
}

}  // namespace
}  // namespace radeziz
