// The source phase: the WAD files named in the control script are opened in script order,
// checked, and searched for their COLORMAP lump, whose start the WadList records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wad/wad_records.h"

namespace radeziz {

class Console;
class FileTable;
class ScriptReader;

inline constexpr std::string_view kBuiltInSourceName = "built.";
// The WadList cannot hold this many entries or more.
inline constexpr int kWadCountLimit = 16383;
// Directories are read in blocks of at most this size (a whole number of entries).
inline constexpr std::size_t kDirectoryBlockSize = 1024 * 1024;

// How far the source phase got with a source.
enum class SourceState {
  kNotReached,  // the phase ended before this source
  kMissing,     // no file of that name: refused as no WAD archive
  kNotWad,      // the file does not begin like a WAD archive: refused
  kNoColormap,  // its directory has no COLORMAP entry: refused
  kLocated,     // open, and its COLORMAP found
};

struct WadListEntry {
  std::string name;                 // the script line, exactly as it was read
  std::int32_t colormap_start = 0;  // 1-based position of the COLORMAP lump's first byte
  // For diagnostics: what the phase found, the name it resolved to, the lump's recorded size.
  SourceState state = SourceState::kNotReached;
  std::string path{};
  std::int32_t colormap_size = 0;
  std::uint64_t script_line = 0;  // the line of the script file that named it
};

// Entry 0 is the built-in identity table; entry w is source WAD w, open as file number w + 1.
using WadList = std::vector<WadListEntry>;

inline int FileNumberOfWad(int wad_number) { return wad_number + 1; }

enum class SourcePhaseOutcome {
  kLocated,  // every source is open and its COLORMAP found
  kRefused,  // a source was no WAD archive or had no COLORMAP; its line has been printed
};

// Reads `wad_count` names from the script, opens and searches each source and prints one
// line for it; each entry records its state. Fails with kSubscriptOutOfRange for a count below
// 0 or of kWadCountLimit and more.
SourcePhaseOutcome OpenSourceArchives(std::int16_t wad_count, ScriptReader& script,
                                      FileTable& files, Console& console, WadList& wad_list);

// Opens the source named `source.name` read only as `file_number`, checks its header (left in
// `header` once it has been read) and searches its directory for COLORMAP; records and
// returns what it found. The source phase's step for one source, printing nothing.
SourceState LocateSource(FileTable& files, int file_number, WadListEntry& source,
                         std::optional<WadHeader>& header);

// Walks the directory of the archive open as `file_number` from `directory_position` on,
// 16 bytes per entry, and returns the first entry named COLORMAP, or nothing when the file
// ends first. The lump count plays no part.
std::optional<LumpEntry> FindColormapEntry(FileTable& files, int file_number,
                                           std::int32_t directory_position);

}  // namespace radeziz
