#include "job/nearest_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace radeziz {
namespace {

TEST(NearestNamesTest, CloseNamesOnlyAndTheNearestOfThem) {
  const std::vector<std::string> kFolder = {
      "freedoom1.wad", "freedoom2.wad", "night.wad", "base.wad", "mix.hb",
      "NIGHT.WAD",     "a.wad",         "b.wad",     "c.wad",    "d.wad"};
  struct Case {
    std::string written;
    std::vector<std::string> nearest;
  };
  const Case kCases[] = {
      {"freedom1.wad", {"freedoom1.wad"}},                    // one letter left out
      {"freedoom3.wad", {"freedoom1.wad", "freedoom2.wad"}},  // two at the same distance
      {"FREEDOM2.WAD", {"freedoom2.wad"}},                    // letter case does not count
      {"nigt.wad", {"NIGHT.WAD", "night.wad"}},               // two that differ only in case
      {"Night.wad", {"NIGHT.WAD", "night.wad"}},
      {"bsae.wad", {"base.wad"}},              // two letters swapped: one edit
      {"e.wad", {"a.wad", "b.wad", "c.wad"}},  // at most three, sorted
      {"nite.wad", {}},                        // three edits: too far
      {"x.hb", {}},                            // two edits in six letters: too far
      {"max.hb", {"mix.hb"}},
      {"frdm1.wad", {}},
      {"", {}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(NearestNames(c.written, kFolder), c.nearest) << c.written;
  }
}

TEST(NearestNamesTest, EditDistance) {
  EXPECT_EQ(EditDistance("", ""), 0u);
  EXPECT_EQ(EditDistance("abc", ""), 3u);
  EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
  EXPECT_EQ(EditDistance("WAD", "wad"), 0u);
  EXPECT_EQ(EditDistance("nite.wad", "night.wad"), 3u);
  EXPECT_EQ(EditDistance("bsae", "base"), 1u);
  EXPECT_EQ(EditDistance("ca", "abc"), 3u);  // no character edited twice
}

}  // namespace
}  // namespace radeziz
