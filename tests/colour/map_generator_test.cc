/*
 * Checks the maps that GenerateColormap makes against slower renderings worked out in the tests.
 * Without the monotone rule, a map must equal RenderDirectly byte for byte at two thread counts,
 * and each cell must hold the nearest candidate to its CellTarget. With the rule on, a column of
 * light tables is chosen as a whole, so it is compared with BestMonotoneColumn and, for a few
 * colours, with the total from LeastMonotoneTotal. MatchSpace supplies the distances and
 * lightnesses for these comparisons.
 */
#include "colour/map_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "colour/map_quality.h"
#include "colour/monotone_search.h"
#include "support/direct_rendering.h"

namespace radeziz::colour {
namespace {

struct RuleCase {
  std::string name;
  MapRule rule;
};

// Four rules for each of three metrics, twelve in all. Each variant starts from a fresh copy of
// the metric's defaults, so the fog settings do not carry over into the tint or keep cases.
std::vector<RuleCase> RuleCases() {
  std::vector<RuleCase> cases;
  for (Metric metric : {Metric::kRgb, Metric::kCiede2000, Metric::kOklab}) {
    const std::string name(MetricName(metric));
    MapRule rule;
    rule.metric = metric;
    cases.push_back({name + " defaults", rule});
    MapRule fog = rule;
    fog.fade = {32, 48, 64};
    fog.luma = LumaWeights::kBt601;
    cases.push_back({name + " fog, bt601", fog});
    MapRule tint = rule;
    tint.tint = Tint{{0, 64, 255}, 37.5};
    tint.invulnerability = InvulnerabilityRamp{{0, 0, 0}, {255, 200, 40}};
    tint.luma = LumaWeights::kClassic;
    cases.push_back({name + " tint, ramp, typo", tint});
    MapRule kept = rule;
    // The kept colours 224 to 239 lie outside the candidates 0 to 191, so a search over the
    // candidates could not return them.
    for (int i = 224; i < 240; ++i) kept.keep.set(i);
    kept.candidates.reset();
    for (int i = 0; i < 192; ++i) kept.candidates.set(i);
    kept.invulnerability.reset();
    cases.push_back({name + " keep, from, no ramp", kept});
  }
  return cases;
}

TEST(MapGeneratorTest, GivesTheRuleRenderedCellByCellWithOneThreadOrMany) {
  const TestPalette palette = MixedPalette(3);
  for (const RuleCase& c : RuleCases()) {
    const auto expected = RenderDirectly(palette, c.rule);
    EXPECT_EQ(GenerateColormap(palette, c.rule, 1), expected) << c.name;
    EXPECT_EQ(GenerateColormap(palette, c.rule, 7), expected) << c.name;
  }
}

TEST(MapGeneratorTest, EveryCellIsTheNearestCandidateToItsTarget) {
  const TestPalette palette = MixedPalette(5);
  for (const RuleCase& c : RuleCases()) {
    const Colormap map = GenerateColormap(palette, c.rule);
    const MatchSpace space(palette, c.rule.metric, c.rule.candidates);
    for (int table = 0; table < kTableCount; ++table) {
      for (int colour = 0; colour < kColourCount; ++colour) {
        // A cell without a target must hold its own colour index, even where that index is not a
        // candidate.
        const std::optional<RgbValue> target = CellTarget(palette, c.rule, table, colour);
        ASSERT_EQ(MapEntry(map, table, colour), target ? NearestByFullScan(space, *target) : colour)
            << c.name << ", table " << table << ", colour " << colour;
      }
    }
  }
}

TEST(MapGeneratorTest, MonotoneColumnsNeverBrightenAndReachTheLeastTotal) {
  const TestPalette palette = MixedPalette(3);
  for (Metric metric : {Metric::kRgb, Metric::kCiede2000, Metric::kOklab}) {
    MapRule rule;
    rule.metric = metric;
    rule.monotone = true;
    rule.fade = {20, 30, 40};
    // Colour 100 is kept, so its column is no search result: the comparison with
    // BestMonotoneColumn skips it, and the later loop checks that it stays 100 in each light
    // table.
    rule.keep.set(100);
    rule.candidates.reset();
    for (int i = 0; i < kColourCount; i += 4) rule.candidates.set(i);
    const auto map = GenerateColormap(palette, rule, 4);
    EXPECT_EQ(GenerateColormap(palette, rule, 1), map);
    EXPECT_EQ(MeasureLightTables(palette, map, rule).rises, 0) << MetricName(metric);

    const MatchSpace space(palette, metric, rule.candidates);
    // Every column is the one the search over all candidates' distances finds, ties included.
    std::vector<double> lightness;
    // The lightnesses follow the order of candidates(), as do the distances below, because
    // BestMonotoneColumn ties the two together by position.
    for (int index : space.candidates()) lightness.push_back(space.Lightness(index));
    for (int c = 0; c < kColourCount; ++c) {
      if (c == 100) continue;
      // One row of distances per light table, laid end to end: the entry for table t and position
      // k is at t * candidates + k.
      std::vector<double> distances;
      for (int table = 0; table < kLightTableCount; ++table) {
        const MatchPoint target = space.PointOf(LightTarget(PaletteRgb(palette, c), rule, table));
        for (int index : space.candidates()) distances.push_back(space.Distance(target, index));
      }
      const std::vector<int> column = BestMonotoneColumn(distances, kLightTableCount, lightness);
      for (int table = 0; table < kLightTableCount; ++table) {
        // The column holds positions among the candidates, which candidates() turns back into
        // palette indices before the comparison.
        ASSERT_EQ(map[table * 256 + c], space.candidates()[column[table]])
            << MetricName(metric) << " colour " << c << " table " << table;
      }
    }
    for (int c : {0, 9, 57, 100, 201, 255}) {
      if (c == 100) {
        for (int table = 0; table < kLightTableCount; ++table) EXPECT_EQ(map[table * 256 + c], c);
        continue;
      }
      std::vector<MatchPoint> targets;
      double total = 0;
      for (int table = 0; table < kLightTableCount; ++table) {
        targets.push_back(space.PointOf(LightTarget(PaletteRgb(palette, c), rule, table)));
        total += space.Distance(targets.back(), map[table * 256 + c]);
      }
      // Totals are compared here, not entries, since several columns can share the least total.
      // The tolerance grows with the total to leave room for rounding in the sum.
      EXPECT_NEAR(total, LeastMonotoneTotal(space, targets), 1e-6 * (1 + total))
          << MetricName(metric) << " colour " << c;
    }
    // Tables 32 and 33 are matched cell by cell as without --monotone.
    MapRule plain = rule;
    // The plain rule differs in the monotone flag alone, so from byte 32 * 256 = 8192 on both maps
    // must agree.
    plain.monotone = false;
    const auto expected = RenderDirectly(palette, plain);
    EXPECT_TRUE(std::equal(map.begin() + 32 * 256, map.end(), expected.begin() + 32 * 256));
  }
}

}  // namespace
}  // namespace radeziz::colour
