// The frame of every program's main, so that no program of the project ends by a signal where
// it can say what went wrong.
#pragma once

#include <string_view>

#include "platform/program_texts.h"

namespace radeziz {

using ProgramBody = int (*)(int argc, char** argv);

// Runs `body` with SIGXFSZ and SIGPIPE ignored for the whole process: the file size limit is
// then a write that fails (a full disk) and a closed pipe a write that fails, each reported
// by the program, rather than the end of the process. An allocation failure that reaches here
// ends the program with "PROGRAM: out of memory" on standard error and `out_of_memory_status`.
int RunProgramMain(std::string_view program, int out_of_memory_status, ProgramBody body, int argc,
                   char** argv);

// Runs `run` on main's arguments over the POSIX platform, its texts kept in memory for the
// program to hand to the terminal.
ProgramTexts RunOverPosix(ProgramRun run, int argc, char** argv);

}  // namespace radeziz
