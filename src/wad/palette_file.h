// The one way every program reads a palette: from a file named as the user wrote it (the
// shared name rules, letter case aside), which is either a WAD archive with a PLAYPAL lump or
// a raw palette file (a PLAYPAL.lmp) of 768 bytes or a multiple of 768.
//
// A name without a folder that is not in the current folder is looked for where Doom engines
// on Linux look for their IWADs: in $DOOMWADDIR, then in each folder of $DOOMWADPATH
// (separated by colons), then in /usr/share/games/doom.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "wad/palette.h"

namespace radeziz {

class FileTable;

// Debian's folder of game data, the last place a palette is looked for.
inline constexpr char kGameDataFolder[] = "/usr/share/games/doom";

struct PaletteFile {
  Palette palette{};          // the palette asked for
  int palette_count = 0;      // how many whole palettes the file or lump holds
  bool from_archive = false;  // a WAD archive's PLAYPAL, or else a raw palette file
  std::string path;           // the file read, as resolved (for messages and identity)
  FileIdentity identity{};    // so that an output can be kept from replacing it
};

// The folders searched, in order, for a name without a folder: from the environment, then
// kGameDataFolder. Empty entries are left out.
std::vector<std::string> PaletteSearchFolders(Environment& environment);

// Reads palette `index` (0 for the first) of the file `name`, opened as file `number` of
// `table` and closed again. Fails (Fail, with an explanation that names the file as written)
// with kFileNotFound where no file is found, as the file table fails where one cannot be
// opened or read, with kBadFileMode for a file that is neither a WAD archive nor a whole number
// of palettes, kBadRecordNumber for an archive whose directory lies outside it or that has no
// PLAYPAL lump, kInputPastEndOfFile for a PLAYPAL shorter than one palette, and
// kSubscriptOutOfRange for an index past the palettes there are.
PaletteFile ReadPaletteFile(FileTable& table, Environment& environment, int number,
                            const std::string& name, int index);

// The same for the file open as file `number` of `table` (an archive being read for other
// lumps too), which stays open; `path` stays empty.
PaletteFile ReadPaletteFromOpenFile(FileTable& table, int number, const std::string& name,
                                    int index);

// The same for a file already read whole into `file` (standard input, say), called `name` in
// the explanations; `path` and `identity` stay empty.
PaletteFile ReadPaletteBytes(std::span<const std::uint8_t> file, const std::string& name,
                             int index);

}  // namespace radeziz
