// A translucency table (Boom's TRANMAP, Heretic and Hexen's TINTTAB, Strife's XLATAB) made from a
// palette: 256 x 256 bytes, cell row * 256 + column, one palette index for every pair of a
// background colour b (the screen's pixel) and a foreground colour f (the sprite's pixel).
//
// The rules, for P the palette and PCT the foreground's share in percent:
//   boom         w1 = (PCT << 12) / 100, w2 = 4096 - w1, target T = w1 P[f] + w2 P[b] unrounded;
//                candidate c scores 2048 |P[c]|^2 - P[c] . T in integers, the least wins, equal
//                scores to the highest index (the Boom family's own table, byte for byte)
//   editor       a = (PCT * 255 + 50) / 100, target (a f + (255 - a) b + 127) / 255 in integers
//   linear       a f + (1 - a) b in linear light (a = PCT / 100), back by the sRGB curve and
//                (x * 255 + 0.5) truncated
//   additive     f + b / 2 in linear light, clamped to 1, back as for linear; PCT must be 100
//   subtractive  max(b - f, 0) per channel; equal distances to the highest index, as boom's
// editor, linear and additive take the nearest by squared RGB, equal distances to the lowest
// index. Another metric (ciede2000, oklab) takes the nearest to the same target by that metric,
// the lowest index of equally near ones, whatever the rule.
//
// How the options act on a table of pairs:
//   keep        a kept index stays itself as the foreground: T[b][k] = k for every b (a colour
//               drawn solid through the table, such as a light's glow);
//   candidates  the only indices a cell may be given (kept cells aside); with converge the
//               background's own index is always allowed as well;
//   converge    a cell chooses only among the colours strictly nearer the background's colour
//               than the foreground's (by the metric), or the background's own index, so that
//               drawing over the same background again and again ends on the background
//               (a kept foreground, which stays itself, is the exception);
//   orientation fg-rows writes the transpose (row = foreground), as Hexen's shadow sprites and
//               Strife's second level read their lump.
// The diagonal T[b][b] is what the rule gives; it is not forced to b.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "colour/match_space.h"
#include "wad/colormap.h"

namespace radeziz::colour {

enum class TranslucencyRule { kBoom, kEditor, kLinear, kAdditive, kSubtractive };

// The name on the command line: "boom", "editor", "linear", "additive", "subtractive".
std::string_view TranslucencyRuleName(TranslucencyRule rule);
std::optional<TranslucencyRule> TranslucencyRuleNamed(std::string_view name);

enum class TableOrientation {
  kBackgroundRows,  // row = background: Boom, Heretic's sprites, Strife's first level
  kForegroundRows,  // row = foreground: Hexen's shadows, Strife's second level
};

// "bg-rows" or "fg-rows".
std::string_view OrientationName(TableOrientation orientation);
std::optional<TableOrientation> OrientationNamed(std::string_view name);

struct TranslucencyRecipe {
  TranslucencyRule rule = TranslucencyRule::kBoom;
  int percent = 50;  // 0 to 100, the foreground's share; 100 for additive
  TableOrientation orientation = TableOrientation::kBackgroundRows;
  bool converge = false;
  Metric metric = Metric::kRgb;
  IndexSet keep;
  IndexSet candidates = AllIndices();
};

// A cell's target colour in 4096ths of the palette's step, per channel: exact for every rule
// (boom's T as it stands, the other rules' whole-numbered targets times 4096).
struct BlendTarget {
  std::int64_t r = 0;
  std::int64_t g = 0;
  std::int64_t b = 0;
  friend bool operator==(const BlendTarget&, const BlendTarget&) = default;
};
inline constexpr std::int64_t kBlendScale = 4096;

// The target of the cell of `background` and `foreground` under `recipe`'s rule and percentage.
BlendTarget TranslucencyTarget(PaletteView palette, const TranslucencyRecipe& recipe,
                               int background, int foreground);

// Boom's weight of the foreground, w1 = (PCT << 12) / 100.
int BoomForegroundWeight(int percent);

// The table that `recipe` makes from `palette`, in the recipe's orientation. Exact: each cell
// is what scoring every candidate under the rule gives, found by a search that orders the
// candidates by the sum of their channels and stops once that bound passes the best.
TranslucencyTable GenerateTranslucencyTable(PaletteView palette, const TranslucencyRecipe& recipe);

// The table with rows and columns swapped.
TranslucencyTable Transposed(const TranslucencyTable& table);

}  // namespace radeziz::colour
