/*
 * Checks how ResolveFileName joins a name to a current directory, giving an absolute path or
 * throwing RunFailure. Both tables turn the two outcomes into one string, so a path and a refusal
 * go through the same comparison, and a refusal that goes missing shows up as an unexpected path.
 * The first table varies the name under a fixed directory, the second varies the directory too,
 * and the last test takes one long directory.
 */
#include "files/file_name.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "support/failure_of.h"

namespace radeziz {
namespace {

using testing::FailureOf;

TEST(ResolveFileName, NamesAndWhatTheyResolveTo) {
  struct Case {
    std::string name;
    std::string expected;  // the resolved name, or "fail N: why"
  };
  // The order of the checks shows here: "C:a*b" fails 64 for the '*' while "C:x.hb" fails 68, so
  // bad characters are looked for before the drive letter. From /work/dir, "../.." removes both
  // parts and gives "/"; a third ".." has nothing left to remove and fails.
  const Case cases[] = {
      {"x.hb", "/work/dir/x.hb"},
      {"x.hb   ", "/work/dir/x.hb"},  // blanks at the end are ignored
      {"a b.hb", "/work/dir/a b.hb"},
      {"sub\\base.wad", "/work/dir/sub/base.wad"},
      {"./sub/../x.wad", "/work/dir/x.wad"},
      {"../..", "/"},
      {"/abs/y.wad", "/abs/y.wad"},
      {"", "fail 52: the name is empty"},
      {"   ", "fail 52: the name is only blanks"},
      {"\t", "fail 64: a name may not hold control code 9"},
      {"12\t", "fail 64: a name may not hold control code 9"},
      {"a*.hb", "fail 64: a name may not hold '*'"},
      {"a?.hb", "fail 64: a name may not hold '?'"},
      {"a\"b", "fail 64: a name may not hold '\"'"},
      {"a,b", "fail 64: a name may not hold ','"},
      {"a<b", "fail 64: a name may not hold '<'"},
      {"a>b", "fail 64: a name may not hold '>'"},
      {"a|b", "fail 64: a name may not hold '|'"},
      {"a\x1f", "fail 64: a name may not hold control code 31"},
      // Ordinary in Linux names.
      {"mods+extras/night.wad", "/work/dir/mods+extras/night.wad"},
      {"job[1].hb", "/work/dir/job[1].hb"},
      {"a;b=c", "/work/dir/a;b=c"},
      {"[x]/+/=;", "/work/dir/[x]/+/=;"},
      {"ab:c", "fail 64: a name may not hold ':'"},
      {"sub/ x.wad", "fail 64: a part of a name may not begin with a blank"},
      {".hidden", "/work/dir/.hidden"},  // Linux names: dots anywhere
      {".local/share/doom/doom2.wad", "/work/dir/.local/share/doom/doom2.wad"},
      {"freedoom-0.12.1.wad", "/work/dir/freedoom-0.12.1.wad"},
      {"mix.v2.hb", "/work/dir/mix.v2.hb"},
      {"...", "/work/dir/..."},
      {"sub/.../x", "/work/dir/sub/.../x"},
      {"my.base.wad", "/work/dir/my.base.wad"},
      {"../../..", "fail 64: '..' goes above the root"},
      {"C:x.hb", "fail 68: drive letters such as 'C:' do not exist here"},
      {"c:\\games\\x.wad", "fail 68: drive letters such as 'C:' do not exist here"},
      {"C:a*b", "fail 64: a name may not hold '*'"},
      {std::string(5000, 'a'), "fail 64: the name is longer than 4095 characters"},
  };
  for (const Case& c : cases) {
    std::string got;
    try {
      got = ResolveFileName(c.name, "/work/dir");
    } catch (const RunFailure& failure) {
      // Number and text are both compared, since many refusals share 64 and two different ones
      // share 52.
      got = "fail " + std::to_string(static_cast<int>(failure.number)) + ": " +
            failure.detail.explanation;
    }
    EXPECT_EQ(got, c.expected) << "name: \"" << c.name << "\"";
  }
}

TEST(ResolveFileName, CurrentDirectoryIsTakenPartByPart) {
  struct Case {
    std::string current_directory;
    std::string name;
    std::string expected;
  };
  // With "/" as the directory, a single ".." already goes too far. Doubled and trailing slashes in
  // the directory vanish from the result.
  const Case kCases[] = {
      {"/", "x.wad", "/x.wad"},
      {"/", "../x.wad", "fail"},
      {"//work//dir/", "x.wad", "/work/dir/x.wad"},
      {"/work/dir/", "../x.wad", "/work/x.wad"},
      {"/work/./dir", "../../x.wad", "/work/x.wad"},
      {"/work/dir", "../../../x.wad", "fail"},
  };
  for (const Case& c : kCases) {
    std::string got;
    try {
      got = ResolveFileName(c.name, c.current_directory);
    } catch (const RunFailure&) {
      got = "fail";
    }
    EXPECT_EQ(got, c.expected) << c.current_directory << " " << c.name;
  }
}

// Forty parts of 25 characters make a directory of 1000 characters, which must come back whole in
// front of the name.
TEST(ResolveFileName, DeepCurrentDirectoryIsNoFailure) {
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "/directory_of_some_length";
  EXPECT_EQ(ResolveFileName("x.wad", deep), deep + "/x.wad");
}

}  // namespace
}  // namespace radeziz
