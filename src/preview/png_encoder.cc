/*
 * Encodes an image in memory through libpng's simplified API, and recognises PNG data by its
 * signature. EncodePng asks for the size, allocates a buffer and encodes into it; a failure of
 * either call goes to EncoderFailed, which turns libpng's message into a refusal.
 */
#include "preview/png_encoder.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "base/program_failure.h"

namespace radeziz::preview {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

[[noreturn]] void EncoderFailed(png_image& header) {
  // The message is copied first, then libpng's state is released, and Refuse comes last because it
  // does not return.
  std::string reason = header.message;
  png_image_free(&header);
  Refuse("cannot encode the picture: " + (reason.empty() ? "libpng failed" : reason));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const RgbImage& image) {
  png_image header;
  std::memset(&header, 0, sizeof header);
  header.version = PNG_IMAGE_VERSION;
  header.width = static_cast<png_uint_32>(image.width());
  header.height = static_cast<png_uint_32>(image.height());
  header.format = PNG_FORMAT_RGB;
  // The stride counts 8-bit samples, three to a pixel: a width of 100 gives 300.
  const auto row_stride = static_cast<png_int_32>(image.width() * 3);
  const void* pixels = image.pixels().data();

  // The first call only measures, the second one writes.
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&header, nullptr, &size, 0, pixels, row_stride, nullptr) == 0) {
    EncoderFailed(header);
  }
  std::vector<std::uint8_t> bytes(size);
  if (png_image_write_to_memory(&header, bytes.data(), &size, 0, pixels, row_stride, nullptr) ==
      0) {
    EncoderFailed(header);
  }
  // The second call sets size to the bytes it wrote, and the buffer is cut to that.
  bytes.resize(size);
  return bytes;
}

bool StartsLikePng(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

}  // namespace radeziz::preview
