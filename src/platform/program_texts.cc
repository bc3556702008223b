#include "platform/program_texts.h"

#include <sstream>

namespace radeziz {

ProgramTexts RunWithTextsInMemory(ProgramRun run, const std::vector<std::string>& args,
                                  FileSystem& file_system, Environment& environment) {
  std::ostringstream out;
  std::ostringstream err;
  ProgramTexts texts;
  texts.status = run(args, file_system, environment, out, err);
  texts.out = std::move(out).str();
  texts.err = std::move(err).str();
  return texts;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace radeziz
