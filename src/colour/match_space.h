// A palette prepared for matching: each candidate colour converted once into the space of the
// metric, and ordered along one axis whose difference bounds the distance from below, so that
// the nearest search can stop early and still be exact.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "colour/colour_difference.h"
#include "colour/colour_spaces.h"
#include "wad/colormap_format.h"

namespace radeziz::colour {

// How near one colour is to another.
enum class Metric {
  kRgb,        // the squared RGB distance: the reference rule
  kCiede2000,  // CIEDE2000 in CIELAB
  kOklab,      // the Euclidean distance in OKLab
};

// The metric's name on the command line: "rgb", "ciede2000", "oklab".
std::string_view MetricName(Metric metric);

// A set of palette indices, e.g. the candidates a map may choose from.
using IndexSet = std::bitset<kColourCount>;
IndexSet AllIndices();

// A palette's bytes (wad/palette.h's Palette, or a PLAYPAL lump's part): colour i is bytes
// 3i, 3i + 1, 3i + 2 (red, green, blue).
using PaletteView = std::span<const std::uint8_t, kPaletteSize>;

RgbValue PaletteRgb(PaletteView palette, int index);

// A colour in the form its metric compares.
struct MatchPoint {
  RgbValue rgb;    // kRgb
  LabPoint lab;    // kCiede2000: CIELAB
  LabValue oklab;  // kOklab
  double key = 0;  // the position on the ordering axis (see MatchSpace)
};

class MatchSpace {
 public:
  // Prepares the colours of `palette` whose indices are in `candidates` (at least one).
  MatchSpace(PaletteView palette, Metric metric, const IndexSet& candidates);

  Metric metric() const { return metric_; }

  // A colour converted for this space's metric.
  MatchPoint PointOf(const RgbValue& colour) const;

  // The metric's distance of `target` from palette colour `index` (any index, candidate or
  // not): squared for kRgb, CIEDE2000, Euclidean for kOklab.
  double Distance(const MatchPoint& target, int index) const;

  // The candidate nearest to `target`; of equally near ones the lowest index. `distance`, when
  // given, receives its distance. `hint`, a candidate likely to be near (or -1), only makes
  // the search faster.
  int Nearest(const MatchPoint& target, double* distance = nullptr, int hint = -1) const;

  // Fills `row`, by candidate position (the order of candidates()), with the distances of
  // `target` from the candidates that the ordering axis alone does not put farther than
  // `limit`, and the rest with INFINITY. Every candidate within `limit` gets its distance.
  void DistancesWithin(const MatchPoint& target, double limit, std::span<double> row) const;

  // The candidates in index order.
  const std::vector<int>& candidates() const { return candidates_; }

  // The CIELAB lightness L* of palette colour `index`.
  double Lightness(int index) const { return colours_[static_cast<std::size_t>(index)].lab.l; }

 private:
  template <Metric kMetric>
  int Search(const MatchPoint& target, int hint, double* distance) const;
  template <Metric kMetric>
  void Within(const MatchPoint& target, double limit, std::span<double> row) const;

  Metric metric_;
  std::vector<MatchPoint> colours_;  // all 256, by index
  std::vector<int> candidates_;      // by index
  // The candidates by key, then by index, with their keys.
  std::vector<int> by_key_;
  std::vector<double> keys_;
  std::vector<MatchPoint> key_points_;
  std::vector<int> key_positions_;  // the candidate position of each
};

}  // namespace radeziz::colour
