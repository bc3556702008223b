// The preview's own lettering: a 5 × 7 pixel font of the printable ASCII characters, with two
// rows more below the line for the tails of g, j, p, q and y (so that a g is no small 9), drawn
// at a whole-number size (every font pixel a size × size square). Built in, so the pictures
// are the same on every machine, whatever fonts it has, and need no further library.
#pragma once

#include <string_view>

#include "preview/rgb_image.h"

namespace radeziz::preview {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;   // from the top of a capital to the line
inline constexpr int kGlyphDescent = 2;  // the tails below the line, within the line spacing
inline constexpr int kGlyphRows = kGlyphHeight + kGlyphDescent;
inline constexpr int kGlyphAdvance = 6;  // one font pixel between characters
inline constexpr int kLineAdvance = 10;  // from one text line's top to the next one's

// Whether the font pixel (x, y) of character `c` is set, x from the left and y from the top
// (0 <= x < kGlyphWidth, 0 <= y < kGlyphRows). Bytes outside printable ASCII look like '?'.
bool GlyphPixel(char c, int x, int y);

// Pixels from the first character's left edge to the last one's right edge.
int TextWidth(std::string_view text, int size);

// Draws `text` with its top left corner at (left, top); only set pixels are drawn.
void DrawText(RgbImage& image, int left, int top, std::string_view text, int size, Rgb colour);

}  // namespace radeziz::preview
