// The command line of radeziz-gen: arguments, messages and exit status.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "colour/map_rule.h"
#include "colour/translucency_table.h"
#include "platform/platform.h"

namespace radeziz::gen {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // an input or the output failed; nothing written
inline constexpr int kExitUsage = 2;    // bad usage; nothing read or written

inline constexpr char kProgramName[] = "radeziz-gen";
inline constexpr char kDefaultOutput[] = "COLORMAP.wad";
inline constexpr char kDefaultTableOutput[] = "TRANMAP.wad";

struct Options {
  std::string palette;
  int palette_index = 0;
  std::string output = kDefaultOutput;
  std::string into;               // an existing WAD to put the map into; empty for none
  std::string lump = "COLORMAP";  // in capitals
  bool boom = false;
  bool force = false;
  colour::MapRule rule;
  // --tranmap PCT: a translucency table instead of a colour map, TRANMAP.wad and lump TRANMAP
  // unless -o and --lump say otherwise.
  bool tranmap = false;
  colour::TranslucencyRecipe table;
  // --tint's rule and brightness, given in any order with --tint.
  colour::TintRule tint_rule = colour::TintRule::kPlain;
  double tint_bright = 0.5;
  bool help = false;
  bool version = false;
};

// On bad usage returns nothing and sets `error` to a one-line reason.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error);

// Runs the program on `args` (without the program name): writes the result line or the help
// to `out`, a failure as one line on `err`, and returns the exit status.
int RunGen(const std::vector<std::string>& args, FileSystem& files, Environment& environment,
           std::ostream& out, std::ostream& err);

}  // namespace radeziz::gen
