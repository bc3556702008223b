#include "check/source_survey.h"

#include <new>

#include "check/recording.h"
#include "files/file_table.h"
#include "wad/source_archives.h"
#include "wad/wad_records.h"

namespace radeziz::check {

SourceSurvey SurveySource(FileReader& files, int wad, const std::string& name) {
  SourceSurvey source;
  RecordingReader seen(files);
  FileTable table(seen);
  const int number = FileNumberOfWad(wad);
  WadListEntry entry;
  entry.name = name;
  std::optional<WadHeader> header;
  // What the source phase found so far, also when it ended in a failure.
  auto take_findings = [&] {
    // The path is that of an open that came back: the file, or the name of no file.
    const bool open_returned = table.IsOpen(number) || source.state == SourceState::kMissing;
    if (open_returned && !seen.opens().empty()) {
      source.path = seen.opens().back().path;
      source.by_letter_case = table.IsOpen(number) && source.path != seen.opens().front().path;
    }
    source.file_size = table.SizeWhenOpened(number);
    if (header) {
      source.identification.assign(header->identification.begin(), header->identification.end());
      source.directory_offset = header->directory_offset;
    }
  };
  try {
    try {
      switch (LocateSource(table, number, entry, header)) {
        case radeziz::SourceState::kMissing:
          source.state = SourceState::kMissing;
          break;
        case radeziz::SourceState::kNotWad:
          source.state = SourceState::kNotWad;
          break;
        case radeziz::SourceState::kNoColormap:
          source.state = SourceState::kNoColormap;
          break;
        case radeziz::SourceState::kLocated:
        case radeziz::SourceState::kNotReached:
          source.state = SourceState::kLocated;
          source.colormap_offset = WrappingAdd(entry.colormap_start, -1);
          source.colormap_size = entry.colormap_size;
          break;
      }
    } catch (const std::bad_alloc&) {
      Fail(FailureNumber::kOutOfMemory);
    }
  } catch (const RunFailure& failure) {
    source.state = SourceState::kFails;
    source.failure = failure.number;
    source.failed_in_directory =
        table.IsOpen(number) && failure.number == FailureNumber::kBadRecordNumber;
  }
  take_findings();
  return source;
}

}  // namespace radeziz::check
