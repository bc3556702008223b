#include "driver/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "support/location_mask.h"
#include "support/wad_builder.h"

namespace radeziz {
namespace {

using testing::FakeBreakKey;
using testing::FakeEnvironment;
using testing::FakeFileSystem;
using testing::FakeTerminal;
using testing::Fault;
using testing::FileCall;
using testing::MaskLocations;
using testing::PatternColormap;
using testing::WadBuilder;

const std::string kBannerLine = "Zidiradoduderizodiz COLORMAP editor 1.0\r\n";
const std::string kUsage = kBannerLine + "Syntax: Radeziz myfile.hb\r\n";

// A script that takes every cell of every table from the one archive it names.
const std::string kScript = "1\r\nnight.wad\r\n0\r\n33\r\n0\r\n255\r\n1\r\n";
const std::string kCompleteTranscript = kBannerLine +
                                        "WADs to open:  1 \r\n"
                                        "COLORMAP found in night.wad at 12 \r\n"
                                        "\r\n"
                                        "Mapping colours 0 - 255  of table(s) 0 - 33 "
                                        "to COLORMAP in night.wad\r\n"
                                        "Reading COLORMAP data...Done.\r\n"
                                        "Saving WAD file RADEZIZ.WAD\r\n";

void AddNightWad(FakeFileSystem& files) {
  files.AddFile("/work/night.wad", WadBuilder().Lump("COLORMAP", PatternColormap(5)).Build());
}

bool Opens(const FakeFileSystem& files) {
  for (const auto& call : files.log()) {
    if (call.call == FileCall::kOpen || call.call == FileCall::kCreateNew) return true;
  }
  return false;
}

// A terminal that notes whether the break key was off at each write and each wait.
class BreakWatchingTerminal : public FakeTerminal {
 public:
  explicit BreakWatchingTerminal(const FakeBreakKey& key) : key_(&key) {}
  IoError WriteStandardOutput(std::span<const char> bytes) override {
    off_at_output.push_back(key_->off);
    return FakeTerminal::WriteStandardOutput(bytes);
  }
  void WaitForKey() override {
    off_at_output.push_back(key_->off);
    FakeTerminal::WaitForKey();
  }
  std::vector<bool> off_at_output;

