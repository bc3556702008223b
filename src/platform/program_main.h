// The frame of every program's main, so that no program of the project ends by a signal where
// it can say what went wrong.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/program_texts.h"

namespace radeziz {

using ProgramBody = int (*)(int argc, char** argv);

// What a program that ends every failure with a report on standard output prints for an
// allocation failure met by the frame itself, at `file`:`line`: written into `text`, which is
// large enough for a line, without allocating (the memory is gone); returns its length.
using OutOfMemoryReport = std::size_t (*)(const char* file, unsigned line, std::span<char> text);

// Runs `body` with SIGXFSZ and SIGPIPE ignored for the whole process: the file size limit is
// then a write that fails (a full disk) and a closed pipe a write that fails, each reported
// by the program, rather than the end of the process. An allocation failure that reaches here,
// or the memory set aside at the start that cannot be had, ends the program with `report`'s
// text on standard output where one is given, "PROGRAM: out of memory" on standard error and
// `out_of_memory_status`.
int RunProgramMain(std::string_view program, int out_of_memory_status, ProgramBody body, int argc,
                   char** argv, OutOfMemoryReport report = nullptr);

// Runs `run` on main's arguments over the POSIX platform, its texts kept in memory for the
// program to hand to the terminal.
ProgramTexts RunOverPosix(ProgramRun run, int argc, char** argv);

}  // namespace radeziz
