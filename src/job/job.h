// The job: one control script worked through in the one order of phases that radeziz has, from
// the banner to the saved archive. radeziz runs it with a sink that saves RadEZIz.WAD;
// radeziz-check runs the same job with a recording reader and a sink that keeps the bytes, and
// reads what happened from the result rather than from the transcript.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_source.h"
#include "base/failure.h"
#include "console/console.h"
#include "files/file_byte_source.h"
#include "files/file_table.h"
#include "job/source_phase.h"
#include "job/wad_list.h"
#include "mix/source_grid.h"
#include "platform/platform.h"
#include "script/script_reader.h"
#include "wad/colormap.h"

namespace radeziz {

// What radeziz prints first and credits in its archive.
inline constexpr std::string_view kBanner = "Zidiradoduderizodiz COLORMAP editor 1.0";
inline constexpr std::string_view kUsageLine = "Syntax: Radeziz myfile.hb";
inline constexpr int kScriptFileNumber = 1;

// The one command-line text: the arguments joined with single blanks, blanks at its start
// removed. It is one file name, never split into words.
std::string CommandLineText(const std::vector<std::string>& arguments);

// The phases of a job, in their order; a result holds the one it reached.
enum class JobPhase {
  kOpeningScript,  // the banner, the usage line, the script's opening
  kCount,          // the WAD count
  kSources,        // the source phase
  kRules,          // the rule phase
  kComposition,    // the colour map made from the grid
  kClosing,        // every file closed
  kSaving,         // the archive handed to the sink
  kDone,
};

enum class JobOutcome {
  kComplete,  // the archive was handed to the sink
  kUsage,     // no command-line text: the usage line was printed
  kRefused,   // a source was refused; its line was printed
  kFailed,    // a failure ended the job
};

// What a job did.
struct JobResult {
  JobOutcome outcome = JobOutcome::kFailed;
  JobPhase phase = JobPhase::kOpeningScript;  // the phase reached
  std::string script_name;                    // the command-line text
  std::optional<RunFailure> failure;          // kFailed: the failure, with its detail
  int refused_source = 0;                     // kRefused: the WAD refused
  WadList wad_list;
  SourceGrid grid;
  Colormap colormap{};
};

// Where a complete job's colour map goes.
class ArchiveSink {
 public:
  virtual ~ArchiveSink() = default;
  // Fails as the saving does.
  virtual void Save(const Colormap& colormap) = 0;
};

// Saves RadEZIz.WAD in the current folder through the atomic file.
class ArchiveFileSink : public ArchiveSink {
 public:
  explicit ArchiveFileSink(FileWriter& writer) : writer_(&writer) {}
  void Save(const Colormap& colormap) override;
  // What the save that succeeded must still say (SaveWad), for the program's warning.
  const std::optional<std::string>& warning() const { return warning_; }

 private:
  FileWriter* writer_;
  std::optional<std::string> warning_;
};

// Keeps the bytes the archive would have, and writes nothing.
class KeptArchiveSink : public ArchiveSink {
 public:
  void Save(const Colormap& colormap) override;
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// What a caller may watch of a job. Every hook does nothing by default.
class JobObserver {
 public:
  virtual ~JobObserver() = default;
  // The script's bytes as the file gives them; returns the source the script reader reads,
  // which must outlive the job.
  virtual ByteSource& ScriptBytes(ByteSource& file_bytes) { return file_bytes; }
  // Told of every line the script reader collects; nothing for none.
  virtual ScriptLineObserver* ScriptLines() { return nullptr; }
  // The source phase comes to source `wad`, before anything of it is opened.
  virtual void SourceStarting(int /*wad*/) {}
  // Every source is open and its COLORMAP found.
  virtual void SourcesLocated(const WadList& /*wad_list*/) {}
};

class Job {
 public:
  // The job reads through `reader` and prints on `console`; both must outlive it.
  Job(FileReader& reader, Console& console) : console_(&console), files_(reader) {}

  // Works through the phases for the script named by `command_line`; a job runs once. A
  // failure ends the job
  // and is kept in the result, with the files as they stood (the caller reports it and closes
  // them); on every other way out every file has been closed. Throws nothing else but what an
  // observer's byte source throws.
  const JobResult& Run(std::string_view command_line, ArchiveSink& sink, JobObserver& observer);

  const JobResult& result() const { return result_; }
  FileTable& files() { return files_; }
  // The script reader, once the script is open.
  const ScriptReader* script() const { return script_ ? &*script_ : nullptr; }

 private:
  void WorkThroughPhases(std::string_view command_line, ArchiveSink& sink, JobObserver& observer);

  Console* console_;
  FileTable files_;
  std::optional<FileByteSource> script_bytes_;
  std::optional<ScriptReader> script_;
  JobResult result_;
};

}  // namespace radeziz
