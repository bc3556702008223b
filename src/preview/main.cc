// radeziz-preview: draws the COLORMAP lump of a WAD archive as a PNG picture.
#include "console/program_output.h"
#include "platform/posix_platform.h"
#include "platform/program_main.h"
#include "preview/preview_cli.h"

namespace {

// Runs the preview over the POSIX platform, which hands back its output, its error text and its
// status, and then writes these texts to the terminal. main passes this function to RunProgramMain
// with the program's name and failure status.
int PreviewMain(int argc, char** argv) {
  const radeziz::ProgramTexts texts =
      radeziz::RunOverPosix(radeziz::preview::RunPreview, argc, argv);
  radeziz::PosixTerminal terminal;
  return radeziz::WriteProgramTexts(terminal, radeziz::preview::kProgramName, texts.out, texts.err,
                                    texts.status, radeziz::preview::kExitFailure);
}

}  // namespace

int main(int argc, char** argv) {
  return radeziz::RunProgramMain(radeziz::preview::kProgramName, radeziz::preview::kExitFailure,
                                 PreviewMain, argc, argv);
}
