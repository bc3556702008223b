#include "console/program_output.h"

#include <string>

namespace radeziz {

int WriteProgramTexts(Terminal& terminal, std::string_view program, std::string_view out,
                      std::string_view err, int status, int failure_status) {
  IoError out_error = out.empty() ? IoError::kNone : terminal.WriteStandardOutput(out);
  IoError err_error = err.empty() ? IoError::kNone : terminal.WriteStandardError(err);
  if (out_error == IoError::kNone && err_error == IoError::kNone) return status;
  // Where standard error itself failed, the line is tried all the same: it says nothing
  // wrong, and a stream that refused one write may take the next.
  std::string line = std::string(program) + ": cannot write to standard " +
                     (out_error != IoError::kNone ? "output" : "error") + ": " +
                     SystemErrorText(out_error != IoError::kNone ? out_error : err_error) + "\n";
  static_cast<void>(terminal.WriteStandardError(line));
  return failure_status;
}

}  // namespace radeziz
