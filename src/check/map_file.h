// The colour maps and palettes that radeziz-check reads besides the script: the file of
// --map (a WAD archive with a COLORMAP lump, or the bare lump), and what each source archive
// tells of its palette. Read with the checked directory reader of wad/, through the file table,
// so names follow radeziz's rules; each file is opened, read and closed again.
#pragma once

#include <optional>
#include <string>

#include "files/file_table.h"
#include "wad/colormap.h"
#include "wad/palette.h"

namespace radeziz::check {

struct ArchivePalette {
  std::optional<Palette> palette;  // the first palette of the first PLAYPAL lump
  int colormap_count = 0;          // the COLORMAP lumps it holds
};

struct MapFile {
  std::string path;  // the file read, as resolved
  bool archive = false;
  Colormap map{};
  ArchivePalette own;  // an archive's; nothing for a bare lump
};

// Reads the colour map of the file `name`, opened as file `number` of `table`: the first
// COLORMAP lump of a WAD archive, or a file of exactly kColormapSize bytes. Fails (Fail, with
// an explanation that names the file as written) with kFileNotFound where there is no file,
// as the file table fails where one cannot be opened or read, with kBadFileMode for a file that
// is neither, kBadRecordNumber for an archive whose directory or lump lies outside it, and
// kInputPastEndOfFile for a COLORMAP lump shorter than kColormapSize.
MapFile ReadMapFile(FileTable& table, int number, const std::string& name);

// The palette and the number of COLORMAP lumps of the archive at `path`, opened as file
// `number` of `table`; nothing for a file that cannot be read as an archive with a checked
// directory, or whose PLAYPAL is shorter than one palette.
std::optional<ArchivePalette> ReadArchivePalette(FileTable& table, int number,
                                                 const std::string& path);

}  // namespace radeziz::check
