/*
 * Computes the synthetic palette, map and flat, packs them into archives, decodes PNG bytes into
 * pictures and runs RunPreview inside the test process. The synthetic functions take no input and
 * give the same result each time, so a test can call them again to work out what an archive from
 * GameWad should look like when drawn. MapColour relies on this: it fits only pictures drawn with
 * SyntheticPalette.
 */
#include "preview/preview_test_support.h"

#include <png.h>

#include <cstring>
#include <sstream>

#include "gtest/gtest.h"
#include "preview/picture_style.h"
#include "preview/preview_cli.h"
#include "support/in_process_run.h"
#include "support/wad_builder.h"

namespace radeziz::preview::testing {

using radeziz::testing::WadBuilder;

Palette SyntheticPalette() {
  Palette palette;
  for (int i = 0; i < kColourCount; ++i) {
    palette[i * 3] = static_cast<std::uint8_t>(i);
    palette[i * 3 + 1] = static_cast<std::uint8_t>(255 - i);
    palette[i * 3 + 2] = static_cast<std::uint8_t>(7 * i % 256);
  }
  return palette;
}

Colormap SyntheticMap() {
  Colormap map;
  for (int t = 0; t < kTableCount; ++t) {
    for (int c = 0; c < kColourCount; ++c) {
      map[t * kColourCount + c] = static_cast<std::uint8_t>((7 * c + 13 * t + 1) % 256);
    }
  }
  return map;
}

Flat SyntheticFlat() {
  Flat flat;
  for (int y = 0; y < kFlatSide; ++y) {
    for (int x = 0; x < kFlatSide; ++x) {
      // Stored row by row. Pixel (10, 20) is 10 + 60 = 70, and each step down adds 3.
      flat[y * kFlatSide + x] = static_cast<std::uint8_t>((x + 3 * y) % 256);
    }
  }
  return flat;
}

std::vector<std::uint8_t> Bytes(const Palette& palette) { return {palette.begin(), palette.end()}; }
std::vector<std::uint8_t> Bytes(const Colormap& map) { return {map.begin(), map.end()}; }
std::vector<std::uint8_t> Bytes(const Flat& flat) { return {flat.begin(), flat.end()}; }

std::vector<std::uint8_t> GameWad(const Colormap& map) {
  // The order matters: F_START and F_END are empty marker lumps, and a flat is recognised by lying
  // between them.
  return WadBuilder("IWAD")
      .Lump("PLAYPAL", Bytes(SyntheticPalette()))
      .Lump("COLORMAP", Bytes(map))
      .Lump("F_START", {})
      .Lump("FLOOR0_1", Bytes(SyntheticFlat()))
      .Lump("F_END", {})
      .Build();
}

std::vector<std::uint8_t> MapOnlyWad(const Colormap& map) {
  // There is no PLAYPAL here, so a test that draws this map has to name a palette from elsewhere.
  return WadBuilder().Lump("COLORMAP", Bytes(map)).Build();
}

RgbImage DecodePng(const std::vector<std::uint8_t>& bytes) {
  png_image header;
  std::memset(&header, 0, sizeof header);
  header.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&header, bytes.data(), bytes.size()) == 0) {
    ADD_FAILURE() << "not a PNG: " << header.message;
    return {};
  }
  EXPECT_EQ(header.format, static_cast<png_uint_32>(PNG_FORMAT_RGB)) << "not 8-bit RGB";
  // EXPECT_EQ lets the function go on, so the format is forced to RGB. The buffer size and the
  // loop below, at three bytes a pixel, then hold for a file in another format too.
  header.format = PNG_FORMAT_RGB;
  const int width = static_cast<int>(header.width);
  const int height = static_cast<int>(header.height);
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(header));
  if (png_image_finish_read(&header, nullptr, pixels.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "cannot decode the PNG: " << header.message;
    png_image_free(&header);
    return {};
  }
  RgbImage image(width, height, Rgb{});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Rows are packed without padding, as the stride passed to png_image_finish_read is 0. In a
      // picture 10 wide, pixel (2, 1) starts at byte 36.
      const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
      image.Put(x, y, Rgb{pixels[at], pixels[at + 1], pixels[at + 2]});
    }
  }
  return image;
}

PreviewRun RunInProcess(FileSystem& files, const std::vector<std::string>& args,
                        Environment* environment) {
  return radeziz::testing::RunInProcess(RunPreview, files, args, environment);
}

Rgb MapColour(const Colormap& map, int table, int colour) {
  return PaletteColour(SyntheticPalette(), MapEntry(map, table, colour));
}

Palette BackgroundPalette() {
  Palette palette{};
  for (int i = 0; i < kColourCount; ++i) {
    palette[static_cast<std::size_t>(3 * i)] = kBackground.r;
    palette[static_cast<std::size_t>(3 * i + 1)] = kBackground.g;
    palette[static_cast<std::size_t>(3 * i + 2)] = kBackground.b;
  }
  return palette;
}

std::string RingMismatch(const RgbImage& image, int left, int top, int w, int h, int width,
                         Rgb colour) {
  // Walks the rectangle grown by `width` on each side and skips its inside. For (10, 10, 4, 3) and
  // width 2, x runs from 8 to 15 and y from 8 to 14. Nothing is clipped, so the whole ring must
  // lie within the picture.
  for (int y = top - width; y < top + h + width; ++y) {
    for (int x = left - width; x < left + w + width; ++x) {
      const bool inside = x >= left && x < left + w && y >= top && y < top + h;
      const Rgb pixel = image.At(x, y);
      if (!inside && pixel != colour) {
        return "(" + std::to_string(x) + "," + std::to_string(y) + ") is (" +
               std::to_string(pixel.r) + "," + std::to_string(pixel.g) + "," +
               std::to_string(pixel.b) + ")";
      }
    }
  }
  return "";
}

}  // namespace radeziz::preview::testing
