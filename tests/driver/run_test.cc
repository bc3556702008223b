/*
 * Runs the driver against a fake file system, terminal, break key and environment, then compares
 * exit status, exact output and what is left behind. A test sets up its files under /work, calls
 * Run with a Platform made from the fakes, and reads the results back from those same fakes, so
 * faults and terminal flags must be in place before the call. Status 0 covers a complete run and
 * the usage text, 1 a refused source, and 255 a failure such as a missing script or a read error.
 */
#include "driver/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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
using Bytes = std::vector<std::uint8_t>;

const std::string kBannerLine = "Zidiradoduderizodiz COLORMAP editor 1.0\r\n";
const std::string kUsage = kBannerLine + "Syntax: Radeziz myfile.hb\r\n";

// A script that takes every cell of every table from the one archive it names.
const std::string kScript = "1\r\nnight.wad\r\n0\r\n33\r\n0\r\n255\r\n1\r\n";
// The script gives tables first (0, 33) and colours second (0, 255), while the transcript names
// the colours first. The 12 is the lump's offset: a WAD header takes 12 bytes and COLORMAP is the
// first lump after it.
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

// True once the log holds an open or an exclusive create. Other logged calls do not count, so a
// run may still query the file system and pass as having opened nothing.
bool Opens(const FakeFileSystem& files) {
  for (const auto& call : files.log()) {
    if (call.call == FileCall::kOpen || call.call == FileCall::kCreateNew) return true;
  }
  return false;
}

// A terminal that notes whether the break key was off at each write and each wait.
class BreakWatchingTerminal : public FakeTerminal {
 public:
  // Keeps only a pointer, so the key must outlive the terminal; declare the key first.
  explicit BreakWatchingTerminal(const FakeBreakKey& key) : key_(&key) {}
  IoError WriteStandardOutput(std::span<const char> bytes) override {
    // Sampled before the base class acts, so the entry shows the key's state as the write begins.
    // The base call still collects the text that the transcript checks read.
    off_at_output.push_back(key_->off);
    return FakeTerminal::WriteStandardOutput(bytes);
  }
  void WaitForKey() override {
    off_at_output.push_back(key_->off);
    FakeTerminal::WaitForKey();
  }
  // One entry per standard output write or key wait, in call order; true means the key was off.
  std::vector<bool> off_at_output;

 private:
  const FakeBreakKey* key_;
};

TEST(CommandLineTextTest, ArgumentsJoinIntoOneName) {
  struct Case {
    std::vector<std::string> arguments;
    std::string text;
  };
  // The expected texts follow from joining with one blank between arguments and then dropping
  // leading blanks only. {"a", "", "b"} keeps both separators as "a  b", {"x.hb", ""} keeps its
  // trailing blank, and {"", "b.hb"} loses the blank that the join put in front. A leading tab
  // stays, and so does letter case.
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
    // Brackets keep the argument boundaries visible on failure: {"a", "b.hb"} and {"a b.hb"}
    // expect the same text but print as [a][b.hb] and [a b.hb].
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
  // A decoy that differs in letter case only. It names no archive, so a run that read it could not
  // produce the complete transcript.
  fake.files.AddFile("/work/MY MIX.HB", "70000\r\n");
  AddNightWad(fake.files);
  Platform platform = fake.platform();
  EXPECT_EQ(radeziz::Run(platform, {"my", "mix.hb"}), 0);
  EXPECT_EQ(fake.terminal.output, kCompleteTranscript);
  const auto& log = fake.files.log();
  auto first_open = std::find_if(log.begin(), log.end(),
                                 [](const auto& call) { return call.call == FileCall::kOpen; });
  // Must be an ASSERT, since the next line dereferences the iterator.
  ASSERT_NE(first_open, log.end());
  EXPECT_EQ(first_open->path, "/work/my mix.hb");
  EXPECT_TRUE(fake.files.Exists("/work/RadEZIz.WAD"));
  EXPECT_EQ(fake.files.OpenHandleCount(), 0u);
  EXPECT_EQ(fake.terminal.keys_waited, 0u);
}

