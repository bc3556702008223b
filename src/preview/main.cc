// radeziz-preview: draws the COLORMAP lump of a WAD archive as a PNG picture.
#include <iostream>
#include <string>
#include <vector>

#include "platform/posix_platform.h"
#include "preview/preview_cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  radeziz::PosixFileSystem files;
  return radeziz::preview::RunPreview(args, files, std::cout, std::cerr);
}
