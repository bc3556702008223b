// What the preview tests share: the synthetic palette, colour map and flat they draw, archives
// holding them, a PNG decoder, and RunPreview in process on the fake platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/program_texts.h"
#include "preview/game_lumps.h"
#include "preview/rgb_image.h"
#include "support/fake_platform.h"

namespace radeziz::preview::testing {

// Colour i is (i, 255 - i, 7i mod 256): every colour differs from every other one and from
// the background, lettering and stripe colours.
Palette SyntheticPalette();
// Table t colour c is (7c + 13t + 1) mod 256: no table is the identity and no two agree.
Colormap SyntheticMap();
// Pixel (x, y) is (x + 3y) mod 256, so each row and column holds many indices.
Flat SyntheticFlat();

std::vector<std::uint8_t> Bytes(const Palette& palette);
std::vector<std::uint8_t> Bytes(const Colormap& map);
std::vector<std::uint8_t> Bytes(const Flat& flat);

// An IWAD as the game's own: PLAYPAL, COLORMAP, and FLOOR0_1 (SyntheticFlat) among the flats.
std::vector<std::uint8_t> GameWad(const Colormap& map = SyntheticMap());
// Like RadEZIz.WAD: a colour map and nothing else.
std::vector<std::uint8_t> MapOnlyWad(const Colormap& map);

// Decodes PNG bytes that must be 8-bit RGB; a failure is a test failure and gives an empty
// picture.
RgbImage DecodePng(const std::vector<std::uint8_t>& bytes);

using PreviewRun = ProgramTexts;

// RunPreview with these arguments on `files`, with no environment variable set unless
// `environment` is given.
PreviewRun RunInProcess(FileSystem& files, const std::vector<std::string>& args,
                        Environment* environment = nullptr);

// The colour the synthetic palette gives to table `table` of `map` at `colour`.
Rgb MapColour(const Colormap& map, int table, int colour);

// A palette whose every colour is the pictures' background.
Palette BackgroundPalette();

// The first pixel of the ring `width` pixels wide around the rectangle (left, top, w, h) that
// is not `colour`, as "(x,y) is (r,g,b)"; "" when all are.
std::string RingMismatch(const RgbImage& image, int left, int top, int w, int h, int width,
                         Rgb colour);

}  // namespace radeziz::preview::testing
