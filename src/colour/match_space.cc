#include "colour/match_space.h"

#include <algorithm>
#include <cmath>

namespace radeziz::colour {

std::string_view MetricName(Metric metric) {
  switch (metric) {
    case Metric::kRgb:
      return "rgb";
    case Metric::kCiede2000:
      return "ciede2000";
    case Metric::kOklab:
      return "oklab";
  }
  return "rgb";
}

IndexSet AllIndices() { return IndexSet().set(); }

RgbValue PaletteRgb(PaletteView palette, int index) {
  const std::size_t at = static_cast<std::size_t>(index) * 3;
  return {static_cast<double>(palette[at]), static_cast<double>(palette[at + 1]),
          static_cast<double>(palette[at + 2])};
}

MatchSpace::MatchSpace(PaletteView palette, Metric metric, const IndexSet& candidates)
    : metric_(metric) {
  colours_.reserve(kColourCount);
  for (int index = 0; index < kColourCount; ++index) {
    colours_.push_back(PointOf(PaletteRgb(palette, index)));
    // The lightness is wanted in every metric: the monotone search orders by it.
    colours_.back().lab = LabPointOf(CielabOf(colours_.back().rgb));
    if (candidates.test(static_cast<std::size_t>(index))) candidates_.push_back(index);
  }
  by_key_ = candidates_;
  std::stable_sort(by_key_.begin(), by_key_.end(), [this](int x, int y) {
    return colours_[static_cast<std::size_t>(x)].key < colours_[static_cast<std::size_t>(y)].key;
  });
  for (int index : by_key_) {
    keys_.push_back(colours_[static_cast<std::size_t>(index)].key);
    key_points_.push_back(colours_[static_cast<std::size_t>(index)]);
    key_positions_.push_back(static_cast<int>(
        std::lower_bound(candidates_.begin(), candidates_.end(), index) - candidates_.begin()));
  }
}

MatchPoint MatchSpace::PointOf(const RgbValue& colour) const {
  MatchPoint point;
  point.rgb = colour;
  switch (metric_) {
    case Metric::kRgb:
      // |dr + dg + db| <= sqrt(3) times the Euclidean distance, so the squared distance is at
      // least a third of the square of the difference of the sums.
      point.key = colour.r + colour.g + colour.b;
      break;
    case Metric::kCiede2000:
      point.lab = LabPointOf(CielabOf(colour));
      point.key = point.lab.l;
      break;
    case Metric::kOklab:
      point.oklab = OklabOf(colour);
      point.key = point.oklab.l;
      break;
  }
  return point;
}

double MatchSpace::Distance(const MatchPoint& target, int index) const {
  const MatchPoint& colour = colours_[static_cast<std::size_t>(index)];
  switch (metric_) {
    case Metric::kRgb:
      return SquaredRgbDistance(target.rgb, colour.rgb);
    case Metric::kCiede2000:
      return Ciede2000(target.lab, colour.lab);
    case Metric::kOklab:
      return EuclideanDistance(target.oklab, colour.oklab);
  }
  return 0;
}

namespace {

template <Metric kMetric>
double DistanceIn(const MatchPoint& target, const MatchPoint& colour) {
  if constexpr (kMetric == Metric::kRgb) return SquaredRgbDistance(target.rgb, colour.rgb);
  if constexpr (kMetric == Metric::kCiede2000) return Ciede2000(target.lab, colour.lab);
  if constexpr (kMetric == Metric::kOklab) return EuclideanDistance(target.oklab, colour.oklab);
}

// The distance that a difference of `gap` on the ordering axis guarantees.
template <Metric kMetric>
double BoundIn(double gap) {
  if constexpr (kMetric == Metric::kRgb) return gap * gap / 3;
  if constexpr (kMetric == Metric::kCiede2000) return Ciede2000LightnessBound(gap);
  if constexpr (kMetric == Metric::kOklab) return gap;
}

}  // namespace

template <Metric kMetric>
int MatchSpace::Search(const MatchPoint& target, int hint, double* distance) const {
  const double* keys = keys_.data();
  const MatchPoint* points = key_points_.data();
  const int* indices = by_key_.data();
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(keys_.size());
  const std::ptrdiff_t start = std::lower_bound(keys, keys + count, target.key) - keys;
  // The search starts from a candidate likely to be near, so that the bound is tight at once:
  // the hint (the choice of the table above), or else the next one along the axis.
  int best = -1;
  double best_distance = INFINITY;
  if (hint >= 0) {
    best = hint;
    best_distance = DistanceIn<kMetric>(target, colours_[static_cast<std::size_t>(hint)]);
  } else {
    const std::ptrdiff_t place = start < count ? start : start - 1;
    best = indices[place];
    best_distance = DistanceIn<kMetric>(target, points[place]);
  }
  // No candidate farther along the axis than this can be as near as the best. The margin keeps
  // every candidate that rounding could make equal to the best, so that the lowest index still
  // wins a tie.
  double limit = best_distance + 1e-9 * (1 + best_distance);
  auto consider = [&](std::ptrdiff_t place) {
    const double d = DistanceIn<kMetric>(target, points[place]);
    const int index = indices[place];
    if (d < best_distance || (d == best_distance && index < best)) {
      best = index;
      best_distance = d;
      limit = best_distance + 1e-9 * (1 + best_distance);
    }
  };
  if constexpr (kMetric == Metric::kCiede2000) {
    // A distance costs far more than a step: nearer keys first, from both sides in turn, so
    // that the limit tightens as early as it can.
    std::ptrdiff_t above = start;
    std::ptrdiff_t below = start - 1;
    for (;;) {
      const double below_gap = below >= 0 ? target.key - keys[below] : INFINITY;
      const double above_gap = above < count ? keys[above] - target.key : INFINITY;
      const bool take_below = below_gap <= above_gap;
      if (BoundIn<kMetric>(take_below ? below_gap : above_gap) > limit) break;
      consider(take_below ? below-- : above++);
    }
    if (distance != nullptr) *distance = best_distance;
    return best;
  }
  // Outward from the target's place on the axis, each side until the bound passes the limit.
  for (std::ptrdiff_t place = start; place < count; ++place) {
    if (BoundIn<kMetric>(keys[place] - target.key) > limit) break;
    consider(place);
  }
  for (std::ptrdiff_t place = start - 1; place >= 0; --place) {
    if (BoundIn<kMetric>(target.key - keys[place]) > limit) break;
    consider(place);
  }
  if (distance != nullptr) *distance = best_distance;
  return best;
}

template <Metric kMetric>
void MatchSpace::Within(const MatchPoint& target, double limit, std::span<double> row) const {
  std::fill(row.begin(), row.end(), INFINITY);
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(keys_.size());
  const std::ptrdiff_t start =
      std::lower_bound(keys_.begin(), keys_.end(), target.key) - keys_.begin();
  for (std::ptrdiff_t place = start; place < count; ++place) {
    if (BoundIn<kMetric>(keys_[place] - target.key) > limit) break;
    row[static_cast<std::size_t>(key_positions_[place])] =
        DistanceIn<kMetric>(target, key_points_[place]);
  }
  for (std::ptrdiff_t place = start - 1; place >= 0; --place) {
    if (BoundIn<kMetric>(target.key - keys_[place]) > limit) break;
    row[static_cast<std::size_t>(key_positions_[place])] =
        DistanceIn<kMetric>(target, key_points_[place]);
  }
}

void MatchSpace::DistancesWithin(const MatchPoint& target, double limit,
                                 std::span<double> row) const {
  switch (metric_) {
    case Metric::kRgb:
      return Within<Metric::kRgb>(target, limit, row);
    case Metric::kCiede2000:
      return Within<Metric::kCiede2000>(target, limit, row);
    case Metric::kOklab:
      return Within<Metric::kOklab>(target, limit, row);
  }
}

int MatchSpace::Nearest(const MatchPoint& target, double* distance, int hint) const {
  switch (metric_) {
    case Metric::kRgb:
      return Search<Metric::kRgb>(target, hint, distance);
    case Metric::kCiede2000:
      return Search<Metric::kCiede2000>(target, hint, distance);
    case Metric::kOklab:
      return Search<Metric::kOklab>(target, hint, distance);
  }
  return Search<Metric::kRgb>(target, hint, distance);
}

}  // namespace radeziz::colour
