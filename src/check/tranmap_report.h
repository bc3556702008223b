// radeziz-check --map on a translucency table (Boom's TRANMAP and its kin): the table explained
// against its palette, as findings in the form FILE: severity: message [RZnnn], or as the JSON
// document "radeziz-tranmap/1".
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace radeziz::check {

inline constexpr std::string_view kTranmapJsonFormat = "radeziz-tranmap/1";

struct TranmapRequest {
  std::string file;     // --map FILE
  std::string lump;     // --lump NAME, in capitals, or empty
  std::string palette;  // --palette PALETTE, or empty
  bool json = false;
};

// Explains FILE when it holds a translucency table: a bare file of 65,536 bytes, the lump
// --lump names in a WAD archive, or without --lump an archive's TRANMAP where it holds no
// COLORMAP. Writes the report to `out` and returns the exit status (0, or 1 with warnings);
// returns nothing, having read no more than the file's directory, for a file that holds a
// colour map instead (or is neither), which the colour map's explanation takes. Refuses
// (ProgramFailure) with one line naming the file where it cannot be read, has no such lump, or
// no palette is known. Standard input is left to the colour map's explanation.
std::optional<int> ExplainTranslucencyFile(const TranmapRequest& request, FileSystem& file_system,
                                           Environment& environment, std::ostream& out);

}  // namespace radeziz::check
