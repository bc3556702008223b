#include "check/fix_mode.h"

#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/program_failure.h"
#include "check/check.h"
#include "check/recording.h"
#include "check/script_fix.h"
#include "files/atomic_file.h"

namespace radeziz::check {

namespace {

// Why a repair is not written: the script runs to completion as it stands, and `fixed`, the
// check of the repaired bytes, makes another archive or none. Empty when it may be written.
std::string ChangedMeaning(const CheckReport& report, const CheckReport& fixed) {
  if (report.outcome.kind != JobOutcome::kComplete) return "";
  if (fixed.outcome.kind == JobOutcome::kComplete) {
    if (fixed.outcome.archive == report.outcome.archive) return "";
    return "the script runs to completion as it stands, and with these line ends radeziz would "
           "make another colour map of it";
  }
  return "the script runs to completion as it stands, and with these line ends radeziz would " +
         std::string(fixed.outcome.kind == JobOutcome::kRefused ? "refuse it" : "fail") + " (" +
         fixed.outcome.message + ")";
}

}  // namespace

std::optional<std::string> FixAndCheck(FileSystem& file_system, const std::string& script,
                                       CheckReport& report) {
  if (!report.script_is_plain_file ||
      file_system.Status(report.script_path).kind == FileKind::kSymbolicLink) {
    Refuse("--fix: \"" + report.script_path +
           "\" is no plain file (a symbolic link, a pipe or a device); nothing was written");
  }
  if (report.read_error != IoError::kNone) {
    Refuse("--fix: \"" + report.script_path + "\" could not be read whole: " +
           SystemErrorText(report.read_error) + "; nothing was written");
  }
  FixSummary fix;
  const std::vector<std::uint8_t> fixed = FixScript(report.bytes, fix);
  if (!fix.changed) {
    report.fix = fix;
    return std::nullopt;
  }
  // The repaired bytes are checked as they will be written, not read back by name.
  ScriptInMemoryReader repaired_reader(file_system, report.script_path, fixed);
  CheckReport repaired = CheckScript(repaired_reader, script);
  RefuseWhatWasNotReadWhole(repaired);
  fix.kept_because = ChangedMeaning(report, repaired);
  if (!fix.kept_because.empty()) {
    fix.changed = false;
    report.fix = fix;
    return std::nullopt;
  }
  std::optional<std::string> warning;
  try {
    warning = ReplaceFile(file_system, report.script_path, fixed);
  } catch (const RunFailure& failure) {
    // The explanation names the step and the file, and says whether it may be part new.
    const std::string& why = failure.detail.explanation;
    Refuse("--fix: \"" + report.script_path + "\" cannot be written: " +
               (why.empty() ? std::string(FailureMessage(failure.number)) : why),
           LeftBehindText(failure.detail).value_or(""));
  }
  report = std::move(repaired);
  report.fix = fix;
  return warning;
}

}  // namespace radeziz::check
