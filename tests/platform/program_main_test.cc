#include "platform/program_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "platform/program_texts.h"
#include "support/fake_platform.h"

namespace radeziz {
namespace {

// Runs RunProgramMain with `body` and gives back what it wrote on standard error; the test
// process's signal dispositions are put back afterwards (its new-handler is put back by the
// frame itself).
struct Framed {
  int status;
  std::string output;
  std::string error_output;
  bool file_size_ignored;
  bool pipe_ignored;
};

Framed Frame(ProgramBody body, OutOfMemoryReport report = nullptr) {
  struct sigaction file_size {
  }, pipe{}, now{};
  ::sigaction(SIGXFSZ, nullptr, &file_size);
  ::sigaction(SIGPIPE, nullptr, &pipe);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  char name[] = "prog";
  char* argv[] = {name, nullptr};
  Framed framed{RunProgramMain("prog", 7, body, 1, argv, report), "", "", false, false};
  framed.error_output = ::testing::internal::GetCapturedStderr();
  framed.output = ::testing::internal::GetCapturedStdout();
  ::sigaction(SIGXFSZ, nullptr, &now);
  framed.file_size_ignored = now.sa_handler == SIG_IGN;
  ::sigaction(SIGPIPE, nullptr, &now);
  framed.pipe_ignored = now.sa_handler == SIG_IGN;
  ::sigaction(SIGXFSZ, &file_size, nullptr);
  ::sigaction(SIGPIPE, &pipe, nullptr);
  EXPECT_EQ(std::get_new_handler(), nullptr);
  return framed;
}

TEST(ProgramMain, TheBodysStatusWithTheSizeLimitAndPipeSignalsIgnored) {
  Framed framed = Frame([](int argc, char**) { return argc + 40; });
  EXPECT_EQ(framed.status, 41);
  EXPECT_EQ(framed.error_output, "");
  EXPECT_TRUE(framed.file_size_ignored);
  EXPECT_TRUE(framed.pipe_ignored);
}

// However the allocation fails, the program ends in its own words and status, never by
// SIGABRT.
TEST(ProgramMain, AnAllocationFailureEndsInTheProgramsOwnWords) {
  const ProgramBody bodies[] = {
      [](int, char**) -> int { throw std::bad_alloc(); },
      [](int, char**) {
        // What operator new calls when the memory is gone: the reserve is given back and the
        // failure thrown.
        std::new_handler on_failure = std::get_new_handler();
        if (on_failure != nullptr) on_failure();
        return 0;
      },
  };
  for (ProgramBody body : bodies) {
    Framed framed = Frame(body);
    EXPECT_EQ(framed.status, 7);
    EXPECT_EQ(framed.output, "");
    EXPECT_EQ(framed.error_output, "prog: out of memory\n");
    // A program with a report gives it first, with the place of the frame that met the
    // failure.
    framed = Frame(body, [](const char* file, unsigned line, std::span<char> text) {
      const std::string said = "report at " + std::filesystem::path(file).filename().string() +
                               (line > 0 ? " line\n" : " no line\n");
      return static_cast<std::size_t>(std::copy(said.begin(), said.end(), text.begin()) -
                                      text.begin());
    });
    EXPECT_EQ(framed.status, 7);
    EXPECT_EQ(framed.output, "report at program_main.cc line\n");
    EXPECT_EQ(framed.error_output, "prog: out of memory\n");
  }
}

// A text that the stream could not grow (it sets badbit and says nothing) ends the run out of
// memory: a report cut short must not pass for a whole one.
TEST(ProgramTextsTest, ATextCutShortForWantOfMemoryEndsTheRunOutOfMemory) {
  const ProgramRun cut_short = [](const std::vector<std::string>&, FileSystem&, Environment&,
                                  std::ostream& out, std::ostream&) {
    out << "the first part of a report";
    out.setstate(std::ios::badbit);
    return 0;
  };
  const ProgramRun whole = [](const std::vector<std::string>&, FileSystem&, Environment&,
                              std::ostream& out, std::ostream&) {
    out << "a whole report";
    return 0;
  };
  testing::FakeFileSystem file_system;
  testing::FakeEnvironment environment;
  EXPECT_THROW(RunWithTextsInMemory(cut_short, {}, file_system, environment), std::bad_alloc);
  EXPECT_EQ(RunWithTextsInMemory(whole, {}, file_system, environment).out, "a whole report");
}

}  // namespace
}  // namespace radeziz
