/*
 * Builds the POSIX side of the platform and chooses between answering a question about the program
 * and doing a run. RunProgramMain receives RadezizMain along with the program name, the failure
 * status and a callback that words an allocation failure.
 */
#include <span>
#include <string>
#include <vector>

#include "base/exit_status.h"
#include "driver/diagnostics.h"
#include "driver/failure_report.h"
#include "driver/run.h"
#include "driver/usage.h"
#include "platform/posix_platform.h"
#include "platform/program_main.h"

namespace {

int RadezizMain(int argc, char** argv) {
  radeziz::PosixFileSystem file_system;
  radeziz::PosixTerminal terminal;
  radeziz::PosixBreakKey break_key;
  radeziz::PosixEnvironment environment;
  radeziz::Platform platform{file_system, terminal, break_key, environment};
  // Drops the program name; with an argc of 0 there is none to drop, and the list is empty.
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (auto request = radeziz::RequestOf(arguments); request != radeziz::CommandLineRequest::kRun) {
    return radeziz::AnswerRequest(request, terminal);
  }
  return radeziz::Run(platform, arguments);
}

}  // namespace

int main(int argc, char** argv) {
  // The run reports its own allocation failures; the frame catches only one before it starts,
  // and reports it as the run would.
  return radeziz::RunProgramMain(radeziz::kProgramName, radeziz::kExitFailed, RadezizMain, argc,
                                 argv, [](const char* file, unsigned line, std::span<char> text) {
                                   // The file and line are passed on explicitly, since CallSite's
                                   // defaults would name this line instead.
                                   return radeziz::OutOfMemoryReportText(
                                       radeziz::CallSite(file, line), text);
                                 });
}
