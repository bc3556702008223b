// A picture in memory: 8-bit RGB pixels, row by row, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "wad/palette.h"

namespace radeziz::preview {

class RgbImage {
 public:
  RgbImage() = default;
  RgbImage(int width, int height, Rgb fill);

  int width() const { return width_; }
  int height() const { return height_; }
  // Three bytes a pixel, `width() * 3` bytes a row.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  Rgb At(int x, int y) const;
  // Drawing outside the picture is cut off, so callers need not clip.
  void Put(int x, int y, Rgb colour);
  void FillRectangle(int left, int top, int width, int height, Rgb colour);

 private:
  std::size_t Offset(int x, int y) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace radeziz::preview
