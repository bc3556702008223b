#include "colour/colour_difference.h"

#include <cmath>
#include <numbers>

namespace radeziz::colour {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

// 25^7, the chroma at which the a* correction is halfway.
constexpr double kChromaPivot = 6103515625.0;

double Seventh(double x) {
  const double square = x * x;
  return square * square * square * x;
}

// The hue angle in degrees, 0 to 360; 0 for a neutral colour.
double HueDegrees(double b, double a) {
  if (a == 0 && b == 0) return 0;
  const double hue = std::atan2(b, a) / kDegree;
  return hue < 0 ? hue + 360 : hue;
}

}  // namespace

LabPoint LabPointOf(const LabValue& lab) {
  return {lab.l, lab.a, lab.b, std::sqrt(lab.a * lab.a + lab.b * lab.b)};
}

double Ciede2000(const LabPoint& x, const LabPoint& y) {
  const double mean_chroma = (x.chroma + y.chroma) / 2;
  const double mean_chroma7 = Seventh(mean_chroma);
  const double g = 0.5 * (1 - std::sqrt(mean_chroma7 / (mean_chroma7 + kChromaPivot)));
  const double a1 = (1 + g) * x.a;
  const double a2 = (1 + g) * y.a;
  const double c1 = std::sqrt(a1 * a1 + x.b * x.b);
  const double c2 = std::sqrt(a2 * a2 + y.b * y.b);
  const double h1 = HueDegrees(x.b, a1);
  const double h2 = HueDegrees(y.b, a2);

  const double delta_l = y.l - x.l;
  const double delta_c = c2 - c1;
  const double chroma_product = c1 * c2;
  double delta_h = 0;
  if (chroma_product != 0) {
    delta_h = h2 - h1;
    if (delta_h > 180) {
      delta_h -= 360;
    } else if (delta_h < -180) {
      delta_h += 360;
    }
  }
  const double delta_big_h = 2 * std::sqrt(chroma_product) * std::sin(delta_h * kDegree / 2);

  const double mean_l = (x.l + y.l) / 2;
  const double mean_c = (c1 + c2) / 2;
  double mean_h = h1 + h2;
  if (chroma_product != 0) {
    if (std::fabs(h1 - h2) <= 180) {
      mean_h = (h1 + h2) / 2;
    } else if (h1 + h2 < 360) {
      mean_h = (h1 + h2 + 360) / 2;
    } else {
      mean_h = (h1 + h2 - 360) / 2;
    }
  }
  const double t =
      1 - 0.17 * std::cos((mean_h - 30) * kDegree) + 0.24 * std::cos(2 * mean_h * kDegree) +
      0.32 * std::cos((3 * mean_h + 6) * kDegree) - 0.20 * std::cos((4 * mean_h - 63) * kDegree);
  const double turn = (mean_h - 275) / 25;
  const double delta_theta = 30 * std::exp(-turn * turn);
  const double mean_c7 = Seventh(mean_c);
  const double rc = 2 * std::sqrt(mean_c7 / (mean_c7 + kChromaPivot));
  const double l50 = (mean_l - 50) * (mean_l - 50);
  const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
  const double sc = 1 + 0.045 * mean_c;
  const double sh = 1 + 0.015 * mean_c * t;
  const double rt = -std::sin(2 * delta_theta * kDegree) * rc;

  const double lightness = delta_l / sl;
  const double chroma = delta_c / sc;
  const double hue = delta_big_h / sh;
  return std::sqrt(lightness * lightness + chroma * chroma + hue * hue + rt * chroma * hue);
}

double EuclideanDistance(const LabValue& x, const LabValue& y) {
  const double l = x.l - y.l;
  const double a = x.a - y.a;
  const double b = x.b - y.b;
  return std::sqrt(l * l + a * a + b * b);
}

double Ciede2000LightnessBound(double lightness_difference) {
  // S_L at a mean lightness of 0 or 100, 1 + 0.015 * 2500 / sqrt(2520) = 1.7470179, rounded
  // up so that the bound stays below the difference.
  constexpr double kLargestSl = 1.74702;
  // The chroma and hue terms x^2 + y^2 + R_T x y are never negative (|R_T| <= 2), so the whole
  // is at least the lightness term.
  return std::fabs(lightness_difference) / kLargestSl;
}

}  // namespace radeziz::colour
