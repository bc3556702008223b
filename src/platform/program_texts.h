// How every program on top is run: its work over the platform's interfaces, its texts made in
// memory and handed to the terminal at the end, so that the platform alone writes. Each main
// runs it over the POSIX platform; the tests run it over the fake one.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace radeziz {

// A program's work on its arguments (without its own name): writes its texts to `out` and
// `err` and returns its exit status.
using ProgramRun = int (*)(const std::vector<std::string>& args, FileSystem& file_system,
                           Environment& environment, std::ostream& out, std::ostream& err);

struct ProgramTexts {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `run` on `args` with its texts kept in memory.
ProgramTexts RunWithTextsInMemory(ProgramRun run, const std::vector<std::string>& args,
                                  FileSystem& file_system, Environment& environment);

// The arguments of main, without the program's name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace radeziz
