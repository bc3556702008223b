// radeziz-check: tells what radeziz will make of a control script before it runs.
#include "check/check.h"
#include "check/check_cli.h"
#include "console/program_output.h"
#include "platform/posix_platform.h"
#include "platform/program_main.h"

namespace {

int CheckMain(int argc, char** argv) {
  const radeziz::ProgramTexts texts = radeziz::RunOverPosix(radeziz::check::RunCheck, argc, argv);
  radeziz::PosixTerminal terminal;
  // A report that is lost cannot be trusted by whoever reads the status: the check failed.
  return radeziz::WriteProgramTexts(terminal, radeziz::check::kProgramName, texts.out, texts.err,
                                    texts.status, radeziz::check::kCheckUsage);
}

}  // namespace

int main(int argc, char** argv) {
  return radeziz::RunProgramMain(radeziz::check::kProgramName, radeziz::check::kCheckUsage,
                                 CheckMain, argc, argv);
}
