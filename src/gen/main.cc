// radeziz-gen: makes a COLORMAP lump from a palette.
#include "gen/gen_cli.h"
#include "platform/posix_platform.h"
#include "platform/program_main.h"

int main(int argc, char** argv) {
  const radeziz::ProgramTexts texts = radeziz::RunOverPosix(radeziz::gen::RunGen, argc, argv);
  radeziz::PosixTerminal terminal;
  terminal.WriteStandardOutput(texts.out);
  terminal.WriteStandardError(texts.err);
  return texts.status;
}
