// radeziz-gen: makes a COLORMAP lump from a palette.
#include "console/program_output.h"
#include "gen/gen_cli.h"
#include "platform/posix_platform.h"
#include "platform/program_main.h"

namespace {

// A message that cannot be written is a failure of the run, as for the other programs.
int GenMain(int argc, char** argv) {
  const radeziz::ProgramTexts texts = radeziz::RunOverPosix(radeziz::gen::RunGen, argc, argv);
  radeziz::PosixTerminal terminal;
  return radeziz::WriteProgramTexts(terminal, radeziz::gen::kProgramName, texts.out, texts.err,
                                    texts.status, radeziz::gen::kExitFailure);
}

}  // namespace

int main(int argc, char** argv) {
  return radeziz::RunProgramMain(radeziz::gen::kProgramName, radeziz::gen::kExitFailure, GenMain,
                                 argc, argv);
}
