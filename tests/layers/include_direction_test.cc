// The folders under src/ form a stack, and an include may only point down it (or stay in its
// own folder). A new include that points up fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder and the folders it may include, besides itself. The programs on top (driver,
// check, gen) may use every layer but not each other; the preview, which runs no job, only the
// layers it reads archives and writes pictures with.
const std::map<std::string, std::set<std::string>>& AllowedIncludes() {
  static const std::map<std::string, std::set<std::string>> kAllowed = [] {
    const std::vector<std::string> stack = {"platform", "base", "console", "files", "script",
                                            "wad",      "mix",  "output",  "job"};
    std::map<std::string, std::set<std::string>> allowed;
    for (std::size_t i = 0; i < stack.size(); ++i) {
      allowed[stack[i]] = std::set<std::string>(stack.begin(), stack.begin() + i);
    }
    // The bottom layers stand apart: vocabulary, the console and the platform know nothing
    // of files.
    allowed["base"] = {};
    allowed["console"] = {"platform"};
    // The colour science stands on wad/'s palette and map types, beside mix and output.
    allowed["colour"] = std::set<std::string>(stack.begin(), stack.begin() + 6);
    for (const char* program : {"driver", "check", "gen"}) {
      allowed[program] = std::set<std::string>(stack.begin(), stack.end());
      allowed[program].insert("colour");
    }
    allowed["preview"] = {"platform", "base", "console", "files", "wad"};
    return allowed;
  }();
  return kAllowed;
}

struct Include {
  std::string file;  // relative to src/
  int line;
  std::string target;
};

std::vector<Include> IncludesUnder(const fs::path& root) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<Include> includes;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string extension = entry.path().extension().string();
    if (extension != ".h" && extension != ".cc") continue;
    std::ifstream in(entry.path());
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::smatch match;
      if (std::regex_search(text, match, kInclude)) {
        includes.push_back({fs::relative(entry.path(), root).string(), line, match[1].str()});
      }
    }
  }
  return includes;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find('/')); }

TEST(IncludeDirectionTest, EveryIncludeUnderSrcPointsDown) {
  fs::path root = fs::path(RADEZIZ_SOURCE_DIR) / "src";
  std::vector<Include> includes = IncludesUnder(root);
  ASSERT_GT(includes.size(), 50u) << "the sources were not found under " << root;
  for (const Include& include : includes) {
    std::string from = FolderOf(include.file);
    std::string to = FolderOf(include.target);
    auto allowed = AllowedIncludes().find(from);
    ASSERT_NE(allowed, AllowedIncludes().end()) << "src/" << from << " is in no layer";
    EXPECT_TRUE(from == to || allowed->second.count(to) == 1)
        << "src/" << include.file << ":" << include.line << " includes \"" << include.target
        << "\", above its layer";
  }
}

}  // namespace
