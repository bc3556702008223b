#include "colour/map_searches.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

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

// Counts the cells of light tables 31 down to 1 in which `map` differs from what `rule` gives
// (table 0 is the same whatever the fade), stopping once the count passes `limit`; of every
// `stride`-th colour only. The map's own cell is the search's hint: where the rule fits, it is
// the answer.
int FadeCellsOff(const Palette& palette, const MatchSpace& space, const MapRule& rule,
                 const Colormap& map, int limit, int stride = 1) {
  int off = 0;
  for (int table = kLightTableCount - 1; table >= 1; --table) {
    for (int colour = 0; colour < kColourCount; colour += stride) {
      if (rule.keep.test(static_cast<std::size_t>(colour))) continue;
      const int cell = map[MapCell(table, colour)];
      const RgbValue target = LightTarget(PaletteRgb(palette, colour), rule, table);
      if (space.Nearest(space.PointOf(target), nullptr, cell) != cell && ++off > limit) return off;
    }
  }
  return off;
}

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

Rgb EstimateFade(const Palette& palette, const Colormap& map, const IndexSet& kept) {
  std::array<std::vector<double>, 3> estimates;
  for (int table = kFirstFadeEstimateTable; table < kLightTableCount; ++table) {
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
               Rgb estimate) {
  RgbValue fade = ValueOf(estimate);
  for (int round = 0; round < kFadeRefineRounds; ++round) {
    rule.fade = fade;
    std::array<double, 3> shift{};
    double weight = 0;
    for (int table = kFirstFadeEstimateTable; table < kLightTableCount; ++table) {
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

std::optional<Rgb> SearchFade(const Palette& palette, const MatchSpace& space, MapRule rule,
                              const Colormap& map, Rgb estimate, int black_off) {
  // First over every sixteenth colour, where each try costs a sixteenth (near the answer nearly
  // every cell fits, so a try can seldom stop early), then over all from the best found.
  int stride = kFadeSampleStride;
  auto cost_of = [&](const std::array<int, 3>& point, int limit) {
    if (point == std::array<int, 3>{}) return kColourCount * kLightTableCount;
    rule.fade = ValueOf(RgbOfPoint(point.data()));
    return FadeCellsOff(palette, space, rule, map, limit, stride);
  };
  std::array<int, 3> best{};
  int best_off = kColourCount * kLightTableCount;
  for (const Rgb& start : {RefineFade(palette, space, rule, map, estimate),
                           PaletteColour(palette, map[MapCell(kFadeTable, 0)])}) {
    std::array<int, 3> point = PointOf(start);
    const int off =
        Descend(point, cost_of(point, kColourCount * kLightTableCount), {2, 1}, cost_of);
    if (off < best_off) {
      best = point;
      best_off = off;
    }
    if (best_off == 0) break;
  }
  stride = 1;
  best_off = Descend(best, cost_of(best, black_off), {1}, cost_of);
  // A fade that explains the map only a little better than black does is not the map's rule.
  if (best_off * 2 > black_off) return std::nullopt;
  return RgbOfPoint(best.data());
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
  return best;
}

}  // namespace radeziz::colour
