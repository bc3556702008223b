// The command line of radeziz-preview: arguments, messages and exit status.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace radeziz::preview {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 2;

inline constexpr char kProgramName[] = "radeziz-preview";
inline constexpr char kUsageLine[] =
    "usage: radeziz-preview ARCHIVE [--lump NAME] [--palette FILE]\n"
    "                       [--compare ARCHIVE [--compare-lump NAME]]\n"
    "                       [--flat NAME [--over NAME] [--percent PCT]] [--scale N]\n"
    "                       [-o FILE.png] [--force]";

struct Options {
  std::string archive;
  std::optional<std::string> palette_archive;  // default: the archive itself
  std::optional<std::string> compare_archive;
  std::optional<std::string> lump;          // the colour map of ARCHIVE; default: ChooseColormaps
  std::optional<std::string> compare_lump;  // the same of the compare archive
  std::optional<std::string> flat;
  std::optional<std::string> over;    // with a translucency table: the flat drawn over
  int percent = 66;                   // the exact blend's foreground share beside it
  std::optional<std::string> output;  // default: DefaultPictureName in the current directory
  int scale = 8;
  bool force = false;
  bool help = false;
  bool version = false;
};

// On bad usage returns nothing and sets `error` to a one-line reason.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error);

// Runs the program on `args` (without the program name) with `file_system` as its file system
// and `environment` for the folders a palette is looked for in:
// writes the result line or the help to `out`, every failure as one line on `err`, and returns the
// exit status.
int RunPreview(const std::vector<std::string>& args, FileSystem& file_system,
               Environment& environment, std::ostream& out, std::ostream& err);

}  // namespace radeziz::preview
