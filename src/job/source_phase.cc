/*
 * Opens the WADs the script names and finds each one's COLORMAP, filling the WadList on the way.
 * OpenSourceArchives sizes the list, then passes each entry to LocateSource, whose state decides
 * whether the loop goes on or prints a RefusalLine and stops. Entries after a refused source keep
 * the state kNotReached.
 */
#include "job/source_phase.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "console/console.h"
#include "files/file_table.h"
#include "script/script_reader.h"
#include "wad/wad_directory.h"

namespace radeziz {

SourceState LocateSource(FileTable& files, int file_number, WadListEntry& source) {
  // A source is only ever read. A name that names no file is not created: its header counts
  // as zero bytes, which is no WAD archive, so it is refused.
  const bool opened = files.OpenReadOnlyFile(source.name, file_number);
  // Recorded before any check, so a refused source has its path too.
  source.path = files.LatestPath();
  source.opened = opened;
  if (opened) {
    source.file_size = files.SizeWhenOpened(file_number);
    std::array<std::uint8_t, kWadHeaderSize> header_bytes{};
    files.ReadRecord(file_number, header_bytes);
    source.header = WadHeader::Decode(header_bytes);
  }
  // A file that was not opened gets the default header, so one test catches both refusals and
  // `opened` tells them apart.
  const WadHeader read = source.header.value_or(WadHeader{});
  if (!read.IsWadArchive()) {
    source.state = opened ? SourceState::kNotWad : SourceState::kMissing;
    return source.state;
  }
  // WAD offsets count from 0 and file positions from 1: offset 12 is position 13. The addition
  // wraps because the offset comes from the file and may be the largest 32-bit value.
  std::optional<LumpEntry> colormap = FindColormapEntry(
      files, file_number, WrappingAdd(read.directory_offset, 1), &source.marked_colormaps);
  if (!colormap) {
    source.state = SourceState::kNoColormap;
    return source.state;
  }
  source.state = SourceState::kLocated;
  source.colormap_size = colormap->lump_size;
  source.colormap_start = WrappingAdd(colormap->data_offset, 1);
  return source.state;
}

std::string RefusalLine(const WadListEntry& source) {
  if (source.state == SourceState::kNoColormap) return "COLORMAP not found in " + source.name;
  return "File " + source.name + " is not a WAD file.";
}

SourcePhaseOutcome OpenSourceArchives(std::int16_t wad_count, ScriptReader& script,
                                      FileTable& files, Console& console, WadList& wad_list,
                                      const SourceStartHook& starting) {
  // Checked before the list is sized: a count of -1 would leave it without entry 0.
  if (wad_count < 0 || wad_count >= kWadCountLimit) {
    Fail(FailureNumber::kSubscriptOutOfRange,
         FailureDetail::Explaining("the WAD count " + std::to_string(wad_count) +
                                   " is outside 0 to " + std::to_string(kWadCountLimit - 1)));
  }
  wad_list.assign(static_cast<std::size_t>(wad_count) + 1, WadListEntry{});
  wad_list[0].name = kBuiltInSourceName;

  for (int wad = 1; wad <= wad_count; ++wad) {
    WadListEntry& source = wad_list[static_cast<std::size_t>(wad)];
    source.name = script.ReadScriptLine();
    source.script_mark = script.MarkLatestLine();
    if (starting) starting(wad);
    // LocateSource sets a state only where it returns, so without this a source that threw would
    // still read kNotReached.
    try {
      LocateSource(files, FileNumberOfWad(wad), source);
    } catch (...) {
      source.state = SourceState::kFailed;
      throw;
    }
    // LocateSource returns one of four states or throws, so kNotReached and kFailed do not arise
    // here.
    switch (source.state) {
      case SourceState::kMissing:
      case SourceState::kNotWad:
      case SourceState::kNoColormap:
        console.PrintText(RefusalLine(source), true);
        return SourcePhaseOutcome::kRefused;
      case SourceState::kLocated:
      case SourceState::kNotReached:
      case SourceState::kFailed:
        break;
    }
    console.PrintText("COLORMAP found in " + source.name + " at", false);
    // Turns the position back into the offset in the file: a start of 13 prints as 12.
    console.PrintNumber(WrappingAdd(source.colormap_start, -1), true);
  }
  return SourcePhaseOutcome::kLocated;
}

}  // namespace radeziz
