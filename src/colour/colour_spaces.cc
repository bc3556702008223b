/*
 * Turns a palette colour into the coordinates that distances are measured in: both conversions
 * linearise each channel, mix the three by a matrix, compress the sums by a cube root and combine
 * them into lightness and two opponent axes.
 */
#include "colour/colour_spaces.h"

#include <cmath>

namespace radeziz::colour {
namespace {

// The CIELAB function f(t) and its linear foot below (6/29)^3.
double LabCurve(double t) {
  constexpr double kDelta = 6.0 / 29.0;
  if (t > kDelta * kDelta * kDelta) return std::cbrt(t);
  // Meets the cube root at 6/29, so the curve has no jump, and gives 4/29 at 0, which makes
  // black's L* 116 * 4/29 - 16 = 0.
  return t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}

}  // namespace

double LinearChannel(double value) {
  const double v = value / 255;
  // Bytes up to 10 (10 / 255 = 0.0392) take the straight part, 11 (0.0431) the power.
  if (v <= 0.04045) return v / 12.92;
  return std::pow((v + 0.055) / 1.055, 2.4);
}

LabValue CielabOf(const RgbValue& colour) {
  const double r = LinearChannel(colour.r);
  const double g = LinearChannel(colour.g);
  const double b = LinearChannel(colour.b);
  const double x = 0.4124 * r + 0.3576 * g + 0.1805 * b;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = 0.0193 * r + 0.1192 * g + 0.9505 * b;
  // The white point: the rows' sums, so that white is exactly L* 100, a* b* 0.
  const double fx = LabCurve(x / 0.9505);
  const double fy = LabCurve(y / 1.0000);
  const double fz = LabCurve(z / 1.0890);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

LabValue OklabOf(const RgbValue& colour) {
  const double r = LinearChannel(colour.r);
  const double g = LinearChannel(colour.g);
  const double b = LinearChannel(colour.b);
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  // White comes out at l of about 1, not 100 as in CIELAB, so distances in the two spaces are not
  // comparable.
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

}  // namespace radeziz::colour
