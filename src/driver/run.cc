#include "driver/run.h"

#include <new>

#include "base/failure.h"
#include "console/console.h"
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
  WadList wad_list;
  SourceGrid grid;
  MixedColormap colormap{};
};

// The phases of a run that ends normally, in their order; returns at a refusal, with true.
bool DoRun(Platform& platform, RunState& run, const std::vector<std::string>& arguments) {
  Console& console = run.console;
  console.PrintText(kBanner, true);
  std::string command_line = CommandLineText(arguments);
  if (command_line.empty()) {
    console.PrintText(kUsageLine, true);
    return false;
  }

  run.files.OpenTextFile(command_line, kScriptFileNumber);
  FileByteSource script_bytes(run.files, kScriptFileNumber);
  ScriptReader script(script_bytes);
  std::int16_t wad_count = LineToNumber(script.ReadScriptLine());
  console.PrintText("WADs to open: ", false);
  console.PrintNumber(wad_count, true);

  if (OpenSourceArchives(wad_count, script, run.files, console, run.wad_list) ==
      SourcePhaseOutcome::kRefused) {
    return true;
  }
  ReadMappingRules(script, kScriptFileNumber, run.files, console, run.wad_list, run.grid);
  ComposeColormap(run.grid, run.wad_list, run.files, console, run.colormap);
  // The sources are not needed any more. Closing them before the archive is written means
  // that no failure can follow once the new archive has replaced the old one.
  run.files.CloseAllFiles();
  console.PrintText("Saving WAD file RADEZIZ.WAD", true);
  SaveWad(platform.files, kOutputArchiveName, run.colormap, kBanner);
  return false;
}

// The end of every run that does not fail.
int EndRun(RunState& run, int status) {
  run.files.CloseAllFiles();
  run.console.Flush();
  return status;
}

}  // namespace

int Run(Platform& platform, const std::vector<std::string>& arguments) {
  platform.break_key.SwitchOff();
  int status;
  {
    RunState run(platform);
    try {
      try {
        bool refused = DoRun(platform, run, arguments);
        status = EndRun(run, refused ? kExitRefused : kExitComplete);
      } catch (const std::bad_alloc&) {
        Fail(FailureNumber::kOutOfMemory);
      }
    } catch (const RunFailure& failure) {
      status = FailRun(failure, run.console, run.files, platform.terminal);
    }
  }
  platform.break_key.Restore();
  return status;
}

}  // namespace radeziz
