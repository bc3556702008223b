/*
 * Runs the checker for one command line, from raw arguments to printed report and exit status.
 * RunCheck wraps CheckAndReport, which has ParseArguments fill an Options and then prints help or
 * the version, explains a colour map, or checks a script. The script path checks first, refuses an
 * incomplete reading, optionally rewrites the file, and prints last. Problems that end the work
 * travel as ProgramFailure to the one catch in RunCheck, which words them on the error stream.
 */
#include "check/check_cli.h"

#include <new>

#include "base/option_scanner.h"
#include "base/program_failure.h"
#include "base/version.h"
#include "check/check.h"
#include "check/fix_mode.h"
#include "check/json_report.h"
#include "check/map_mode.h"
#include "check/recording.h"
#include "check/text_report.h"
#include "job/job.h"
#include "wad/map_input.h"
#include "wad/wad_records.h"

namespace radeziz::check {

namespace {

constexpr char kHelp[] =
    "Reads a radeziz control script exactly as radeziz would, opens its sources\n"
    "read only and writes nothing; prints the script as read, the sources, the\n"
    "rules, where every cell of the colour map comes from, the traps and flags as\n"
    "SCRIPT:LINE:COLUMN: lines, and the outcome that radeziz would have. Run it\n"
    "where radeziz would run: names are taken from there. SCRIPT - reads standard\n"
    "input.\n"
    "\n"
    "With --map FILE it explains a colour map instead (a WAD archive's COLORMAP or\n"
    "the bare lump): what each table is against the palette, which colours are\n"
    "fullbright, and what a true-colour renderer shows instead, as FILE:TABLE:\n"
    "lines.\n"
    "\n"
    "  --json       the same facts as one JSON document\n"
    "  --brief, -q  only the findings and the outcome of a SCRIPT\n"
    "  --fix        write SCRIPT again with CR LF line ends and no byte-order mark,\n"
    "               then check it\n"
    "  --map FILE   explain the colour map of FILE: its COLORMAP or, without one,\n"
    "               each colour map between C_START and C_END; or its translucency\n"
    "               table (a bare 65,536-byte lump, or TRANMAP in a WAD without\n"
    "               COLORMAP); a name without a folder is also looked for in\n"
    "               $DOOMWADDIR, $DOOMWADPATH and /usr/share/games/doom\n"
    "  --lump NAME  with --map: explain the lump NAME of FILE instead (a table\n"
    "               where it has 65,536 bytes or more, else a colour map)\n"
    "  --palette PALETTE\n"
    "               with --map: the palette (a WAD with PLAYPAL or a raw palette);\n"
    "               else FILE's own PLAYPAL\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "\n"
    "Options take their value as --name VALUE or --name=VALUE.\n"
    "Exit status: 0 the run completes and nothing is flagged; 1 it completes with\n"
    "warnings; 2 radeziz would refuse the run or fail; 3 bad usage, or a script that\n"
    "cannot be checked. With --map: 0 nothing flagged, 1 warnings, 3 bad usage or a\n"
    "map that cannot be explained.\n";

}  // namespace

// Works in two stages: each argument is judged by itself in order, then the combination is judged
// as a whole. Returns nothing and sets error at the first problem. Help and version do not end the
// first stage, so "--help --bogus" is still an error.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  using Kind = ScannedArgument::Kind;
  static constexpr KnownOption kOptions[] = {
      {"--json", "", false}, {"--fix", "", false},    {"--brief", "-q", false},
      {"--map", "", true},   {"--palette", "", true}, {"--lump", "", true},
  };
  Options options;
  bool have_script = false;
  for (const ScannedArgument& arg : ScanArguments(args, kOptions)) {
    switch (arg.kind) {
      case Kind::kOperand:
        if (have_script) {
          error = "one SCRIPT only (radeziz takes one name; quote a name with blanks)";
          return std::nullopt;
        }
        options.script = arg.text;
        have_script = true;
        break;
      case Kind::kHelp:
        options.help = true;
        break;
      case Kind::kVersion:
        options.version = true;
        break;
      case Kind::kUnknown:
        // Uses the full text rather than the name, so that "--help=x", which the scanner also
        // marks unknown, is shown with its value.
        error = "unknown option " + arg.text;
        return std::nullopt;
      case Kind::kValueForFlag:
        error = "option " + arg.name + " takes no value";
        return std::nullopt;
      case Kind::kMissingValue:
        error = arg.name +
                (arg.option == "--lump" ? " needs a NAME after it" : " needs a FILE after it");
        return std::nullopt;
      case Kind::kOption:
        if (arg.option == "--lump") {
          if (!IsLumpNameToFind(arg.value)) {
            error = "--lump takes a lump name of 1 to 8 characters, not '" + arg.value + "'";
            return std::nullopt;
          }
          options.lump = arg.value;
        } else if (arg.option == "--map" || arg.option == "--palette") {
          (arg.option == "--map" ? options.map : options.palette) = arg.value;
          if (arg.joined && arg.value.empty()) {
            error = arg.name + " needs a FILE after it";
            return std::nullopt;
          }
        } else {
          (arg.option == "--json"  ? options.json
           : arg.option == "--fix" ? options.fix
                                   : options.brief) = true;
        }
        break;
    }
  }
  // Returning before the combination checks lets "--help" work without a SCRIPT and beside options
  // that otherwise exclude each other.
  if (options.help || options.version) return options;
  // Each failing branch only sets error and falls through to the shared return below; the last
  // branch alone accepts the options. The order decides which message wins when several rules are
  // broken: with a SCRIPT and --fix both present, the SCRIPT is named.
  if (!options.map.empty()) {
    if (have_script) {
      error = "--map takes the place of a SCRIPT: give one or the other";
    } else if (options.fix) {
      error = "--fix mends a script, not a colour map";
    } else if (options.brief) {
      error = "--brief shortens the report on a SCRIPT";
    } else if (options.map == kStandardInputName && options.palette == kStandardInputName) {
      error = "standard input (-) can be read for one file only";
    } else {
      return options;
    }
    return std::nullopt;
  }
  // Reached only when no map was given, so a palette or lump here has nothing to apply to. With
  // both present, the message names --lump.
  if (!options.palette.empty() || options.lump) {
    error = (options.lump ? "--lump" : "--palette") + std::string(" goes with --map FILE");
    return std::nullopt;
  }
  if (!have_script) {
    error = "no SCRIPT given";
    return std::nullopt;
  }
  // Tests the name after CommandLineText, the same conversion CheckScript applies before
  // predicting the run, so a name that this conversion leaves empty is refused here.
  if (CommandLineText({options.script}).empty()) {
    error = "the SCRIPT name is empty";
    return std::nullopt;
  }
  if (options.json && options.brief) {
    error = "--brief shortens the text report; --json gives the whole document";
    return std::nullopt;
  }
  if (options.fix && options.script == kStandardInputName) {
    error = "--fix rewrites a file: it cannot take standard input (-)";
    return std::nullopt;
  }
  return options;
}

