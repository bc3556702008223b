#include "colour/translucency_table.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
// score does, ties included. The candidates are sorted by the sum of their channels: a
// difference of `gap` in the sums means a squared distance of at least gap^2 / 3.
class ExactRgbSearch {
 public:
  ExactRgbSearch(PaletteView palette, const IndexSet& candidates, bool ties_to_highest)
      : ties_to_highest_(ties_to_highest) {
    for (int index = 0; index < kColourCount; ++index) {
      const std::size_t at = static_cast<std::size_t>(index) * 3;
      Entry& entry = scaled_[static_cast<std::size_t>(index)];
      entry = {kBlendScale * palette[at], kBlendScale * palette[at + 1],
               kBlendScale * palette[at + 2], 0, index};
      entry.key = entry.r + entry.g + entry.b;
      if (candidates.test(static_cast<std::size_t>(index))) by_key_.push_back(entry);
    }
    std::stable_sort(by_key_.begin(), by_key_.end(),
                     [](const Entry& x, const Entry& y) { return x.key < y.key; });
    for (const Entry& entry : by_key_) keys_.push_back(entry.key);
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

  // The candidate nearest to `target`; `hint`, a candidate likely near (or -1), only makes the
  // bound tight sooner.
  int Nearest(const BlendTarget& target, int hint) const {
    int best = -1;
    std::int64_t best_distance = 0;
    if (hint >= 0) {
      best = hint;
      best_distance = Distance(target, hint);
    }
    const std::int64_t key = target.r + target.g + target.b;
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(keys_.size());
    std::ptrdiff_t above = std::lower_bound(keys_.begin(), keys_.end(), key) - keys_.begin();
    std::ptrdiff_t below = above - 1;
    while (below >= 0 || above < count) {
      const bool take_below =
          below >= 0 && (above >= count || key - keys_[static_cast<std::size_t>(below)] <=
                                               keys_[static_cast<std::size_t>(above)] - key);
      const std::size_t place = static_cast<std::size_t>(take_below ? below : above);
      const std::int64_t gap = take_below ? key - keys_[place] : keys_[place] - key;
      // A candidate at the bound itself could tie, and a tie may still change hands.
      if (best >= 0 && gap * gap > 3 * best_distance) break;
      take_below ? --below : ++above;
      const Entry& entry = by_key_[place];
      const std::int64_t d = DistanceOf(target, entry);
      if (Beats(d, entry.index, best_distance, best)) {
        best = entry.index;
        best_distance = d;
      }
    }
    return best;
  }

 private:
  struct Entry {
    std::int64_t r, g, b, key;
    int index;
  };

  static std::int64_t DistanceOf(const BlendTarget& target, const Entry& entry) {
    const std::int64_t r = entry.r - target.r;
    const std::int64_t g = entry.g - target.g;
    const std::int64_t b = entry.b - target.b;
    return r * r + g * g + b * b;
  }

  bool ties_to_highest_;
  std::array<Entry, kColourCount> scaled_{};
  std::vector<Entry> by_key_;
  std::vector<std::int64_t> keys_;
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
    // Each channel pair's target once: the linear rules' curves cost a power each.
    for (int b = 0; b < kColourCount; ++b) {
      for (int f = 0; f < kColourCount; ++f) channel_[Cell(b, f)] = blend_(b, f);
    }
  }

  BlendTarget Target(int background, int foreground) const {
    const std::size_t b = static_cast<std::size_t>(background) * 3;
    const std::size_t f = static_cast<std::size_t>(foreground) * 3;
    return {channel_[Cell(palette_[b], palette_[f])],
            channel_[Cell(palette_[b + 1], palette_[f + 1])],
            channel_[Cell(palette_[b + 2], palette_[f + 2])]};
  }

  void MakeRow(int background, std::uint8_t* row) {
    if (recipe_.converge) MeasureFrom(background);
    int hint = -1;
    for (int foreground = 0; foreground < kColourCount; ++foreground) {
      if (recipe_.keep.test(static_cast<std::size_t>(foreground))) {
        row[foreground] = static_cast<std::uint8_t>(foreground);
        continue;
      }
      const BlendTarget target = Target(background, foreground);
      int chosen = 0;
      if (!space_) {
        chosen = rgb_.Nearest(target, hint);
        hint = chosen;
      } else {
        point_ = space_->PointOf(ColourOf(target));
        chosen = space_->Nearest(point_, nullptr, hint);
        hint = chosen;
      }
      if (recipe_.converge) chosen = Converging(background, foreground, target, chosen);
      row[foreground] = static_cast<std::uint8_t>(chosen);
    }
  }

 private:
  // The distance of every palette colour from the background's, by the metric.
  void MeasureFrom(int background) {
    const std::size_t at = static_cast<std::size_t>(background) * 3;
    const BlendTarget colour{kBlendScale * palette_[at], kBlendScale * palette_[at + 1],
                             kBlendScale * palette_[at + 2]};
    const MatchPoint point = space_ ? space_->PointOf(ColourOf(colour)) : MatchPoint{};
    for (int index = 0; index < kColourCount; ++index) {
      from_background_[static_cast<std::size_t>(index)] =
          space_ ? space_->Distance(point, index)
                 : static_cast<double>(rgb_.Distance(colour, index));
    }
  }

  bool Allowed(int background, int foreground, int index) const {
    return index == background || from_background_[static_cast<std::size_t>(index)] <
                                      from_background_[static_cast<std::size_t>(foreground)];
  }

  // The nearest to `target` of the colours that --converge allows, given `nearest`, the nearest
  // of all candidates: it stands unless it is not allowed or the background's own index, not a
  // candidate, is nearer still.
  int Converging(int background, int foreground, const BlendTarget& target, int nearest) const {
    const bool background_candidate = recipe_.candidates.test(static_cast<std::size_t>(background));
    if (Allowed(background, foreground, nearest) && background_candidate) return nearest;
    // Rare (about one cell in a hundred): every allowed colour is scored.
    int best = -1;
    std::int64_t best_rgb = 0;
    double best_metric = 0;
    for (int index = 0; index < kColourCount; ++index) {
      const bool candidate = recipe_.candidates.test(static_cast<std::size_t>(index));
      if (!(candidate && Allowed(background, foreground, index)) && index != background) continue;
      if (!space_) {
        const std::int64_t d = rgb_.Distance(target, index);
        if (rgb_.Beats(d, index, best_rgb, best)) {
          best = index;
          best_rgb = d;
        }
      } else {
        const double d = space_->Distance(point_, index);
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
  MatchPoint point_;  // the current cell's target in the metric's space
  std::vector<std::int64_t> channel_ = std::vector<std::int64_t>(kTranslucencySize);
  std::array<double, kColourCount> from_background_{};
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
  TableMaker maker(palette, recipe);
  for (int background = 0; background < kColourCount; ++background) {
    maker.MakeRow(background, table.data() + Cell(background, 0));
  }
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
