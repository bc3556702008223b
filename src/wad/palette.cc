/*
 * Splits the bytes of a PLAYPAL lump into palettes of 768 bytes and hands them out by index. The
 * constructor checks the size once, so an object that exists holds at least one whole palette.
 */
#include "wad/palette.h"

#include <algorithm>
#include <string>

#include "base/failure.h"

namespace radeziz {

PlaypalLump::PlaypalLump(std::span<const std::uint8_t> bytes) {
  // 10,752 bytes make 14 palettes; 10,753 bytes, or none at all, are refused.
  if (bytes.empty() || bytes.size() % kPaletteSize != 0) {
    Fail(FailureNumber::kBadRecordNumber,
         FailureDetail::Explaining("the PLAYPAL lump has " + std::to_string(bytes.size()) +
                                   " bytes, not a whole number of " + std::to_string(kPaletteSize) +
                                   "-byte palettes"));
  }
  palettes_.resize(bytes.size() / kPaletteSize);
  for (std::size_t i = 0; i < palettes_.size(); ++i) {
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * kPaletteSize), kPaletteSize,
                palettes_[i].begin());
  }
}

const Palette& PlaypalLump::palette(int index) const {
  // A negative index has to be caught before the cast, which would turn it into a huge one. The
  // reference returned lives as long as this object.
  if (index < 0 || index >= palette_count()) {
    Fail(FailureNumber::kSubscriptOutOfRange,
         FailureDetail::Explaining("palette " + std::to_string(index) +
                                   " is outside the PLAYPAL lump's 0 to " +
                                   std::to_string(palette_count() - 1)));
  }
  return palettes_[static_cast<std::size_t>(index)];
}

}  // namespace radeziz
