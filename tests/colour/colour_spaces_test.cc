#include "colour/colour_spaces.h"

#include <gtest/gtest.h>

#include <cmath>

namespace radeziz::colour {
namespace {

TEST(ColourSpacesTest, TheSrgbCurveMeetsItsLinearFootAtTheThreshold) {
  EXPECT_EQ(LinearChannel(0), 0);
  EXPECT_DOUBLE_EQ(LinearChannel(255), 1);
  // 10/255 = 0.0392 lies on the linear foot, 11/255 = 0.0431 on the curve.
  EXPECT_DOUBLE_EQ(LinearChannel(10), 10.0 / 255 / 12.92);
  EXPECT_DOUBLE_EQ(LinearChannel(11), std::pow((11.0 / 255 + 0.055) / 1.055, 2.4));
}

TEST(ColourSpacesTest, WhiteIsExactlyTheWhitePointAndGreysAreNeutral) {
  // The white point is the matrix rows' sums, so white and every grey have a* = b* = 0.
  const LabValue white = CielabOf({255, 255, 255});
  EXPECT_DOUBLE_EQ(white.l, 100);
  EXPECT_NEAR(white.a, 0, 1e-12);
  EXPECT_NEAR(white.b, 0, 1e-12);
  const LabValue grey = CielabOf({119, 119, 119});
  EXPECT_NEAR(grey.l, 50.0, 0.1);
  EXPECT_NEAR(grey.a, 0, 1e-12);
  EXPECT_NEAR(grey.b, 0, 1e-12);
  EXPECT_EQ(CielabOf({0, 0, 0}).l, 0);
}

TEST(ColourSpacesTest, CielabOfThePrimariesWithTheFourDecimalMatrix) {
  struct Case {
    RgbValue rgb;
    LabValue lab;
  };
  // Worked out by hand from the constants: f(Y) of pure red is cbrt(0.2126).
  const Case cases[] = {
      {{255, 0, 0},
       {116 * std::cbrt(0.2126) - 16, 500 * (std::cbrt(0.4124 / 0.9505) - std::cbrt(0.2126)),
        200 * (std::cbrt(0.2126) - std::cbrt(0.0193 / 1.0890))}},
      {{0, 0, 255},
       {116 * std::cbrt(0.0722) - 16, 500 * (std::cbrt(0.1805 / 0.9505) - std::cbrt(0.0722)),
        200 * (std::cbrt(0.0722) - std::cbrt(0.9505 / 1.0890))}},
  };
  for (const Case& c : cases) {
    const LabValue lab = CielabOf(c.rgb);
    EXPECT_NEAR(lab.l, c.lab.l, 1e-9);
    EXPECT_NEAR(lab.a, c.lab.a, 1e-9);
    EXPECT_NEAR(lab.b, c.lab.b, 1e-9);
  }
}

TEST(ColourSpacesTest, OklabOfWhiteAndOfThePrimariesAsOttossonPublished) {
  struct Case {
    RgbValue rgb;
    LabValue lab;
  };
  // Ottosson's own figures for sRGB white, red, green and blue, to 3 decimals.
  const Case cases[] = {
      {{255, 255, 255}, {1.000, 0.000, 0.000}},
      {{255, 0, 0}, {0.628, 0.225, 0.126}},
      {{0, 255, 0}, {0.866, -0.234, 0.179}},
      {{0, 0, 255}, {0.452, -0.032, -0.312}},
  };
  for (const Case& c : cases) {
    const LabValue lab = OklabOf(c.rgb);
    EXPECT_NEAR(lab.l, c.lab.l, 0.0006);
    EXPECT_NEAR(lab.a, c.lab.a, 0.0006);
    EXPECT_NEAR(lab.b, c.lab.b, 0.0006);
  }
}

}  // namespace
}  // namespace radeziz::colour
