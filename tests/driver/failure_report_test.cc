/*
 * Checks how a failed run is reported: the message for a failure number, the address made from a
 * call site, and FailRun, which brings these together at the end of a run. The FailRun tests open
 * files in a FileTable over a fake file system, print through a Console, and then compare the
 * status, both outputs and the open files. A terminal that counts open files whenever the prompt
 * waits shows that the files are closed before the user is asked for a key.
 */
#include "driver/failure_report.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "base/failure.h"
#include "console/console.h"
#include "files/file_table.h"
#include "support/fake_platform.h"

namespace radeziz {
namespace {

using testing::FakeFileSystem;
using testing::FakeTerminal;

// A terminal that notes, each time the prompt waits, how many files were still open.
class FileWatchingTerminal : public FakeTerminal {
 public:
  // Keeps a pointer only, so the file system must outlive the terminal.
  explicit FileWatchingTerminal(const FakeFileSystem& files) : files_(&files) {}
  void WaitForKey() override {
    FakeTerminal::WaitForKey();
    open_at_wait.push_back(files_->OpenHandleCount());
  }
  // One entry per wait, so its size also tells how often the prompt waited.
  std::vector<std::size_t> open_at_wait;

 private:
  const FakeFileSystem* files_;
};

TEST(FailureMessageTest, EveryNumberHasItsMessage) {
  struct Case {
    int number;
    bool listed;  // false for a number without a failure of its own
    const char* message;
  };
  const Case kCases[] = {
      {5, true, "Illegal function call"},
      {6, true, "Overflow"},
      {7, true, "Out of memory"},
      {9, true, "Subscript out of range"},
      {13, true, "Type mismatch"},
      {14, true, "Out of string space"},
      {25, true, "Device fault"},
      {52, true, "Bad file name or number"},
      {53, true, "File not found"},
      {54, true, "Bad file mode"},
      {55, true, "File already open"},
      {57, true, "Device I/O error"},
      {61, true, "Disk full"},
      {62, true, "Input past end of file"},
      {63, true, "Bad record number"},
      {64, true, "Bad file name"},
      {67, true, "Too many files"},
      {68, true, "Device unavailable"},
      {70, true, "Permission denied"},
      {71, true, "Disk not ready"},
      {72, true, "Disk-media error"},
      {75, true, "Path/File access error"},
      {76, true, "Path not found"},
      {0, false, "Unprintable error"},
      {1, false, "Unprintable error"},
      {8, false, "Unprintable error"},
      {51, false, "Unprintable error"},
      {58, false, "Unprintable error"},
      {77, false, "Unprintable error"},
      {255, false, "Unprintable error"},
      {-53, false, "Unprintable error"},
  };
  // The same call site serves all numbers, so the report lines below differ in their message
  // alone.
  const CallSite kSite("driver/some_file.cc", 40);
  std::size_t named = 0;
  for (const Case& c : kCases) {
    EXPECT_EQ(FailureMessage(c.number), c.message) << c.number;
    std::optional<FailureKind> kind = FindFailureKind(c.number);
    EXPECT_EQ(kind.has_value(), c.listed) << c.number;
    if (kind) {
      ++named;
      EXPECT_EQ(kind->message, c.message) << c.number;
    }
    // Numbers outside the table go through the report as well: they must give a full line with
    // "Unprintable error" and the address, not an empty message.
    RunFailure failure{static_cast<FailureNumber>(c.number), kSite};
    EXPECT_EQ(FailureReportLine(failure),
              std::string(c.message) + " in module RADEZIZ  at address " + FormatLocation(kSite))
        << c.number;
  }
  // Counts the listed cases against the table itself, so a failure added to the table fails this
  // test until it has a case here.
  EXPECT_EQ(named, kFailureKinds.size()) << "a failure of the table is missing here";
}

// The frame's report of the memory it could not have reads as every other report, made
// without allocating.
TEST(FailureReportTest, OutOfMemoryOutsideTheRunIsTheUsualReport) {
  const CallSite site("platform/program_main.cc", 57);
  const std::string expected =
      "\r\n" + FailureReportLine(RunFailure{FailureNumber::kOutOfMemory, site}) + "\r\n";
  // The 46 characters are the line end (2), "Out of memory" (13) and " in module RADEZIZ  at
  // address " (31). The address after them depends on the call site and is left out.
  EXPECT_EQ(expected.substr(0, 46), "\r\nOut of memory in module RADEZIZ  at address ");
  char text[256];
  // The text goes into the caller's array and the return value is its length. The string is built
  // from that length, so the array needs no terminating zero.
  EXPECT_EQ(std::string(text, OutOfMemoryReportText(site, text)), expected);
  // A report too long for the array is cut, not refused: all 10 places are used, giving the line
  // end and "Out of m", with none kept for a terminating zero.
  char short_text[10];
  EXPECT_EQ(std::string(short_text, OutOfMemoryReportText(site, short_text)),
            expected.substr(0, 10));
}

TEST(FailureLocationTest, FixedPerCallSiteAndWrittenAsHexPairs) {
  const std::regex kForm("[0-9A-F]{4}:[0-9A-F]{4}");
  const CallSite kSites[] = {
      {"/src/wad/file_table.cc", 70}, {"/src/wad/file_table.cc", 71}, {"/src/wad/file_name.cc", 70},
      {"/src/script/number.cc", 1},   {"/src/script/number.cc", 0},   {"", 0},
  };
  std::vector<std::string> seen;
  for (const CallSite& site : kSites) {
    std::string location = FormatLocation(site);
    EXPECT_TRUE(std::regex_match(location, kForm)) << location;
    // The same call site, captured again, gives the same location.
    EXPECT_EQ(FormatLocation(CallSite(site.file_name, site.line)), location);
    for (const std::string& other : seen) EXPECT_NE(location, other) << site.line;
    seen.push_back(location);
  }
  // The build directory in front of the file's own name does not matter.
  EXPECT_EQ(FormatLocation({"/home/a/radeziz/src/wad/file_table.cc", 70}),
            FormatLocation({"/tmp/b/src/wad/file_table.cc", 70}));
}

TEST(FailRunTest, PromptOnlyForTheForegroundJobAtTheTerminal) {
  struct Case {
    bool stdin_is_terminal;
    bool stdout_is_terminal;
    bool leads_foreground_job;  // false under make, a script, xargs, or in the background
    bool prompts;
  };
  // All eight combinations of the three conditions. Only the one where all of them hold prompts,
  // since a wait for a key anywhere else could hold up a script or a pipe.
  const Case kCases[] = {
      {true, true, true, true},    {true, true, false, false},   {true, false, true, false},
      {false, true, true, false},  {false, false, true, false},  {true, false, false, false},
      {false, true, false, false}, {false, false, false, false},
  };
  const CallSite kSite("/src/wad/file_table.cc", 70);
  const std::string kReport =
      "\r\nFile not found in module RADEZIZ  at address " + FormatLocation(kSite) + "\r\n";
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << "stdin " << c.stdin_is_terminal << ", stdout " << c.stdout_is_terminal
                 << ", foreground job " << c.leads_foreground_job);
    FakeFileSystem file_system;
    file_system.AddFile("/work/mix.hb", "1\r\n");
    file_system.AddFile("/work/night.wad", "PWAD");
    FileWatchingTerminal terminal(file_system);
    terminal.stdin_is_terminal = c.stdin_is_terminal;
    terminal.stdout_is_terminal = c.stdout_is_terminal;
    terminal.leads_foreground_job = c.leads_foreground_job;
    FileTable files(file_system);
    // Two files stay open up to the failure, so the count of 0 afterwards shows that FailRun
    // closed them.
    files.OpenTextFile("mix.hb", 1);
    files.OpenReadOnlyFile("night.wad", 2);
    ASSERT_EQ(file_system.OpenHandleCount(), 2u);
    int status;
    {
      Console console = Console::ForTerminal(terminal);
      console.PrintText("Zidiradoduderizodiz COLORMAP editor 1.0", true);
      status = FailRun({FailureNumber::kFileNotFound, kSite}, {"radeziz: what went wrong"}, console,
                       files, terminal);
    }
    EXPECT_EQ(status, 255);
    EXPECT_EQ(file_system.OpenHandleCount(), 0u);
    // The banner ended its line, so the line end that starts the report leaves an empty line
    // between them. Without a prompt this is the whole output.
    const std::string kBefore = "Zidiradoduderizodiz COLORMAP editor 1.0\r\n" + kReport;
    if (c.prompts) {
      const std::string kPrompt = "\r\nPress any key to return to system";
      EXPECT_EQ(terminal.output, kBefore + kPrompt + "\r\n");
      // The snapshots are taken when the wait begins. By then the report, the prompt and the line
      // on standard error must all be out, or the user would be asked for a key without seeing
      // why. The last line end comes after the wait.
      EXPECT_EQ(terminal.output_at_wait, std::vector<std::string>{kBefore + kPrompt});
      EXPECT_EQ(terminal.error_output_at_wait,
                std::vector<std::string>{"radeziz: what went wrong\n"});
      EXPECT_EQ(terminal.open_at_wait, std::vector<std::size_t>{0});
      EXPECT_EQ(terminal.discards, 1u);
    } else {
      EXPECT_EQ(terminal.output, kBefore);
      EXPECT_EQ(terminal.error_output, "radeziz: what went wrong\n");
      // Without a prompt the terminal's input is left alone: no key is waited for and nothing is
      // discarded.
      EXPECT_EQ(terminal.keys_waited, 0u);
      EXPECT_EQ(terminal.discards, 0u);
    }
  }
}

TEST(FailRunTest, ReportFollowsAnOpenLineWithoutAnEmptyLine) {
  const CallSite kSite("/src/mix/composition.cc", 33);
  for (OutputTarget target : {OutputTarget::kByteStream, OutputTarget::kDisplay}) {
    FakeFileSystem file_system;
    FakeTerminal terminal;
    FileTable files(file_system);
    {
      Console console(terminal, target, 80);
      console.PrintText("Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in night.wad",
                        true);
      // The line is left open on purpose. The line end that starts the report closes it, so the
      // report follows on the next row, where after a finished line it would leave an empty one.
      console.PrintText("Reading COLORMAP data...", false);
      // With an empty list of messages, FailRun still prints the report on standard output.
      FailRun({FailureNumber::kBadRecordNumber, kSite}, {}, console, files, terminal);
    }
    EXPECT_EQ(terminal.output,
              "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in night.wad\r\n"
              "Reading COLORMAP data...\r\n"
              "Bad record number in module RADEZIZ  at address " +
                  FormatLocation(kSite) + "\r\n");
  }
}

}  // namespace
}  // namespace radeziz
