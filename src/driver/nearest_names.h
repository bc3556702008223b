// Names near a misspelled one, for the line that says a source does not exist.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace radeziz
