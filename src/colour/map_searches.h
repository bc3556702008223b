// The searches that find a map's own rule from the map: the fade colour of its light tables
// and the ramp of its table 32. Each starts from estimates made from the map and descends:
// moves the parameters while that lowers the cells in which the rule's regeneration differs
// from the map. The rules are the reference rule's (squared RGB distance, map_rule.h); the
// map's own cell is each nearest search's hint, so where the rule fits, the hint is the answer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "colour/map_rule.h"
#include "colour/match_space.h"
#include "wad/colormap.h"
#include "wad/palette.h"

namespace radeziz::colour {

// One table of a map: an index for each colour.
using ColourTable = std::array<std::uint8_t, kColourCount>;

// Where cell (table, colour) lies in a map.
inline std::size_t MapCell(int table, int colour) {
  return static_cast<std::size_t>(table) * kColourCount + static_cast<std::size_t>(colour);
}

ColourTable TableOf(const Colormap& map, int table);

// The cells of `map`'s table `table` that differ from `other`.
int CellsOff(const Colormap& map, int table, const ColourTable& other);

RgbValue ValueOf(const Rgb& colour);

// Each channel rounded to the nearest integer and held to 0 to 255.
Rgb RoundedRgb(const RgbValue& value);

// Table 32 as `rule` makes it (the rule has a ramp), with `map`'s cells as the hints.
ColourTable InvulnerabilityTable(const Palette& palette, const MatchSpace& space,
                                 const MapRule& rule, const Colormap& map);

// Light tables `first` to `last` (of 1 to 31, or 0 to 31 where the order is reversed): the
// tables a fade is looked for in.
struct TableSpan {
  int first = 1;
  int last = kLightTableCount - 1;
};

// The light rule's fade colour estimated from `tables` of the map, leaving out the `kept`
// colours: per table (the darker ones where the span has them, where the fade weighs most) the
// mean of what the fade must be for the chosen colour to be the target, and the median of
// those per channel, so that a few tables of another kind do not move it.
Rgb EstimateFade(const Palette& palette, const Colormap& map, const IndexSet& kept,
                 const TableSpan& tables = {});

// The cells of `tables` in which `map` differs from what `rule` gives, colours that `rule`
// keeps left out; counting stops once it passes `limit`.
int FadeCellsOff(const Palette& palette, const MatchSpace& space, const MapRule& rule,
                 const Colormap& map, int limit, const TableSpan& tables = {});

// A fade colour with which `rule` regenerates `tables` of `map` exactly, found by the exact
// search (exact_search.h) from bounds of every cell; `complete` where the search ran to its
// end, so that no fade is proof that none regenerates them.
struct ExactFade {
  std::optional<Rgb> fade;
  bool complete = true;
};
// Under a rule of whole targets the bounds are widened by the rounding. Black is a fade here.
ExactFade SearchExactFade(const Palette& palette, const MatchSpace& space, MapRule rule,
                          const Colormap& map, const TableSpan& tables, Rgb hint);

// The fade colour other than black with which `rule` differs from the map in the fewest cells
// of `tables`: the exact one where there is one, else looked for from `estimate` and from
// table 33's colour (which the rule makes the nearest to the fade); nothing where none differs
// in at most half of black's `black_off`. Colours that `rule` keeps are left out. Without
// `exact_first`, the caller has run the exact search already.
std::optional<Rgb> SearchFade(const Palette& palette, const MatchSpace& space, MapRule rule,
                              const Colormap& map, Rgb estimate, int black_off,
                              const TableSpan& tables = {}, bool exact_first = true);

// A tint (map_rule.h) with which `rule` makes table 0 of `map` exactly, and a fade (black too)
// with which it then makes tables 1 to 31 exactly: under the plain rule and the intensity rule
// (brightness 0.5, 0.6, 0.8), each whole percent, the tint colour found by the exact search
// over table 0 and the fade by the exact search over the rest. Nothing where none does.
std::optional<MapRule> SearchTint(const Palette& palette, const MatchSpace& space, MapRule rule,
                                  const Colormap& map);

// A ramp of table 32 with the cells in which it differs from the map.
struct RampFit {
  LumaRule luma;
  Rgb from;
  Rgb to;
  int off = kColourCount + 1;
};

// The ramp of table 32 that differs from the map in the fewest cells: fitted under each luma
// rule by least squares, then moved while that helps; where that leaves cells off, the exact
// search (exact_search.h) for a ramp that regenerates the table under each luma rule.
RampFit SearchRamp(const Palette& palette, const MatchSpace& space, MapRule rule,
                   const Colormap& map);

}  // namespace radeziz::colour
