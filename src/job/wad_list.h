// The WadList: the sources a control script names, in its order, with where each one's
// COLORMAP lump begins: the job's record of its sources. The source phase (job/source_phase.h)
// fills it; the rule phase echoes the names; the job hands composition each start with its
// file number; diagnostics and radeziz-check read what the phase found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wad/wad_records.h"

namespace radeziz {

inline constexpr std::string_view kBuiltInSourceName = "built.";
// The WadList cannot hold this many entries or more.
inline constexpr int kWadCountLimit = 16383;

// How far the source phase got with a source.
enum class SourceState {
  kNotReached,  // the phase ended before this source
  kMissing,     // no file of that name: refused as no WAD archive
  kNotWad,      // the file does not begin like a WAD archive: refused
  kNoColormap,  // its directory has no COLORMAP entry: refused
  kLocated,     // open, and its COLORMAP found
  kFailed,      // opening or reading it failed; the run's failure tells how
};

struct WadListEntry {
  std::string name;                 // the script line, exactly as it was read
  std::int32_t colormap_start = 0;  // 1-based position of the COLORMAP lump's first byte
  // For diagnostics: what the phase found, the name it resolved to, the lump's recorded size.
  SourceState state = SourceState::kNotReached;
  std::string path{};
  std::int32_t colormap_size = 0;
  // The script reader's mark of the script line that named it (ScriptReader::MarkLatestLine):
  // its number is counted only when a line that names the source is printed.
  std::optional<std::size_t> script_mark{};
  // What was read of the file, for radeziz-check: whether it was opened, its size then (-1
  // when it is no plain file) and its header once read.
  bool opened = false;
  std::int64_t file_size = -1;
  std::optional<WadHeader> header{};
  // kNoColormap: the lumps between C_START and C_END, Boom's colour maps, which radeziz does
  // not read.
  std::vector<std::string> marked_colormaps{};
};

// Entry 0 is the built-in identity table; entry w is source WAD w, open as file number w + 1.
using WadList = std::vector<WadListEntry>;

inline int FileNumberOfWad(int wad_number) { return wad_number + 1; }
inline int WadOfFileNumber(int file_number) { return file_number - 1; }

}  // namespace radeziz
