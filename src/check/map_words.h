// The words radeziz-check says about a colour map: a colour, a set of indices, a table's form
// and the map's summary, made from the explanation's data (colour/colormap_explanation.h).
#pragma once

#include <string>
#include <vector>

#include "colour/colormap_explanation.h"
#include "wad/palette.h"

namespace radeziz::check {

// A colour as RRGGBB in capitals.
std::string RgbText(const Rgb& colour);

// "SHA-256 0123456789ab...": the start of a palette's digest, enough to tell two apart.
std::string DigestText(const std::string& sha256);

// A set of indices as runs: "0, 176-191, 208-223".
std::string IndexRunsText(const std::vector<int>& indices);

// "1 cell", "60 cells".
std::string CellsText(int count);

// "table 5", "tables 16-31".
std::string TablesText(int first, int last);

// A form in words, as the text report and the summary say it: "the identity", "solid 0",
// "a copy of table 3", "standard", "a fade to 203040", "the inverse grey by bt709 luma",
// "a ramp FF0000-000000 by bt709 luma"; "custom" for kCustom.
std::string DescribeForm(const colour::TableForm& form);

// A table in words with its cells off: "standard, 0 cells off",
// "custom: 60 cells off standard, the nearest kind".
std::string TableText(const colour::TableExplanation& table);

// The map in one sentence: what it is as a whole ("the standard map for this palette", "the
// map fading to 203040 for this palette", each with the colours it keeps; "the identity map,
// which leaves every colour as it is"; "a custom map"), then the runs of tables that depart
// from that: "..., except table 5, which is standard, 1 cell off"; "a custom map, in which
// table 33 is solid 0".
std::string MapSummary(const colour::ColormapExplanation& explanation);

}  // namespace radeziz::check
