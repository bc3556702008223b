// The console side of the built tool: what a run prints on a byte stream, and its status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/usage.h"
#include "support/child_process.h"
#include "support/location_mask.h"
#include "support/scratch_directory.h"
#include "support/wad_builder.h"

namespace radeziz {
namespace {

using testing::ChildResult;
using testing::LocationIn;
using testing::MaskLocations;
using testing::RunChild;
using testing::ScratchDirectory;
using testing::Stream;

// Runs the built tool as a child process in a fresh scratch directory and compares its standard
// output and exit status with the expected text. One test needs no child and checks UsageText()
// directly. Failure reports carry a location, so most tests pass the output through MaskLocations
// before comparing; the test of stable locations compares the raw text instead. Files are planted
// before a run, and several tests list the directory afterwards to show that nothing was added.
const std::string kBannerLine = "Zidiradoduderizodiz COLORMAP editor 1.0\r\n";

// Runs the tool in `directory`, standard output a pipe, input and error on /dev/null.
ChildResult RunTool(const std::filesystem::path& directory,
                    const std::vector<std::string>& arguments) {
  return RunChild({.directory = directory, .arguments = arguments});
}

// Matches only output that went through MaskLocations, since HHHH:HHHH stands where a real run
// prints its location.
std::string Report(const std::string& message) {
  return kBannerLine + "\r\n" + message + " in module RADEZIZ  at address HHHH:HHHH\r\n";
}

// No argument, one argument of blanks, and two arguments that are empty or blank all count as no
// command line. That is a normal end with status 0, not a missing script.
TEST(ConsoleEndToEndTest, UsageWithoutACommandLine) {
  const std::vector<std::string> kCases[] = {{}, {"   "}, {"", " "}};
  for (const auto& arguments : kCases) {
    ScratchDirectory directory;
    ChildResult result = RunTool(directory.path(), arguments);
    EXPECT_EQ(result.output, kBannerLine + "Syntax: Radeziz myfile.hb\r\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(directory.Entries().empty());
  }
}

TEST(ConsoleEndToEndTest, HelpAndVersionOnlyForExactlyThatCommandLine) {
  const std::string kUsage(UsageText());
  // The macro must expand to a string literal for this joining to compile. The line ends in a bare
  // line feed, unlike the banner.
  const std::string kVersion = "radeziz " RADEZIZ_VERSION "\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
    int status;
  };
  const Case kCases[] = {
      {{"--help"}, kUsage, 0},
      {{"-h"}, kUsage, 0},
      {{"--version"}, kVersion, 0},
      {{"-V"}, kVersion, 0},
      // Anything else names the script, as always: here a file named "--help".
      {{"./--help"}, Report("Overflow"), 255},
      {{"--help", "x"}, Report("File not found"), 255},
      {{"-v"}, Report("File not found"), 255},
  };
  for (const Case& c : kCases) {
    ScratchDirectory directory;
    // The planted file bears the option's own name, so the first case shows that the option wins
    // over it. Its 70000 gives "Overflow", which proves that "./--help" was opened and read, while
    // the other failures stop at "File not found".
    directory.Write("--help", "70000\r\n");
    ChildResult result = RunTool(directory.path(), c.arguments);
    EXPECT_EQ(MaskLocations(result.output), c.output) << c.arguments.front();
    EXPECT_EQ(result.status, c.status) << c.arguments.front();
    if (c.status == 0) {
      EXPECT_EQ(result.error, "") << c.arguments.front();
      EXPECT_EQ(directory.Entries(), std::vector<std::string>{"--help"}) << c.arguments.front();
    }
  }
}

TEST(ConsoleEndToEndTest, UsageTextFitsEightyColumnsAndNamesTheFileWritten) {
  std::string_view text = UsageText();
  // The loop below depends on this. Without a final line feed, find would return npos, end + 1
  // would wrap to 0, and the scan would start again without end.
  ASSERT_TRUE(text.ends_with('\n'));
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The line feed itself is not counted, so a line of exactly 80 bytes passes and one of 81
    // fails.
    EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_NE(text.find("RadEZIz.WAD"), std::string_view::npos);
}

TEST(ConsoleEndToEndTest, FailuresBeforeTheFirstSourceReportAfterTheBanner) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string script_name;  // a file written into the directory first, if not empty
    std::string script;
    std::string output;
  };
  // In the second case a file "my" exists with a valid count, yet the report is "File not found":
  // the first word alone is not taken as the name. A tab differs from the blanks of the usage
  // test, because it counts as a name, though a bad one.
  const Case kCases[] = {
      {"missing script", {"mix.hb"}, "", "", Report("File not found")},
      {"missing script named in two words",
       {"my", "mix.hb"},
       "my",
       "1\r\n",
       Report("File not found")},
      {"a tab as the name", {"\t"}, "", "", Report("Bad file name")},
      {"a wildcard in the name", {"*.hb"}, "", "", Report("Bad file name")},
      {"a drive letter", {"C:x.hb"}, "", "", Report("Device unavailable")},
      {"a missing directory", {"nodir/x.hb"}, "", "", Report("Path not found")},
      {"a count that overflows", {"mix.hb"}, "mix.hb", "70000\r\n", Report("Overflow")},
  };
  for (const Case& c : kCases) {
    ScratchDirectory directory;
    if (!c.script_name.empty()) directory.Write(c.script_name, c.script);
    ChildResult result = RunTool(directory.path(), c.arguments);
    EXPECT_EQ(MaskLocations(result.output), c.output) << c.name;
    // Looks at the unmasked output, so the report must hold a real location and not merely text
    // that equals the masked form.
    EXPECT_NE(LocationIn(result.output), "") << c.name;
    EXPECT_EQ(result.status, 255) << c.name;
    std::vector<std::string> expected_entries;
    if (!c.script_name.empty()) expected_entries.push_back(c.script_name);
    EXPECT_EQ(directory.Entries(), expected_entries) << c.name;
  }
}

