#include "colour/map_searches.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "colour/exact_search.h"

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

int ChannelValue(const Rgb& x, int channel) {
  return channel == 0 ? x.r : channel == 1 ? x.g : x.b;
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

// What the exact search needs of a palette and its candidates: each candidate's nearest other
// candidates of another colour, nearest first (the neighbours that bound where it is the
// nearest: any subset of the others is sound, only less narrow), and which indices can be any
// cell's nearest candidate (a candidate that no lower candidate of its colour shadows, as the
// lower one wins every tie). Made once for the palette and candidates of a run of searches.
constexpr std::size_t kNeighbours = 12;
struct Neighbourhood {
  Palette palette{};
  std::vector<int> candidates;
  std::vector<std::vector<int>> nearest;
  std::array<bool, kColourCount> can_be_chosen{};
};

const Neighbourhood& NeighbourhoodOf(const Palette& palette, const MatchSpace& space) {
  thread_local Neighbourhood made;
  const std::vector<int>& candidates = space.candidates();
  if (!made.nearest.empty() && made.palette == palette && made.candidates == candidates) {
    return made;
  }
  made.palette = palette;
  made.candidates = candidates;
  made.nearest.assign(kColourCount, {});
  made.can_be_chosen.fill(false);
  for (int k : candidates) {
    const RgbValue own = PaletteRgb(palette, k);
    std::vector<std::pair<double, int>> by_distance;
    bool shadowed = false;
    for (int j : candidates) {
      const double distance = SquaredRgbDistance(PaletteRgb(palette, j), own);
      if (distance > 0) by_distance.push_back({distance, j});
      shadowed = shadowed || (distance == 0 && j < k);
    }
    made.can_be_chosen[static_cast<std::size_t>(k)] = !shadowed;
    const std::size_t count = std::min(kNeighbours, by_distance.size());
    std::partial_sort(by_distance.begin(), by_distance.begin() + static_cast<std::ptrdiff_t>(count),
                      by_distance.end());
    for (std::size_t i = 0; i < count; ++i) {
      made.nearest[static_cast<std::size_t>(k)].push_back(by_distance[i].second);
    }
  }
  return made;
}

double Dot(const RgbValue& x, const RgbValue& y) { return x.r * y.r + x.g * y.g + x.b * y.b; }

RgbValue Minus(const RgbValue& x, const RgbValue& y) { return {x.r - y.r, x.g - y.g, x.b - y.b}; }

// Moves `point` (channels of 0 to 255, in groups of three: colours) while that lowers
// `cost_of(point, limit)`, which may stop counting once it passes `limit`: along each channel
// by each of `steps` in turn, then to any neighbour of one colour in all three channels at once,
// for the plateaus that single steps cannot leave. Returns the lowest cost found.
template <std::size_t kChannels, typename CostOf>
int Descend(std::array<int, kChannels>& point, int cost, std::initializer_list<int> steps,
            const CostOf& cost_of) {
  // The points tried, with what their try showed: the cost, or that it passed the limit.
  struct Tried {
    int cost;
    bool whole;
  };
  std::map<std::array<int, kChannels>, Tried> tried;
  auto consider = [&](std::array<int, kChannels> next) {
    for (int& channel : next) channel = std::clamp(channel, 0, 255);
    if (next == point || cost == 0) return false;
    const auto known = tried.find(next);
    if (known != tried.end() && known->second.cost >= cost) return false;
    const int next_cost =
        known != tried.end() && known->second.whole ? known->second.cost : cost_of(next, cost - 1);
    tried[next] = {next_cost, next_cost <= cost - 1};
    if (next_cost >= cost) return false;
    point = next;
    cost = next_cost;
    return true;
  };
  for (bool moved = true; moved;) {
    moved = false;
    for (int step : steps) {
      for (bool stepped = true; stepped;) {
        stepped = false;
        for (std::size_t channel = 0; channel < kChannels; ++channel) {
          for (int sign : {-1, 1}) {
            std::array<int, kChannels> next = point;
            next[channel] += sign * step;
            stepped = consider(next) || stepped;
          }
        }
      }
    }
    for (std::size_t colour = 0; colour < kChannels; colour += 3) {
      for (int move = 0; move < 27; ++move) {
        std::array<int, kChannels> next = point;
        next[colour] += move % 3 - 1;
        next[colour + 1] += move / 3 % 3 - 1;
        next[colour + 2] += move / 9 - 1;
        moved = consider(next) || moved;
      }
    }
  }
  return cost;
}

std::array<int, 3> PointOf(const Rgb& colour) { return {colour.r, colour.g, colour.b}; }

Rgb RgbOfPoint(const int* point) {
  return {static_cast<std::uint8_t>(point[0]), static_cast<std::uint8_t>(point[1]),
          static_cast<std::uint8_t>(point[2])};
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

namespace {

// The ramp of table 32 under `luma` fitted to the map by least squares (the chosen colour
// against the luma, per channel), rounded.
InvulnerabilityRamp FitRamp(const Palette& palette, const Colormap& map, LumaWeights luma) {
  double sy = 0;
  double syy = 0;
  std::array<double, 3> sp{};
  std::array<double, 3> syp{};
  for (int colour = 0; colour < kColourCount; ++colour) {
    const Rgb own = PaletteColour(palette, colour);
    const double y = LumaOf(own.r, own.g, own.b, luma) / 255.0;
    const Rgb chosen = PaletteColour(palette, map[MapCell(kInvulnerabilityTable, colour)]);
    sy += y;
    syy += y * y;
    for (int channel = 0; channel < 3; ++channel) {
      sp[static_cast<std::size_t>(channel)] += ChannelValue(chosen, channel);
      syp[static_cast<std::size_t>(channel)] += y * ChannelValue(chosen, channel);
    }
  }
  const double n = kColourCount;
  const double spread = n * syy - sy * sy;
  std::array<double, 3> from{};
  std::array<double, 3> to{};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    const double slope = spread > 0 ? (n * syp[channel] - sy * sp[channel]) / spread : 0;
    from[channel] = (sp[channel] - slope * sy) / n;
    to[channel] = from[channel] + slope;
  }
  const Rgb a = RoundedRgb({from[0], from[1], from[2]});
  const Rgb b = RoundedRgb({to[0], to[1], to[2]});
  return {ValueOf(a), ValueOf(b)};
}

// A ramp under `rule`'s luma with which table 32 comes out as the map has it, by the exact
// search from bounds of every colour's cell: target = A (1 - y) + B y, y = luma / 255.
std::optional<std::pair<Rgb, Rgb>> ExactRamp(const Palette& palette, const MatchSpace& space,
                                             MapRule& rule, const Colormap& map,
                                             const std::array<int, 6>& hint, int most_boxes) {
  // Colours of one luma aim at one target, so the rule makes them one index: a map that gives
  // them two is not of this luma rule.
  std::array<int, 256> index_of_luma;
  index_of_luma.fill(-1);
  for (int colour = 0; colour < kColourCount; ++colour) {
    const Rgb own = PaletteColour(palette, colour);
    int& index = index_of_luma[static_cast<std::size_t>(LumaOf(own.r, own.g, own.b, rule.luma))];
    const int chosen = map[MapCell(kInvulnerabilityTable, colour)];
    if (index >= 0 && index != chosen) return std::nullopt;
    index = chosen;
  }
  const Neighbourhood& neighbours = NeighbourhoodOf(palette, space);
  std::vector<LinearBound<6>> bounds;
  std::map<std::pair<int, int>, bool> seen;  // (luma, chosen) pairs bounded already
  for (int colour = 0; colour < kColourCount; ++colour) {
    const Rgb own = PaletteColour(palette, colour);
    const int luma = LumaOf(own.r, own.g, own.b, rule.luma);
    const int chosen = map[MapCell(kInvulnerabilityTable, colour)];
    if (seen[{luma, chosen}]) continue;
    seen[{luma, chosen}] = true;
    if (!neighbours.can_be_chosen[static_cast<std::size_t>(chosen)]) return std::nullopt;
    const double y = luma / 255.0;
    const RgbValue p_k = PaletteRgb(palette, chosen);
    for (int j : neighbours.nearest[static_cast<std::size_t>(chosen)]) {
      const RgbValue p_j = PaletteRgb(palette, j);
      const RgbValue d = Minus(p_j, p_k);
      bounds.push_back({{2 * d.r * (1 - y), 2 * d.g * (1 - y), 2 * d.b * (1 - y), 2 * d.r * y,
                         2 * d.g * y, 2 * d.b * y},
                        Dot(p_j, p_j) - Dot(p_k, p_k)});
    }
  }
  // The check stops at the first luma whose target's nearest is not the map's.
  std::vector<int> lumas;
  for (int luma = 0; luma < 256; ++luma) {
    if (index_of_luma[static_cast<std::size_t>(luma)] >= 0) lumas.push_back(luma);
  }
  const std::function<bool(const std::array<int, 6>&)> accept =
      [&](const std::array<int, 6>& point) {
        const InvulnerabilityRamp ramp{ValueOf(RgbOfPoint(point.data())),
                                       ValueOf(RgbOfPoint(point.data() + 3))};
        for (int luma : lumas) {
          const int index = index_of_luma[static_cast<std::size_t>(luma)];
          if (space.Nearest(space.PointOf(InvulnerabilityTarget(luma, ramp)), nullptr, index) !=
              index) {
            return false;
          }
        }
        rule.invulnerability = ramp;
        return true;
      };
  const BoxSearchResult<6> found = SearchBox<6>(bounds, hint, accept, most_boxes);
  if (!found.point) return std::nullopt;
  return std::pair{RgbOfPoint(found.point->data()), RgbOfPoint(found.point->data() + 3)};
}

}  // namespace

RampFit SearchRamp(const Palette& palette, const MatchSpace& space, MapRule rule,
                   const Colormap& map) {
  RampFit best;
  auto cost_of = [&](const std::array<int, 6>& point, int) {
    rule.invulnerability = InvulnerabilityRamp{ValueOf(RgbOfPoint(point.data())),
                                               ValueOf(RgbOfPoint(point.data() + 3))};
    return CellsOff(map, kInvulnerabilityTable, InvulnerabilityTable(palette, space, rule, map));
  };
  for (LumaWeights luma : {LumaWeights::kBt709, LumaWeights::kBt601, LumaWeights::kClassic}) {
    rule.luma = luma;
    // From the fit, and from the colours the map gives the darkest and the lightest colour.
    const InvulnerabilityRamp fit = FitRamp(palette, map, luma);
    int darkest = 0;
    int lightest = 0;
    for (int colour = 0; colour < kColourCount; ++colour) {
      const Rgb own = PaletteColour(palette, colour);
      const int luma_of_colour = LumaOf(own.r, own.g, own.b, luma);
      const Rgb dark = PaletteColour(palette, darkest);
      const Rgb light = PaletteColour(palette, lightest);
      if (luma_of_colour < LumaOf(dark.r, dark.g, dark.b, luma)) darkest = colour;
      if (luma_of_colour > LumaOf(light.r, light.g, light.b, luma)) lightest = colour;
    }
    const std::array<std::pair<Rgb, Rgb>, 2> starts = {
        std::pair{RoundedRgb(fit.a), RoundedRgb(fit.b)},
        std::pair{PaletteColour(palette, map[MapCell(kInvulnerabilityTable, darkest)]),
                  PaletteColour(palette, map[MapCell(kInvulnerabilityTable, lightest)])}};
    for (const auto& [from, to] : starts) {
      std::array<int, 6> point = {from.r, from.g, from.b, to.r, to.g, to.b};
      const int off = Descend(point, cost_of(point, 0), {16, 8, 4, 2, 1}, cost_of);
      if (off < best.off) {
        best = {luma, RgbOfPoint(point.data()), RgbOfPoint(point.data() + 3), off};
      }
      if (best.off == 0) return best;
    }
  }
  // The descent stops on a plateau of the palette's gaps; the exact search does not.
  const std::array<int, 6> hint = {best.from.r, best.from.g, best.from.b,
                                   best.to.r,   best.to.g,   best.to.b};
  std::vector<LumaRule> lumas = AllLumaRules();
  lumas.insert(lumas.begin(), best.luma);
  // The luma rule the descent fitted best is searched longest; a table that no rule made would
  // take the search through every luma rule's boxes.
  constexpr int kMostBoxesOfTheBest = 20000;
  constexpr int kMostBoxes = 1000;
  for (std::size_t i = 0; i < lumas.size(); ++i) {
    const LumaRule& luma = lumas[i];
    rule.luma = luma;
    if (const auto ramp =
            ExactRamp(palette, space, rule, map, hint, i == 0 ? kMostBoxesOfTheBest : kMostBoxes)) {
      return {luma, ramp->first, ramp->second, 0};
    }
  }
  return best;
}

}  // namespace radeziz::colour
