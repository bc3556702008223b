// The rule that makes a colour map from a palette: what each cell aims at (its target colour)
// and how the palette colour for it is chosen. With the defaults it is the reference rule,
// which gives Freedoom's own maps from Freedoom's palette byte for byte.
//
// Light table i (0 to 31, bright to dark), palette colour c, per channel, unrounded:
//   tinted = c + (tint - c) * P / 100                     (c itself without a tint)
//   target = tinted * (32 - i) / 32 + fade * i / 32
// Table 32 (invulnerability): Y = the luma of c in integers (LumaOf), and
//   target = A + (B - A) * Y / 255                        (identity without a ramp)
// Table 33: the fade colour.
// Each cell gets the candidate nearest to its target (lowest index of equally near ones); a
// kept index maps to itself in tables 0 to 31.
#pragma once

#include <optional>
#include <string_view>

#include "colour/colour_spaces.h"
#include "colour/match_space.h"
#include "wad/colormap.h"

namespace radeziz::colour {

inline constexpr int kInvulnerabilityTable = 32;
inline constexpr int kFadeTable = 33;

// The weights of the luma Y that the invulnerability table ramps over.
enum class LumaWeights {
  kBt709,    // (2126 r + 7152 g + 722 b + 5000) div 10000
  kBt601,    // (299 r + 587 g + 114 b + 500) div 1000
  kClassic,  // (299 r + 587 g + 144 b + 500) div 1000, the classic map's, whose sum is over 1
};

// The name on the command line: "bt709", "bt601", "typo".
std::string_view LumaName(LumaWeights weights);

// The luma of a palette colour, 0 to 255, in integers so that halves round alike everywhere.
int LumaOf(int r, int g, int b, LumaWeights weights);

struct Tint {
  RgbValue colour;
  double percent = 0;  // 0 to 100
};

// The invulnerability table's ramp, as --invuln A-B writes it: luma 0 aims at A, luma 255 at B
// (the default, white to black, is the inverse grey).
struct InvulnerabilityRamp {
  RgbValue a{255, 255, 255};
  RgbValue b{0, 0, 0};
};

struct MapRule {
  RgbValue fade{0, 0, 0};
  std::optional<Tint> tint;
  IndexSet keep;                       // map to themselves in tables 0 to 31
  IndexSet candidates = AllIndices();  // the colours a cell may be given
  LumaWeights luma = LumaWeights::kBt709;
  // Nothing: table 32 is the identity.
  std::optional<InvulnerabilityRamp> invulnerability = InvulnerabilityRamp{};
  Metric metric = Metric::kRgb;
  // Down each column of tables 0 to 31 the chosen colours' L* never rises; of all such columns
  // the one with the least total distance (see monotone_search.h).
  bool monotone = false;
};

// The target of light table `table` (0 to 31) for a palette colour.
RgbValue LightTarget(const RgbValue& colour, const MapRule& rule, int table);

// The target of table 32 for a colour of luma `luma`.
RgbValue InvulnerabilityTarget(int luma, const InvulnerabilityRamp& ramp);

// What any cell of the map aims at: the target of table `table` (0 to 33) for palette colour
// `colour`, or nothing where the rule maps the colour to itself (a kept colour in tables 0 to
// 31, table 32 without a ramp). Without --monotone the cell is the nearest candidate to it.
std::optional<RgbValue> CellTarget(PaletteView palette, const MapRule& rule, int table, int colour);

}  // namespace radeziz::colour
