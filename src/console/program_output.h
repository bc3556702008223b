// The texts of a program that makes them in memory and hands them to the terminal at its end
// (radeziz-preview, radeziz-check): a text that is lost is a failure of the program.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace radeziz {

// Writes `out` to standard output and then `err` to standard error, and returns `status`. When
// either cannot be written whole (a full disk, a closed pipe, an I/O error) the program has
// failed: a line "PROGRAM: cannot write to standard output: REASON" goes to standard error,
// where that can still be written, and `failure_status` is returned.
int WriteProgramTexts(Terminal& terminal, std::string_view program, std::string_view out,
                      std::string_view err, int status, int failure_status);

}  // namespace radeziz
