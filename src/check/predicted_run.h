// The run that radeziz would make of a script: radeziz's own job, run against the read side of
// the file system through a recording reader, with a console that writes into memory and a
// sink that keeps the archive's bytes instead of saving them. The save's failures that can be
// seen without writing are foreseen; one of the writing itself (a full disk, say) lies outside
// the prediction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/map_file.h"
#include "check/recording.h"
#include "job/job.h"
#include "platform/platform.h"

namespace radeziz::check {

// A file that a read of the checker's own failed on, and the error; kNone for none.
struct UnreadableSource {
  std::string path;
  IoError error = IoError::kNone;
};

struct PredictedRun {
  JobResult job;                        // what the job did
  std::string refusal_line;             // kRefused: the refusal's line, as the transcript ends
  std::size_t script_lines_read = 0;    // script lines returned to the phases, comments aside
  std::uint64_t reader_offset = 0;      // where the script reader stood at the end
  std::uint64_t reader_line_begin = 0;  // where the line it read last, or was reading, began
  std::vector<std::uint8_t> archive;    // the archive's bytes after a complete run
  // The platform's opens for each source the job came to, WAD 1 first: the letter-case
  // search may try a name before the one it opens.
  std::vector<std::vector<RecordingReader::Open>> source_opens;
  // For each source the job came to, what the archive it opened tells of its palette, read
  // before the job closed it; nothing where no file was opened or it could not be read so.
  std::vector<std::optional<ArchivePalette>> source_palettes;
  // A source whose palette the checker's look could not read for a fault.
  UnreadableSource palette_unreadable;

  // The script as the run read it, and, where it is a plain file, the rest of it, read from the
  // same open file.
  std::vector<std::uint8_t> script_bytes;
  // The first read of the script that failed, the job's own or, where `script_rest_failed`, one
  // of the part it did not read: the bytes then end before the file does. kNone if none.
  IoError script_read_error = IoError::kNone;
  bool script_rest_failed = false;
  std::string script_path;  // the file opened, after the letter-case fallback; empty if none
  bool script_is_plain_file = false;
};

// The exit status radeziz ends a job of this outcome with.
int PredictedStatus(JobOutcome outcome);

// Runs the job. Throws ScriptTooLarge for a script of more than `max_script_bytes`.
PredictedRun PredictRun(FileReader& reader, std::string_view script_name,
                        std::size_t max_script_bytes);

}  // namespace radeziz::check
