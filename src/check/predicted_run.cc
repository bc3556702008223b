#include "check/predicted_run.h"

#include <map>
#include <new>

#include "base/exit_status.h"
#include "console/console.h"
#include "files/atomic_file.h"
#include "output/wad_writer.h"

namespace radeziz::check {

int PredictedStatus(JobOutcome outcome) {
  switch (outcome) {
    case JobOutcome::kComplete:
    case JobOutcome::kUsage:
      return kExitComplete;
    case JobOutcome::kRefused:
      return kExitRefused;
    case JobOutcome::kFailed:
      break;
  }
  return kExitFailed;
}

namespace {

// What the checker watches of the job: the script's bytes and lines, and which opens belong
// to which source.
class PredictionObserver : public JobObserver {
 public:
  PredictionObserver(const RecordingReader& seen, std::size_t max_script_bytes)
      : seen_(&seen), max_script_bytes_(max_script_bytes) {}

  ByteSource& ScriptBytes(ByteSource& file_bytes) override {
    return script_bytes_.emplace(file_bytes, max_script_bytes_);
  }
  ScriptLineObserver* ScriptLines() override { return &lines_; }
  void SourceStarting(int /*wad*/) override { source_starts_.push_back(seen_->opens().size()); }

  // Before the job closes a source's file, what it tells of its palette.
  void Look(std::size_t open, FileReader& reader, FileHandle handle) {
    if (source_starts_.empty() || open < source_starts_.front()) return;  // the script
    const RecordingReader::Open& opened = seen_->opens()[open];
    IoError error = IoError::kNone;
    palettes_[open] = ReadArchivePalette(reader, handle, opened.size, opened.path, &error);
    if (error != IoError::kNone && palette_error_.error == IoError::kNone) {
      palette_error_ = {opened.path, error};
    }
  }
  // The first source whose palette could not be read for a fault, if any.
  const UnreadableSource& palette_error() const { return palette_error_; }
  // Per source, that of the last file it opened.
  std::vector<std::optional<ArchivePalette>> SourcePalettes() const {
    std::vector<std::optional<ArchivePalette>> per_source;
    for (std::size_t i = 0; i < source_starts_.size(); ++i) {
      const std::size_t end =
          i + 1 < source_starts_.size() ? source_starts_[i + 1] : seen_->opens().size();
      std::optional<ArchivePalette> palette;
      for (std::size_t open = source_starts_[i]; open < end; ++open) {
        const auto found = palettes_.find(open);
        if (found != palettes_.end()) palette = found->second;
      }
      per_source.push_back(palette);
    }
    return per_source;
  }

  const std::optional<RecordingByteSource>& script_bytes() const { return script_bytes_; }
  const LineLog& lines() const { return lines_; }
  // The opens of each source, from the opens of the whole job.
  std::vector<std::vector<RecordingReader::Open>> SourceOpens() const {
    const std::vector<RecordingReader::Open>& opens = seen_->opens();
    std::vector<std::vector<RecordingReader::Open>> per_source;
    for (std::size_t i = 0; i < source_starts_.size(); ++i) {
      const std::size_t end = i + 1 < source_starts_.size() ? source_starts_[i + 1] : opens.size();
      per_source.emplace_back(opens.begin() + static_cast<std::ptrdiff_t>(source_starts_[i]),
                              opens.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return per_source;
  }

 private:
  const RecordingReader* seen_;
  std::size_t max_script_bytes_;
  std::optional<RecordingByteSource> script_bytes_;
  LineLog lines_;
  std::vector<std::size_t> source_starts_;
  std::map<std::size_t, std::optional<ArchivePalette>> palettes_;
  UnreadableSource palette_error_;
};

// What the transcript's last line shows of a line printed last: the part after a line end
// that the line itself may hold.
std::string ShownAsLastLine(const std::string& line) {
  std::size_t end = line.rfind(kLineEnd);
  return end == std::string::npos ? line : line.substr(end + kLineEnd.size());
}

// Keeps the archive's bytes, and fails as the save would where that can be seen beforehand:
// RadEZIz.WAD a folder or a file the user may not write, a folder that takes no new file.
class PredictedSaveSink : public ArchiveSink {
 public:
  explicit PredictedSaveSink(FileReader& reader) : reader_(&reader) {}
  void Save(const Colormap& colormap) override {
    kept_.Save(colormap);
    PredictReplaceFile(*reader_, PathInCurrentDirectory(*reader_, kOutputArchiveName));
  }
  const std::vector<std::uint8_t>& bytes() const { return kept_.bytes(); }

 private:
  FileReader* reader_;
  KeptArchiveSink kept_;
};

}  // namespace

PredictedRun PredictRun(FileReader& reader, std::string_view script_name,
                        std::size_t max_script_bytes) {
  PredictedRun run;
  RecordingReader seen(reader, max_script_bytes);
  MemoryTerminal terminal;
  {
    Console console(terminal, OutputTarget::kByteStream, kDefaultConsoleWidth);
    // The observer outlives the job, whose files may still be closed, and looked at, as the
    // job goes (after a script too large, say).
    PredictionObserver observer(seen, max_script_bytes);
    seen.LookBeforeClosing([&](std::size_t open, FileReader& inner, FileHandle handle) {
      observer.Look(open, inner, handle);
    });
    Job job(seen, console);
    PredictedSaveSink sink(seen);
    run.job = job.Run(script_name, sink, observer);
    if (run.job.outcome == JobOutcome::kFailed) job.files().CloseAllFilesQuietly();
    // The job ran short of the checker's memory, which holds the whole report besides it:
    // that tells nothing of radeziz's own run, so the checker says it ran out itself.
    if (run.job.outcome == JobOutcome::kFailed && run.job.failure &&
        run.job.failure->number == FailureNumber::kOutOfMemory) {
      throw std::bad_alloc();
    }
    console.Flush();
    if (run.job.outcome == JobOutcome::kComplete) run.archive = sink.bytes();
    if (run.job.outcome == JobOutcome::kRefused) {
      run.refusal_line = ShownAsLastLine(
          RefusalLine(run.job.wad_list[static_cast<std::size_t>(run.job.refused_source)]));
    }
    run.script_lines_read = observer.lines().script_lines();
    if (const ScriptReader* script = job.script()) {
      run.reader_offset = script->offset();
      run.reader_line_begin = script->line_begin();
    }
    if (observer.script_bytes()) run.script_bytes = observer.script_bytes()->bytes();
    run.source_opens = observer.SourceOpens();
    run.source_palettes = observer.SourcePalettes();
    run.palette_unreadable = observer.palette_error();
  }
  seen.LookBeforeClosing(nullptr);
  // Every file is closed now, the script's rest read before its close.
  if (seen.script_too_large()) throw ScriptTooLarge{max_script_bytes};
  run.script_bytes.insert(run.script_bytes.end(), seen.script_rest().begin(),
                          seen.script_rest().end());
  run.script_read_error = seen.script_read_error();
  run.script_rest_failed = seen.script_rest_failed();
  // The script is the first file opened; the letter-case fallback may have tried a name first.
  for (const RecordingReader::Open& open : seen.opens()) {
    if (open.error != IoError::kNone) continue;
    run.script_path = open.path;
    run.script_is_plain_file = open.size >= 0;
    break;
  }
  if (run.job.phase == JobPhase::kOpeningScript) run.script_path.clear();
  return run;
}

}  // namespace radeziz::check
