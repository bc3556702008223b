// The launcher that every end-to-end test runs the tool through: what it reports must be what
// the child did, and a child that hangs must not hang the tests.
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

namespace radeziz {
namespace {

using testing::Child;
using testing::ChildResult;
using testing::RunChild;
using testing::Stream;
using testing::TerminalJob;

TEST(ChildProcessTest, StreamsAreKeptApartAndInputIsFed) {
  // More input than a pipe holds by default.
  const std::string input(200000, 'a');
  ChildResult result = RunChild({.program = "/bin/sh",
                                 .arguments = {"-c", "cat; echo to-error >&2; exit 3"},
                                 .input = Stream::kPipe,
                                 .error = Stream::kPipe,
                                 .input_bytes = input});
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.output, input);
  EXPECT_EQ(result.error, "to-error\n");
}

TEST(ChildProcessTest, OnlyTheStandardStreamsAreOpen) {
  ChildResult result = RunChild({.program = "/bin/sh", .arguments = {"-c", "ls /proc/$$/fd"}});
  EXPECT_EQ(result.output, "0\n1\n2\n");
}

TEST(ChildProcessTest, SignalThatEndsTheChildIsReported) {
  Child child({.program = "/bin/sleep", .arguments = {"30"}});
  child.Signal(SIGTERM);
  ChildResult result = child.Wait();
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_FALSE(result.timed_out);
}

TEST(ChildProcessTest, ChildPastItsTimeoutIsKilled) {
  auto start = std::chrono::steady_clock::now();
  ChildResult result = RunChild({.program = "/bin/sh",
                                 .arguments = {"-c", "echo started; exec sleep 30"},
                                 .timeout = std::chrono::milliseconds(300)});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(result.timed_out);
  EXPECT_EQ(result.signal, SIGKILL);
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

}  // namespace
}  // namespace radeziz
