// The launcher that every end-to-end test runs the tool through: what it reports must be what
// the child did, and a child that hangs must not hang the tests.
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

#include "support/scratch_directory.h"

namespace radeziz {
namespace {

using testing::Child;
using testing::ChildResult;
using testing::kCannotStart;
using testing::kCannotSwitchUser;
using testing::kNobody;
using testing::RunChild;
using testing::ScratchDirectory;
using testing::Stream;
using testing::TerminalJob;

// The input is 200000 bytes and a pipe holds 65536, so neither the input nor cat's copy of it fits
// in one go. Input has to be fed and output collected while the child is still running, or cat
// would never finish.
TEST(ChildProcessTest, StreamsAreKeptApartAndInputIsFed) {
  // More input than a pipe holds by default.
  const std::string input(200000, 'a');
  ChildResult result = RunChild({.program = "/bin/sh",
                                 .arguments = {"-c", "cat; echo to-error >&2; exit 3"},
                                 .input = Stream::kPipe,
                                 .error = Stream::kPipe,
                                 .input_bytes = input});
  // The shell's own exit code, after both streams have been used, must come through unchanged.
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.output, input);
  EXPECT_EQ(result.error, "to-error\n");
}

TEST(ChildProcessTest, OnlyTheStandardStreamsAreOpen) {
  // $$ expands to the process number of the shell that the launcher started, so a descriptor
  // leaked into it from the test process would show up as an extra line.
  ChildResult result = RunChild({.program = "/bin/sh", .arguments = {"-c", "ls /proc/$$/fd"}});
  EXPECT_EQ(result.output, "0\n1\n2\n");
}

TEST(ChildProcessTest, SignalThatEndsTheChildIsReported) {
  // The sleep of 30 seconds is shorter than the default timeout of 60. Were the signal lost, the
  // child would end by itself with status 0, and the checks below would tell that apart from a
  // timeout.
  Child child({.program = "/bin/sleep", .arguments = {"30"}});
  child.Signal(SIGTERM);
  ChildResult result = child.Wait();
  // An exit status exists only for a normal exit, so it keeps its initial -1 and the signal number
  // alone says how the child ended.
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_FALSE(result.timed_out);
}

TEST(ChildProcessTest, ChildPastItsTimeoutIsKilled) {
  auto start = std::chrono::steady_clock::now();
  // With exec the shell becomes the sleep, so the process that is killed is also the one that
  // holds the output pipe.
  ChildResult result = RunChild({.program = "/bin/sh",
                                 .arguments = {"-c", "echo started; exec sleep 30"},
                                 .timeout = std::chrono::milliseconds(300)});
  // Ten seconds leave a slow machine ample room over the 300 ms timeout, yet stay well below the
  // 30 seconds of the sleep, so only a child that was cut short passes.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(result.timed_out);
  EXPECT_EQ(result.signal, SIGKILL);
  // What the child wrote before it was killed is still handed over.
  EXPECT_EQ(result.output, "started\n");
}

TEST(ChildProcessTest, JobOnTheTerminalIsWhereItWasAskedToBe) {
  struct Case {
    TerminalJob job;
    std::string seen;
  };
  const Case kCases[] = {
      {TerminalJob::kForegroundLeader, "foreground group, its leader"},
      {TerminalJob::kForegroundMember, "foreground group, not its leader"},
      {TerminalJob::kBackground, "background group, its leader"},
  };
  for (const Case& c : kCases) {
    ChildResult result = RunChild(
        {.body =
             [] {
               // Standard input is the terminal here, which tcgetpgrp needs: on any other
               // descriptor it returns -1, and every case would read as a background group. A
               // process leads its group when the group's number equals its own.
               const pid_t group = ::getpgrp();
               return std::string(::tcgetpgrp(STDIN_FILENO) == group ? "foreground group"
                                                                     : "background group") +
                      (group == ::getpid() ? ", its leader" : ", not its leader");
             },
         .input = Stream::kTerminal,
         .job = c.job});
    EXPECT_EQ(result.status, 0) << c.seen;
    EXPECT_EQ(result.output, c.seen);
  }
}

TEST(ChildProcessTest, ProgramThatCannotStartSaysWhy) {
  // A program that cannot be started is an ordinary result, not an exception: the child reports
  // the reason on its standard error and exits with 127.
  ChildResult result = RunChild({.program = "/nonexistent/radeziz", .arguments = {"--version"}});
  EXPECT_EQ(result.status, kCannotStart);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.error, "cannot start '/nonexistent/radeziz': No such file or directory\n");
}

// A program in a folder closed to other users (the build folder of a clone made in a folder
// of mode 0700) still runs as another user.
TEST(ChildProcessTest, ProgramInAClosedFolderRunsAsAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a program as another user";
  ScratchDirectory closed;
  std::filesystem::permissions(closed.path(), std::filesystem::perms(0700));
  const std::filesystem::path program = closed.path() / "radeziz";
  std::filesystem::copy_file(RADEZIZ_EXECUTABLE, program);
  // The working folder is one that any user can enter, since the test's own may be closed to the
  // other user.
  ChildResult result = RunChild({.directory = "/",
                                 .program = program.string(),
                                 .arguments = {"--version"},
                                 .run_as_uid = kNobody});
  // Being root does not guarantee that the switch works, so a child that exits with 125 skips the
  // test instead of failing it.
  if (result.status == kCannotSwitchUser) GTEST_SKIP() << "cannot switch to uid 65534 here";
  EXPECT_EQ(result.status, 0) << result.error;
  EXPECT_EQ(result.output, "radeziz " RADEZIZ_VERSION "\n");
  EXPECT_EQ(result.error, "");
}

}  // namespace
}  // namespace radeziz
