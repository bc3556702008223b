// The source phase: the WAD files named in the control script are opened in script order,
// checked, and searched for their COLORMAP lump, whose start the WadList records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "job/wad_list.h"

namespace radeziz {

class Console;
class FileTable;
class ScriptReader;

enum class SourcePhaseOutcome {
  kLocated,  // every source is open and its COLORMAP found
  kRefused,  // a source was no WAD archive or had no COLORMAP; its line has been printed
};

// Called with a source's WAD number as the phase comes to it, before anything is opened.
using SourceStartHook = std::function<void(int wad)>;

// Reads `wad_count` names from the script, opens and searches each source and prints one
// line for it; each entry records its state. Fails with kSubscriptOutOfRange for a count below
// 0 or of kWadCountLimit and more. A source whose opening or reading fails is left kFailed.
SourcePhaseOutcome OpenSourceArchives(std::int16_t wad_count, ScriptReader& script,
                                      FileTable& files, Console& console, WadList& wad_list,
                                      const SourceStartHook& starting = {});

// Opens the source named `source.name` read only as `file_number`, checks its header and
// searches its directory for COLORMAP with the lenient scan; records in `source` what it
// found and read, and returns its state. The phase's step for one source, printing nothing.
SourceState LocateSource(FileTable& files, int file_number, WadListEntry& source);

// The line the phase prints when it refuses `source` (kMissing, kNotWad or kNoColormap).
std::string RefusalLine(const WadListEntry& source);

}  // namespace radeziz
