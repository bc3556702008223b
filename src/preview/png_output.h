// Writes an RgbImage as an 8-bit RGB PNG file.
#pragma once

#include <string>

#include "preview/preview_image.h"

namespace radeziz::preview {

// Writes the picture to a new file beside `path` and renames it onto `path`, so a failed
// write leaves neither a half-written picture nor the temporary file behind. Returns an empty
// string on success, otherwise a one-line message naming `path`.
std::string WritePngFile(const std::string& path, const RgbImage& image);

}  // namespace radeziz::preview
