// radeziz-check: tells what radeziz will make of a control script before it runs.
#include <sstream>
#include <string>
#include <vector>

#include "check/check_cli.h"
#include "platform/posix_platform.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  radeziz::PosixFileSystem files;
  radeziz::PosixEnvironment environment;
  // The texts are made in memory and handed to the platform, which alone writes.
  std::ostringstream out;
  std::ostringstream err;
  int status = radeziz::check::RunCheck(args, files, environment, out, err);
  radeziz::PosixTerminal terminal;
  terminal.WriteStandardOutput(out.view());
  terminal.WriteStandardError(err.view());
  return status;
}
