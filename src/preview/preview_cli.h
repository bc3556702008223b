// The command line of radeziz-preview: arguments, messages and exit status.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace radeziz::preview {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 2;

inline constexpr char kProgramName[] = "radeziz-preview";
inline constexpr char kUsageLine[] =
    "usage: radeziz-preview ARCHIVE [--palette ARCHIVE] [--compare ARCHIVE] [-o FILE.png]";

struct Options {
  std::string archive;
  std::optional<std::string> palette_archive;  // default: the archive itself
  std::optional<std::string> compare_archive;
  std::optional<std::string> output;  // default: the archive's name with ".png" appended
  bool help = false;
};

// On bad usage returns nothing and sets `error` to a one-line reason (without the usage line).
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error);

// ARCHIVE.png for ARCHIVE: the picture lands beside the archive.
std::string DefaultOutputName(const std::string& archive);

// Runs the program on `args` (without the program name): writes what was written to `out`,
// every failure as one line on `err`, and returns the exit status.
int RunPreview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace radeziz::preview
