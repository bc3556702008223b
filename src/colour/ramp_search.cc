// SearchRamp of map_searches.h, the search for table 32's ramp: a least-squares fit under each
// luma rule, moved while that helps, then the exact search where cells stay off.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "colour/exact_search.h"
#include "colour/map_searches.h"
#include "colour/search_geometry.h"

namespace radeziz::colour {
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
