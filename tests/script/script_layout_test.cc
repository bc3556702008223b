/*
 * Checks which part of a script a line holds, judged by its index and the WAD count, and which
 * lines are comments.
 */
#include "script/script_layout.h"

#include <gtest/gtest.h>

namespace radeziz {
namespace {

// Indexes start at 0, wad and rule at 1, with 0 where they do not apply. With two names the rules
// begin at index 3, so index 7 is the fifth field of rule 1 and index 8 opens rule 2. A negative
// count acts as zero: index 2 is then rule 1's second field.
TEST(ScriptLayoutTest, CountThenNamesThenRulesOfFive) {
  struct Case {
    std::uint64_t index;
    int wad_count;
    LineRole role;
    int wad;
    int rule;
    RuleField field;
  };
  const Case cases[] = {
      {0, 2, LineRole::kCount, 0, 0, RuleField::kFirstTable},
      {1, 2, LineRole::kName, 1, 0, RuleField::kFirstTable},
      {2, 2, LineRole::kName, 2, 0, RuleField::kFirstTable},
      {3, 2, LineRole::kRuleField, 0, 1, RuleField::kFirstTable},
      {7, 2, LineRole::kRuleField, 0, 1, RuleField::kSource},
      {8, 2, LineRole::kRuleField, 0, 2, RuleField::kFirstTable},
      {1, 0, LineRole::kRuleField, 0, 1, RuleField::kFirstTable},
      {2, -3, LineRole::kRuleField, 0, 1, RuleField::kLastTable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const LinePlace place = PlaceOfScriptLine(c.index, c.wad_count);
    EXPECT_EQ(place.role, c.role);
    EXPECT_EQ(place.wad, c.wad);
    EXPECT_EQ(place.rule, c.rule);
    EXPECT_EQ(place.field, c.field);
  }
}

TEST(ScriptLayoutTest, ACommentLineBeginsWithAHash) {
  EXPECT_TRUE(IsCommentLine("# tables"));
  EXPECT_TRUE(IsCommentLine("#"));
  EXPECT_FALSE(IsCommentLine(" # tables"));
  EXPECT_FALSE(IsCommentLine(""));
}

}  // namespace
}  // namespace radeziz
