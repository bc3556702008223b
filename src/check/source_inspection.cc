/*
 * Opens one source archive through a FileTable, reads its header and searches its directory for
 * COLORMAP, in that order; the first step that does not succeed decides the state. A
 * RecordingReader between the table and the reader keeps the paths opened, from which the result
 * takes the path and the letter-case flag. Failures caught on the way are stored in the result.
 */
#include "check/source_inspection.h"

#include <array>
#include <new>

#include "check/recording.h"
#include "files/file_table.h"
#include "wad/source_archives.h"
#include "wad/wad_records.h"

namespace radeziz::check {

SourceInspection InspectSource(FileReader& files, int wad, const std::string& name) {
  SourceInspection source;
  RecordingReader seen(files);
  FileTable table(seen);
  const int number = FileNumberOfWad(wad);
  bool opened = false;
  try {
    try {
      opened = table.OpenReadOnlyFile(name, number);
      if (!seen.opens().empty()) {
        source.path = seen.opens().back().path;
        // A last path unlike the first means the name as first tried was not the one that opened.
        source.by_letter_case = opened && source.path != seen.opens().front().path;
      }
      if (!opened) {
        source.state = SourceState::kMissing;
        return source;
      }
      source.file_size = table.SizeWhenOpened(number);
      std::array<std::uint8_t, kWadHeaderSize> header_bytes{};
      table.ReadRecord(number, header_bytes);
      WadHeader header = WadHeader::Decode(header_bytes);
      source.identification.assign(header.identification.begin(), header.identification.end());
      source.directory_offset = header.directory_offset;
      if (!header.IsWadArchive()) {
        source.state = SourceState::kNotWad;
        return source;
      }
      std::optional<LumpEntry> colormap =
          FindColormapEntry(table, number, WrappingAdd(header.directory_offset, 1));
      if (!colormap) {
        source.state = SourceState::kNoColormap;
        return source;
      }
      source.state = SourceState::kLocated;
      source.colormap_offset = colormap->data_offset;
      source.colormap_size = colormap->lump_size;
    } catch (const std::bad_alloc&) {
      // Raised inside the outer try, so that lack of memory is recorded by the same handler as
      // other failures.
      Fail(FailureNumber::kOutOfMemory);
    }
  } catch (const RunFailure& failure) {
    source.state = SourceState::kFails;
    source.failure = failure.number;
    // Once the file is open, a bad record number is put down to the directory offset taken from
    // the header.
    source.failed_in_directory = opened && failure.number == FailureNumber::kBadRecordNumber;
  }
  return source;
}

}  // namespace radeziz::check
