// The folders under src/ form a stack, and an include may only point down it (or stay in its
// own folder). A new include that points up fails here. The build says the same: each folder's
// library links only folders its code includes, and reaches every folder it includes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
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
    // of files, and files nothing of the console.
    allowed["base"] = {};
    allowed["console"] = {"platform"};
    allowed["files"] = {"platform", "base"};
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

fs::path SourceRoot() { return fs::path(RADEZIZ_SOURCE_DIR) / "src"; }

// The folders each folder's code includes, besides its own.
std::map<std::string, std::set<std::string>> IncludedFolders() {
  std::map<std::string, std::set<std::string>> included;
  for (const Include& include : IncludesUnder(SourceRoot())) {
    std::string from = FolderOf(include.file);
    std::string to = FolderOf(include.target);
    if (from != to && AllowedIncludes().count(to) == 1) included[from].insert(to);
  }
  return included;
}

// The folders each folder's CMakeLists.txt links its targets to (radeziz_<folder> or
// radeziz_<folder>_core), besides its own.
std::map<std::string, std::set<std::string>> LinkedFolders() {
  static const std::regex kLink(R"(target_link_libraries\s*\(([^)]*)\))");
  static const std::regex kLayer(R"(^radeziz_([a-z]+?)(_core)?$)");
  static const std::regex kComment("#[^\n]*");
  std::map<std::string, std::set<std::string>> linked;
  for (const auto& [folder, allowed] : AllowedIncludes()) {
    std::ifstream in(SourceRoot() / folder / "CMakeLists.txt");
    EXPECT_TRUE(in) << "src/" << folder << "/CMakeLists.txt is missing";
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text = std::regex_replace(text, kComment, "");
    for (auto call = std::sregex_iterator(text.begin(), text.end(), kLink);
         call != std::sregex_iterator(); ++call) {
      std::istringstream words((*call)[1].str());
      std::string target;
      words >> target;
      std::string word;
      while (words >> word) {
        std::smatch match;
        if (!std::regex_match(word, match, kLayer)) continue;
        std::string to = match[1].str();
        if (to != folder && AllowedIncludes().count(to) == 1) linked[folder].insert(to);
      }
    }
  }
  return linked;
}

TEST(IncludeDirectionTest, EveryIncludeUnderSrcPointsDown) {
  fs::path root = SourceRoot();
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

TEST(IncludeDirectionTest, EachLibraryLinksWhatItsCodeIncludes) {
  const std::map<std::string, std::set<std::string>> included = IncludedFolders();
  const std::map<std::string, std::set<std::string>> linked = LinkedFolders();
  ASSERT_FALSE(linked.empty()) << "no link lines were found under " << SourceRoot();
  for (const auto& [folder, allowed] : AllowedIncludes()) {
    const auto links = linked.find(folder);
    const auto includes = included.find(folder);
    const std::set<std::string> none;
    const std::set<std::string>& direct = links == linked.end() ? none : links->second;
    const std::set<std::string>& used = includes == included.end() ? none : includes->second;
    for (const std::string& to : direct) {
      EXPECT_EQ(allowed.count(to), 1u) << "src/" << folder << " links " << to << ", above it";
      EXPECT_EQ(used.count(to), 1u)
          << "src/" << folder << " links " << to << ", which none of its files includes";
    }
    // What the library reaches through its links and theirs.
    std::set<std::string> reached;
    std::vector<std::string> pending(direct.begin(), direct.end());
    while (!pending.empty()) {
      std::string next = pending.back();
      pending.pop_back();
      if (!reached.insert(next).second) continue;
      if (const auto further = linked.find(next); further != linked.end()) {
        pending.insert(pending.end(), further->second.begin(), further->second.end());
      }
    }
    for (const std::string& to : used) {
      EXPECT_EQ(reached.count(to), 1u)
          << "src/" << folder << " includes " << to << " but does not link it";
    }
  }
}

}  // namespace
