// The one palette reader: the palette of an input (map_input.h), which is either a WAD archive
// with a PLAYPAL lump or a raw palette file (a PLAYPAL.lmp) of 768 bytes or a multiple of 768.
// Every program reads its palettes with it: a palette file the user names, held to the whole
// form, and an archive's own palette, taken as the game takes it.
#pragma once

#include <optional>

#include "wad/colormap_file.h"
#include "wad/map_input.h"
#include "wad/palette.h"

namespace radeziz {

// How much of a file's palettes a reading takes.
enum class PaletteRule {
  // A palette file the user names: an archive must have a PLAYPAL, and the lump or the whole
  // raw file must be a whole number of palettes, all of them read.
  kPaletteFile,
  // An archive's own palette as the game draws with it: the first palette of its first
  // PLAYPAL, whatever follows it; nothing for a file that is no archive or has none.
  kArchivesOwn,
};

struct PaletteFile {
  Palette palette{};          // the palette asked for
  int palette_count = 0;      // kPaletteFile: how many whole palettes the file or lump holds
  bool from_archive = false;  // a WAD archive's PLAYPAL, or else a raw palette file
  std::int64_t bytes = 0;     // the bytes read as those palettes
};

// Palette `index` (0 for the first) of `file`, by `rule`; nothing only by kArchivesOwn. Fails
// (Fail, with an explanation that names the file as written) as the input's reads fail; with
// kFileNotFound for an archive without PLAYPAL (kPaletteFile), kInputPastEndOfFile for a PLAYPAL
// shorter than one palette and kBadRecordNumber for one outside the file; and, by
// kPaletteFile, with kBadFileMode for a file that is neither a WAD archive nor a whole number
// of palettes, or a raw file all of whose bytes are printable text, kBadRecordNumber for a PLAYPAL
// of no whole number of palettes, and kSubscriptOutOfRange for an index past the palettes there
// are.
std::optional<PaletteFile> ReadPalette(const ColormapFile& file, int index, PaletteRule rule);

// Palette `index` of `input`, a palette file the user names, its directory read first: fails
// as ColormapFile does and as ReadPalette by kPaletteFile.
PaletteFile ReadPaletteFile(MapInput& input, int index);

}  // namespace radeziz
