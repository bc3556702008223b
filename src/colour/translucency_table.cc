#include "colour/translucency_table.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "colour/shared_work.h"

namespace radeziz::colour {
namespace {

struct NamedRule {
  std::string_view name;
  TranslucencyRule rule;
};
constexpr NamedRule kRuleNames[] = {
    {"boom", TranslucencyRule::kBoom},
    {"editor", TranslucencyRule::kEditor},
    {"linear", TranslucencyRule::kLinear},
    {"additive", TranslucencyRule::kAdditive},
    {"subtractive", TranslucencyRule::kSubtractive},
};

std::size_t Cell(int row, int column) {
  return static_cast<std::size_t>(row) * kColourCount + static_cast<std::size_t>(column);
}

// Linear light back to a byte: the inverse sRGB curve, clamped to 0-1, then (x * 255 + 0.5)
// truncated.
int EncodedChannel(double x) {
  double v = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
  v = std::clamp(v, 0.0, 1.0);
  return static_cast<int>(v * 255 + 0.5);
}

// The target of one channel for background value `b` and foreground value `f`, in 4096ths.
class ChannelBlend {
 public:
  ChannelBlend(TranslucencyRule rule, int percent) : rule_(rule), percent_(percent) {
    w1_ = BoomForegroundWeight(percent);
    alpha_ = (percent * 255 + 50) / 100;
    if (rule == TranslucencyRule::kLinear || rule == TranslucencyRule::kAdditive) {
      for (int v = 0; v < kColourCount; ++v)
        linear_[static_cast<std::size_t>(v)] = LinearChannel(v);
    }
  }

  std::int64_t operator()(int b, int f) const {
    switch (rule_) {
      case TranslucencyRule::kBoom:
        return static_cast<std::int64_t>(w1_) * f +
               static_cast<std::int64_t>(kBlendScale - w1_) * b;
      case TranslucencyRule::kEditor:
        return kBlendScale * ((alpha_ * f + (255 - alpha_) * b + 127) / 255);
      case TranslucencyRule::kLinear: {
        const double a = percent_ / 100.0;
        return kBlendScale * EncodedChannel(a * Linear(f) + (1 - a) * Linear(b));
      }
      case TranslucencyRule::kAdditive:
        return kBlendScale * EncodedChannel(std::min(Linear(f) + 0.5 * Linear(b), 1.0));
      case TranslucencyRule::kSubtractive:
        return kBlendScale * std::max(b - f, 0);
    }
    return 0;
  }

 private:
  double Linear(int v) const { return linear_[static_cast<std::size_t>(v)]; }

  TranslucencyRule rule_;
  int percent_;
  int w1_ = 0;
  int alpha_ = 0;
  std::array<double, kColourCount> linear_{};
};

bool TiesToHighest(TranslucencyRule rule) {
  return rule == TranslucencyRule::kBoom || rule == TranslucencyRule::kSubtractive;
}

// The exact nearest search of the RGB rules, in integers: the squared distance
// |4096 P[c] - T|^2 = 8192 (2048 |P[c]|^2 - P[c] . T) + |T|^2 orders the candidates as Boom's
// score does, ties included. The colour cube is cut into 16 x 16 x 16 boxes, and each box keeps
// the candidates that can be nearest to a point in it: those no farther from the box at their
// nearest than the candidate nearest to the box at its farthest. A cell scores only its box's
// list (about fourteen colours on Freedoom's palette), and the answer is the full scan's. The
// lists are made by halving the cube, each box's from the list of the box around it, as a
// colour that can be nearest in a box can be nearest in the box around it.
class ExactRgbSearch {
 public:
  ExactRgbSearch(PaletteView palette, const IndexSet& candidates, bool ties_to_highest)
      : ties_to_highest_(ties_to_highest) {
    std::vector<Entry> members;
    for (int index = 0; index < kColourCount; ++index) {
      const std::size_t at = static_cast<std::size_t>(index) * 3;
      const Entry entry{
          {kBlendScale * palette[at], kBlendScale * palette[at + 1], kBlendScale * palette[at + 2]},
          {palette[at], palette[at + 1], palette[at + 2]},
          index};
      scaled_[static_cast<std::size_t>(index)] = entry;
      if (candidates.test(static_cast<std::size_t>(index))) members.push_back(entry);
    }
    starts_.fill(-1);
    Split(members, {0, 0, 0}, 256);
  }

