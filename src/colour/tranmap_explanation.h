// A translucency table explained against its palette: which rule and percentage reproduce it
// (and how many cells differ), which way round it is stored, how much of it converges, what a
// renderer that reduces a table to one alpha reads from it, and the index that dsda-doom keeps
// out of textures for the palette. Facts only; radeziz-check words them.
#pragma once

#include <optional>

#include "colour/translucency_table.h"
#include "wad/colormap.h"

namespace radeziz::colour {

struct TranslucencyExplanation {
  // The recipe (rule, percentage, orientation; rgb, no options) nearest to the table, and the
  // cells it leaves off: boom, editor and linear at the percentages near the table's own blend,
  // additive and subtractive, each as it stands and transposed; of equal counts the first.
  TranslucencyRule rule = TranslucencyRule::kBoom;
  int percent = 0;
  TableOrientation orientation = TableOrientation::kBackgroundRows;
  int cells_off = 0;
  // The share of the pairs (background b, foreground f) whose iterate x <- T[b][x] from f
  // reaches the background's colour, read in the table's orientation.
  double converges = 0;
  // GZDoom's reading: black and white, the palette's nearest colours to 000000 and FFFFFF
  // over indices 0-254 (lowest index on ties); alpha, the red channel of P[T[black][white]];
  // additive when the red channel of P[T[white][black]] is 255.
  int black = 0;
  int white = 0;
  int gzdoom_alpha = 0;
  bool additive = false;
  // The index that dsda-doom reserves as transparent in textures (DsdaReservedIndex), where
  // the game's COLORMAP is known.
  std::optional<int> reserved_index;
};

// Explains `table` against `palette`; `colormap` is the game's COLORMAP, or null when unknown.
TranslucencyExplanation ExplainTranslucencyTable(PaletteView palette,
                                                 const TranslucencyTable& table,
                                                 const Colormap* colormap);

// The lower index of the first pair of equal palette colours (by the lower index, then the
// higher) that tables 0-31 of `colormap` also map alike; 255 when there is none.
int DsdaReservedIndex(PaletteView palette, const Colormap& colormap);

}  // namespace radeziz::colour
