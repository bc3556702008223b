#include "colour/colormap_explanation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>

#include "colour/map_generator.h"

namespace radeziz::colour {
namespace {

// The rules are the reference rule's (squared RGB distance), so the search is always in RGB.
constexpr Metric kMetric = Metric::kRgb;
// The fade search's first round looks at every this many-th colour.
constexpr int kFadeSampleStride = 16;
// At most this many rounds of refining the fade's first estimate.
constexpr int kFadeRefineRounds = 6;
// The light tables the fade is estimated from: the darker ones, where it weighs most.
constexpr int kFirstFadeEstimateTable = 8;

std::size_t Cell(int table, int colour) {
  return static_cast<std::size_t>(table) * kColourCount + static_cast<std::size_t>(colour);
}

using Table = std::array<std::uint8_t, kColourCount>;

Table TableOf(const Colormap& map, int table) {
  Table result{};
  std::copy_n(map.begin() + static_cast<std::ptrdiff_t>(Cell(table, 0)), kColourCount,
              result.begin());
  return result;
}

int CellsOff(const Colormap& map, int table, const Table& other) {
  int off = 0;
  for (int colour = 0; colour < kColourCount; ++colour) {
    off += map[Cell(table, colour)] != other[static_cast<std::size_t>(colour)] ? 1 : 0;
  }
  return off;
}

int LightCellsOff(const Colormap& map, const Colormap& other) {
  int off = 0;
  for (std::size_t i = 0; i < Cell(kLightTableCount, 0); ++i) off += map[i] != other[i] ? 1 : 0;
  return off;
}

RgbValue ValueOf(const Rgb& colour) {
  return {static_cast<double>(colour.r), static_cast<double>(colour.g),
          static_cast<double>(colour.b)};
}

std::uint8_t ChannelOf(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

Rgb RoundedRgb(const RgbValue& value) {
  return {ChannelOf(value.r), ChannelOf(value.g), ChannelOf(value.b)};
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
      const int cell = map[Cell(table, colour)];
      const RgbValue target = LightTarget(PaletteRgb(palette, colour), rule, table);
      if (space.Nearest(space.PointOf(target), nullptr, cell) != cell && ++off > limit) return off;
    }
  }
  return off;
}

// Table 32 as `rule` makes it (the rule has a ramp).
Table InvulnerabilityTable(const Palette& palette, const MatchSpace& space, const MapRule& rule,
                           const Colormap& map) {
  Table table{};
  std::array<int, 256> choice_of_luma;
  choice_of_luma.fill(-1);
  for (int colour = 0; colour < kColourCount; ++colour) {
    const std::size_t at = static_cast<std::size_t>(colour) * 3;
    const int luma = LumaOf(palette[at], palette[at + 1], palette[at + 2], rule.luma);
    int& choice = choice_of_luma[static_cast<std::size_t>(luma)];
    if (choice < 0) {
      choice = space.Nearest(space.PointOf(InvulnerabilityTarget(luma, *rule.invulnerability)),
                             nullptr, map[Cell(kInvulnerabilityTable, colour)]);
    }
    table[static_cast<std::size_t>(colour)] = static_cast<std::uint8_t>(choice);
  }
  return table;
}

// The light rule's fade colour estimated from the map: per dark table the mean over the
// non-kept colours of what the fade must be for the chosen colour to be the target, and the
// median of those per channel, so that a few tables of another kind do not move it.
Rgb EstimateFade(const Palette& palette, const Colormap& map, const IndexSet& kept) {
  std::array<std::vector<double>, 3> estimates;
  for (int table = kFirstFadeEstimateTable; table < kLightTableCount; ++table) {
    std::array<double, 3> sum{};
    int count = 0;
    for (int colour = 0; colour < kColourCount; ++colour) {
      if (kept.test(static_cast<std::size_t>(colour))) continue;
      const Rgb own = PaletteColour(palette, colour);
      const Rgb chosen = PaletteColour(palette, map[Cell(table, colour)]);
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
        const int cell = map[Cell(table, colour)];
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

// The fade colour other than black with which the rule differs from the map in the fewest
// light cells, looked for from `estimate` and from table 33's colour (which the rule makes the
// nearest to the fade); nothing where none differs in at most half of black's `black_off`.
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
                           PaletteColour(palette, map[Cell(kFadeTable, 0)])}) {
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
    const Rgb chosen = PaletteColour(palette, map[Cell(kInvulnerabilityTable, colour)]);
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

struct RampFit {
  LumaWeights luma = LumaWeights::kBt709;
  Rgb from;
  Rgb to;
  int off = kColourCount + 1;
};

// The ramp of table 32 that differs from the map in the fewest cells: fitted under each luma
// rule, then moved while that helps.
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
        std::pair{PaletteColour(palette, map[Cell(kInvulnerabilityTable, darkest)]),
                  PaletteColour(palette, map[Cell(kInvulnerabilityTable, lightest)])}};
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

// The solid table nearest to `map`'s table `table`: its most frequent index, the lowest of
// equally frequent ones.
TableForm SolidForm(const Colormap& map, int table) {
  std::array<int, kColourCount> count{};
  for (int colour = 0; colour < kColourCount; ++colour) ++count[map[Cell(table, colour)]];
  const auto most = std::max_element(count.begin(), count.end());
  TableForm form;
  form.kind = TableKind::kSolid;
  form.index = static_cast<int>(most - count.begin());
  form.cells_off = kColourCount - *most;
  return form;
}

std::string Plural(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string TablesText(int first, int last) {
  return first == last ? "table " + std::to_string(first)
                       : "tables " + std::to_string(first) + "-" + std::to_string(last);
}

bool IsLightTable(int table) { return table < kLightTableCount; }

// What makes tables read alike in the summary: their form, and whether some cells are off; a
// custom table without its nearest kind.
std::string SummaryKey(const TableExplanation& table) {
  if (table.form.kind == TableKind::kCustom) return "custom";
  return DescribeForm(table.form) + (table.form.cells_off > 0 ? " off" : "");
}

// A run of tables alike in words, with the least and the most cells off.
std::string SummaryPhrase(const TableExplanation& table, int least_off, int most_off) {
  if (table.form.kind == TableKind::kCustom) return "custom";
  if (table.form.kind == TableKind::kIdentity && most_off == 0 && IsLightTable(table.table)) {
    return "the identity (fullbright)";
  }
  std::string text = DescribeForm(table.form);
  if (most_off > 0) {
    text += least_off == most_off ? ", " + Plural(most_off, "cell", "cells") + " off"
                                  : ", " + std::to_string(least_off) + " to " +
                                        std::to_string(most_off) + " cells off";
  }
  return text;
}

std::string Summary(const ColormapExplanation& explanation, const Colormap& light_map) {
  const bool fading = !(explanation.fade == Rgb{});
  TableForm light;
  light.kind = fading ? TableKind::kFade : TableKind::kStandard;
  light.fade = explanation.fade;
  // Table 0 is the palette itself whatever the fade: standard, by the order of the kinds.
  TableForm first_light;
  first_light.kind = TableKind::kStandard;
  TableForm invuln;
  invuln.kind = TableKind::kInvuln;
  TableForm last;
  last.kind = TableKind::kSolid;
  last.index = light_map[Cell(kFadeTable, 0)];

  int light_like = 0;
  int identities = 0;
  for (int table = 0; table < kLightTableCount; ++table) {
    const TableKind kind = explanation.tables[static_cast<std::size_t>(table)].form.kind;
    light_like += kind == light.kind;
    identities += kind == TableKind::kIdentity;
  }
  // A map of identity tables: every table is expected to be the identity.
  const bool identity = identities * 2 > kLightTableCount;
  if (identity) {
    light.kind = TableKind::kIdentity;
    light.fade = {};
    first_light = light;
    invuln = light;
    last = light;
  }
  const bool custom = !identity && light_like * 2 < kLightTableCount;

  std::string base;
  if (custom) {
    base = "a custom map";
  } else if (identity) {
    base = "the identity map, which leaves every colour as it is";
  } else {
    base = fading ? "the map fading to " + RgbText(explanation.fade) + " for this palette"
                  : "the standard map for this palette";
    if (explanation.kept.any()) {
      std::vector<int> kept;
      for (int i = 0; i < kColourCount; ++i) {
        if (explanation.kept.test(static_cast<std::size_t>(i))) kept.push_back(i);
      }
      base += " with " + std::string(kept.size() == 1 ? "colour " : "colours ") +
              IndexRunsText(kept) + " kept fullbright";
    }
  }

  // Runs of tables that read alike and differ from the base.
  std::vector<std::string> runs;
  for (int table = 0; table < kTableCount;) {
    const TableExplanation& first = explanation.tables[static_cast<std::size_t>(table)];
    const TableForm& expected = table == 0                       ? first_light
                                : IsLightTable(table)            ? light
                                : table == kInvulnerabilityTable ? invuln
                                                                 : last;
    const std::string key = SummaryKey(first);
    int least = first.form.cells_off;
    int most = least;
    int end = table + 1;
    for (;
         end < kTableCount && SummaryKey(explanation.tables[static_cast<std::size_t>(end)]) == key;
         ++end) {
      least = std::min(least, explanation.tables[static_cast<std::size_t>(end)].form.cells_off);
      most = std::max(most, explanation.tables[static_cast<std::size_t>(end)].form.cells_off);
    }
    const std::string phrase = SummaryPhrase(first, least, most);
    // A run that differs from the base in one table differs in all: they read alike.
    if (custom ? first.form.kind != TableKind::kCustom : !(first.form == expected)) {
      const bool one = end - 1 == table;
      runs.push_back(TablesText(table, end - 1) + (custom ? "" : ",") +
                     (custom ? (one ? " is " : " are ") : (one ? " which is " : " which are ")) +
                     phrase);
    }
    table = end;
  }
  if (runs.empty()) return base;
  std::string summary = base + (custom ? ", in which " : ", except ");
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) summary += i + 1 == runs.size() ? "; and " : "; ";
    summary += runs[i];
  }
  return summary;
}

}  // namespace