  // The squared distance of palette colour `index` (any index) from `target`, times 4096^2.
  std::int64_t Distance(const BlendTarget& target, int index) const {
    return DistanceOf(target, scaled_[static_cast<std::size_t>(index)]);
  }

  // Whether `index` at `distance` beats `best` at `best_distance` under the tie rule.
  bool Beats(std::int64_t distance, int index, std::int64_t best_distance, int best) const {
    if (best < 0 || distance < best_distance) return true;
    return distance == best_distance && (ties_to_highest_ ? index > best : index < best);
  }

  // The candidate nearest to `target`, a point of the colour cube.
  int Nearest(const BlendTarget& target) const {
    const std::array<int, 3> at = {BoxOf(target.r), BoxOf(target.g), BoxOf(target.b)};
    const std::size_t box = static_cast<std::size_t>(at[0] << 8 | at[1] << 4 | at[2]);
    if (starts_[box] < 0) {
      // A box's list is made when a target first falls in it: a table's targets fill about
      // a third of the boxes.
      starts_[box] = static_cast<int>(listed_.size());
      Keep(outer_[static_cast<std::size_t>(at[0] / 2 << 6 | at[1] / 2 << 3 | at[2] / 2)], at, 16,
           listed_);
      ends_[box] = static_cast<int>(listed_.size());
    }
    const Entry* entry = listed_.data() + starts_[box];
    const Entry* end = listed_.data() + ends_[box];
    int best = entry->index;
    std::int64_t best_distance = DistanceOf(target, *entry);
    for (++entry; entry != end; ++entry) {
      const std::int64_t d = DistanceOf(target, *entry);
      // The list is in index order: a later equal one wins only when ties go to the highest.
      if (d < best_distance || (d == best_distance && ties_to_highest_)) {
        best = entry->index;
        best_distance = d;
      }
    }
    return best;
  }

 private:
  struct Entry {
    std::array<std::int64_t, 3> channels;  // in 4096ths
    std::array<int, 3> palette;            // in palette steps
    int index;
  };

  static constexpr int kBoxCount = 4096;
  static constexpr std::int64_t kBoxSide = 16 * kBlendScale;

  static int BoxOf(std::int64_t channel) {
    return static_cast<int>(std::min<std::int64_t>(channel / kBoxSide, 15));
  }

  // Appends to `kept` those of `from` (in index order) that can be nearest to a point of the
  // box of side `side` (in palette steps) whose corner is `box` times 16 palette steps. Both the
  // box and the colours lie on whole palette steps, so the test is made in palette steps.
  static void Keep(const std::vector<Entry>& from, const std::array<int, 3>& box, int side,
                   std::vector<Entry>& kept) {
    int least_farthest = INT32_MAX;
    std::array<int, kColourCount> nearest{};
    for (std::size_t k = 0; k < from.size(); ++k) {
      int near = 0;
      int far = 0;
      for (std::size_t c = 0; c < 3; ++c) {
        const int low = box[c] * 16;
        const int high = low + side;
        const int v = from[k].palette[c];
        const int outside = v < low ? low - v : (v > high ? v - high : 0);
        const int across = std::max(v - low, high - v);
        near += outside * outside;
        far += across * across;
      }
      nearest[k] = near;
      least_farthest = std::min(least_farthest, far);
    }
    for (std::size_t k = 0; k < from.size(); ++k) {
      if (nearest[k] <= least_farthest) kept.push_back(from[k]);
    }
  }

  // The lists of the eight boxes of side `side` / 2 in the box of side `side` at `corner` (in
  // boxes of 16), from `from`, the colours that can be nearest somewhere in their box; down to
  // boxes of 32, whose lists are kept for the boxes of 16 inside them.
  void Split(const std::vector<Entry>& from, const std::array<int, 3>& corner, int side) {
    const int half = side / 2;
    for (int octant = 0; octant < 8; ++octant) {
      const std::array<int, 3> at = {corner[0] + (octant >> 2) * half / 16,
                                     corner[1] + ((octant >> 1) & 1) * half / 16,
                                     corner[2] + (octant & 1) * half / 16};
      std::vector<Entry> octant_list;
      Keep(from, at, half, octant_list);
      if (half == 32) {
        outer_[static_cast<std::size_t>(at[0] / 2 << 6 | at[1] / 2 << 3 | at[2] / 2)] =
            std::move(octant_list);
        continue;
      }
      Split(octant_list, at, half);
    }
  }

