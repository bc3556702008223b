/*
 * Turns what the source phase leaves in a WadListEntry into a SourceSurvey. A source the job never
 * came to is first put through LocateSource alone, with a recorder and file table of its own, and
 * then takes the same conversion, so both kinds of source are described by one set of rules.
 */
#include "check/source_survey.h"

#include <new>

#include "files/file_table.h"
#include "job/source_phase.h"
#include "wad/wad_records.h"

namespace radeziz::check {

SourceSurvey SurveyOfJobSource(const WadListEntry& entry,
                               const std::vector<RecordingReader::Open>& opens,
                               const std::optional<RunFailure>& failure) {
  SourceSurvey source;
  // An entry still at kNotReached was stopped before it got a state of its own, so it counts as
  // failed.
  source.state = entry.state == SourceState::kNotReached ? SourceState::kFailed : entry.state;
  // The path is that of an open that came back: the file, or the name of no file.
  const bool open_returned = entry.opened || source.state == SourceState::kMissing;
  if (open_returned && !opens.empty()) {
    source.path = opens.back().path;
    source.by_letter_case = entry.opened && source.path != opens.front().path;
  }
  source.file_size = entry.opened ? entry.file_size : -1;
  if (entry.header) {
    source.identification.assign(entry.header->identification.begin(),
                                 entry.header->identification.end());
    source.directory_offset = entry.header->directory_offset;
  }
  if (source.state == SourceState::kLocated) {
    // The entry counts positions from 1 and the survey offsets from 0: start 13 becomes offset 12.
    source.colormap_offset = WrappingAdd(entry.colormap_start, -1);
    source.colormap_size = entry.colormap_size;
  }
  if (source.state == SourceState::kNoColormap) source.marked_colormaps = entry.marked_colormaps;
  if (source.state == SourceState::kFailed && failure) {
    source.failure = failure->number;
    source.failed_in_directory = entry.opened && failure->number == FailureNumber::kBadRecordNumber;
  }
  return source;
}

SourceSurvey SurveySource(FileReader& reader, int wad, const std::string& name) {
  RecordingReader seen(reader);
  FileTable table(seen);
  WadListEntry entry;
  entry.name = name;
  // Declared outside the try, like the entry, so that what they hold after a failure still reaches
  // the survey.
  std::optional<RunFailure> failure;
  try {
    try {
      LocateSource(table, FileNumberOfWad(wad), entry);
    } catch (const std::bad_alloc&) {
      Fail(FailureNumber::kOutOfMemory);
    }
  } catch (const RunFailure& caught) {
    entry.state = SourceState::kFailed;
    failure = caught;
  }
  return SurveyOfJobSource(entry, seen.opens(), failure);
}

}  // namespace radeziz::check