// The line on standard error after a refusal says what the source holds instead: the nearest
// names in its folder or, for a name without a folder, in the folders where Doom engines look
// for their IWADs (which radeziz never searches: the script names its sources exactly), and
// Boom's colour maps where COLORMAP is missing. Standard output is the original's.
TEST(RunTest, ARefusedSourceIsToldWithWhatItsFoldersAndItsDirectoryHold) {
  // Two maps between the markers and no lump called COLORMAP, so the lookup fails although the
  // archive itself is valid.
  const Bytes boom_set = WadBuilder()
                             .Lump("C_START", {})
                             .Lump("FOGMAP", PatternColormap(2))
                             .Lump("WATERMAP", PatternColormap(3))
                             .Lump("C_END", {})
                             .Build();
  struct Case {
    std::string name;
    std::string source;
    std::map<std::string, std::string> variables;
    std::string refusal;  // the program's line on standard output
    std::string error;    // on standard error
  };
  // The ":2:" in each message is the script line that holds the source name. In the tie case,
  // night.wad is one letter from nigt.wad both in /work and in /games; the script's own folder
  // wins and the suggestion then carries no path. "./doom2.wad" names a folder, so
  // /games/doom2.wad is not offered even though DOOMWADDIR points there.
  const Case cases[] = {
      {"an IWAD in $DOOMWADDIR",
       "doom2.wad",
       {{"DOOMWADDIR", "/games"}},
       "File doom2.wad is not a WAD file.",
       "radeziz: mix.hb:2: source 1 'doom2.wad' (/work/doom2.wad) does not exist, not even in "
       "another letter case (did you mean '/games/doom2.wad'?); nothing was written\n"},
      {"a near name in Debian's folder",
       "freedom2.wad",
       {},
       "File freedom2.wad is not a WAD file.",
       "radeziz: mix.hb:2: source 1 'freedom2.wad' (/work/freedom2.wad) does not exist, not "
       "even in another letter case (did you mean '/usr/share/games/doom/freedoom2.wad'?); "
       "nothing was written\n"},
      {"its own folder first, on a tie",
       "nigt.wad",
       {{"DOOMWADDIR", "/games"}},
       "File nigt.wad is not a WAD file.",
       "radeziz: mix.hb:2: source 1 'nigt.wad' (/work/nigt.wad) does not exist, not even in "
       "another letter case (did you mean 'night.wad'?); nothing was written\n"},
      {"a name with a folder, looked for there only",
       "./doom2.wad",
       {{"DOOMWADDIR", "/games"}},
       "File ./doom2.wad is not a WAD file.",
       "radeziz: mix.hb:2: source 1 './doom2.wad' (/work/doom2.wad) does not exist, not even "
       "in another letter case; nothing was written\n"},
      {"Boom's colour maps only",
       "fogs.wad",
       {},
       "COLORMAP not found in fogs.wad",
       "radeziz: mix.hb:2: source 1 'fogs.wad' (/work/fogs.wad) has no lump named COLORMAP in "
       "its directory, only the colour maps FOGMAP and WATERMAP between C_START and C_END, "
       "which radeziz does not read (its sources give their COLORMAP); nothing was written\n"},
  };
  // The same files exist in all cases, so only the source name and the environment variables
  // decide which suggestion appears.
  for (const Case& c : cases) {
    testing::FakePlatform fake;
    fake.environment.variables = c.variables;
    fake.files.AddFile("/work/mix.hb", "1\r\n" + c.source + "\r\n0, 33, 0, 255, 1\r\n");
    AddNightWad(fake.files);
    fake.files.AddFile("/work/fogs.wad", boom_set);
    fake.files.AddFile("/games/doom2.wad",
                       WadBuilder().Lump("COLORMAP", PatternColormap(1)).Build());
    fake.files.AddFile("/games/night.wad",
                       WadBuilder().Lump("COLORMAP", PatternColormap(1)).Build());
    fake.files.AddFile("/usr/share/games/doom/freedoom2.wad",
                       WadBuilder().Lump("COLORMAP", PatternColormap(1)).Build());
    Platform platform = fake.platform();
    EXPECT_EQ(radeziz::Run(platform, {"mix.hb"}), 1) << c.name;
    EXPECT_EQ(fake.terminal.output, kBannerLine + "WADs to open:  1 \r\n" + c.refusal + "\r\n")
        << c.name;
    EXPECT_EQ(fake.terminal.error_output, c.error) << c.name;
  }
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
  // Has no line end of its own: the output stops here while the program waits, and the closing
  // line end comes after the key.
  const std::string kPrompt = "\r\nPress any key to return to system";
  // Redirected, the run expects no wait at all. At the terminal it expects exactly one, with the
  // prompt already written when the wait begins.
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
      // The snapshots contain the same varying address as the full output, so they need the same
      // masking before they are compared.
      at_wait.push_back(MaskLocations(output));
    }
    EXPECT_EQ(at_wait, c.output_at_wait) << c.name;
    EXPECT_EQ(fake.files.OpenHandleCount(), 0u) << c.name;
    // The failure strikes while the source is being read, and no output file may remain after it.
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
  // The three ways out of Run: a finished job, the early return with usage, and a failure that
  // waits for a key. The break key must be restored on each of them.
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
    // Assembled by hand because the terminal has to be the watching one, tied to this very break
    // key.
    Platform platform{files, terminal, break_key, environment};
    EXPECT_EQ(radeziz::Run(platform, c.arguments), c.status) << c.name;
    EXPECT_EQ(MaskLocations(terminal.output), c.transcript) << c.name;
    // Without this check, an empty record would equal the empty expected vector below and the test
    // would pass having observed nothing.
    ASSERT_FALSE(terminal.off_at_output.empty()) << c.name;
    EXPECT_EQ(terminal.off_at_output, std::vector<bool>(terminal.off_at_output.size(), true))
        << c.name;
    EXPECT_FALSE(break_key.off) << c.name;
    // Exactly one restore: a second one would fail here even if the key ended up in the right
    // state.
    EXPECT_EQ(break_key.restores, 1) << c.name;
  }
}

}  // namespace
}  // namespace radeziz
