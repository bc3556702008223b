// The command line of radeziz-check: radeziz-check [--json | --brief] [--fix] SCRIPT, and
// radeziz-check [--json] --map FILE [--lump NAME] [--palette PALETTE].
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace radeziz::check {

inline constexpr char kProgramName[] = "radeziz-check";
inline constexpr char kUsageLine[] =
    "usage: radeziz-check [--json | --brief] [--fix] SCRIPT\n"
    "       radeziz-check [--json] --map FILE [--lump NAME] [--palette PALETTE]";

struct Options {
  std::string script;
  std::string map;                  // --map: the colour map file to explain instead of a script
  std::string palette;              // --palette: the palette to explain it against
  std::optional<std::string> lump;  // --lump: the lump of FILE to explain
  bool json = false;
  bool fix = false;
  bool brief = false;  // only the findings and the outcome
  bool help = false;
  bool version = false;
};

// On bad usage returns nothing and sets `error` to a one-line reason.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error);

// Runs the program on `args` (without the program name): the report goes to `out`, usage
// errors and what keeps the check from being made to `err`. Returns the exit status: 0 the
// run completes and nothing is flagged, 1 it completes with findings, 2 it would be refused
// or fail, 3 bad usage or a script that cannot be checked. With --map: 0 nothing flagged, 1
// warnings, 3 bad usage or a map that cannot be explained (no palette, a file that is no map).
// `environment` gives the folders a --map or --palette name without a folder, or a missing
// source's nearest names, are looked for in (as radeziz-gen looks); the overload without one
// takes none of its variables as set.
int RunCheck(const std::vector<std::string>& args, FileSystem& file_system,
             Environment& environment, std::ostream& out, std::ostream& err);
int RunCheck(const std::vector<std::string>& args, FileSystem& file_system, std::ostream& out,
             std::ostream& err);

}  // namespace radeziz::check
