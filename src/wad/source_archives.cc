#include "wad/source_archives.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "console/console.h"
#include "files/file_table.h"
#include "script/script_reader.h"

namespace radeziz {

std::optional<LumpEntry> FindColormapEntry(FileTable& files, int file_number,
                                           std::int32_t directory_position) {
  constexpr auto kEntry = static_cast<std::int64_t>(kLumpEntrySize);
  // The size the file had when it was opened sets the block size, so that a small archive
  // costs no large buffer, and ends the scan there without a read that would find nothing.
  std::int64_t known_size = files.SizeWhenOpened(file_number);
  auto block_size = static_cast<std::int64_t>(kDirectoryBlockSize);
  if (known_size >= 0) {
    std::int64_t rest = known_size - (std::int64_t{directory_position} - 1);
    block_size =
        std::clamp<std::int64_t>((rest + kEntry - 1) / kEntry * kEntry, kEntry, block_size);
  }
  if (directory_position < 1) {
    FailureDetail detail = FailureDetail::Explaining(
        "its directory offset " + std::to_string(std::int64_t{directory_position} - 1) +
        " lies before the start of the file");
    detail.file_number = file_number;
    Fail(FailureNumber::kBadRecordNumber, std::move(detail));
  }
  std::vector<std::uint8_t> block(static_cast<std::size_t>(block_size));
  std::int64_t position = directory_position;
  for (;;) {
    // Never ask for bytes beyond the largest position; entry reads would stop there too.
    std::int64_t room = std::int64_t{kHighestPosition} - (position - 1);
    std::int64_t wanted =
        room >= block_size ? block_size : std::max(kEntry, room / kEntry * kEntry);
    std::span<std::uint8_t> piece(block.data(), static_cast<std::size_t>(wanted));
    auto got = static_cast<std::int64_t>(
        files.ReadRecord(file_number, piece, static_cast<std::int32_t>(position)));
    // An entry that reaches past the end of the file is still compared (its missing bytes
    // are zero, so it never matches); after it, the scan ends.
    for (std::int64_t offset = 0; offset < got; offset += kEntry) {
      const std::uint8_t* bytes = piece.data() + offset;
      if (std::memcmp(bytes + kLumpNameOffset, "COLORMAP", kLumpNameSize) != 0) continue;
      return LumpEntry::Decode(
          std::span<const std::uint8_t, kLumpEntrySize>(bytes, kLumpEntrySize));
    }
    std::int64_t next = position + got;
    if (got < wanted || next - 1 == known_size) return std::nullopt;
    if (next > kHighestPosition) {
      FailureDetail detail =
          FailureDetail::Explaining("its directory runs past the largest file position");
      detail.file_number = file_number;
      Fail(FailureNumber::kBadRecordNumber, std::move(detail));
    }
    position = next;
  }
}

SourceState LocateSource(FileTable& files, int file_number, WadListEntry& source,
                         std::optional<WadHeader>& header) {
  // A source is only ever read. A name that names no file is not created: its header counts
  // as zero bytes, which is no WAD archive, so it is refused.
  bool opened = files.OpenReadOnlyFile(source.name, file_number);
  source.path = files.LatestPath();
  if (opened) {
    std::array<std::uint8_t, kWadHeaderSize> header_bytes{};
    files.ReadRecord(file_number, header_bytes);
    header = WadHeader::Decode(header_bytes);
  }
  const WadHeader read = header.value_or(WadHeader{});
  if (!read.IsWadArchive()) {
    source.state = opened ? SourceState::kNotWad : SourceState::kMissing;
    return source.state;
  }
  std::optional<LumpEntry> colormap =
      FindColormapEntry(files, file_number, WrappingAdd(read.directory_offset, 1));
  if (!colormap) {
    source.state = SourceState::kNoColormap;
    return source.state;
  }
  source.state = SourceState::kLocated;
  source.colormap_size = colormap->lump_size;
  source.colormap_start = WrappingAdd(colormap->data_offset, 1);
  return source.state;
}

SourcePhaseOutcome OpenSourceArchives(std::int16_t wad_count, ScriptReader& script,
                                      FileTable& files, Console& console, WadList& wad_list) {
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
    source.script_line = script.LineNumber();
    std::optional<WadHeader> header;
    switch (LocateSource(files, FileNumberOfWad(wad), source, header)) {
      case SourceState::kMissing:
      case SourceState::kNotWad:
        console.PrintText("File " + source.name + " is not a WAD file.", true);
        return SourcePhaseOutcome::kRefused;
      case SourceState::kNoColormap:
        console.PrintText("COLORMAP not found in " + source.name, true);
        return SourcePhaseOutcome::kRefused;
      case SourceState::kLocated:
      case SourceState::kNotReached:
        break;
    }
    console.PrintText("COLORMAP found in " + source.name + " at", false);
    console.PrintNumber(WrappingAdd(source.colormap_start, -1), true);
  }
  return SourcePhaseOutcome::kLocated;
}

}  // namespace radeziz