std::string_view TableKindName(TableKind kind) {
  switch (kind) {
    case TableKind::kIdentity:
      return "identity";
    case TableKind::kSolid:
      return "solid";
    case TableKind::kCopy:
      return "copy";
    case TableKind::kStandard:
      return "standard";
    case TableKind::kFade:
      return "fade";
    case TableKind::kInvuln:
      return "invuln";
    case TableKind::kRamp:
      return "ramp";
    case TableKind::kCustom:
      return "custom";
  }
  return "custom";
}

std::string RgbText(const Rgb& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", colour.r, colour.g, colour.b);
  return text;
}

std::string IndexRunsText(const std::vector<int>& indices) {
  std::string text;
  for (std::size_t i = 0; i < indices.size();) {
    std::size_t end = i + 1;
    while (end < indices.size() && indices[end] == indices[end - 1] + 1) ++end;
    if (!text.empty()) text += ", ";
    text += std::to_string(indices[i]);
    if (end - 1 > i) text += "-" + std::to_string(indices[end - 1]);
    i = end;
  }
  return text;
}

std::string DescribeForm(const TableForm& form) {
  switch (form.kind) {
    case TableKind::kIdentity:
      return "the identity";
    case TableKind::kSolid:
      return "solid " + std::to_string(form.index);
    case TableKind::kCopy:
      return "a copy of table " + std::to_string(form.copy_of);
    case TableKind::kStandard:
      return "standard";
    case TableKind::kFade:
      return "a fade to " + RgbText(form.fade);
    case TableKind::kInvuln:
      return "the inverse grey by " + std::string(LumaName(form.luma)) + " luma";
    case TableKind::kRamp:
      return "a ramp " + RgbText(form.ramp_from) + "-" + RgbText(form.ramp_to) + " by " +
             std::string(LumaName(form.luma)) + " luma";
    case TableKind::kCustom:
      break;
  }
  return "custom";
}

