#include "colour/monotone_search.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace radeziz::colour {
namespace {

struct Column {
  std::vector<int> choice;
  double total = 0;
};

// Every column of `tables` choices among the candidates, the monotone ones compared: least
// total, then lowest positions from table 0 on (the order the columns are counted in).
Column BruteForce(const std::vector<double>& distances, int tables,
                  const std::vector<double>& lightness) {
  const int count = static_cast<int>(lightness.size());
  std::vector<int> choice(static_cast<std::size_t>(tables), 0);
  Column best;
  bool found = false;
  while (true) {
    bool monotone = true;
    double total = 0;
    for (int t = 0; t < tables; ++t) {
      total += distances[static_cast<std::size_t>(t * count + choice[t])];
      if (t > 0 && lightness[choice[t]] > lightness[choice[t - 1]]) monotone = false;
    }
    if (monotone && (!found || total < best.total)) {
      best = {choice, total};
      found = true;
    }
    int t = tables - 1;
    while (t >= 0 && ++choice[t] == count) choice[t--] = 0;
    if (t < 0) break;
  }
  return best;
}

TEST(MonotoneSearchTest, FindsTheBruteForceOptimumWithItsTieRule) {
  std::mt19937 random(5);
  // Few distinct values, so that equal lightnesses and equal totals are common.
  std::uniform_int_distribution<int> small(0, 3);
  for (int trial = 0; trial < 400; ++trial) {
    const int tables = 1 + trial % 5;
    const int count = 1 + (trial / 5) % 5;
    std::vector<double> lightness(static_cast<std::size_t>(count));
    for (double& l : lightness) l = small(random) * 10;
    std::vector<double> distances(static_cast<std::size_t>(tables * count));
    for (double& d : distances) d = small(random) + (trial % 2 == 0 ? 0.0 : 0.5 * small(random));
    const Column expected = BruteForce(distances, tables, lightness);
    EXPECT_EQ(BestMonotoneColumn(distances, tables, lightness), expected.choice)
        << "trial " << trial << ": " << tables << " tables, " << count << " candidates";
  }
}

TEST(MonotoneSearchTest, TakesADarkerColourLaterRatherThanALighterOne) {
  // Nearest per table would be 0, 1, 0 (lighter again in table 2); the best monotone column
  // stays dark once it has gone dark: 0, 1, 1 with a total of 1.
  const std::vector<double> lightness = {50, 20};
  const std::vector<double> distances = {0, 5,   // table 0
                                         3, 0,   // table 1
                                         0, 1};  // table 2
  EXPECT_EQ(BestMonotoneColumn(distances, 3, lightness), (std::vector<int>{0, 1, 1}));
}

}  // namespace
}  // namespace radeziz::colour
