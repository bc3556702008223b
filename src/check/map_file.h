// The colour maps and palettes that radeziz-check reads besides what the job reads: the file of
// --map (a WAD archive's COLORMAP, a lump named by --lump or the maps between C_START and
// C_END, or the bare lump), and what each source archive
// tells of its palette, in radeziz-check's words. Files are read with wad/map_input.h and its
// readers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "wad/colormap.h"
#include "wad/colormap_file.h"
#include "wad/map_input.h"
#include "wad/palette.h"

namespace radeziz::check {

struct ArchivePalette {
  std::optional<Palette> palette;  // the first palette of the first PLAYPAL lump
  int colormap_count = 0;          // the COLORMAP lumps it holds
  // The SHA-256 of the palette that radeziz-gen's record (wad/map_record.h) says the COLORMAP
  // was made for; nothing without a record.
  std::optional<std::string> made_for;
};

struct MapLump {
  std::string lump;  // its name; COLORMAP for a bare lump
  Colormap map{};
  int tables = kTableCount;        // the whole tables the lump holds: 32, 33 or 34
  std::int64_t extra_bytes = 0;    // bytes past them, not read
  std::vector<std::string> notes;  // what the lump's size tells (ColormapFile::Notes)
};

struct MapFile {
  std::string path;  // the file read, as resolved; empty for standard input
  bool archive = false;
  std::vector<MapLump> maps;  // one, or every map between C_START and C_END (`marked`)
  bool marked = false;
  ArchivePalette own;  // an archive's; nothing for a bare lump
};

// Reads the colour maps of `file`, whose directory is read already: the lump `lump` of a WAD
// archive where one is named, else its first COLORMAP lump or, without one, every lump between
// C_START and C_END (ColormapFile::ChooseColormaps), or a bare lump, each by the one size rule
// of colormap_file.h. Fails (Fail, with an explanation that names the file as written) as the
// input's reads fail, with kBadFileMode for a file that is neither (a bare translucency table
// named so), or a bare lump with `lump` named, kBadRecordNumber for an archive whose lump lies
// outside it or that holds none of the maps looked for, and kInputPastEndOfFile for a lump of
// fewer than 32 tables.
MapFile ReadMapFile(const ColormapFile& file,
                    const std::optional<std::string>& lump = std::nullopt);

// The palette and the COLORMAP lumps of the archive open as `handle` of `reader`, which had
// `size` bytes when opened, read by positioned reads; nothing for a file that is no plain
// file, cannot be read, is no WAD archive with a checked directory, or whose PLAYPAL is shorter
// than one palette. A read that fails sets `read_error`, when given: a fault is no answer.
std::optional<ArchivePalette> ReadArchivePalette(FileReader& reader, FileHandle handle,
                                                 std::int64_t size, const std::string& path,
                                                 IoError* read_error = nullptr);

}  // namespace radeziz::check
