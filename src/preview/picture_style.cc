/*
 * Turns the scale into the sizes of lettering, margins, frames and stripes, and draws the
 * decorations that use them. Margins, frames and line positions are multiples of the text size and
 * grow in step with it, while the stripe width follows the scale itself. DrawHeader and
 * DrawHatchLegend both place their lines with TextLineTop, so a legend fits below the header
 * lines.
 */
#include "preview/picture_style.h"

#include <algorithm>

#include "preview/bitmap_font.h"

namespace radeziz::preview {

// Whole-number division: scales 1 to 15 give 1, 16 gives 2 and 32 gives 4. The lower bound keeps
// small scales from giving text of size 0.
int TextSize(int scale) { return std::max(1, scale / 8); }

int Margin(int text_size) { return 8 * text_size; }

int HeaderHeight(int lines, int text_size) {
  return Margin(text_size) + lines * kLineAdvance * text_size;
}

int TextLineTop(int line, int text_size) {
  return Margin(text_size) + line * kLineAdvance * text_size;
}

int FrameWidth(int text_size) { return text_size; }

void DrawFrame(RgbImage& image, int left, int top, int w, int h, int width) {
  image.FillRectangle(left - width, top - width, w + 2 * width, h + 2 * width, kFrame);
}

// At least 1, since DrawHatch divides by it: scale 3 gives 1 and scale 8 gives 2.
int HatchStripe(int scale) { return std::max(1, scale / 4); }

void DrawHatch(RgbImage& image, int left, int top, int width, int height, int stripe) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      // With a stripe of 2, sums x + y of 0 and 1 are kHatch, 2 and 3 background. Counting from
      // the picture's corner lets the stripes run on unbroken between neighbouring cells.
      image.Put(x, y, (x + y) / stripe % 2 == 0 ? kHatch : kBackground);
    }
  }
}

void DrawHatchLegend(RgbImage& image, int line, int text_size, int stripe,
                     const std::string& text) {
  const int top = TextLineTop(line, text_size);
  const int left = Margin(text_size);
  const int side = kGlyphHeight * text_size;
  DrawHatch(image, left, top, side, side, stripe);
  DrawText(image, left + side + kGlyphAdvance * text_size, top, text, text_size, kLettering);
}

void DrawHeader(RgbImage& image, const std::vector<std::string>& lines, int text_size) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    DrawText(image, Margin(text_size), TextLineTop(static_cast<int>(i), text_size), lines[i],
             text_size, kLettering);
  }
}

}  // namespace radeziz::preview