ColormapExplanation ExplainColormap(const Palette& palette, const Colormap& map) {
  const PaletteView view(palette);
  ColormapExplanation explanation;

  // Duplicates and fullbright colours.
  std::array<bool, kColourCount> grouped{};
  for (int colour = 0; colour < kColourCount; ++colour) {
    if (grouped[static_cast<std::size_t>(colour)]) continue;
    std::vector<int> group = {colour};
    for (int other = colour + 1; other < kColourCount; ++other) {
      if (PaletteColour(palette, other) == PaletteColour(palette, colour)) {
        group.push_back(other);
        grouped[static_cast<std::size_t>(other)] = true;
      }
    }
    if (group.size() > 1) explanation.duplicates.push_back(group);
  }
  IndexSet fullbright;
  for (int colour = 0; colour < kColourCount; ++colour) {
    bool invariant = true;
    for (int table = 0; table < kLightTableCount && invariant; ++table) {
      invariant = map[Cell(table, colour)] == colour;
    }
    if (invariant) {
      fullbright.set(static_cast<std::size_t>(colour));
      explanation.fullbright.push_back(colour);
    }
  }

  // The fade colour: black, or another where one fits the light tables better. The search
  // leaves the fullbright columns out (it keeps them), whatever made them so.
  const MapRule plain_rule;
  const Colormap plain = GenerateColormap(view, plain_rule);
  const MatchSpace all_colours(view, kMetric, AllIndices());
  MapRule unkept_rule = plain_rule;
  Colormap unkept = plain;
  {
    MapRule search_rule = plain_rule;
    search_rule.keep = fullbright;
    int black_off = 0;
    for (int table = 1; table < kLightTableCount; ++table) {
      for (int colour = 0; colour < kColourCount; ++colour) {
        if (fullbright.test(static_cast<std::size_t>(colour))) continue;
        black_off += map[Cell(table, colour)] != plain[Cell(table, colour)];
      }
    }
    const Rgb estimate = EstimateFade(palette, map, fullbright);
    if (black_off > 0 && !(estimate == Rgb{})) {
      const std::optional<Rgb> fade =
          SearchFade(palette, all_colours, search_rule, map, estimate, black_off);
      if (fade) {
        unkept_rule.fade = ValueOf(*fade);
        unkept = GenerateColormap(view, unkept_rule);
      }
    }
  }
  explanation.fade = RoundedRgb(unkept_rule.fade);
  const bool fading = !(explanation.fade == Rgb{});

  // The kept colours: fullbright where the rule would darken them in a table that otherwise
  // follows the rule (a colour that only identity tables leave alone is not kept).
  std::array<bool, kLightTableCount> rule_like{};
  for (int table = 0; table < kLightTableCount; ++table) {
    int off = 0;
    for (int colour = 0; colour < kColourCount; ++colour) {
      if (fullbright.test(static_cast<std::size_t>(colour))) continue;
      off += map[Cell(table, colour)] != unkept[Cell(table, colour)];
    }
    rule_like[static_cast<std::size_t>(table)] = off <= kMostCellsOff;
  }
  IndexSet kept;
  for (int colour : explanation.fullbright) {
    for (int table = 0; table < kLightTableCount; ++table) {
      if (rule_like[static_cast<std::size_t>(table)] && unkept[Cell(table, colour)] != colour) {
        kept.set(static_cast<std::size_t>(colour));
      }
    }
  }
  explanation.kept = kept;

  // The standard light rule (black) and the fade, each with the kept colours kept and of the
  // candidates all or all but the kept ones, whichever fits the map better.
  MapRule standard_rule = plain_rule;
  Colormap standard = plain;
  MapRule fade_rule = unkept_rule;
  std::optional<Colormap> faded;
  if (fading) faded = unkept;
  if (kept.any()) {
    MapRule& light_rule = fading ? fade_rule : standard_rule;
    light_rule.keep = kept;
    const Colormap keeping = GenerateColormap(view, light_rule);
    MapRule excluding = light_rule;
    excluding.candidates = ~kept;
    const Colormap excluded = GenerateColormap(view, excluding);
    explanation.kept_not_candidates = LightCellsOff(map, excluded) < LightCellsOff(map, keeping);
    if (explanation.kept_not_candidates) light_rule = excluding;
    (fading ? *faded : standard) = explanation.kept_not_candidates ? excluded : keeping;
    if (fading) {
      standard_rule.keep = kept;
      standard_rule.candidates = fade_rule.candidates;
      standard = GenerateColormap(view, standard_rule);
    }
  }
  const MapRule& light_rule = fading ? fade_rule : standard_rule;
  const Colormap& light_map = fading ? *faded : standard;
  const MatchSpace space(view, kMetric, standard_rule.candidates);

  // Table 32: the inverse grey under each luma rule, and a ramp where none is exact.
  TableForm best_invuln;
  best_invuln.kind = TableKind::kInvuln;
  best_invuln.cells_off = kColourCount + 1;
  for (LumaWeights luma : {LumaWeights::kBt709, LumaWeights::kBt601, LumaWeights::kClassic}) {
    MapRule rule = standard_rule;
    rule.luma = luma;
    const int off =
        CellsOff(map, kInvulnerabilityTable, InvulnerabilityTable(palette, space, rule, map));
    if (off < best_invuln.cells_off) {
      best_invuln.cells_off = off;
      best_invuln.luma = luma;
    }
  }
  std::optional<TableForm> ramp;
  if (best_invuln.cells_off > 0) {
    const RampFit fit = SearchRamp(palette, space, standard_rule, map);
    const InvulnerabilityRamp grey;
    if (!(fit.from == RoundedRgb(grey.a) && fit.to == RoundedRgb(grey.b))) {
      ramp = TableForm{};
      ramp->kind = TableKind::kRamp;
      ramp->cells_off = fit.off;
      ramp->luma = fit.luma;
      ramp->ramp_from = fit.from;
      ramp->ramp_to = fit.to;
    }
  }

  // Each table's kind.
  for (int table = 0; table < kTableCount; ++table) {
    std::vector<TableForm> forms;
    TableForm identity;
    identity.kind = TableKind::kIdentity;
    for (int colour = 0; colour < kColourCount; ++colour) {
      identity.cells_off += map[Cell(table, colour)] != colour;
    }
    forms.push_back(identity);
    forms.push_back(SolidForm(map, table));
    for (int earlier = 0; earlier < table; ++earlier) {
      if (std::equal(map.begin() + static_cast<std::ptrdiff_t>(Cell(table, 0)),
                     map.begin() + static_cast<std::ptrdiff_t>(Cell(table + 1, 0)),
                     map.begin() + static_cast<std::ptrdiff_t>(Cell(earlier, 0)))) {
        TableForm copy;
        copy.kind = TableKind::kCopy;
        copy.copy_of = earlier;
        forms.push_back(copy);
        break;
      }
    }
    if (IsLightTable(table)) {
      TableForm form;
      form.kind = TableKind::kStandard;
      form.cells_off = CellsOff(map, table, TableOf(standard, table));
      forms.push_back(form);
      if (faded) {
        form.kind = TableKind::kFade;
        form.fade = RoundedRgb(fade_rule.fade);
        form.cells_off = CellsOff(map, table, TableOf(*faded, table));
        forms.push_back(form);
      }
    } else if (table == kInvulnerabilityTable) {
      forms.push_back(best_invuln);
      if (ramp) forms.push_back(*ramp);
    }
    const TableForm nearest = *std::min_element(
        forms.begin(), forms.end(),
        [](const TableForm& x, const TableForm& y) { return x.cells_off < y.cells_off; });
    TableExplanation& entry = explanation.tables[static_cast<std::size_t>(table)];
    entry.table = table;
    entry.form = nearest;
    if (nearest.cells_off > kMostCellsOff) {
      entry.form.kind = TableKind::kCustom;
      entry.nearest = nearest;
    }
  }

  // Distances from the exact targets, and lightness.
  std::array<LabPoint, kColourCount> lab;
  for (int colour = 0; colour < kColourCount; ++colour) {
    lab[static_cast<std::size_t>(colour)] = LabPointOf(CielabOf(PaletteRgb(view, colour)));
  }
  double total = 0;
  int cells = 0;
  for (int table = 0; table < kLightTableCount; ++table) {
    TableExplanation& entry = explanation.tables[static_cast<std::size_t>(table)];
    double table_total = 0;
    int table_cells = 0;
    for (int colour = 0; colour < kColourCount; ++colour) {
      const int chosen = map[Cell(table, colour)];
      if (table > 0 && space.Lightness(chosen) > space.Lightness(map[Cell(table - 1, colour)])) {
        explanation.lightness_rises.push_back({table, colour});
      }
      if (kept.test(static_cast<std::size_t>(colour))) continue;
      const LabPoint target =
          LabPointOf(CielabOf(LightTarget(PaletteRgb(view, colour), light_rule, table)));
      const double distance = Ciede2000(target, lab[static_cast<std::size_t>(chosen)]);
      table_total += distance;
      ++table_cells;
      entry.max_de2000 = std::max(entry.max_de2000, distance);
    }
    if (table_cells > 0) entry.mean_de2000 = table_total / table_cells;
    total += table_total;
    cells += table_cells;
    explanation.max_de2000 = std::max(explanation.max_de2000, entry.max_de2000);
  }
  if (cells > 0) explanation.mean_de2000 = total / cells;
  std::sort(explanation.lightness_rises.begin(), explanation.lightness_rises.end(),
            [](const LightnessRise& x, const LightnessRise& y) {
              return x.colour != y.colour ? x.colour < y.colour : x.table < y.table;
            });

  // What a renderer that fades table 0 to black, or rebuilds table 32, shows instead.
  for (int table = 1; table < kLightTableCount - 1; ++table) {
    int off = 0;
    for (int colour = 0; colour < kColourCount; ++colour) {
      if (kept.test(static_cast<std::size_t>(colour))) continue;
      off += map[Cell(table, colour)] != plain[Cell(table, map[Cell(0, colour)])];
    }
    if (off > kMostCellsOff) explanation.unfaded_tables.push_back(table);
  }
  explanation.invulnerability_rebuilt =
      explanation.tables[kInvulnerabilityTable].form.kind != TableKind::kInvuln;

  explanation.summary = Summary(explanation, light_map);
  return explanation;
}

}  // namespace radeziz::colour
