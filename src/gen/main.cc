// radeziz-gen: makes a COLORMAP lump from a palette.
#include "gen/gen_cli.h"
#include "platform/posix_platform.h"
#include "platform/program_texts.h"

int main(int argc, char** argv) {
  radeziz::PosixFileSystem files;
  radeziz::PosixEnvironment environment;
  const radeziz::ProgramTexts texts = radeziz::RunWithTextsInMemory(
      radeziz::gen::RunGen, radeziz::ProgramArguments(argc, argv), files, environment);
  radeziz::PosixTerminal terminal;
  terminal.WriteStandardOutput(texts.out);
  terminal.WriteStandardError(texts.err);
  return texts.status;
}
