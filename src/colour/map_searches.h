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

// The light rule's fade colour estimated from the map, leaving out the `kept` colours: per dark
// table the mean of what the fade must be for the chosen colour to be the target, and the
// median of those per channel, so that a few tables of another kind do not move it.
Rgb EstimateFade(const Palette& palette, const Colormap& map, const IndexSet& kept);

// The fade colour other than black with which `rule` differs from the map in the fewest cells
// of light tables 1 to 31, looked for from `estimate` and from table 33's colour (which the
// rule makes the nearest to the fade); nothing where none differs in at most half of black's
// `black_off`. Colours that `rule` keeps are left out.
std::optional<Rgb> SearchFade(const Palette& palette, const MatchSpace& space, MapRule rule,
                              const Colormap& map, Rgb estimate, int black_off);

// A ramp of table 32 with the cells in which it differs from the map.
struct RampFit {
  LumaWeights luma = LumaWeights::kBt709;
  Rgb from;
  Rgb to;
  int off = kColourCount + 1;
};

// The ramp of table 32 that differs from the map in the fewest cells: fitted under each luma
// rule by least squares, then moved while that helps.
RampFit SearchRamp(const Palette& palette, const MatchSpace& space, MapRule rule,
                   const Colormap& map);

}  // namespace radeziz::colour
