/*
 * Computes by brute force the answers that faster code can be compared with. RenderDirectly builds
 * one MatchSpace from the palette and the rule, then sends the target of each cell through
 * NearestByFullScan. LeastMonotoneTotal works on a MatchSpace of the caller's and gives only the
 * least total, not the choices behind it. MixedPalette supplies repeatable input, and the
 * functions share no state.
 */
#include "support/direct_rendering.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace radeziz::colour {

int NearestByFullScan(const MatchSpace& space, const RgbValue& target) {
  const MatchPoint point = space.PointOf(target);
  int best = -1;
  double best_distance = 0;
  for (int index : space.candidates()) {
    const double d = space.Distance(point, index);
    // The first candidate is taken whatever its distance, because the initial 0 could not be
    // beaten. The strict comparison keeps the earlier candidate on a tie. Without candidates the
    // result stays -1.
    if (best < 0 || d < best_distance) {
      best = index;
      best_distance = d;
    }
  }
  return best;
}

Colormap RenderDirectly(const TestPalette& palette, const MapRule& rule) {
  const MatchSpace space(palette, rule.metric, rule.candidates);
  Colormap map{};
  for (int c = 0; c < kColourCount; ++c) {
    const RgbValue colour = PaletteRgb(palette, c);
    for (int table = 0; table < kLightTableCount; ++table) {
      // The map is stored table after table: with 256 colours, colour 5 of table 2 is at 2 * 256 +
      // 5 = 517. A kept colour maps to itself in the light tables only.
      map[table * kColourCount + c] = static_cast<std::uint8_t>(
          rule.keep.test(c) ? c : NearestByFullScan(space, LightTarget(colour, rule, table)));
    }
    const int luma = LumaOf(palette[3 * c], palette[3 * c + 1], palette[3 * c + 2], rule.luma);
    // Without an invulnerability rule this table is the identity.
    map[kInvulnerabilityTable * kColourCount + c] = static_cast<std::uint8_t>(
        rule.invulnerability
            ? NearestByFullScan(space, InvulnerabilityTarget(luma, *rule.invulnerability))
            : c);
    // The target does not depend on the colour, so the whole table holds one index.
    map[kFadeTable * kColourCount + c] =
        static_cast<std::uint8_t>(NearestByFullScan(space, rule.fade));
  }
  return map;
}

// The least total of a monotone column, by the plainest recurrence: for each table and choice,
// its distance plus the least total of the table above among the choices no darker.
double LeastMonotoneTotal(const MatchSpace& space, const std::vector<MatchPoint>& targets) {
  const std::vector<int>& candidates = space.candidates();
  std::vector<double> above(candidates.size(), 0);
  for (std::size_t t = 0; t < targets.size(); ++t) {
    std::vector<double> here(candidates.size());
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      // The first table has nothing above it and starts from 0. Later ones start from infinity,
      // and the choice itself always qualifies as its own predecessor, so a finite total is found.
      double least = t == 0 ? 0 : INFINITY;
      for (std::size_t j = 0; t > 0 && j < candidates.size(); ++j) {
        if (space.Lightness(candidates[j]) >= space.Lightness(candidates[k])) {
          least = std::min(least, above[j]);
        }
      }
      // With a light and a dark candidate at distances 5 and 1 in the first table, 1 and 6 in the
      // second, light gets 5 + 1 = 6 and dark 1 + 6 = 7. Dark followed by light, at 2, is barred,
      // so the least is 6.
      here[k] = least + space.Distance(targets[t], candidates[k]);
    }
    above = here;
  }
  return *std::min_element(above.begin(), above.end());
}

TestPalette MixedPalette(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  TestPalette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = static_cast<std::uint8_t>(byte(random));
  // Identical colours in runs and apart, and a few greys, as game palettes have.
  for (int i : {10, 11, 12, 200}) {
    for (int channel = 0; channel < 3; ++channel)
      palette[3 * i + channel] = palette[3 * 9 + channel];
  }
  // The last sixteen colours become an even grey ramp: 240 gives 0, 241 gives 17 and 255 gives 15
  // * 17 = 255.
  for (int i = 240; i < 256; ++i) {
    for (int channel = 0; channel < 3; ++channel)
      palette[3 * i + channel] = static_cast<std::uint8_t>((i - 240) * 17);
  }
  return palette;
}

}  // namespace radeziz::colour
