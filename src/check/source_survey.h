// What is known of one source archive: what the job's source phase found when it came to it
// (its name resolved and opened read only by the file table, with the letter-case fallback,
// its header checked and its directory searched for COLORMAP), or, for a source the job never
// came to, what the same step finds when the checker takes it alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "check/recording.h"
#include "job/wad_list.h"
#include "platform/platform.h"

namespace radeziz::check {

struct SourceSurvey {
  // kLocated, kMissing, kNotWad, kNoColormap or kFailed.
  SourceState state = SourceState::kMissing;
  std::string path;             // the file that was opened; the name tried when none was
  bool by_letter_case = false;  // only the letter-case fallback found it
  std::string identification;   // the header's first four bytes
  std::int64_t file_size = -1;  // -1 when it is no plain file
  std::int32_t directory_offset = 0;
  std::int32_t colormap_offset = 0;      // kLocated: the entry's data offset
  std::int32_t colormap_size = 0;        // kLocated: the entry's lump size
  std::optional<FailureNumber> failure;  // kFailed
  bool failed_in_directory = false;      // kFailed: in the directory scan, not the open
  // kNoColormap: the colour maps between C_START and C_END that it holds instead.
  std::vector<std::string> marked_colormaps;
  // kMissing: " (did you mean 'NAME'?)", as radeziz offers it, or empty.
  std::string nearest_names;
};

// The survey of a source the job came to: `entry` as the source phase left it, the platform's
// opens for it, and the job's failure when the job ended at this source.
SourceSurvey SurveyOfJobSource(const WadListEntry& entry,
                               const std::vector<RecordingReader::Open>& opens,
                               const std::optional<RunFailure>& failure);

// The survey of source `wad`, named `name`, which the job never came to: the source phase's
// step for it alone. `wad` decides the file number, as in the run.
SourceSurvey SurveySource(FileReader& reader, int wad, const std::string& name);

}  // namespace radeziz::check
