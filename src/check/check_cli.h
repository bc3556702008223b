// The command line of radeziz-check: radeziz-check [--json] [--fix] SCRIPT.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace radeziz::check {

inline constexpr char kProgramName[] = "radeziz-check";
inline constexpr char kUsageLine[] = "usage: radeziz-check [--json] [--fix] SCRIPT";

struct Options {
  std::string script;
  bool json = false;
  bool fix = false;
  bool help = false;
  bool version = false;
};

// On bad usage returns nothing and sets `error` to a one-line reason.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error);

// Runs the program on `args` (without the program name): the report goes to `out`, usage
// errors and what keeps the check from being made to `err`. Returns the exit status: 0 the
// run completes and nothing is flagged, 1 it completes with findings, 2 it would be refused
// or fail, 3 bad usage or a script that cannot be checked.
int RunCheck(const std::vector<std::string>& args, FileSystem& file_system, std::ostream& out,
             std::ostream& err);

}  // namespace radeziz::check
