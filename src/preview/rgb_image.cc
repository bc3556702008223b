/*
 * Keeps a picture as one flat byte array; Offset turns a pixel's place into the index of its first
 * byte, for reading and drawing alike. Drawing is clipped to the edges beforehand, reading is not.
 */
#include "preview/rgb_image.h"

#include <algorithm>

namespace radeziz::preview {

RgbImage::RgbImage(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 3) {
  FillRectangle(0, 0, width, height, fill);
}

std::size_t RgbImage::Offset(int x, int y) const {
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)) *
         3;
}

// The place must lie inside the picture, since nothing checks it here.
Rgb RgbImage::At(int x, int y) const {
  const std::size_t at = Offset(x, y);
  return Rgb{pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

void RgbImage::Put(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t at = Offset(x, y);
  pixels_[at] = colour.r;
  pixels_[at + 1] = colour.g;
  pixels_[at + 2] = colour.b;
}

// Clipping can leave an empty range, and then nothing is drawn: left -5 with width 3 gives x from
// 0 up to -2.
void RgbImage::FillRectangle(int left, int top, int width, int height, Rgb colour) {
  const int x_begin = std::max(left, 0);
  const int x_end = std::min(left + width, width_);
  const int y_begin = std::max(top, 0);
  const int y_end = std::min(top + height, height_);
  for (int y = y_begin; y < y_end; ++y) {
    std::size_t at = Offset(x_begin, y);
    for (int x = x_begin; x < x_end; ++x, at += 3) {
      pixels_[at] = colour.r;
      pixels_[at + 1] = colour.g;
      pixels_[at + 2] = colour.b;
    }
  }
}

}  // namespace radeziz::preview
