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
    std::string expected;  // the resolved name, or "fail N"
  };
  const Case cases[] = {
      {"x.hb", "/work/dir/x.hb"},
      {"x.hb   ", "/work/dir/x.hb"},  // blanks at the end are ignored
      {"a b.hb", "/work/dir/a b.hb"},
      {"sub\\base.wad", "/work/dir/sub/base.wad"},
      {"./sub/../x.wad", "/work/dir/x.wad"},
      {"../..", "/"},
      {"/abs/y.wad", "/abs/y.wad"},
      {"", "fail 52"},
      {"   ", "fail 52"},
      {"\t", "fail 64"},
      {"12\t", "fail 64"},
      {"a*.hb", "fail 64"},
      {"a?.hb", "fail 64"},
      {"a\"b", "fail 64"},
      {"a+b", "fail 64"},
      {"a,b", "fail 64"},
      {"a;b", "fail 64"},
      {"a<b", "fail 64"},
      {"a=b", "fail 64"},
      {"a>b", "fail 64"},
      {"a[b", "fail 64"},
      {"a]b", "fail 64"},
      {"a|b", "fail 64"},
      {"ab:c", "fail 64"},
      {"sub/ x.wad", "fail 64"},
      {".hidden", "fail 64"},
      {"my.base.wad", "fail 64"},
      {"../../..", "fail 64"},
      {"C:x.hb", "fail 68"},
      {"c:\\games\\x.wad", "fail 68"},
      {"C:a*b", "fail 64"},
      {std::string(5000, 'a'), "fail 64"},
  };
  for (const Case& c : cases) {
    std::string got;
    if (auto failure = FailureOf([&] { got = ResolveFileName(c.name, "/work/dir"); })) {
      got = "fail " + std::to_string(static_cast<int>(*failure));
    }
    EXPECT_EQ(got, c.expected) << "name: \"" << c.name << "\"";
  }
}

TEST(ResolveFileName, DeepCurrentDirectoryIsNoFailure) {
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "/directory_of_some_length";
  EXPECT_EQ(ResolveFileName("x.wad", deep), deep + "/x.wad");
}

}  // namespace
}  // namespace radeziz
