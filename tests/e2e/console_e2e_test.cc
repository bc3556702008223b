// The console side of the built tool: what a run prints on a byte stream, and its status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/run_tool.h"
#include "support/wad_builder.h"

namespace radeziz {
namespace {

using testing::RunTool;
using testing::ScratchDirectory;
using testing::ToolResult;

const std::string kBannerLine = "Zidiradoduderizodiz COLORMAP editor 1.0\r\n";
const std::regex kLocation(" at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");

// The output with every failure location replaced by "HHHH:HHHH".
std::string MaskLocations(const std::string& output) {
  return std::regex_replace(output, kLocation, " at address HHHH:HHHH\r\n");
}

// The one failure location in `output`, or "" when there is not exactly one.
std::string LocationIn(const std::string& output) {
  auto begin = std::sregex_iterator(output.begin(), output.end(), kLocation);
  if (std::distance(begin, std::sregex_iterator()) != 1) return "";
  return begin->str().substr(12, 9);
}

std::string Report(const std::string& message) {
  return kBannerLine + "\r\n" + message + " in module RADEZIZ  at address HHHH:HHHH\r\n";
}

TEST(ConsoleEndToEndTest, UsageWithoutACommandLine) {
  const std::vector<std::string> kCases[] = {{}, {"   "}, {"", " "}};
  for (const auto& arguments : kCases) {
    ScratchDirectory directory;
    ToolResult result = RunTool(directory.path(), arguments);
    EXPECT_EQ(result.output, kBannerLine + "Syntax: Radeziz myfile.hb\r\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(directory.Entries().empty());
  }
}

TEST(ConsoleEndToEndTest, FailuresBeforeTheFirstSourceReportAfterTheBanner) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string script_name;  // a file written into the directory first, if not empty
    std::string script;
    std::string output;
  };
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
    ToolResult result = RunTool(directory.path(), c.arguments);
    EXPECT_EQ(MaskLocations(result.output), c.output) << c.name;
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
  ToolResult missing = RunTool(first.path(), {"mix.hb"});
  ToolResult again = RunTool(second.path(), {"other.hb"});
  ASSERT_NE(LocationIn(missing.output), "");
  EXPECT_EQ(again.output, missing.output);

  // A failure raised elsewhere carries another location.
  first.Write("mix.hb", "70000\r\n");
  ToolResult overflow = RunTool(first.path(), {"mix.hb"});
  ToolResult overflow_again = RunTool(first.path(), {"mix.hb"});
  ASSERT_NE(LocationIn(overflow.output), "");
  EXPECT_EQ(overflow_again.output, overflow.output);
  EXPECT_NE(LocationIn(overflow.output), LocationIn(missing.output));
}

// Runs the tool with standard output a pipe that does not block, read only once the tool
// has filled it (or ended): a writer that gives up on a full pipe loses its text.
ToolResult RunOnNonBlockingPipe(const std::filesystem::path& directory,
                                const std::vector<std::string>& arguments) {
  ToolResult result;
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return result;
  ::fcntl(pipe_ends[1], F_SETFL, ::fcntl(pipe_ends[1], F_GETFL) | O_NONBLOCK);
  std::string program = RADEZIZ_EXECUTABLE;
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv{program.data()};
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    // No controlling terminal: the width is the default one.
    ::setsid();
    int null_device = ::open("/dev/null", O_RDWR);
    ::dup2(null_device, STDIN_FILENO);
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    ::dup2(null_device, STDERR_FILENO);
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  const int capacity = ::fcntl(pipe_ends[0], F_GETPIPE_SZ);
  int wait_status = 0;
  bool exited = false;
  // Give up waiting for a full pipe after a long while, so that a tool that stops early
  // cannot hang the test.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int held = 0; !exited && held < capacity && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    exited = ::waitpid(child, &wait_status, WNOHANG) == child;
    ::ioctl(pipe_ends[0], FIONREAD, &held);
  }
  char buffer[4096];
  for (ssize_t count; (count = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    result.output.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(pipe_ends[0]);
  if (!exited) ::waitpid(child, &wait_status, 0);
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return result;
}

TEST(ConsoleEndToEndTest, NothingIsLostOnAFullPipeThatDoesNotBlock) {
  ScratchDirectory directory;
  directory.Write("night.wad",
                  testing::WadBuilder().Lump("COLORMAP", testing::PatternColormap(1)).Build());
  std::string script = "1\r\nnight.wad\r\n";
  std::string echoes;
  for (int rule = 0; rule < 1200; ++rule) {
    script += "0\r\n33\r\n0\r\n255\r\n1\r\n";
    echoes += "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in night.wad\r\n";
  }
  directory.Write("mix.hb", script);
  ToolResult result = RunOnNonBlockingPipe(directory.path(), {"mix.hb"});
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
