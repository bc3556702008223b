#include "wad/palette_file.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/words.h"
#include "wad/wad_directory.h"
#include "wad/wad_failure.h"
#include "wad/wad_records.h"

namespace radeziz {
namespace {

std::string PaletteCount(std::int64_t count) {
  return Plural(static_cast<long>(count), "palette", "palettes");
}

// Whether every byte is a printable character of ASCII, a tab or a line end. A palette's colours
// hardly ever all fall there: the game's first colour is black.
bool IsPrintableText(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) {
    return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r';
  });
}

// Whether the palettes of a raw palette file other than palette `read` (already found printable)
// are all printable text too; read a palette at a time, up to the first byte that is not, which
// in a real palette comes at once.
bool AllPrintableText(MapInput& input, std::int64_t count, std::int64_t read) {
  Palette palette{};
  for (std::int64_t at = 0; at < count; ++at) {
    if (at == read) continue;
    input.Read(at * static_cast<std::int64_t>(kPaletteSize), palette);
    if (!IsPrintableText(palette)) return false;
  }
  return true;
}

}  // namespace

std::optional<PaletteFile> ReadPalette(const ColormapFile& file, int index, PaletteRule rule) {
  const std::string& name = file.name();
  const std::int64_t size = file.size();
  const bool whole = rule == PaletteRule::kPaletteFile;
  PaletteFile result;
  std::int64_t start = 0;
  std::int64_t length = size;
  if (file.form() == ColormapFile::Form::kArchive) {
    result.from_archive = true;
    const LumpEntry* playpal = FindLumpIfAny(file.entries(), "PLAYPAL");
    if (playpal == nullptr && !whole) return std::nullopt;
    // Without one, FindLump fails in the directory reader's words.
    const LumpEntry& entry =
        playpal != nullptr ? *playpal : FindLump(file.entries(), "PLAYPAL", name);
    CheckLumpExtent(entry, size, kPaletteSize, "the PLAYPAL lump", name);
    start = entry.data_offset;
    // The game reads its first palette only.
    length = whole ? entry.lump_size : static_cast<std::int64_t>(kPaletteSize);
    if (length % static_cast<std::int64_t>(kPaletteSize) != 0) {
      FailOn(FailureNumber::kBadRecordNumber, name,
             "the PLAYPAL lump of " + Quoted(name) + " has " + std::to_string(length) +
                 " bytes, not a whole number of " + std::to_string(kPaletteSize) +
                 "-byte palettes");
    }
  } else if (!whole) {
    return std::nullopt;
  } else if (size == 0 || size % static_cast<std::int64_t>(kPaletteSize) != 0) {
    FailOn(FailureNumber::kBadFileMode, name,
           Quoted(name) + " is neither a WAD archive nor a palette file: its " +
               std::to_string(size) + " bytes are not a whole number of " +
               std::to_string(kPaletteSize) + "-byte palettes");
  }

  const std::int64_t count = length / static_cast<std::int64_t>(kPaletteSize);
  const bool in_range = index >= 0 && index < count;
  const std::int64_t first = in_range ? index : 0;
  // Only the palette asked for is read where it can be: the file may be of any size.
  file.input().Read(start + first * static_cast<std::int64_t>(kPaletteSize), result.palette);
  if (!result.from_archive && IsPrintableText(result.palette) &&
      AllPrintableText(file.input(), count, first)) {
    // A text file of a fitting size (notes, a script) is no palette, though its size says so.
    FailOn(FailureNumber::kBadFileMode, name,
           Quoted(name) + " is neither a WAD archive nor a palette file: its " +
               std::to_string(size) + " bytes are all printable text");
  }
  result.palette_count = static_cast<int>(std::min<std::int64_t>(count, INT32_MAX));
  result.bytes = length;
  if (!in_range) {
    FailOn(FailureNumber::kSubscriptOutOfRange, name,
           Quoted(name) + " holds " + PaletteCount(count) + ": there is no palette " +
               std::to_string(index) + " (they count from 0)");
  }
  return result;
}

PaletteFile ReadPaletteFile(MapInput& input, int index) {
  return *ReadPalette(ColormapFile(input), index, PaletteRule::kPaletteFile);
}

}  // namespace radeziz
