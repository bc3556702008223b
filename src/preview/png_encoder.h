// An RgbImage as the bytes of an 8-bit RGB PNG file, made in memory by libpng.
#pragma once

#include <cstdint>
#include <vector>

#include "preview/rgb_image.h"

namespace radeziz::preview {

// Refuses (ProgramFailure) only when libpng cannot encode the picture, e.g. for lack of memory.
std::vector<std::uint8_t> EncodePng(const RgbImage& image);

// Whether `bytes` begin with the 8-byte signature of every PNG file.
bool StartsLikePng(const std::vector<std::uint8_t>& bytes);

}  // namespace radeziz::preview
