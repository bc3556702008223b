// What the preview's pictures share: the scale, the colours around the cells, the frames
// around them, the lettering's size and the lines of text at the top.
#pragma once

#include <string>
#include <vector>

#include "preview/rgb_image.h"

namespace radeziz::preview {

// The scale is the size of one colour map cell in pixels.
inline constexpr int kMinimumScale = 1;
inline constexpr int kMaximumScale = 32;
inline constexpr int kDefaultScale = 8;

inline constexpr Rgb kBackground{48, 48, 48};
inline constexpr Rgb kLettering{224, 224, 224};
// The line around everything drawn in palette colours. Any palette may hold the background's
// colour, or one too near it to tell apart (Doom's 109 is (47, 47, 47)), so a tile or a row of
// such cells would melt into the background; the frame, far from the background, shows where
// each one ends.
inline constexpr Rgb kFrame{160, 160, 160};
// The stripes drawn where a compared map has the same colour: a pattern, so that no palette
// colour can be taken for it.
inline constexpr Rgb kHatch{96, 96, 96};

// The lettering grows by one font pixel for every 8 pixels of scale.
int TextSize(int scale);
// The empty border around everything, and the height of `lines` lines of text below it.
int Margin(int text_size);
int HeaderHeight(int lines, int text_size);
// Top of text line `line` (from 0).
int TextLineTop(int line, int text_size);

// The frame's width: one font pixel.
int FrameWidth(int text_size);
// Draws a frame `width` pixels wide around the rectangle (left, top, w, h) by filling the
// rectangle and the frame with kFrame: what is then drawn inside covers the rectangle, and
// whatever it leaves uncovered shows as frame too.
void DrawFrame(RgbImage& image, int left, int top, int w, int h, int width);

// Fills a rectangle with the "same colour" stripes. The stripes run diagonally in picture
// coordinates, `stripe` pixels wide, starting with kHatch at (0, 0).
void DrawHatch(RgbImage& image, int left, int top, int width, int height, int stripe);
int HatchStripe(int scale);

// Text line `line` as a legend of the stripes: a square swatch of them, as high as the
// lettering, then `text`.
void DrawHatchLegend(RgbImage& image, int line, int text_size, int stripe, const std::string& text);

// Draws `lines` from the top margin down, one per text line.
void DrawHeader(RgbImage& image, const std::vector<std::string>& lines, int text_size);

}  // namespace radeziz::preview