  static std::int64_t DistanceOf(const BlendTarget& target, const Entry& entry) {
    const std::int64_t r = entry.channels[0] - target.r;
    const std::int64_t g = entry.channels[1] - target.g;
    const std::int64_t b = entry.channels[2] - target.b;
    return r * r + g * g + b * b;
  }

  bool ties_to_highest_;
  std::array<Entry, kColourCount> scaled_{};
  std::array<std::vector<Entry>, 512> outer_;  // the lists of the boxes of side 32
  // The boxes of side 16, each list in index order, made on first use (so that one search
  // serves one thread).
  mutable std::vector<Entry> listed_;
  mutable std::array<int, kBoxCount> starts_{};
  mutable std::array<int, kBoxCount> ends_{};
};

RgbValue ColourOf(const BlendTarget& target) {
  // Exact: the parts are whole numbers below 2^21 and the divisor a power of two.
  return {static_cast<double>(target.r) / kBlendScale, static_cast<double>(target.g) / kBlendScale,
          static_cast<double>(target.b) / kBlendScale};
}

// One table's making: the rule's targets and the metric's nearest, with or without --converge.
class TableMaker {
 public:
  TableMaker(PaletteView palette, const TranslucencyRecipe& recipe)
      : palette_(palette),
        recipe_(recipe),
        blend_(recipe.rule, recipe.percent),
        rgb_(palette, recipe.candidates, TiesToHighest(recipe.rule)) {
    if (recipe.metric != Metric::kRgb) space_.emplace(palette, recipe.metric, recipe.candidates);
    // The linear rules' curves cost a power each: each pair of channel values once.
    if (recipe.rule == TranslucencyRule::kLinear || recipe.rule == TranslucencyRule::kAdditive) {
      channel_.resize(kTranslucencySize);
      for (int b = 0; b < kColourCount; ++b) {
        for (int f = 0; f < kColourCount; ++f) {
          channel_[Cell(b, f)] = static_cast<std::int32_t>(blend_(b, f));
        }
      }
    }
  }

  BlendTarget Target(int background, int foreground) const {
    const std::size_t b = static_cast<std::size_t>(background) * 3;
    const std::size_t f = static_cast<std::size_t>(foreground) * 3;
    if (channel_.empty()) {
      return {blend_(palette_[b], palette_[f]), blend_(palette_[b + 1], palette_[f + 1]),
              blend_(palette_[b + 2], palette_[f + 2])};
    }
    return {channel_[Cell(palette_[b], palette_[f])],
            channel_[Cell(palette_[b + 1], palette_[f + 1])],
            channel_[Cell(palette_[b + 2], palette_[f + 2])]};
  }

  // Makes row `background`. Rows may be made at once on several threads when the metric is not
  // rgb (the rgb search fills its boxes' lists as it goes).
  void MakeRow(int background, std::uint8_t* row) const {
    RowState state;
    if (recipe_.converge) MeasureFrom(background, state);
    int hint = -1;
    for (int foreground = 0; foreground < kColourCount; ++foreground) {
      if (recipe_.keep.test(static_cast<std::size_t>(foreground))) {
        row[foreground] = static_cast<std::uint8_t>(foreground);
        continue;
      }
      const BlendTarget target = Target(background, foreground);
      int chosen = 0;
      if (!space_) {
        chosen = rgb_.Nearest(target);
      } else {
        state.point = space_->PointOf(ColourOf(target));
        chosen = space_->Nearest(state.point, nullptr, hint);
        hint = chosen;
      }
      if (recipe_.converge) chosen = Converging(background, foreground, target, chosen, state);
      row[foreground] = static_cast<std::uint8_t>(chosen);
    }
  }

 private:
  struct RowState {
    MatchPoint point;  // the current cell's target in the metric's space
    std::array<double, kColourCount> from_background{};  // for --converge
  };

  // The distance of every palette colour from the background's, by the metric.
  void MeasureFrom(int background, RowState& state) const {
    const std::size_t at = static_cast<std::size_t>(background) * 3;
    const BlendTarget colour{kBlendScale * palette_[at], kBlendScale * palette_[at + 1],
                             kBlendScale * palette_[at + 2]};
    const MatchPoint point = space_ ? space_->PointOf(ColourOf(colour)) : MatchPoint{};
    for (int index = 0; index < kColourCount; ++index) {
      state.from_background[static_cast<std::size_t>(index)] =
          space_ ? space_->Distance(point, index)
                 : static_cast<double>(rgb_.Distance(colour, index));
    }
  }

