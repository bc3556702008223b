#include "colour/map_searches.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "colour/exact_search.h"
#include "colour/search_geometry.h"

namespace radeziz::colour {
namespace {

// The fade search's first round looks at every this many-th colour.
constexpr int kFadeSampleStride = 16;
// At most this many rounds of refining the fade's first estimate.
constexpr int kFadeRefineRounds = 6;
// The light tables the fade is estimated from: the darker ones, where it weighs most.
constexpr int kFirstFadeEstimateTable = 8;

std::uint8_t ChannelOf(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Counts the cells of `tables`, the darkest first (table 0 is the same whatever the fade), in
// which `map` differs from what `rule` gives, stopping once the count passes `limit`; of every
// `stride`-th colour only. The map's own cell is the search's hint: where the rule fits, it is
// the answer.
int SampledCellsOff(const Palette& palette, const MatchSpace& space, const MapRule& rule,
                    const Colormap& map, int limit, int stride, const TableSpan& tables) {
  int off = 0;
  for (int table = tables.last; table >= tables.first; --table) {
    for (int colour = 0; colour < kColourCount; colour += stride) {
      if (rule.keep.test(static_cast<std::size_t>(colour))) continue;
      const int cell = map[MapCell(table, colour)];
      const RgbValue target = LightTarget(PaletteRgb(palette, colour), rule, table);
      if (space.Nearest(space.PointOf(target), nullptr, cell) != cell && ++off > limit) return off;
    }
  }
  return off;
}

// The first table of `tables` that the fade is estimated from.
int FirstEstimateTable(const TableSpan& tables) {
  return tables.last >= kFirstFadeEstimateTable ? std::max(tables.first, kFirstFadeEstimateTable)
                                                : std::max(tables.first, 1);
}

}  // namespace

ColourTable TableOf(const Colormap& map, int table) {
  ColourTable result{};
  std::copy_n(map.begin() + static_cast<std::ptrdiff_t>(MapCell(table, 0)), kColourCount,
              result.begin());
  return result;
}

int CellsOff(const Colormap& map, int table, const ColourTable& other) {
  int off = 0;
  for (int colour = 0; colour < kColourCount; ++colour) {
    off += map[MapCell(table, colour)] != other[static_cast<std::size_t>(colour)] ? 1 : 0;
  }
  return off;
}

RgbValue ValueOf(const Rgb& colour) {
  return {static_cast<double>(colour.r), static_cast<double>(colour.g),
          static_cast<double>(colour.b)};
}

Rgb RoundedRgb(const RgbValue& value) {
  return {ChannelOf(value.r), ChannelOf(value.g), ChannelOf(value.b)};
}

ColourTable InvulnerabilityTable(const Palette& palette, const MatchSpace& space,
                                 const MapRule& rule, const Colormap& map) {
  ColourTable table{};
  std::array<int, 256> choice_of_luma;
  choice_of_luma.fill(-1);
  for (int colour = 0; colour < kColourCount; ++colour) {
    const std::size_t at = static_cast<std::size_t>(colour) * 3;
    const int luma = LumaOf(palette[at], palette[at + 1], palette[at + 2], rule.luma);
    int& choice = choice_of_luma[static_cast<std::size_t>(luma)];
    if (choice < 0) {
      choice = space.Nearest(space.PointOf(InvulnerabilityTarget(luma, *rule.invulnerability)),
                             nullptr, map[MapCell(kInvulnerabilityTable, colour)]);
    }
    table[static_cast<std::size_t>(colour)] = static_cast<std::uint8_t>(choice);
  }
  return table;
}

int FadeCellsOff(const Palette& palette, const MatchSpace& space, const MapRule& rule,
                 const Colormap& map, int limit, const TableSpan& tables) {
  return SampledCellsOff(palette, space, rule, map, limit, 1, tables);
}

Rgb EstimateFade(const Palette& palette, const Colormap& map, const IndexSet& kept,
                 const TableSpan& tables) {
  std::array<std::vector<double>, 3> estimates;
  for (int table = FirstEstimateTable(tables); table <= tables.last; ++table) {
    std::array<double, 3> sum{};
    int count = 0;
    for (int colour = 0; colour < kColourCount; ++colour) {
      if (kept.test(static_cast<std::size_t>(colour))) continue;
      const Rgb own = PaletteColour(palette, colour);
      const Rgb chosen = PaletteColour(palette, map[MapCell(table, colour)]);
      for (int channel = 0; channel < 3; ++channel) {
        // chosen = own * (32 - t) / 32 + fade * t / 32
        sum[static_cast<std::size_t>(channel)] +=
            (ChannelValue(chosen, channel) * 32.0 - ChannelValue(own, channel) * (32.0 - table)) /
            table;
      }
      ++count;
    }
    if (count == 0) return {};
    for (int channel = 0; channel < 3; ++channel) {
      estimates[static_cast<std::size_t>(channel)].push_back(
          sum[static_cast<std::size_t>(channel)] / count);
    }
  }
  RgbValue median;
  double* channels[3] = {&median.r, &median.g, &median.b};
  for (int channel = 0; channel < 3; ++channel) {
    std::vector<double>& values = estimates[static_cast<std::size_t>(channel)];
    std::nth_element(values.begin(),
                     values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    *channels[channel] = values[values.size() / 2];
  }
  return RoundedRgb(median);
}

namespace {

// The estimate moved towards the fade whose regenerated cells have the map's colours on
// average: the palette's gaps pull the rule's choices and the map's alike, so comparing the two
// cancels that pull where comparing the map with the exact targets does not. A few rounds over
// a sample of the cells.
Rgb RefineFade(const Palette& palette, const MatchSpace& space, MapRule rule, const Colormap& map,
               Rgb estimate, const TableSpan& tables) {
  RgbValue fade = ValueOf(estimate);
  for (int round = 0; round < kFadeRefineRounds; ++round) {
    rule.fade = fade;
    std::array<double, 3> shift{};
    double weight = 0;
    for (int table = FirstEstimateTable(tables); table <= tables.last; ++table) {
      const double share = table / 32.0;
      for (int colour = 0; colour < kColourCount; colour += kFadeSampleStride / 2) {
        if (rule.keep.test(static_cast<std::size_t>(colour))) continue;
        const int cell = map[MapCell(table, colour)];
        const RgbValue target = LightTarget(PaletteRgb(palette, colour), rule, table);
        const int made = space.Nearest(space.PointOf(target), nullptr, cell);
        const Rgb want = PaletteColour(palette, cell);
        const Rgb got = PaletteColour(palette, made);
        for (int channel = 0; channel < 3; ++channel) {
          shift[static_cast<std::size_t>(channel)] +=
              share * (ChannelValue(want, channel) - ChannelValue(got, channel));
        }
        weight += share * share;
      }
    }
    if (weight == 0) break;
    const RgbValue moved = {std::clamp(fade.r + shift[0] / weight, 0.0, 255.0),
                            std::clamp(fade.g + shift[1] / weight, 0.0, 255.0),
                            std::clamp(fade.b + shift[2] / weight, 0.0, 255.0)};
    const bool settled = SquaredRgbDistance(moved, fade) < 0.25;
    fade = moved;
    if (settled) break;
  }
  return RoundedRgb(fade);
}

}  // namespace

ExactFade SearchExactFade(const Palette& palette, const MatchSpace& space, MapRule rule,
                          const Colormap& map, const TableSpan& tables, Rgb hint) {
  // The hint first, then the hint refined: where either makes the tables, no bound need be
  // made.
  rule.fade = ValueOf(hint);
  if (SampledCellsOff(palette, space, rule, map, 0, 1, tables) == 0) return {hint, true};
  if (!(hint == Rgb{})) {
    hint = RefineFade(palette, space, rule, map, hint, tables);
    rule.fade = ValueOf(hint);
    if (SampledCellsOff(palette, space, rule, map, 0, 1, tables) == 0) return {hint, true};
  }
  const Neighbourhood& neighbours = NeighbourhoodOf(palette, space);
  std::vector<LinearBound<3>> bounds;
  // A whole target lies within `slack` of the unrounded one moved by `shift`, per channel.
  const double slack = rule.light_rounding == LightRounding::kExact ? 0 : 0.5;
  const double shift = rule.light_rounding == LightRounding::kTrunc ? -0.5 : 0;
  // The darkest tables first, where the fade weighs most: where their bounds alone leave no
  // fade, none is, and the rest are never made.
  constexpr int kFirstTables = 2;
  const int count = tables.last - tables.first + 1;
  for (int nth = 0; nth < count; ++nth) {
    const int table = rule.reversed ? tables.first + nth : tables.last - nth;
    if (nth == kFirstTables) {
      // Any point of the narrowed box will do: only whether it is empty is asked.
      const std::function<bool(const std::array<int, 3>&)> any = [](const std::array<int, 3>&) {
        return true;
      };
      const BoxSearchResult<3> first = SearchBox<3>(bounds, PointOf(hint), any, 1);
      if (first.complete && !first.point) return {};
    }
    const double share = (rule.reversed ? 32 - table : table) / 32.0;
    for (int colour = 0; colour < kColourCount; ++colour) {
      if (rule.keep.test(static_cast<std::size_t>(colour))) continue;
      const int chosen = map[MapCell(table, colour)];
      if (!neighbours.can_be_chosen[static_cast<std::size_t>(chosen)]) return {};
      // target = own * (1 - share) + fade * share
      const RgbValue own = TintedColour(PaletteRgb(palette, colour), rule);
      const RgbValue base = {own.r * (1 - share) + shift, own.g * (1 - share) + shift,
                             own.b * (1 - share) + shift};
      const RgbValue p_k = PaletteRgb(palette, chosen);
      for (int j : neighbours.nearest[static_cast<std::size_t>(chosen)]) {
        const RgbValue p_j = PaletteRgb(palette, j);
        const RgbValue d = Minus(p_j, p_k);
        const double widening = 2 * slack * (std::abs(d.r) + std::abs(d.g) + std::abs(d.b));
        bounds.push_back({{2 * share * d.r, 2 * share * d.g, 2 * share * d.b},
                          Dot(p_j, p_j) - Dot(p_k, p_k) - 2 * Dot(base, d) + widening});
      }
    }
  }
  const std::function<bool(const std::array<int, 3>&)> accept =
      [&](const std::array<int, 3>& point) {
        rule.fade = ValueOf(RgbOfPoint(point.data()));
        return SampledCellsOff(palette, space, rule, map, 0, 1, tables) == 0;
      };
  constexpr int kMostBoxes = 20000;
  const BoxSearchResult<3> found = SearchBox<3>(bounds, PointOf(hint), accept, kMostBoxes);
  ExactFade result;
  result.complete = found.complete;
  if (found.point) result.fade = RgbOfPoint(found.point->data());
  return result;
}

std::optional<Rgb> SearchFade(const Palette& palette, const MatchSpace& space, MapRule rule,
                              const Colormap& map, Rgb estimate, int black_off,
                              const TableSpan& tables, bool exact_first) {
  // The exact search first: it finds the fade of a map that the rule made, where the descent
  // below may stop on a plateau of the palette's gaps.
  const Rgb refined = RefineFade(palette, space, rule, map, estimate, tables);
  if (exact_first) {
    const ExactFade exact = SearchExactFade(palette, space, rule, map, tables, refined);
    if (exact.fade && !(*exact.fade == Rgb{})) return exact.fade;
  }
  const int most_off = kColourCount * kLightTableCount;
  // First over every sixteenth colour, where each try costs a sixteenth (near the answer nearly
  // every cell fits, so a try can seldom stop early), then over all from the best found.
  int stride = kFadeSampleStride;
  auto cost_of = [&](const std::array<int, 3>& point, int limit) {
    if (point == std::array<int, 3>{}) return most_off;
    rule.fade = ValueOf(RgbOfPoint(point.data()));
    return SampledCellsOff(palette, space, rule, map, limit, stride, tables);
  };
  std::array<int, 3> best{};
  int best_off = most_off;
  for (const Rgb& start : {refined, PaletteColour(palette, map[MapCell(kFadeTable, 0)])}) {
    std::array<int, 3> point = PointOf(start);
    const int start_off = cost_of(point, most_off);
    // A start that explains the sample no better than black explains the whole map: the map
    // follows no fade near it.
    if (start_off * kFadeSampleStride > black_off) continue;
    const int off = Descend(point, start_off, {2, 1}, cost_of);
    if (off < best_off) {
      best = point;
      best_off = off;
    }
    if (best_off == 0) break;
  }
  // A sample far from the half of black's cells off that a fade must reach (below, with a
  // margin for the sample's chance): the map follows no fade, and the descent over every
  // colour would only confirm it.
  if (best_off * kFadeSampleStride * 8 > black_off * 5) return std::nullopt;
  stride = 1;
  best_off = Descend(best, cost_of(best, black_off), {1}, cost_of);
  // A fade that explains the map only a little better than black does is not the map's rule.
  if (best == std::array<int, 3>{} || best_off * 2 > black_off) return std::nullopt;
  return RgbOfPoint(best.data());
}

std::optional<MapRule> SearchTint(const Palette& palette, const MatchSpace& space, MapRule rule,
                                  const Colormap& map) {
  const Neighbourhood& neighbours = NeighbourhoodOf(palette, space);
  for (int colour = 0; colour < kColourCount; ++colour) {
    if (!rule.keep.test(static_cast<std::size_t>(colour)) &&
        !neighbours.can_be_chosen[map[MapCell(0, colour)]]) {
      return std::nullopt;
    }
  }
  const std::array<Tint, 4> kinds = {
      Tint{{}, 0, TintRule::kPlain, 0.5}, Tint{{}, 0, TintRule::kIntensity, 0.5},
      Tint{{}, 0, TintRule::kIntensity, 0.6}, Tint{{}, 0, TintRule::kIntensity, 0.8}};
  rule.fade = {};
  for (const Tint& kind : kinds) {
    for (int percent = 1; percent <= 100; ++percent) {
      // Table 0: target = c (1 - p) + C w p, w = 1 or the grey of c's intensity.
      const double p = percent / 100.0;
      std::vector<LinearBound<3>> bounds;
      for (int colour = 0; colour < kColourCount; ++colour) {
        if (rule.keep.test(static_cast<std::size_t>(colour))) continue;
        const RgbValue own = PaletteRgb(palette, colour);
        const double w = kind.rule == TintRule::kPlain
                             ? 1
                             : std::min((own.r + own.g + own.b) * kind.bright, 255.0) / 255;
        const int chosen = map[MapCell(0, colour)];
        const RgbValue p_k = PaletteRgb(palette, chosen);
        const RgbValue base = {own.r * (1 - p), own.g * (1 - p), own.b * (1 - p)};
        for (int j : neighbours.nearest[static_cast<std::size_t>(chosen)]) {
          const RgbValue p_j = PaletteRgb(palette, j);
          const RgbValue d = Minus(p_j, p_k);
          bounds.push_back({{2 * w * p * d.r, 2 * w * p * d.g, 2 * w * p * d.b},
                            Dot(p_j, p_j) - Dot(p_k, p_k) - 2 * Dot(base, d)});
        }
      }
      Tint tint = kind;
      tint.percent = percent;
      // A tint colour that makes table 0 is taken where a fade then makes the rest.
      std::optional<Rgb> fade;
      const std::function<bool(const std::array<int, 3>&)> accept =
          [&](const std::array<int, 3>& point) {
            tint.colour = ValueOf(RgbOfPoint(point.data()));
            rule.tint = tint;
            rule.fade = {};
            if (SampledCellsOff(palette, space, rule, map, 0, 1, {0, 0}) != 0) return false;
            fade = SearchExactFade(palette, space, rule, map, {},
                                   PaletteColour(palette, map[MapCell(kFadeTable, 0)]))
                       .fade;
            return fade.has_value();
          };
      // Table 0 bounds the tint colour closely where the map is a tint: a few boxes do.
      constexpr int kMostBoxes = 300;
      const BoxSearchResult<3> found = SearchBox<3>(bounds, {128, 128, 128}, accept, kMostBoxes);
      if (!found.point) continue;
      tint.colour = ValueOf(RgbOfPoint(found.point->data()));
      rule.tint = tint;
      rule.fade = ValueOf(*fade);
      return rule;
    }
  }
  return std::nullopt;
}

}  // namespace radeziz::colour
