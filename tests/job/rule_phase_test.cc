/*
 * Feeds small scripts to ReadMappingRules and checks four things: the failure number, the echoed
 * text, the source grid and whether the script was closed. RunRulePhase builds the chain from fake
 * file to FileTable, byte source and ScriptReader, runs the phase and copies the results out
 * before those objects go away. The table in RuleCases supplies scripts with their expected echo
 * and rectangles, and the parameterised test compares them. A separate test covers an echo too
 * long for one console line.
 */
#include "job/rule_phase.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/failure.h"
#include "console/console.h"
#include "files/file_byte_source.h"
#include "files/file_table.h"
#include "script/script_reader.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/grid_cells.h"

namespace radeziz {
namespace {

using testing::FakeFileSystem;
using testing::FakeTerminal;

using Cells = testing::GridCells;
using testing::CellsOf;
using testing::FailureOf;
using testing::Painted;

// A rule's source number is an index into this list: 0 is "built.", 1 is A.WAD and 2 is NIGHT.WAD.
// The first number outside it is therefore 3, which SourceBeyondTheList relies on.
WadList TwoSources() { return {{"built.", 0}, {"A.WAD", 13}, {"NIGHT.WAD", 13}}; }

// An empty failure means that the phase returned normally. The cells are filled in after a failure
// too, so a test can see what the earlier rules had entered.
struct RulePhaseResult {
  std::optional<FailureNumber> failure;
  std::string output;
  Cells cells{};
  bool script_open = true;
};

// Runs the rule phase over `script`, which is open as file number 1 like in a run.
RulePhaseResult RunRulePhase(const std::string& script, const WadList& wad_list) {
  FakeFileSystem fake;
  fake.AddFile("/work/JOB.HB", script);
  FakeTerminal terminal;
  RulePhaseResult result;
  {
    // The inner block ends the console's life before terminal.output is read below, since nothing
    // here calls Flush.
    Console console(terminal, OutputTarget::kByteStream, kDefaultConsoleWidth);
    FileTable files(fake);
    files.OpenTextFile("JOB.HB", 1);
    FileByteSource bytes(files, 1);
    ScriptReader reader(bytes);
    SourceGrid grid;
    // FailureOf turns a failure into a value, so control comes back here and the grid and file
    // table can still be examined.
    result.failure =
        FailureOf([&] { ReadMappingRules(reader, 1, files, console, wad_list, grid); });
    result.cells = CellsOf(grid);
    // This must be asked inside the block, while the file table still exists.
    result.script_open = files.IsOpen(1);
  }
  result.output = terminal.output;
  return result;
}

struct RuleCase {
  std::string name;
  std::string script;
  std::optional<FailureNumber> failure;
  std::string output;
  std::vector<MappingRule> entered;  // the rectangles the grid must show, in order
};

void PrintTo(const RuleCase& test_case, std::ostream* out) { *out << test_case.name; }

// Each number is echoed with a place for its sign in front and a space behind, which explains the
// double space after 255. A minus takes the sign's place, so a rule from 5 to -3 reads "5 --3".
const std::string kWholeToA =
    "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in A.WAD\r\n";

// The grid takes tables 0 to 34 and colours 0 to 256; 35, 257 and -1 fail. Such a rule is echoed
// in full first but enters no cell, not even those inside the grid. A bad source number fails
// earlier, before "to COLORMAP in" is echoed, and does so even when the rectangle is empty.
std::vector<RuleCase> RuleCases() {
  using namespace std::string_literals;
  // The phase ends normally only when the script stops right after a complete rule. A blank or
  // comment line after the last rule already starts another one, which then runs into the end of
  // the file.
  const std::optional<FailureNumber> ends;
  // Empty lines read as 0, so FiveEmptyLines is a valid rule for source 0, and the grid shows no
  // change because its cells start at 0. In EndOfFileMarkEndsTheScript the literal is split after
  // \x1a because the following 5 would otherwise be taken as another hex digit. A range whose
  // first number exceeds its last is empty, and its bounds are then not checked: tables 40 to 0
  // with colours 0 to 300 pass.
  return {
      {"OneRule", "0\r\n33\r\n0\r\n255\r\n1\r\n", ends, "\r\n" + kWholeToA, {{0, 33, 0, 255, 1}}},
      {"LastLineWithoutLineEnd",
       "0\r\n33\r\n0\r\n255\r\n1",
       ends,
       "\r\n" + kWholeToA,
       {{0, 33, 0, 255, 1}}},
      {"CommasEndLines", "0, 33, 0, 255, 1\r\n", ends, "\r\n" + kWholeToA, {{0, 33, 0, 255, 1}}},
      {"EndOfFileMarkEndsTheScript",
       "0\r\n33\r\n0\r\n255\r\n1\r\n\x1a"
       "5\r\n5\r\n5\r\n5\r\n2\r\n",
       ends,
       "\r\n" + kWholeToA,
       {{0, 33, 0, 255, 1}}},
      {"LaterRulesWin",
       "0\r\n33\r\n0\r\n255\r\n1\r\n"
       "10\r\n20\r\n100\r\n200\r\n2\r\n"
       "# back to the identity for one table\r\n"
       "15\r\n15\r\n0\r\n255\r\n0\r\n"
       "7\r\n7\r\n9\r\n9\r\n2\r\n",
       ends,
       "\r\n" + kWholeToA +
           "Mapping colours 100 - 200  of table(s) 10 - 20 to COLORMAP in NIGHT.WAD\r\n"
           "Mapping colours 0 - 255  of table(s) 15 - 15 to COLORMAP in built.\r\n"
           "Mapping colours 9 - 9  of table(s) 7 - 7 to COLORMAP in NIGHT.WAD\r\n",
       {{0, 33, 0, 255, 1}, {10, 20, 100, 200, 2}, {15, 15, 0, 255, 0}, {7, 7, 9, 9, 2}}},
      {"EmptyRectanglesTouchNothing",
       "0\r\n33\r\n0\r\n255\r\n1\r\n"
       "5\r\n-3\r\n0\r\n255\r\n2\r\n"
       "0\r\n33\r\n200\r\n100\r\n2\r\n"
       "40\r\n0\r\n0\r\n300\r\n2\r\n",
       ends,
       "\r\n" + kWholeToA +
           "Mapping colours 0 - 255  of table(s) 5 --3 to COLORMAP in NIGHT.WAD\r\n"
           "Mapping colours 200 - 100  of table(s) 0 - 33 to COLORMAP in NIGHT.WAD\r\n"
           "Mapping colours 0 - 300  of table(s) 40 - 0 to COLORMAP in NIGHT.WAD\r\n",
       {{0, 33, 0, 255, 1}}},
      {"ExtraTableAndColour",
       "34\r\n34\r\n0\r\n256\r\n2\r\n0\r\n34\r\n256\r\n256\r\n1\r\n",
       ends,
       "\r\nMapping colours 0 - 256  of table(s) 34 - 34 to COLORMAP in NIGHT.WAD\r\n"
       "Mapping colours 256 - 256  of table(s) 0 - 34 to COLORMAP in A.WAD\r\n",
       {{34, 34, 0, 256, 2}, {0, 34, 256, 256, 1}}},
      {"FiveEmptyLines",
       "\r\n\r\n\r\n\r\n\r\n",
       ends,
       "\r\nMapping colours 0 - 0  of table(s) 0 - 0 to COLORMAP in built.\r\n",
       {}},
      {"TableOutsideTheGrid",
       "0\r\n33\r\n0\r\n255\r\n1\r\n0\r\n35\r\n0\r\n255\r\n2\r\n",
       FailureNumber::kSubscriptOutOfRange,
       "\r\n" + kWholeToA +
           "Mapping colours 0 - 255  of table(s) 0 - 35 to COLORMAP in NIGHT.WAD\r\n",
       {{0, 33, 0, 255, 1}}},
      {"NegativeTable",
       "-1\r\n0\r\n0\r\n0\r\n1\r\n",
       FailureNumber::kSubscriptOutOfRange,
       "\r\nMapping colours 0 - 0  of table(s)-1 - 0 to COLORMAP in A.WAD\r\n",
       {}},
      {"ColourOutsideTheGrid",
       "0\r\n0\r\n0\r\n257\r\n1\r\n",
       FailureNumber::kSubscriptOutOfRange,
       "\r\nMapping colours 0 - 257  of table(s) 0 - 0 to COLORMAP in A.WAD\r\n",
       {}},
      {"NegativeColour",
       "0\r\n0\r\n-1\r\n0\r\n1\r\n",
       FailureNumber::kSubscriptOutOfRange,
       "\r\nMapping colours-1 - 0  of table(s) 0 - 0 to COLORMAP in A.WAD\r\n",
       {}},
      {"SourceBeyondTheList",
       "0\r\n33\r\n0\r\n255\r\n1\r\n0\r\n33\r\n0\r\n255\r\n3\r\n",
       FailureNumber::kSubscriptOutOfRange,
       "\r\n" + kWholeToA + "Mapping colours 0 - 255  of table(s) 0 - 33 ",
       {{0, 33, 0, 255, 1}}},
      {"NegativeSource",
       "0\r\n0\r\n0\r\n0\r\n-1\r\n",
       FailureNumber::kSubscriptOutOfRange,
       "\r\nMapping colours 0 - 0  of table(s) 0 - 0 ",
       {}},
      {"EmptySourceOutsideTheList",
       "5\r\n4\r\n0\r\n255\r\n9\r\n",
       FailureNumber::kSubscriptOutOfRange,
       "\r\nMapping colours 0 - 255  of table(s) 5 - 4 ",
       {}},
      {"BlankLineAfterTheLastRule",
       "0\r\n33\r\n0\r\n255\r\n1\r\n\r\n",
       FailureNumber::kInputPastEndOfFile,
       "\r\n" + kWholeToA,
       {{0, 33, 0, 255, 1}}},
      {"CommentAfterTheLastRule",
       "0\r\n33\r\n0\r\n255\r\n1\r\n# the end\r\n",
       FailureNumber::kInputPastEndOfFile,
       "\r\n" + kWholeToA,
       {{0, 33, 0, 255, 1}}},
      {"ScriptEndsInsideARule",
       "0\r\n33\r\n0\r\n255\r\n1\r\n32\r\n32\r\n",
       FailureNumber::kInputPastEndOfFile,
       "\r\n" + kWholeToA,
       {{0, 33, 0, 255, 1}}},
      {"NoRuleAtAll", "", FailureNumber::kInputPastEndOfFile, "\r\n", {}},
  };
}

class RulePhaseTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RulePhaseTest, EchoesAndEntersRules) {
  const RuleCase& test_case = GetParam();
  RulePhaseResult result = RunRulePhase(test_case.script, TwoSources());
  EXPECT_EQ(result.failure, test_case.failure);
  EXPECT_EQ(result.output, test_case.output);
  // Painted lays the rectangles down in order, so where they overlap the later one must win: in
  // LaterRulesWin, table 15 ends at source 0 although two earlier rules covered it.
  EXPECT_EQ(result.cells, Painted(test_case.entered));
  // A phase that ends normally closes the script.
  if (!test_case.failure) {
    EXPECT_FALSE(result.script_open);
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, RulePhaseTest, ::testing::ValuesIn(RuleCases()),
                         [](const auto& info) { return info.param.name; });

// The second echo has 45 columns before "to COLORMAP in", and that text with the long name needs
// 50 more. The piece moves to the next line as a whole, leaving the space after 32 at the end of
// the first.
TEST(RulePhaseTest, EchoOfALongNameEndsTheLineFirst) {
  WadList wad_list = {
      {"built.", 0}, {"A.WAD", 13}, {"D:\\ARCHIVES\\EXTRAS\\LEVELS\\NIGHT.WAD", 13}};
  RulePhaseResult result =
      RunRulePhase("0\r\n33\r\n0\r\n255\r\n1\r\n32\r\n32\r\n0\r\n255\r\n2\r\n", wad_list);
  EXPECT_EQ(result.failure, std::nullopt);
  EXPECT_EQ(result.output, "\r\n" + kWholeToA +
                               "Mapping colours 0 - 255  of table(s) 32 - 32 \r\n"
                               "to COLORMAP in D:\\ARCHIVES\\EXTRAS\\LEVELS\\NIGHT.WAD\r\n");
  // The break concerns the echo alone; table 32 still goes to source 2.
  EXPECT_EQ(result.cells, Painted({{0, 33, 0, 255, 1}, {32, 32, 0, 255, 2}}));
}

}  // namespace
}  // namespace radeziz