  static bool Allowed(int background, int foreground, int index, const RowState& state) {
    return index == background || state.from_background[static_cast<std::size_t>(index)] <
                                      state.from_background[static_cast<std::size_t>(foreground)];
  }

  // The nearest to `target` of the colours that --converge allows, given `nearest`, the nearest
  // of all candidates: it stands unless it is not allowed or the background's own index, not a
  // candidate, is nearer still.
  int Converging(int background, int foreground, const BlendTarget& target, int nearest,
                 const RowState& state) const {
    const bool background_candidate = recipe_.candidates.test(static_cast<std::size_t>(background));
    if (Allowed(background, foreground, nearest, state) && background_candidate) return nearest;
    // Rare (about one cell in a hundred): every allowed colour is scored.
    int best = -1;
    std::int64_t best_rgb = 0;
    double best_metric = 0;
    for (int index = 0; index < kColourCount; ++index) {
      const bool candidate = recipe_.candidates.test(static_cast<std::size_t>(index));
      if (!(candidate && Allowed(background, foreground, index, state)) && index != background) {
        continue;
      }
      if (!space_) {
        const std::int64_t d = rgb_.Distance(target, index);
        if (rgb_.Beats(d, index, best_rgb, best)) {
          best = index;
          best_rgb = d;
        }
      } else {
        const double d = space_->Distance(state.point, index);
        if (best < 0 || d < best_metric) {
          best = index;
          best_metric = d;
        }
      }
    }
    return best;
  }

  PaletteView palette_;
  const TranslucencyRecipe& recipe_;
  ChannelBlend blend_;
  ExactRgbSearch rgb_;
  std::optional<MatchSpace> space_;
  std::vector<std::int32_t> channel_;  // the linear rules' targets by channel values
};

}  // namespace

std::string_view TranslucencyRuleName(TranslucencyRule rule) {
  for (const NamedRule& named : kRuleNames) {
    if (named.rule == rule) return named.name;
  }
  return "boom";
}

std::optional<TranslucencyRule> TranslucencyRuleNamed(std::string_view name) {
  for (const NamedRule& named : kRuleNames) {
    if (named.name == name) return named.rule;
  }
  return std::nullopt;
}

std::string_view OrientationName(TableOrientation orientation) {
  return orientation == TableOrientation::kBackgroundRows ? "bg-rows" : "fg-rows";
}

std::optional<TableOrientation> OrientationNamed(std::string_view name) {
  if (name == "bg-rows") return TableOrientation::kBackgroundRows;
  if (name == "fg-rows") return TableOrientation::kForegroundRows;
  return std::nullopt;
}

int BoomForegroundWeight(int percent) { return (percent << 12) / 100; }

BlendTarget TranslucencyTarget(PaletteView palette, const TranslucencyRecipe& recipe,
                               int background, int foreground) {
  const ChannelBlend blend(recipe.rule, recipe.percent);
  const std::size_t b = static_cast<std::size_t>(background) * 3;
  const std::size_t f = static_cast<std::size_t>(foreground) * 3;
  return {blend(palette[b], palette[f]), blend(palette[b + 1], palette[f + 1]),
          blend(palette[b + 2], palette[f + 2])};
}

TranslucencyTable GenerateTranslucencyTable(PaletteView palette, const TranslucencyRecipe& recipe) {
  TranslucencyTable table{};
  const TableMaker maker(palette, recipe);
  // The integer search takes a few milliseconds a table; CIEDE2000 and OKLab take about a
  // hundred times more, which rows shared among threads cut.
  const unsigned threads =
      recipe.metric == Metric::kRgb ? 1 : std::clamp(std::thread::hardware_concurrency(), 1u, 64u);
  ShareWork(kColourCount, threads,
            [&](int background) { maker.MakeRow(background, table.data() + Cell(background, 0)); });
  if (recipe.orientation == TableOrientation::kForegroundRows) return Transposed(table);
  return table;
}

TranslucencyTable Transposed(const TranslucencyTable& table) {
  TranslucencyTable swapped{};
  for (int row = 0; row < kColourCount; ++row) {
    for (int column = 0; column < kColourCount; ++column) {
      swapped[Cell(column, row)] = table[Cell(row, column)];
    }
  }
  return swapped;
}

}  // namespace radeziz::colour
