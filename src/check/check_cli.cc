#include "check/check_cli.h"

#include <new>

#include "base/failure.h"
#include "base/program_failure.h"
#include "base/version.h"
#include "check/check.h"
#include "check/json_report.h"
#include "check/recording.h"
#include "check/script_fix.h"
#include "check/text_report.h"
#include "files/atomic_file.h"

namespace radeziz::check {

namespace {

constexpr char kHelp[] =
    "Reads a radeziz control script exactly as radeziz would, opens its sources read only and\n"
    "writes nothing; prints the script as read, the sources, the rules, where every cell of the\n"
    "colour map comes from, the traps and flags as SCRIPT:LINE:COLUMN: lines, and the outcome\n"
    "that radeziz would have. Run it where radeziz would run: names are taken from there.\n"
    "\n"
    "  --json     the same facts as one JSON document\n"
    "  --fix      write SCRIPT again with CR LF line ends and no byte-order mark, then check it\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "\n"
    "Exit status: 0 the run completes and nothing is flagged; 1 it completes with warnings;\n"
    "2 radeziz would refuse the run or fail; 3 bad usage, or a script that cannot be checked.\n";

}  // namespace

std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  Options options;
  bool have_script = false;
  bool options_end = false;
  for (const std::string& arg : args) {
    if (!options_end && arg == "--") {
      options_end = true;
    } else if (!options_end && arg == "--json") {
      options.json = true;
    } else if (!options_end && arg == "--fix") {
      options.fix = true;
    } else if (!options_end && (arg == "--help" || arg == "-h")) {
      options.help = true;
    } else if (!options_end && arg == "--version") {
      options.version = true;
    } else if (!options_end && arg.size() > 1 && arg.front() == '-') {
      error = "unknown option " + arg;
      return std::nullopt;
    } else if (have_script) {
      error = "one SCRIPT only (radeziz takes one name; quote a name with blanks)";
      return std::nullopt;
    } else {
      options.script = arg;
      have_script = true;
    }
  }
  if (options.help || options.version) return options;
  if (!have_script) {
    error = "no SCRIPT given";
    return std::nullopt;
  }
  if (CommandLineText({options.script}).empty()) {
    error = "the SCRIPT name is empty";
    return std::nullopt;
  }
  return options;
}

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

// --fix: repairs the script of `report`, checked before it is written, and puts the check of
// the repaired script in its place; leaves the file alone where the repair would change what
// it makes.
void FixAndCheck(FileSystem& file_system, const Options& options, CheckReport& report) {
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
    return;
  }
  // The repaired bytes are checked as they will be written, not read back by name.
  ScriptInMemoryReader repaired_reader(file_system, report.script_path, fixed);
  CheckReport repaired = CheckScript(repaired_reader, options.script);
  fix.kept_because = ChangedMeaning(report, repaired);
  if (!fix.kept_because.empty()) {
    fix.changed = false;
    report.fix = fix;
    return;
  }
  try {
    ReplaceFile(file_system, report.script_path, fixed);
  } catch (const RunFailure& failure) {
    // The explanation names the step and the file, and says whether it may be part new.
    const std::string& why = failure.detail.explanation;
    Refuse("--fix: \"" + report.script_path + "\" cannot be written: " +
               (why.empty() ? std::string(FailureMessage(failure.number)) : why),
           LeftBehindText(failure.detail).value_or(""));
  }
  report = std::move(repaired);
  report.fix = fix;
}

// The checker's work for one command line; gives up with a ProgramFailure.
int CheckAndReport(const std::vector<std::string>& args, FileSystem& file_system,
                   std::ostream& out) {
  std::string error;
  std::optional<Options> options = ParseArguments(args, error);
  if (!options) FailUsage(error);
  if (options->help) {
    out << kUsageLine << "\n\n" << kHelp;
    return kCheckClean;
  }
  if (options->version) {
    out << kProgramName << " " << kProgramVersion << "\n";
    return kCheckClean;
  }

  try {
    CheckReport report = CheckScript(file_system, options->script);
    if (report.rest_unreadable) {
      // A report of part of the script would pass for one of all of it.
      Refuse("cannot read \"" + report.script_path +
             "\" whole: " + SystemErrorText(report.read_error) + " after byte " +
             std::to_string(report.bytes.size()) + " (a part radeziz would not read)");
    }
    if (options->fix && report.opened) FixAndCheck(file_system, *options, report);
    out << (options->json ? JsonReport(report) : TextReport(report));
    return report.exit_status;
  } catch (const ScriptTooLarge& too_large) {
    Refuse("\"" + options->script + "\" holds more than " +
           std::to_string(too_large.limit / (1024 * 1024)) +
           " MiB; radeziz-check reads no more than that");
  } catch (const std::bad_alloc&) {
    Refuse("out of memory while checking \"" + options->script + "\"");
  }
}

}  // namespace

int RunCheck(const std::vector<std::string>& args, FileSystem& file_system, std::ostream& out,
             std::ostream& err) {
  try {
    return CheckAndReport(args, file_system, out);
  } catch (const ProgramFailure& failure) {
    err << kProgramName << ": " << failure.message << "\n";
    if (!failure.note.empty()) err << kProgramName << ": " << failure.note << "\n";
    if (failure.kind == ProgramFailure::Kind::kUsage) err << kUsageLine << "\n";
    return kCheckUsage;
  }
}

}  // namespace radeziz::check
