// The colour spaces a colour map is matched in. A colour is three channels on the palette's
// scale, 0 to 255, kept unrounded: the targets of the map rules fall between the bytes.
#pragma once

namespace radeziz::colour {

// Red, green and blue on the palette's scale, 0 to 255, not rounded.
struct RgbValue {
  double r = 0;
  double g = 0;
  double b = 0;
  friend bool operator==(const RgbValue&, const RgbValue&) = default;
};

// A point of CIELAB or of OKLab: lightness and two opponent axes.
struct LabValue {
  double l = 0;
  double a = 0;
  double b = 0;
};

// A channel of 0 to 255 made linear by the sRGB curve: v / 255 / 12.92 at or below 0.04045,
// else ((v / 255 + 0.055) / 1.055) ^ 2.4. The result lies in 0 to 1.
double LinearChannel(double value);

// CIELAB with fixed constants, so that every cell of a map is the same on every machine: the
// linear channels to XYZ by the sRGB matrix rounded to 4 decimals, the white point its row sums
// (0.9505, 1.0000, 1.0890), f(t) = t^(1/3) above (6/29)^3, else t / (3 (6/29)^2) + 4/29.
LabValue CielabOf(const RgbValue& colour);

// OKLab (Ottosson): the linear channels to LMS, cube roots, then to L, a, b.
LabValue OklabOf(const RgbValue& colour);

}  // namespace radeziz::colour
