#include "check/predicted_run.h"

#include <new>

#include "base/exit_status.h"
#include "check/recording.h"
#include "console/console.h"
#include "files/file_byte_source.h"
#include "files/file_table.h"
#include "mix/composition.h"
#include "mix/mapping_rules.h"
#include "output/wad_writer.h"
#include "script/number.h"
#include "script/script_reader.h"

namespace radeziz::check {

int PredictedStatus(OutcomeKind kind) {
  switch (kind) {
    case OutcomeKind::kComplete:
      return kExitComplete;
    case OutcomeKind::kRefused:
      return kExitRefused;
    case OutcomeKind::kFailed:
      break;
  }
  return kExitFailed;
}

std::string ScriptNameOf(std::string_view argument) {
  std::size_t first = argument.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(argument.substr(first));
}

namespace {

// The last line of what the console printed, without its line end.
std::string LastLine(const std::string& output) {
  std::string_view text(output);
  if (text.ends_with(kLineEnd)) text.remove_suffix(kLineEnd.size());
  std::size_t start = text.rfind(kLineEnd);
  return std::string(start == std::string_view::npos ? text : text.substr(start + kLineEnd.size()));
}

// The bytes of the plain file `path` from `offset` on, as far as the limit allows; reading
// errors end it quietly, since the run itself never read these bytes.
void ReadRest(FileReader& files, const std::string& path, std::vector<std::uint8_t>& bytes,
              std::size_t limit) {
  OpenResult opened = files.OpenForReading(path);
  if (opened.error != IoError::kNone) return;
  std::vector<std::uint8_t> block(64 * 1024);
  for (;;) {
    TransferResult read =
        files.ReadAt(opened.handle, block, static_cast<std::int64_t>(bytes.size()));
    if (read.error != IoError::kNone || read.count == 0) break;
    if (bytes.size() + read.count > limit) {
      files.Close(opened.handle);
      throw ScriptTooLarge{limit};
    }
    bytes.insert(bytes.end(), block.begin(),
                 block.begin() + static_cast<std::ptrdiff_t>(read.count));
  }
  files.Close(opened.handle);
}

}  // namespace

PredictedRun PredictRun(FileReader& files, std::string_view script_name,
                        std::size_t max_script_bytes) {
  PredictedRun run;
  RecordingReader seen(files);
  MemoryTerminal terminal;
  bool script_ended = false;
  {
    Console console(terminal, OutputTarget::kByteStream, kDefaultConsoleWidth);
    FileTable table(seen);
    FileByteSource file_bytes(table, kScriptFileNumber);
    std::optional<RecordingByteSource> script_bytes;
    std::optional<ScriptReader> script;
    LineLog lines;
    try {
      try {
        // The same steps, in the same order, as radeziz's run; the saving is left out.
        console.PrintText(kRadezizBanner, true);
        table.OpenTextFile(script_name, kScriptFileNumber);
        script_bytes.emplace(file_bytes, max_script_bytes);
        script.emplace(*script_bytes);
        script->set_observer(&lines);
        run.phase = RunPhase::kCount;
        std::int16_t wad_count = LineToNumber(script->ReadScriptLine());
        console.PrintText("WADs to open: ", false);
        console.PrintNumber(wad_count, true);
        run.phase = RunPhase::kSources;
        if (OpenSourceArchives(wad_count, *script, table, console, run.wad_list) ==
            SourcePhaseOutcome::kRefused) {
          run.kind = OutcomeKind::kRefused;
        } else {
          run.phase = RunPhase::kRules;
          ReadMappingRules(*script, kScriptFileNumber, table, console, run.wad_list, run.grid);
          run.phase = RunPhase::kComposition;
          Colormap colormap{};
          ComposeColormap(run.grid, run.wad_list, table, console, colormap);
          run.archive = BuildOutputArchive(colormap, kRadezizBanner);
          run.kind = OutcomeKind::kComplete;
        }
        run.phase = RunPhase::kClosing;
        table.CloseAllFiles();
        run.phase = RunPhase::kDone;
      } catch (const std::bad_alloc&) {
        Fail(FailureNumber::kOutOfMemory);
      }
    } catch (const RunFailure& failure) {
      run.kind = OutcomeKind::kFailed;
      run.failure = failure;
      run.archive.clear();
      run.refusal_line.clear();
      table.CloseAllFilesQuietly();
    }
    console.Flush();
    if (run.kind == OutcomeKind::kRefused) run.refusal_line = LastLine(terminal.output());
    run.script_lines_read = lines.script_lines();
    if (script) {
      run.reader_offset = script->offset();
      run.reader_line_begin = script->line_begin();
    }
    if (script_bytes) {
      run.script_bytes = script_bytes->bytes();
      script_ended = script_bytes->ended();
    }
  }
  // The script is the first file opened; the letter-case fallback may have tried a name first.
  for (const RecordingReader::Open& open : seen.opens()) {
    if (open.error != IoError::kNone) continue;
    run.script_path = open.path;
    run.script_is_plain_file = open.size >= 0;
    break;
  }
  if (run.phase == RunPhase::kOpeningScript) run.script_path.clear();
  if (!run.script_path.empty() && run.script_is_plain_file && !script_ended) {
    ReadRest(files, run.script_path, run.script_bytes, max_script_bytes);
  }
  return run;
}

}  // namespace radeziz::check
