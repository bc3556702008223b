// The distances between two colours that a map is matched by.
#pragma once

#include "colour/colour_spaces.h"

namespace radeziz::colour {

// A CIELAB colour with its chroma sqrt(a^2 + b^2), which CIEDE2000 needs of both colours and
// which a palette's colours can keep once computed.
struct LabPoint {
  double l = 0;
  double a = 0;
  double b = 0;
  double chroma = 0;
};

LabPoint LabPointOf(const LabValue& lab);

// CIEDE2000 (kL = kC = kH = 1), in the published form of Sharma, Wu and Dalal, with angles in
// degrees and the hue of a neutral colour taken as 0.
double Ciede2000(const LabPoint& x, const LabPoint& y);
inline double Ciede2000(const LabValue& x, const LabValue& y) {
  return Ciede2000(LabPointOf(x), LabPointOf(y));
}

// (r - r')^2 + (g - g')^2 + (b - b')^2 on the palette's scale.
inline double SquaredRgbDistance(const RgbValue& x, const RgbValue& y) {
  const double r = x.r - y.r;
  const double g = x.g - y.g;
  const double b = x.b - y.b;
  return r * r + g * g + b * b;
}

// The Euclidean distance of two OKLab (or CIELAB) points.
double EuclideanDistance(const LabValue& x, const LabValue& y);

// A lower bound of Ciede2000(x, y) that needs only the lightnesses: the lightness term
// |L - L'| / S_L alone, with S_L at its largest (S_L grows with the distance of the mean
// lightness from 50, and L* lies within 0 to 100), and the cross term at its most negative.
// The nearest search stops looking once this bound passes the best distance found.
double Ciede2000LightnessBound(double lightness_difference);

}  // namespace radeziz::colour
