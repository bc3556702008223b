// Names near a misspelled one, for what radeziz and radeziz-check say of a source that does not
// exist.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace radeziz {

// At most this many names are offered.
inline constexpr std::size_t kMostNearestNames = 3;

// The edit distance of `a` and `b` without regard to letter case: the fewest insertions,
// deletions and substitutions of one character, and swaps of two neighbours, that turn one
// into the other (no character edited twice).
std::size_t EditDistance(std::string_view a, std::string_view b);

// The names among `names` nearest to `written`, sorted: those at the smallest edit distance,
// where that distance is close, at most 2 and at most one for every four characters of the
// longer name, so that "freedom1.wad" finds "freedoom1.wad" and "bsae.wad" finds "base.wad"
// but "nite.wad" (three edits) finds nothing. Nothing when no name is close; at most
// kMostNearestNames.
std::vector<std::string> NearestNames(std::string_view written, std::vector<std::string> names);

// " (did you mean 'freedoom1.wad'?)" for a source written `written` in the script, which the
// file table resolved to `path` and found no file for, where a folder holds names near it (as
// NearestNames finds them, the nearest of all folders): its own folder, its names written as
// the script would write them, and, for a name without a folder, the folders where Doom
// engines look for their IWADs (PaletteSearchFolders of `environment`), its names written
// with their folder, since the script names a source exactly. A folder that cannot be listed
// offers nothing; empty when no name is near.
std::string NearestNamesHint(std::string_view written, std::string_view path, FileReader& files,
                             Environment& environment);

}  // namespace radeziz
