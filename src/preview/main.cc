// radeziz-preview: draws the COLORMAP lump of a WAD archive as a PNG picture.
#include <sstream>
#include <string>
#include <vector>

#include "console/program_output.h"
#include "platform/posix_platform.h"
#include "platform/program_main.h"
#include "preview/preview_cli.h"

namespace {

int PreviewMain(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  radeziz::PosixFileSystem files;
  radeziz::PosixEnvironment environment;
  // The texts are made in memory and handed to the platform, which alone writes.
  std::ostringstream out;
  std::ostringstream err;
  int status = radeziz::preview::RunPreview(args, files, environment, out, err);
  radeziz::PosixTerminal terminal;
  return radeziz::WriteProgramTexts(terminal, radeziz::preview::kProgramName, out.view(),
                                    err.view(), status, radeziz::preview::kExitFailure);
}

}  // namespace

int main(int argc, char** argv) {
  return radeziz::RunProgramMain(radeziz::preview::kProgramName, radeziz::preview::kExitFailure,
                                 PreviewMain, argc, argv);
}