namespace {

// The checker's work for one command line; gives up with a ProgramFailure.
int CheckAndReport(const std::vector<std::string>& args, FileSystem& file_system,
                   Environment& environment, std::ostream& out, std::ostream& err) {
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

  // Map mode takes over the whole run and supplies its own exit status; nothing below applies to
  // it.
  if (!options->map.empty()) {
    return ExplainMap({options->map, options->lump, options->palette, options->json}, file_system,
                      environment, out);
  }

  try {
    // Standard input is read as radeziz would read it under the name /dev/stdin.
    const std::string script =
        options->script == kStandardInputName ? kStandardInputPath : options->script;
    // Passing the environment lets the hints for a missing source look in the IWAD folders its
    // variables name.
    CheckReport report = CheckScript(file_system, script, kMaxScriptBytes, &environment);
    // Must stay ahead of the rewrite and the printing: a script that was read only in part must
    // not be written back or reported as if it were whole.
    RefuseWhatWasNotReadWhole(report);
    // A script that could not be opened is not rewritten, but its report is still printed with the
    // outcome.
    if (options->fix && report.opened) {
      // A warning from the rewrite goes to the error stream and leaves standard output to the
      // report, so JSON output stays parseable. It does not itself set the exit status, which
      // comes from the report.
      if (auto warning = FixAndCheck(file_system, script, report)) {
        err << kProgramName << ": warning: " << *warning << "\n";
      }
    }
    out << (options->json    ? JsonReport(report)
            : options->brief ? TextReport(report, ReportLength::kBrief)
                             : TextReport(report));
    return report.exit_status;
  } catch (const ScriptTooLarge& too_large) {
    // The limit is in bytes and shown in MiB: 16777216 gives 16. Refuse throws out of this
    // handler, past the sibling handler below, up to RunCheck.
    Refuse("\"" + options->script + "\" holds more than " +
           std::to_string(too_large.limit / (1024 * 1024)) +
           " MiB; radeziz-check reads no more than that");
  } catch (const std::bad_alloc&) {
    // Turns exhausted memory into an ordinary refusal, so it ends with a message and a status
    // instead of escaping RunCheck as another exception type.
    Refuse("out of memory while checking \"" + options->script + "\"");
  }
}

}  // namespace

int RunCheck(const std::vector<std::string>& args, FileSystem& file_system, std::ostream& out,
             std::ostream& err) {
  // With no variables set, the result does not depend on the environment of the process that calls
  // this overload.
  NoEnvironment environment;
  return RunCheck(args, file_system, environment, out, err);
}

int RunCheck(const std::vector<std::string>& args, FileSystem& file_system,
             Environment& environment, std::ostream& out, std::ostream& err) {
  try {
    // Help and version also return through here, with the clean status.
    return CheckAndReport(args, file_system, environment, out, err);
  } catch (const ProgramFailure& failure) {
    err << kProgramName << ": " << failure.message << "\n";
    if (!failure.note.empty()) err << kProgramName << ": " << failure.note << "\n";
    // Only a wrong command line gets the usage line; a refusal is about a file or the work, where
    // usage would not help. Both kinds end with the same status.
    if (failure.kind == ProgramFailure::Kind::kUsage) err << kUsageLine << "\n";
    return kCheckUsage;
  }
}

}  // namespace radeziz::check
