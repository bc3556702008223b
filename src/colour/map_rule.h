// The rule that makes a colour map from a palette: what each cell aims at (its target colour)
// and how the palette colour for it is chosen. With the defaults it is the reference rule,
// which gives Freedoom's own maps from Freedoom's palette byte for byte.
//
// Light table i (0 to 31, bright to dark), palette colour c, per channel, unrounded:
//   tinted = c + (tint - c) * P / 100                     (c itself without a tint)
//   target = tinted * (32 - i) / 32 + fade * i / 32
// Table 32 (invulnerability): Y = the luma of c in integers (LumaOf), and
//   target = A + (B - A) * Y / 255                        (identity without a ramp)
// Table 33: the fade colour (or another colour, or one index).
// Other editors' light rules: the target made whole per channel, (c (32 - i) + fade i + 16)
// div 32 or (c (32 - i) + fade i) div 32; or the order reversed, c i / 32 + fade (32 - i) / 32.
// Each cell gets the candidate nearest to its target (lowest index of equally near ones); a
// kept index maps to itself in tables 0 to 31.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "colour/colour_spaces.h"
#include "colour/match_space.h"
#include "wad/colormap.h"

namespace radeziz::colour {

inline constexpr int kInvulnerabilityTable = 32;
inline constexpr int kFadeTable = 33;

// The weights of the luma Y that the invulnerability table ramps over.
enum class LumaWeights {
  kBt709,    // 2126 r + 7152 g + 722 b, over 10000
  kBt601,    // 299 r + 587 g + 114 b, over 1000
  kClassic,  // 299 r + 587 g + 144 b, over 1000: the classic map's, whose sum is over 1
  kMean,     // r + g + b, over 3: the grey of equal weights
};

// How the weighted sum becomes a whole luma of 0 to 255.
enum class LumaRounding {
  kRound,  // to the nearest, halves up: the reference
  kTrunc,  // down
  // Each channel over 256 before the weighting, and the grey 255 (1 - y) truncated; the luma
  // is 255 less that grey (an editor's rule).
  kScale256,
};

struct LumaRule {
  LumaRule(LumaWeights weights_given = LumaWeights::kBt709,  // NOLINT: a weight is a rule
           LumaRounding rounding_given = LumaRounding::kRound)
      : weights(weights_given), rounding(rounding_given) {}
  LumaWeights weights;
  LumaRounding rounding;
  friend bool operator==(const LumaRule&, const LumaRule&) = default;
};

// Every luma rule, the reference first.
std::vector<LumaRule> AllLumaRules();

// The name on the command line: "bt709", "bt601", "typo", "mean".
std::string_view LumaName(LumaWeights weights);

// The rounding's name on the command line: "round", "trunc", "scale256".
std::string_view LumaRoundingName(LumaRounding rounding);

// The luma of a palette colour, 0 to 255, in integers so that halves round alike everywhere.
int LumaOf(int r, int g, int b, LumaRule rule);

// How a light table's target is made whole, where it is.
enum class LightRounding {
  kExact,  // unrounded: the reference
  kRound,  // (c (32 - i) + fade i + 16) div 32 per channel
  kTrunc,  // (c (32 - i) + fade i) div 32 per channel
};

// The name on the command line and in the JSON document: "exact", "round", "trunc".
std::string_view LightRoundingName(LightRounding rounding);

// How a tint is blended into a palette colour c (before the darkening), with p = P / 100:
enum class TintRule {
  kPlain,      // c + (C - c) p
  kIntensity,  // c (1 - p) + C min((R + G + B) bright, 255) / 255 p: a grey of c's intensity
};

// "plain", "intensity".
std::string_view TintRuleName(TintRule rule);

struct Tint {
  RgbValue colour;
  double percent = 0;  // 0 to 100
  TintRule rule = TintRule::kPlain;
  double bright = 0.5;  // the intensity rule's
};

// The invulnerability table's ramp, as --invuln A-B writes it: luma 0 aims at A, luma 255 at B
// (the default, white to black, is the inverse grey).
struct InvulnerabilityRamp {
  RgbValue a{255, 255, 255};
  RgbValue b{0, 0, 0};
};

struct MapRule {
  RgbValue fade{0, 0, 0};
  LightRounding light_rounding = LightRounding::kExact;
  // Light table i aims at c i / 32 + fade (32 - i) / 32: table 0 is the fade colour.
  bool reversed = false;
  // Table 33: one index everywhere, or the nearest to a colour; the nearest to the fade
  // colour where neither is given.
  std::optional<int> last_index;
  std::optional<RgbValue> last_colour;
  std::optional<Tint> tint;
  IndexSet keep;                       // map to themselves in tables 0 to 31
  IndexSet candidates = AllIndices();  // the colours a cell may be given
  LumaRule luma;
  // Nothing: table 32 is the identity.
  std::optional<InvulnerabilityRamp> invulnerability = InvulnerabilityRamp{};
  Metric metric = Metric::kRgb;
  // Down each column of tables 0 to 31 the chosen colours' L* never rises; of all such columns
  // the one with the least total distance (see monotone_search.h).
  bool monotone = false;
};

// A palette colour with the rule's tint blended in (itself without a tint).
RgbValue TintedColour(const RgbValue& colour, const MapRule& rule);

// The target of light table `table` (0 to 31) for a palette colour.
RgbValue LightTarget(const RgbValue& colour, const MapRule& rule, int table);

// The target of table 32 for a colour of luma `luma`.
RgbValue InvulnerabilityTarget(int luma, const InvulnerabilityRamp& ramp);

// What any cell of the map aims at: the target of table `table` (0 to 33) for palette colour
// `colour`, or nothing where the rule maps the colour to itself (a kept colour in tables 0 to
// 31, table 32 without a ramp). Without --monotone the cell is the nearest candidate to it.
std::optional<RgbValue> CellTarget(PaletteView palette, const MapRule& rule, int table, int colour);

// Table 33's one index under `rule`, the nearest of `space` to its colour where the rule names
// no index.
int LastTableIndex(const MatchSpace& space, const MapRule& rule);

}  // namespace radeziz::colour
