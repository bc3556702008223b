#include "platform/program_main.h"

#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <string>

namespace radeziz {
namespace {

// Runs RunProgramMain with `body` and gives back what it wrote on standard error; the test
// process's signal dispositions are put back afterwards (its new-handler is put back by the
// frame itself).
struct Framed {
  int status;
  std::string error_output;
  bool file_size_ignored;
  bool pipe_ignored;
};

Framed Frame(ProgramBody body) {
  struct sigaction file_size {
  }, pipe{}, now{};
  ::sigaction(SIGXFSZ, nullptr, &file_size);
  ::sigaction(SIGPIPE, nullptr, &pipe);
  ::testing::internal::CaptureStderr();
  char name[] = "prog";
  char* argv[] = {name, nullptr};
  Framed framed{RunProgramMain("prog", 7, body, 1, argv), "", false, false};
  framed.error_output = ::testing::internal::GetCapturedStderr();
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
    EXPECT_EQ(framed.error_output, "prog: out of memory\n");
  }
}

}  // namespace
}  // namespace radeziz
