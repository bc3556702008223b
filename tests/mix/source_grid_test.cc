/*
 * Checks a grid that keeps a source number for each table and colour, tables 0 to 34 and colours 0
 * to 256. The tests that enter rules paint the expected cells into a plain array and compare the
 * whole grid with it, so a stray write anywhere shows. Bounds are checked apart, through the
 * static Fits.
 */
#include "mix/source_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/grid_cells.h"

namespace radeziz {
namespace {

using Cells = testing::GridCells;
using testing::CellsOf;
using testing::Paint;
using testing::Rule;

TEST(SourceGridTest, StartsAsIdentity) { EXPECT_EQ(CellsOf(SourceGrid()), Cells{}); }

TEST(SourceGridTest, LaterRulesWinCellByCell) {
  SourceGrid grid;
  grid.Enter(Rule(0, 33, 0, 255, 1));
  grid.Enter(Rule(10, 20, 100, 200, 2));
  grid.Enter(Rule(15, 25, 150, 255, 3));
  // Source 0 must overwrite like any other: table 12 loses its 1s, and its 2s at colours 100 to
  // 200.
  grid.Enter(Rule(12, 12, 0, 255, 0));
  grid.Enter(Rule(7, 7, 9, 9, 4));  // a single cell
  Cells expected{};
  Paint(expected, 0, 33, 0, 255, 1);
  Paint(expected, 10, 20, 100, 200, 2);
  Paint(expected, 15, 25, 150, 255, 3);
  Paint(expected, 12, 12, 0, 255, 0);
  expected[7][9] = 4;
  EXPECT_EQ(CellsOf(grid), expected);
}

TEST(SourceGridTest, ExtraTableAndColourTakeRules) {
  SourceGrid grid;
  ASSERT_TRUE(SourceGrid::Fits(Rule(34, 34, 0, 256, 2)));
  ASSERT_TRUE(SourceGrid::Fits(Rule(0, 34, 256, 256, 1)));
  grid.Enter(Rule(34, 34, 0, 256, 2));
  // Both rules cover cell [34][256], where the later one leaves 1 instead of 2.
  grid.Enter(Rule(0, 34, 256, 256, 1));
  Cells expected{};
  Paint(expected, 34, 34, 0, 256, 2);
  Paint(expected, 0, 34, 256, 256, 1);
  EXPECT_EQ(CellsOf(grid), expected);
}

struct FitCase {
  std::string name;
  MappingRule rule;
  bool fits;
};

// A first bound above its last leaves no cell, so even table 40 or colour 300 is accepted there.
TEST(SourceGridTest, EmptyRectanglesFitAndTouchNothing) {
  const std::vector<FitCase> cases = {
      {"TablesReversed", Rule(20, 10, 0, 255, 1), true},
      {"ColoursReversed", Rule(0, 33, 200, 100, 1), true},
      {"ReversedAndOutside", Rule(40, 0, -5, 300, 1), true},
      {"ReversedColoursOutside", Rule(-3, 50, 300, -300, 1), true},
  };
  for (const FitCase& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    EXPECT_TRUE(test_case.rule.IsEmpty());
    EXPECT_EQ(SourceGrid::Fits(test_case.rule), test_case.fits);
    SourceGrid grid;
    // The grid is filled with 2s first, so that a single 1 written by the empty rule would show.
    grid.Enter(Rule(0, 34, 0, 256, 2));
    grid.Enter(test_case.rule);
    Cells expected{};
    Paint(expected, 0, 34, 0, 256, 2);
    EXPECT_EQ(CellsOf(grid), expected);
  }
}

TEST(SourceGridTest, RulesReachingOutsideDoNotFit) {
  const std::vector<FitCase> cases = {
      {"WholeGrid", Rule(0, 34, 0, 256, 1), true},
      {"Table35", Rule(0, 35, 0, 255, 1), false},
      {"TableMinusOne", Rule(-1, 0, 0, 255, 1), false},
      {"Colour257", Rule(0, 33, 0, 257, 1), false},
      {"ColourMinusOne", Rule(0, 33, -1, 255, 1), false},
      {"OnlyFirstTableOutside", Rule(35, 35, 0, 0, 1), false},
      {"OnlyFirstColourOutside", Rule(0, 0, 257, 257, 1), false},
      {"LowestNumbers", Rule(-32768, -32768, 0, 0, 1), false},
  };
  for (const FitCase& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    EXPECT_EQ(SourceGrid::Fits(test_case.rule), test_case.fits);
  }
}

}  // namespace
}  // namespace radeziz
