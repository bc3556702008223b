// radeziz-check: tells what radeziz will make of a control script before it runs.
#include <sstream>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/check_cli.h"
#include "console/program_output.h"
#include "platform/posix_platform.h"
#include "platform/program_main.h"

namespace {

int CheckMain(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  radeziz::PosixFileSystem files;
  radeziz::PosixEnvironment environment;
  // The texts are made in memory and handed to the platform, which alone writes.
  std::ostringstream out;
  std::ostringstream err;
  int status = radeziz::check::RunCheck(args, files, environment, out, err);
  radeziz::PosixTerminal terminal;
  // A report that is lost cannot be trusted by whoever reads the status: the check failed.
  return radeziz::WriteProgramTexts(terminal, radeziz::check::kProgramName, out.view(), err.view(),
                                    status, radeziz::check::kCheckUsage);
}

}  // namespace

int main(int argc, char** argv) {
  return radeziz::RunProgramMain(radeziz::check::kProgramName, radeziz::check::kCheckUsage,
                                 CheckMain, argc, argv);
}
