// A colour map explained against its palette, as data: what each of its 34 tables is, how far
// its light tables lie from their exact targets, which colours stay bright, what a true-colour
// renderer, which rebuilds lighting instead of reading the map, will show instead, and how the
// map reads as a whole. The words for all of it are radeziz-check's (check/map_words.h).
//
// Each table is held against the kinds of table that this system's own map rules make, and
// takes the kind it differs from in the fewest cells (on a tie, the first in TableKind's
// order):
//   identity  every colour to itself
//   solid     one index everywhere (the most frequent; the lowest of equally frequent ones)
//   copy      an earlier table, exactly (the lowest such table)
//   standard  light table i of the reference rule (map_rule.h) fading to black
//   fade      the same fading to another colour, found from the map and then regenerated
//   invuln    table 32 of the reference rule, the inverse grey, by one of the luma rules
//   ramp      table 32 ramping between two other colours, found and regenerated the same way
//   reversed  the light rule with the order of the tables reversed (table 0 the fade colour)
//   tint      the light rule with a tint blended in first (plain or by intensity)
// The light rule may make its targets whole (rounded or truncated, other editors' rules), and
// table 32 may take its luma by any of the luma rules (map_rule.h).
// Standard and fade are held against tables 0 to 31, invuln and ramp against table 32. The
// fullbright colours that the rule itself would not keep are taken as kept (--keep), the
// rule's candidates as either all colours or all but the kept ones (--from), whichever fits.
// A table whose nearest kind differs in more than kMostCellsOff cells is custom.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "colour/map_rule.h"
#include "colour/match_space.h"
#include "wad/colormap.h"
#include "wad/palette.h"

namespace radeziz::colour {

// A table that differs from its nearest kind in more cells than this, one in eight, is custom.
inline constexpr int kMostCellsOff = 32;

enum class TableKind {
  kIdentity,
  kSolid,
  kCopy,
  kStandard,
  kFade,
  kInvuln,
  kRamp,
  kCustom,
  kReversed,  // a light table of the reversed order: table i aims at c i / 32 + fade (32 - i) / 32
  kTint,      // a light table of a tint, then the darkening to the fade colour
};

// The kind's name, as the JSON document gives it: "identity", "solid", ... "custom".
std::string_view TableKindName(TableKind kind);

// A kind of table with its parameters: what the rule that makes such a table needs besides the
// palette. Two forms are alike (SameForm) when their kinds and parameters are.
struct TableForm {
  TableKind kind = TableKind::kCustom;
  int cells_off = 0;
  int index = 0;    // solid: the index
  int copy_of = 0;  // copy: the earlier table
  Rgb fade;         // fade, reversed (standard: black)
  // standard, fade, reversed: how the targets are made whole
  LightRounding rounding = LightRounding::kExact;
  LumaRule luma;  // invuln, ramp
  // tint: the colour, percent, rule and (the intensity rule's) brightness
  Rgb tint;
  double tint_percent = 0;
  TintRule tint_rule = TintRule::kPlain;
  double tint_bright = 0;
  Rgb ramp_from;  // ramp: the colour of luma 0
  Rgb ramp_to;    // ramp: the colour of luma 255
  friend bool operator==(const TableForm&, const TableForm&) = default;
};

// The kinds and parameters agree, whatever the cells off; custom forms are alike whatever
// their nearest kinds.
bool SameForm(const TableForm& x, const TableForm& y);

struct TableExplanation {
  int table = 0;
  // The kind taken, with its parameters and cells off; for a custom table, `form` is kCustom
  // without parameters and `nearest` the kind it is nearest to (whose cells off
  // `form.cells_off` gives).
  TableForm form;
  std::optional<TableForm> nearest;
  // Light tables: CIEDE2000 of each non-kept cell's colour from its exact target under the
  // map's light rule (the fade colour found, or black).
  double mean_de2000 = 0;
  double max_de2000 = 0;
};

// A cell of the light tables whose colour is lighter (CIELAB L*) than the table above's.
struct LightnessRise {
  int table = 0;
  int colour = 0;
};

// How the map reads as a whole.
enum class MapKind {
  kStandard,  // most light tables follow the reference rule fading to black
  kFade,      // most light tables follow it fading to the map's fade colour
  kIdentity,  // more than half the light tables are the identity
  kCustom,    // fewer than half the light tables follow the map's light rule
};

// Tables in a row that read alike: of one form (SameForm) and, where the run is made so, all
// exact or all with cells off.
struct TableRun {
  int first = 0;
  int last = 0;
  TableForm form;  // the first table's, with its cells off
  int least_off = 0;
  int most_off = 0;
  // The tables are not what the map's kind makes them (table 0 standard, tables 1 to 31 the
  // light rule's, table 32 the BT.709 inverse grey, table 33 solid at the fade's colour; every
  // table the identity in an identity map); in a custom map, they are of some kind. Taken from
  // the first table: the others read alike.
  bool departs = false;
};

struct ColormapExplanation {
  std::array<TableExplanation, kTableCount> tables;
  // The light rule the map follows best, as the form of its light tables (standard, fade or
  // reversed, with its rounding).
  TableForm light;
  // The light rule the map follows best: its fade colour (black for the standard map), the
  // colours it keeps (which a renderer that fades table 0 darkens), and whether those are
  // left out of the candidates.
  Rgb fade;
  IndexSet kept;
  bool kept_not_candidates = false;
  // Over all light tables, non-kept columns.
  double mean_de2000 = 0;
  double max_de2000 = 0;
  std::vector<int> fullbright;  // map to themselves in every light table
  // Groups of indices of one colour, lowest first: any regeneration sends them all to the
  // lowest.
  std::vector<std::vector<int>> duplicates;
  std::vector<LightnessRise> lightness_rises;
  // Tables 1 to 30 that are not a fade of table 0 to black (more than kMostCellsOff cells of
  // the non-kept columns differ from the standard table for table 0's colours): a renderer
  // that fades table 0 shows that fade instead.
  std::vector<int> unfaded_tables;
  // Table 32 is not the standard inverse grey (invuln by any luma rule): a renderer that
  // rebuilds it shows the inverse grey instead.
  bool invulnerability_rebuilt = false;
  MapKind kind = MapKind::kStandard;
  // Every table in runs of tables alike and all exact or all with cells off, in order.
  std::vector<TableRun> runs;
};

// Explains `map` against `palette`. Pure: it regenerates tables in memory only. The fade and
// the ramp are found by a local search from estimates made from the map (map_searches.h); a map
// made by the rule is found exactly (radeziz-gen's own output), a map near one as near as the
// search gets.
ColormapExplanation ExplainColormap(const Palette& palette, const Colormap& map);

// Every table of `tables` in runs of tables of one form (custom tables together whatever their
// nearest kinds); with `by_exactness`, exact tables and tables with cells off run apart. No
// run departs.
std::vector<TableRun> RunsOfTables(const std::array<TableExplanation, kTableCount>& tables,
                                   bool by_exactness);

}  // namespace radeziz::colour