TEST(ConsoleEndToEndTest, SameFailureSameLocationFromRunToRun) {
  ScratchDirectory first;
  ScratchDirectory second;
  ChildResult missing = RunTool(first.path(), {"mix.hb"});
  ChildResult again = RunTool(second.path(), {"other.hb"});
  ASSERT_NE(LocationIn(missing.output), "");
  // Compares unmasked text from two directories and two script names, so neither may show in the
  // output or shift the location.
  EXPECT_EQ(again.output, missing.output);

  // A failure raised elsewhere carries another location.
  first.Write("mix.hb", "70000\r\n");
  ChildResult overflow = RunTool(first.path(), {"mix.hb"});
  ChildResult overflow_again = RunTool(first.path(), {"mix.hb"});
  ASSERT_NE(LocationIn(overflow.output), "");
  EXPECT_EQ(overflow_again.output, overflow.output);
  EXPECT_NE(LocationIn(overflow.output), LocationIn(missing.output));
}

TEST(ConsoleEndToEndTest, NothingIsLostOnAFullPipeThatDoesNotBlock) {
  ScratchDirectory directory;
  directory.Write("night.wad",
                  testing::WadBuilder().Lump("COLORMAP", testing::PatternColormap(1)).Build());
  std::string script = "1\r\nnight.wad\r\n";
  std::string echoes;
  // An echo line is 70 bytes, so 1200 of them make 84000, more than the 65536 bytes a Linux pipe
  // holds by default.
  for (int rule = 0; rule < 1200; ++rule) {
    script += "0\r\n33\r\n0\r\n255\r\n1\r\n";
    echoes += "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in night.wad\r\n";
  }
  directory.Write("mix.hb", script);
  // Standard output a pipe that does not block, read only once the tool has filled it (or
  // ended): a writer that gives up on a full pipe loses its text.
  ChildResult result = RunChild(
      {.directory = directory.path(), .arguments = {"mix.hb"}, .output = Stream::kFullPipe});
  EXPECT_EQ(result.output, kBannerLine +
                               "WADs to open:  1 \r\n"
                               "COLORMAP found in night.wad at 12 \r\n"
                               "\r\n" +
                               echoes +
                               "Reading COLORMAP data...Done.\r\n"
                               "Saving WAD file RADEZIZ.WAD\r\n");
  EXPECT_EQ(result.status, 0);
}

}  // namespace
}  // namespace radeziz
