/*
 * Checks how WriteProgramTexts reports texts it cannot write, with a fake terminal that refuses
 * either stream. The exit status, the report and standard error are compared for each combination.
 */
#include "console/program_output.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_platform.h"

namespace radeziz {
namespace {

using testing::FakeTerminal;

// A text that cannot be written is never a silent success: the status says so, and standard
// error says why while it can.
TEST(ProgramOutput, ALostTextIsAFailureSaidOnStandardError) {
  struct Case {
    const char* what;
    IoError output_error;
    IoError error_output_error;
    int status;
    std::string error_output;
  };
  const Case kCases[] = {
      {"both written", IoError::kNone, IoError::kNone, 1, "prog: a finding\n"},
      {"a full disk under the report", IoError::kNoSpace, IoError::kNone, 3,
       "prog: a finding\nprog: cannot write to standard output: No space left on device\n"},
      {"an I/O error under the report", IoError::kIo, IoError::kNone, 3,
       "prog: a finding\nprog: cannot write to standard output: Input/output error\n"},
      {"standard error refused", IoError::kNone, IoError::kNoSpace, 3, ""},
  };
  for (const Case& c : kCases) {
    FakeTerminal terminal;
    terminal.output_error = c.output_error;
    terminal.error_output_error = c.error_output_error;
    // The last two arguments are the status when both texts are written, 1, and the status when
    // one is lost, 3. A refused standard error still gives 3, although no message can say why.
    int status = WriteProgramTexts(terminal, "prog", "the report\n", "prog: a finding\n", 1, 3);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(terminal.output, c.output_error == IoError::kNone ? "the report\n" : "") << c.what;
    EXPECT_EQ(terminal.error_output, c.error_output) << c.what;
  }
}

TEST(ProgramOutput, NothingToSayWritesNothing) {
  FakeTerminal terminal;
  terminal.output_error = IoError::kIo;
  // Standard output would fail here, but empty texts are not written at all, so the error never
  // shows and the first status, 0, stands.
  EXPECT_EQ(WriteProgramTexts(terminal, "prog", "", "", 0, 2), 0);
  EXPECT_EQ(terminal.write_calls, 0u);
}

}  // namespace
}  // namespace radeziz
