// radeziz-check: tells what radeziz will make of a control script before it runs.
#include <iostream>
#include <string>
#include <vector>

#include "check/check_cli.h"
#include "platform/posix_platform.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  radeziz::PosixFileSystem files;
  return radeziz::check::RunCheck(args, files, std::cout, std::cerr);
}
