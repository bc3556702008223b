// radeziz-preview: draws the COLORMAP lump of a WAD archive as a PNG picture.
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix_platform.h"
#include "preview/preview_cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  radeziz::PosixFileSystem files;
  // The texts are made in memory and handed to the platform, which alone writes.
  std::ostringstream out;
  std::ostringstream err;
  int status = radeziz::preview::RunPreview(args, files, out, err);
  radeziz::PosixTerminal terminal;
  terminal.WriteStandardOutput(out.view());
  terminal.WriteStandardError(err.view());
  return status;
}