 private:
  const FakeBreakKey* key_;
};

TEST(CommandLineTextTest, ArgumentsJoinIntoOneName) {
  struct Case {
    std::vector<std::string> arguments;
    std::string text;
  };
  const Case kCases[] = {
      {{}, ""},
      {{"   "}, ""},
      {{"", ""}, ""},
      {{" ", "  "}, ""},
      {{"mix.hb"}, "mix.hb"},
      {{"Mix.Hb"}, "Mix.Hb"},
      {{"a", "b.hb"}, "a b.hb"},
      {{"a b.hb"}, "a b.hb"},
      {{"  a", "b.hb"}, "a b.hb"},
      {{"", "b.hb"}, "b.hb"},
      {{"a  b", "c"}, "a  b c"},
      {{"a", "", "b"}, "a  b"},
      {{"x.hb", ""}, "x.hb "},
      {{"\tx.hb"}, "\tx.hb"},
      {{"C:\\MAPS\\MIX.HB"}, "C:\\MAPS\\MIX.HB"},
  };
  for (const Case& c : kCases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    EXPECT_EQ(CommandLineText(c.arguments), c.text) << shown;
  }
}

TEST(RunTest, EmptyCommandLineShowsUsageAndOpensNothing) {
  const std::vector<std::string> kCases[] = {{}, {"   "}, {"", ""}, {" ", "  "}};
  for (const auto& arguments : kCases) {
    testing::FakePlatform fake;
    fake.files.AddFile("/work/mix.hb", kScript);
    Platform platform = fake.platform();
    EXPECT_EQ(radeziz::Run(platform, arguments), 0) << arguments.size();
    EXPECT_EQ(fake.terminal.output, kUsage);
    EXPECT_FALSE(Opens(fake.files));
    EXPECT_FALSE(fake.files.Exists("/work/RadEZIz.WAD"));
  }
}

TEST(RunTest, CompleteRunTakesTheArgumentsAsOneNameAsWritten) {
  testing::FakePlatform fake;
  fake.files.AddFile("/work/my mix.hb", kScript);
  fake.files.AddFile("/work/MY MIX.HB", "70000\r\n");
  AddNightWad(fake.files);
  Platform platform = fake.platform();
  EXPECT_EQ(radeziz::Run(platform, {"my", "mix.hb"}), 0);
  EXPECT_EQ(fake.terminal.output, kCompleteTranscript);
  const auto& log = fake.files.log();
  auto first_open = std::find_if(log.begin(), log.end(),
                                 [](const auto& call) { return call.call == FileCall::kOpen; });
  ASSERT_NE(first_open, log.end());
  EXPECT_EQ(first_open->path, "/work/my mix.hb");
  EXPECT_TRUE(fake.files.Exists("/work/RadEZIz.WAD"));
  EXPECT_EQ(fake.files.OpenHandleCount(), 0u);
  EXPECT_EQ(fake.terminal.keys_waited, 0u);
}

TEST(RunTest, FailureReportsAfterTheOpenLineAndClosesEverything) {
  struct Case {
    const char* name;
    bool terminals;
    std::string transcript;
    std::vector<std::string> output_at_wait;
  };
  const std::string kReadFails = kBannerLine +
                                 "WADs to open:  1 \r\n"
                                 "COLORMAP found in night.wad at 12 \r\n"
                                 "\r\n"
                                 "Mapping colours 0 - 255  of table(s) 0 - 33 "
                                 "to COLORMAP in night.wad\r\n"
                                 "Reading COLORMAP data...\r\n"
                                 "Device I/O error in module RADEZIZ  at address HHHH:HHHH\r\n";
  const std::string kPrompt = "\r\nPress any key to return to system";
  const Case kCases[] = {
      {"redirected", false, kReadFails, {}},
      {"at the terminal", true, kReadFails + kPrompt + "\r\n", {kReadFails + kPrompt}},
  };
  for (const Case& c : kCases) {
    testing::FakePlatform fake;
    fake.terminal.stdin_is_terminal = c.terminals;
    fake.terminal.stdout_is_terminal = c.terminals;
    fake.files.AddFile("/work/mix.hb", kScript);
    AddNightWad(fake.files);
    // The third positioned read is the one of the colour map data; the first two read the
    // header and the directory.
    fake.files.Plan(Fault{.call = FileCall::kReadAt, .occurrence = 2, .error = IoError::kIo});
    Platform platform = fake.platform();
    EXPECT_EQ(radeziz::Run(platform, {"mix.hb"}), 255) << c.name;
    EXPECT_EQ(MaskLocations(fake.terminal.output), c.transcript) << c.name;
    std::vector<std::string> at_wait;
    for (const std::string& output : fake.terminal.output_at_wait) {
      at_wait.push_back(MaskLocations(output));
    }
    EXPECT_EQ(at_wait, c.output_at_wait) << c.name;
    EXPECT_EQ(fake.files.OpenHandleCount(), 0u) << c.name;
    EXPECT_FALSE(fake.files.Exists("/work/RadEZIz.WAD")) << c.name;
  }
}

TEST(RunTest, BreakKeyIsOffForTheWholeRunAndRestoredAfterIt) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string transcript;
  };
  const Case kCases[] = {
      {"complete", {"mix.hb"}, 0, kCompleteTranscript},
      {"usage", {}, 0, kUsage},
      {"failed",
       {"missing.hb"},
       255,
       kBannerLine + "\r\nFile not found in module RADEZIZ  at address HHHH:HHHH\r\n"
                     "\r\nPress any key to return to system\r\n"},
  };
  for (const Case& c : kCases) {
    FakeFileSystem files;
    files.AddFile("/work/mix.hb", kScript);
    AddNightWad(files);
    FakeBreakKey break_key;
    BreakWatchingTerminal terminal(break_key);
    terminal.stdin_is_terminal = true;
    terminal.stdout_is_terminal = true;
    FakeEnvironment environment;
    Platform platform{files, terminal, break_key, environment};
    EXPECT_EQ(radeziz::Run(platform, c.arguments), c.status) << c.name;
    EXPECT_EQ(MaskLocations(terminal.output), c.transcript) << c.name;
    ASSERT_FALSE(terminal.off_at_output.empty()) << c.name;
    EXPECT_EQ(terminal.off_at_output, std::vector<bool>(terminal.off_at_output.size(), true))
        << c.name;
    EXPECT_FALSE(break_key.off) << c.name;
    EXPECT_EQ(break_key.restores, 1) << c.name;
  }
}

}  // namespace
}  // namespace radeziz
