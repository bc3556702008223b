#include "driver/run.h"

#include <new>
#include <optional>

#include "base/failure.h"
#include "console/console.h"
#include "driver/diagnostics.h"
#include "driver/failure_report.h"
#include "files/file_byte_source.h"
#include "files/file_table.h"
#include "mix/composition.h"
#include "mix/mapping_rules.h"
#include "mix/source_grid.h"
#include "output/wad_writer.h"
#include "script/number.h"
#include "script/script_reader.h"
#include "wad/source_archives.h"

namespace radeziz {

std::string CommandLineText(const std::vector<std::string>& arguments) {
  std::string text;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ' ';
    text += arguments[i];
  }
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

namespace {

// Everything one run owns, for the whole run.
struct RunState {
  explicit RunState(Platform& platform)
      : console(Console::ForTerminal(platform.terminal)), files(platform.files) {}

  Console console;
  FileTable files;
  std::optional<FileByteSource> script_bytes;
  std::optional<ScriptReader> script;
  WadList wad_list;
  SourceGrid grid;
  MixedColormap colormap{};
  RunContext context;  // what a diagnostic needs to know of the run so far
};

enum class RunOutcome { kComplete, kUsage, kRefused };

// The phases of a run that ends normally, in their order; returns at the usage line or a
// refusal.
RunOutcome DoRun(Platform& platform, RunState& run, const std::vector<std::string>& arguments) {
  Console& console = run.console;
  console.PrintText(kBanner, true);
  std::string command_line = CommandLineText(arguments);
  if (command_line.empty()) {
    console.PrintText(kUsageLine, true);
    return RunOutcome::kUsage;
  }
  run.context.script_name = command_line;

  run.files.OpenTextFile(command_line, kScriptFileNumber);
  ScriptReader& script = run.script.emplace(run.script_bytes.emplace(run.files, kScriptFileNumber));
  run.context.script = &script;
  run.context.phase = RunPhase::kCount;
  std::int16_t wad_count = LineToNumber(script.ReadScriptLine());
  console.PrintText("WADs to open: ", false);
  console.PrintNumber(wad_count, true);

  run.context.phase = RunPhase::kSources;
  run.context.wad_list = &run.wad_list;
  if (OpenSourceArchives(wad_count, script, run.files, console, run.wad_list) ==
      SourcePhaseOutcome::kRefused) {
    return RunOutcome::kRefused;
  }
  for (int wad = 1; wad <= wad_count; ++wad) {
    if (auto warning = ShortColormapWarning(wad, run.context)) console.WriteErrorLine(*warning);
  }
  run.context.phase = RunPhase::kRules;
  ReadMappingRules(script, kScriptFileNumber, run.files, console, run.wad_list, run.grid);
  run.context.phase = RunPhase::kComposition;
  ComposeColormap(run.grid, run.wad_list, run.files, console, run.colormap);
  // The sources are not needed any more. Closing them before the archive is written means
  // that no failure can follow once the new archive has replaced the old one.
  run.files.CloseAllFiles();
  run.context.phase = RunPhase::kSaving;
  console.PrintText("Saving WAD file RADEZIZ.WAD", true);
  SaveWad(platform.files, kOutputArchiveName, run.colormap, kBanner);
  return RunOutcome::kComplete;
}

// Says on standard error why a source was refused, and what may be behind it.
void ExplainRefusal(RunState& run, FileReader& files) {
  for (std::size_t wad = 1; wad < run.wad_list.size(); ++wad) {
    SourceState state = run.wad_list[wad].state;
    if (state == SourceState::kLocated || state == SourceState::kNotReached) continue;
    run.console.WriteErrorLine(RefusalDiagnostic(static_cast<int>(wad), run.context, files));
  }
  if (auto hint = LineEndHint(run.context)) run.console.WriteErrorLine(*hint);
}

// The end of every run that does not fail.
int EndRun(RunState& run, RunOutcome outcome, FileReader& files) {
  run.files.CloseAllFiles();
  run.console.Flush();
  if (outcome == RunOutcome::kRefused) {
    ExplainRefusal(run, files);
    return kExitRefused;
  }
  return kExitComplete;
}

}  // namespace

int Run(Platform& platform, const std::vector<std::string>& arguments) {
  platform.break_key.SwitchOff();
  int status;
  {
    RunState run(platform);
    try {
      try {
        status = EndRun(run, DoRun(platform, run, arguments), platform.files);
      } catch (const std::bad_alloc&) {
        Fail(FailureNumber::kOutOfMemory);
      }
    } catch (const RunFailure& failure) {
      std::vector<std::string> diagnostics = {FailureDiagnostic(failure, run.context)};
      if (auto left = LeftBehindDiagnostic(failure)) diagnostics.push_back(*left);
      if (auto hint = LineEndHint(run.context)) diagnostics.push_back(*hint);
      status = FailRun(failure, diagnostics, run.console, run.files, platform.terminal);
    }
  }
  platform.break_key.Restore();
  return status;
}

}  // namespace radeziz
