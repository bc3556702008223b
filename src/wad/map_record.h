// The record radeziz-gen leaves beside the colour maps it writes, since a map carries no
// palette of its own: a text lump, MAPMADE, that Doom engines ignore as they ignore every lump
// they do not know, with a line per colour map of the archive:
//
//   # radeziz-gen: the palette (SHA-256) each colour map of this archive was made for
//   COLORMAP 6a1f...e3 radeziz-gen --fade 203040 freedoom2.wad
//
// the lump's name, the SHA-256 of the 768 bytes of the palette it was made from, and the
// command that made it. Lines that begin with '#' are comments. radeziz-check reads it back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wad/colormap_file.h"
#include "wad/palette.h"

namespace radeziz {

inline constexpr char kMapRecordLump[] = "MAPMADE";

struct MapRecordLine {
  std::string lump;            // the colour map's lump name
  std::string palette_sha256;  // 64 lower-case hexadecimal digits
  std::string command;         // the command line, as a shell would take it
  friend bool operator==(const MapRecordLine&, const MapRecordLine&) = default;
};

// The lines of a record; a line that is no comment and not of the form above is left out.
std::vector<MapRecordLine> ParseMapRecord(std::span<const std::uint8_t> text);

// The lump's bytes: the comment line, then `lines` in order.
std::vector<std::uint8_t> MapRecordText(const std::vector<MapRecordLine>& lines);

// `lines` with `line` in place of the line of its lump, or after the others.
void PutMapRecordLine(std::vector<MapRecordLine>& lines, MapRecordLine line);

// The SHA-256 that a record writes for `palette`.
std::string PaletteDigest(const Palette& palette);

// "radeziz-gen --fade 203040 'my maps/x.wad'": `args` after `program`, each quoted in single
// quotes where a shell would split or expand it.
std::string CommandLine(std::string_view program, const std::vector<std::string>& args);

// The palette's SHA-256 that the first record lump of an archive gives for the lump `lump`;
// nothing for a file that is no archive, has no record, or whose record lies outside the file
// or is larger than a record is. Fails as the input's reads fail.
std::optional<std::string> RecordedPalette(const ColormapFile& file, std::string_view lump);

}  // namespace radeziz
