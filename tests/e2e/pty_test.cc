// The built tool on a pseudo-terminal: the closing prompt, and lines broken at the width of
// the user's terminal. The waits below only keep a broken tool from hanging the tests.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/location_mask.h"
#include "support/scratch_directory.h"
#include "support/wad_builder.h"

namespace radeziz {
namespace {

using testing::Child;
using testing::ChildResult;
using testing::ChildSetup;
using testing::MaskLocations;
using testing::PatternColormap;
using testing::RunChild;
using testing::ScratchDirectory;
using testing::Stream;
using testing::TerminalJob;
using testing::WadBuilder;

const std::string kBannerLine = "Zidiradoduderizodiz COLORMAP editor 1.0\r\n";
const std::string kMissingScriptReport =
    kBannerLine + "\r\nFile not found in module RADEZIZ  at address HHHH:HHHH\r\n";
const std::string kPrompt = "\r\nPress any key to return to system";

// The line on standard error that follows the report, before the prompt.
std::string MissingScriptDiagnostic(const ScratchDirectory& directory) {
  return "radeziz: cannot open script 'mix.hb' (" + directory.path().string() +
         "/mix.hb): No such file or directory\n";
}

// The tool on `directory` with the terminal as its controlling terminal and on every
// standard stream.
ChildSetup OnTerminal(const ScratchDirectory& directory, std::vector<std::string> arguments) {
  return {.directory = directory.path(),
          .arguments = std::move(arguments),
          .input = Stream::kTerminal,
          .output = Stream::kTerminal,
          .error = Stream::kTerminal};
}

TEST(PtyTest, PromptWaitsForOneKeyTypedAfterIt) {
  ScratchDirectory directory;
  ChildSetup setup = OnTerminal(directory, {"mix.hb"});
  // A key typed before the run must not answer the prompt.
  setup.typed_ahead = "x";
  Child run(setup);
  ASSERT_TRUE(run.ReadUntil("Press any key to return to system")) << run.output();
  EXPECT_EQ(MaskLocations(run.output()),
            kMissingScriptReport + MissingScriptDiagnostic(directory) + kPrompt);
  ASSERT_TRUE(run.WaitForRawInput());
  // Time for a wrongly kept early key to end the run, if it were going to.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(run.Running());
  // Ctrl+C is a key like any other here; it is not echoed.
  ASSERT_TRUE(run.Type("\x03"));
  ChildResult result = run.Wait();
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(MaskLocations(result.output),
            kMissingScriptReport + MissingScriptDiagnostic(directory) + kPrompt + "\r\n");
  EXPECT_TRUE(directory.Entries().empty());
}

TEST(PtyTest, NoPromptWhenOnlyOneSideIsATerminal) {
  struct Case {
    const char* name;
    Stream input;
    Stream output;
    std::string input_bytes;
  };
  const Case kCases[] = {
      {"standard output a pipe", Stream::kTerminal, Stream::kPipe, ""},
      {"standard input redirected", Stream::kNull, Stream::kTerminal, ""},
      {"standard input a pipe with a key waiting", Stream::kPipe, Stream::kTerminal, "x"},
  };
  for (const Case& c : kCases) {
    ScratchDirectory directory;
    ChildSetup setup = OnTerminal(directory, {"mix.hb"});
    setup.input = c.input;
    setup.output = c.output;
    setup.input_bytes = c.input_bytes;
    // Nothing is typed: the run must end by itself.
    ChildResult result = RunChild(setup);
    EXPECT_EQ(result.status, 255) << c.name;
    // Standard error is on the terminal: its line is seen with the output there.
    std::string diagnostic =
        c.output == Stream::kTerminal ? MissingScriptDiagnostic(directory) : "";
    EXPECT_EQ(MaskLocations(result.output), kMissingScriptReport + diagnostic) << c.name;
  }
}

TEST(PtyTest, NoPromptUnlessTheRunLeadsTheForegroundJob) {
  struct Case {
    const char* name;
    TerminalJob job;
  };
  const Case kCases[] = {
      {"run by make, a shell script or xargs", TerminalJob::kForegroundMember},
      {"a job in the background", TerminalJob::kBackground},
  };
  for (const Case& c : kCases) {
    ScratchDirectory directory;
    ChildSetup setup = OnTerminal(directory, {"mix.hb"});
    setup.job = c.job;
    // A run that waits for a key never ends by itself; it is not left to hang for long.
    setup.timeout = std::chrono::seconds(10);
    ChildResult result = RunChild(setup);
    EXPECT_FALSE(result.timed_out) << c.name;
    EXPECT_EQ(result.status, 255) << c.name;
    EXPECT_EQ(MaskLocations(result.output),
              kMissingScriptReport + MissingScriptDiagnostic(directory))
        << c.name;
  }
}

TEST(PtyTest, WidthOfTheTerminalBreaksLines) {
  const std::string kName = "some_long_name_of_a_wad_file.wad";
  struct Case {
    unsigned short columns;
    std::string transcript;
  };
  const Case kCases[] = {
      {40, kBannerLine + "WADs to open:  1 \r\n" +
               // The found line wraps on the terminal; its number fits on the last row.
               "COLORMAP found in " + kName + " at 12 \r\n" +
               "\r\n"
               "Mapping colours 0 - 255  of table(s) 0 -\r\n"
               " 33 \r\n"
               "to COLORMAP in " +
               kName +
               "\r\n"
               "Reading COLORMAP data...Done.\r\n"
               "Saving WAD file RADEZIZ.WAD\r\n"},
      {80, kBannerLine + "WADs to open:  1 \r\n" + "COLORMAP found in " + kName + " at 12 \r\n" +
               "\r\n"
               "Mapping colours 0 - 255  of table(s) 0 - 33 \r\n"
               "to COLORMAP in " +
               kName +
               "\r\n"
               "Reading COLORMAP data...Done.\r\n"
               "Saving WAD file RADEZIZ.WAD\r\n"},
  };
  for (const Case& c : kCases) {
    ScratchDirectory directory;
    directory.Write(kName, WadBuilder().Lump("COLORMAP", PatternColormap(3)).Build());
    directory.Write("mix.hb", "1\r\n" + kName + "\r\n0\r\n33\r\n0\r\n255\r\n1\r\n");
    ChildSetup setup = OnTerminal(directory, {"mix.hb"});
    setup.terminal_columns = c.columns;
    ChildResult result = RunChild(setup);
    EXPECT_EQ(result.status, 0) << c.columns;
    EXPECT_EQ(result.output, c.transcript) << c.columns;
    EXPECT_TRUE(directory.Exists("RadEZIz.WAD")) << c.columns;
  }
}

}  // namespace
}  // namespace radeziz
