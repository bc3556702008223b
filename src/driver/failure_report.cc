#include "driver/failure_report.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "base/exit_status.h"
#include "console/console.h"
#include "files/file_table.h"

namespace radeziz {

std::string FailureReportLine(const RunFailure& failure) {
  std::string line(FailureMessage(static_cast<int>(failure.number)));
  line += " in ";
  line += "module ";
  line += kModuleName;
  line += " at address ";
  line += FormatLocation(failure.where);
  return line;
}

std::size_t OutOfMemoryReportText(const CallSite& where, std::span<char> text) {
  const std::array<char, 9> location = LocationCharacters(where);
  const std::string_view pieces[] = {
      kLineEnd,       FailureMessage(FailureNumber::kOutOfMemory),
      " in module ",  kModuleName,
      " at address ", std::string_view(location.data(), location.size()),
      kLineEnd};
  std::size_t length = 0;
  for (std::string_view piece : pieces) {
    const std::size_t count = std::min(piece.size(), text.size() - length);
    std::copy_n(piece.begin(), count, text.begin() + static_cast<std::ptrdiff_t>(length));
    length += count;
  }
  return length;
}

int FailRun(const RunFailure& failure, const std::vector<std::string>& diagnostics,
            Console& console, FileTable& files, Terminal& terminal) {
  // The leading line end closes a line left open, such as "Reading COLORMAP data...".
  console.WriteUnfitted(std::string(kLineEnd) + FailureReportLine(failure) + std::string(kLineEnd));
  // Before the prompt, which must stay the last thing on the display.
  for (const std::string& line : diagnostics) console.WriteErrorLine(line);
  files.CloseAllFilesQuietly();
  // Only a person at the terminal can answer; under make, a script or a pipeline a wait
  // would hang the build.
  if (terminal.StandardInputIsTerminal() && terminal.StandardOutputIsTerminal() &&
      terminal.LeadsForegroundJob()) {
    console.WriteUnfitted(std::string(kLineEnd) + std::string(kClosingPrompt));
    // Keys typed during the run must not answer the prompt.
    terminal.Pause(std::chrono::milliseconds(100));
    terminal.DiscardPendingInput();
    terminal.WaitForKey();
    console.WriteUnfitted(kLineEnd);
  }
  return kExitFailed;
}

}  // namespace radeziz
