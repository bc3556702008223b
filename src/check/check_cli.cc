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
    std::optional<FixSummary> fix;
    if (options->fix && report.opened) {
      if (!report.script_is_plain_file ||
          file_system.Status(report.script_path).kind == FileKind::kSymbolicLink) {
        Refuse("--fix: \"" + report.script_path +
               "\" is no plain file (a symbolic link, a pipe or a device); nothing was written");
      }
      fix.emplace();
      std::vector<std::uint8_t> fixed = FixScript(report.bytes, *fix);
      if (fix->changed) {
        try {
          ReplaceFile(file_system, report.script_path, fixed);
        } catch (const RunFailure& failure) {
          Refuse("--fix: \"" + report.script_path +
                 "\" cannot be written: " + std::string(FailureMessage(failure.number)));
        }
        report = CheckScript(file_system, options->script);
      }
      report.fix = fix;
    }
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
    if (failure.kind == ProgramFailure::Kind::kUsage) err << kUsageLine << "\n";
    return kCheckUsage;
  }
}

}  // namespace radeziz::check
