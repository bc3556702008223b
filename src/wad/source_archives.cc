#include "wad/source_archives.h"

#include <algorithm>
#include <vector>

#include "driver/console.h"
#include "driver/failure.h"
#include "script/script_reader.h"
#include "wad/file_table.h"

namespace radeziz {

std::optional<LumpEntry> FindColormapEntry(FileTable& files, int file_number,
                                           std::int32_t directory_position) {
  std::vector<std::uint8_t> block(kDirectoryBlockSize);
  std::int32_t position = directory_position;
  for (;;) {
    // Never ask for bytes beyond the largest position; entry reads would stop there too.
    std::int64_t room = std::int64_t{kHighestPosition} - (std::int64_t{position} - 1);
    std::size_t wanted =
        room >= static_cast<std::int64_t>(kDirectoryBlockSize)
            ? kDirectoryBlockSize
            : std::max<std::size_t>(
                  kLumpEntrySize, static_cast<std::size_t>(room) / kLumpEntrySize * kLumpEntrySize);
    std::span<std::uint8_t> piece(block.data(), wanted);
    std::size_t got = files.ReadRecord(file_number, piece, position);
    // An entry that reaches past the end of the file is still compared (its missing bytes
    // are zero, so it never matches); after it, the scan ends.
    for (std::size_t offset = 0; offset < got; offset += kLumpEntrySize) {
      auto entry = LumpEntry::Decode(
          std::span<const std::uint8_t, kLumpEntrySize>(piece.data() + offset, kLumpEntrySize));
      if (entry.HasName("COLORMAP")) return entry;
    }
    if (got < wanted) return std::nullopt;
    std::int64_t next = position + static_cast<std::int64_t>(got);
    if (next > kHighestPosition) Fail(FailureNumber::kBadRecordNumber);
    position = static_cast<std::int32_t>(next);
  }
}

SourcePhaseOutcome OpenSourceArchives(std::int16_t wad_count, ScriptReader& script,
                                      FileTable& files, Console& console, WadList& wad_list) {
  if (wad_count < 0 || wad_count >= kWadCountLimit) Fail(FailureNumber::kSubscriptOutOfRange);
  wad_list.assign(static_cast<std::size_t>(wad_count) + 1, WadListEntry{});
  wad_list[0].name = kBuiltInSourceName;

  for (int wad = 1; wad <= wad_count; ++wad) {
    WadListEntry& source = wad_list[static_cast<std::size_t>(wad)];
    source.name = script.ReadScriptLine();
    int number = FileNumberOfWad(wad);
    // A source is only ever read: a name that names no file is refused, not created.
    if (!files.OpenReadOnlyFile(source.name, number)) {
      console.PrintText("File " + source.name + " is not a WAD file.", true);
      return SourcePhaseOutcome::kRefused;
    }
    std::array<std::uint8_t, kWadHeaderSize> header_bytes{};
    files.ReadRecord(number, header_bytes);
    WadHeader header = WadHeader::Decode(header_bytes);
    if (!header.IsWadArchive()) {
      console.PrintText("File " + source.name + " is not a WAD file.", true);
      return SourcePhaseOutcome::kRefused;
    }
    std::optional<LumpEntry> colormap =
        FindColormapEntry(files, number, WrappingAdd(header.directory_offset, 1));
    if (!colormap) {
      console.PrintText("COLORMAP not found in " + source.name, true);
      return SourcePhaseOutcome::kRefused;
    }
    source.colormap_start = WrappingAdd(colormap->data_offset, 1);
    console.PrintText("COLORMAP found in " + source.name + " at", false);
    console.PrintNumber(colormap->data_offset, true);
  }
  return SourcePhaseOutcome::kLocated;
}

}  // namespace radeziz
