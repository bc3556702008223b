#include "platform/program_texts.h"

#include <new>
#include <sstream>

namespace radeziz {

ProgramTexts RunWithTextsInMemory(ProgramRun run, const std::vector<std::string>& args,
                                  FileSystem& file_system, Environment& environment) {
  std::ostringstream out;
  std::ostringstream err;
  ProgramTexts texts;
  texts.status = run(args, file_system, environment, out, err);
  // A text that could not grow for want of memory is cut short without a word from the stream:
  // the run ends out of memory rather than hand on a report that passes for a whole one.
  if (out.bad() || err.bad()) throw std::bad_alloc();
  texts.out = std::move(out).str();
  texts.err = std::move(err).str();
  return texts;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace radeziz
