/*
 * Checks MatchSpace's searches against distances taken one candidate at a time. Nearest must
 * return the index that NearestByFullScan finds, with or without a hint, and DistancesWithin must
 * fill its row with the values that Distance gives. Both run under three metrics, on targets drawn
 * from seeded generators. The last test fixes the tie rule on a palette with repeated colours.
 */
#include "colour/match_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/direct_rendering.h"

namespace radeziz::colour {
namespace {

// The pruned search against the full scan, for every metric, on targets spread over the whole
// cube and on the palette's own colours (whose identical copies must give the lowest index).
TEST(MatchSpaceTest, TheNearestSearchIsTheFullScan) {
  const TestPalette palette = MixedPalette(7);
  IndexSet some;
  // Every third index leaves 86 candidates. Of the equal colours 9, 10, 11, 12 and 200, 9 and 12
  // remain, so ties still occur in the reduced set.
  for (int i = 0; i < kColourCount; i += 3) some.set(i);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> channel(0, 255);
  for (Metric metric : {Metric::kRgb, Metric::kCiede2000, Metric::kOklab}) {
    for (const IndexSet& candidates : {AllIndices(), some}) {
      const MatchSpace space(palette, metric, candidates);
      for (int i = 0; i < 2000; ++i) {
        // The first 256 targets are the palette's own colours, the other 1744 random ones. A
        // braced list is evaluated left to right, so the channels are drawn in the order r, g, b.
        const RgbValue target = i < kColourCount
                                    ? PaletteRgb(palette, i)
                                    : RgbValue{channel(random), channel(random), channel(random)};
        const int expected = NearestByFullScan(space, target);
        ASSERT_EQ(space.Nearest(space.PointOf(target)), expected)
            << MetricName(metric) << " target " << target.r << " " << target.g << " " << target.b;
        // A hint, near or far, changes nothing but the time.
        const int hint =
            space.candidates()[static_cast<std::size_t>(i) % space.candidates().size()];
        // The hint is a palette index taken from the candidates in turn, so it is usually not the
        // answer.
        ASSERT_EQ(space.Nearest(space.PointOf(target), nullptr, hint), expected) << hint;
      }
    }
  }
}

// Every candidate within the limit gets its distance; any other its distance or INFINITY.
TEST(MatchSpaceTest, DistancesWithinALimitAreThoseOfEveryCandidateWithinIt) {
  const TestPalette palette = MixedPalette(7);
  IndexSet some;
  for (int i = 0; i < kColourCount; i += 5) some.set(i);
  std::mt19937 random(3);
  std::uniform_real_distribution<double> channel(0, 255);
  for (Metric metric : {Metric::kRgb, Metric::kCiede2000, Metric::kOklab}) {
    const MatchSpace space(palette, metric, some);
    const std::size_t count = space.candidates().size();
    std::vector<double> row(count);
    int left_out = 0;
    for (int i = 0; i < 200; ++i) {
      const MatchPoint target =
          space.PointOf(RgbValue{channel(random), channel(random), channel(random)});
      double least = 0;
      space.Nearest(target, &least);
      // The limit runs through one to four times the least distance. At a factor of one the
      // nearest candidate lies exactly on the limit and must still get its distance.
      const double limit = least * (1 + i % 4);
      space.DistancesWithin(target, limit, row);
      for (std::size_t k = 0; k < count; ++k) {
        const double distance = space.Distance(target, space.candidates()[k]);
        // Place k of the row belongs to candidates()[k]. A finite value beyond the limit is
        // allowed, but it must be the true distance too.
        if (distance <= limit || row[k] != INFINITY) {
          ASSERT_EQ(row[k], distance) << MetricName(metric) << " target " << i << " place " << k;
        }
        left_out += row[k] == INFINITY;
      }
    }
    // Without this check, a search that worked out the distance of each candidate for each target
    // would pass as well.
    EXPECT_GT(left_out, 0) << MetricName(metric);
  }
}

TEST(MatchSpaceTest, OfIdenticalColoursTheLowestIndexWins) {
  const TestPalette palette = MixedPalette(7);  // colours 9, 10, 11, 12 and 200 are one
  for (Metric metric : {Metric::kRgb, Metric::kCiede2000, Metric::kOklab}) {
    const MatchSpace space(palette, metric, AllIndices());
    // No distance is negative, so the 0 expected below shows that Nearest wrote its result here.
    double distance = -1;
    EXPECT_EQ(space.Nearest(space.PointOf(PaletteRgb(palette, 200)), &distance), 9);
    EXPECT_EQ(distance, 0);
    // With 9 and 10 removed, the lowest remaining copy is 11. The target is still colour 9's
    // value, which need not be a candidate to be matched.
    IndexSet later = AllIndices();
    later.reset(9);
    later.reset(10);
    const MatchSpace without(palette, metric, later);
    EXPECT_EQ(without.Nearest(without.PointOf(PaletteRgb(palette, 9))), 11);
  }
}

}  // namespace
}  // namespace radeziz::colour
