/*
 * Sorts the command line into a question about the program or a run, and answers the question.
 * RequestOf decides from the words after the program name; for anything but a run the caller
 * passes the result to AnswerRequest, which writes one text to standard output and returns the
 * status of a complete run.
 */
#include "driver/usage.h"

#include "base/exit_status.h"
#include "base/version.h"
#include "platform/platform.h"

namespace radeziz {

namespace {

// The doubled backslashes print as single ones. In the sample, table 10 falls under both rules and
// the later one takes it from night.wad, while table 20 falls only under the first and comes from
// base.wad.
constexpr std::string_view kUsageText =
    "Usage: radeziz SCRIPT\n"
    "\n"
    "Composes a COLORMAP lump for Doom-engine games cell by cell from the COLORMAP\n"
    "lumps of WAD archives and the identity table, as the control script SCRIPT says,\n"
    "and writes it as the patch archive RadEZIz.WAD in the current directory. The\n"
    "console calls it RADEZIZ.WAD, but the file is RadEZIz.WAD: -file RadEZIz.WAD\n"
    "loads it.\n"
    "\n"
    "The script; every line ends in CR LF (sed -i 's/\\r*$/\\r/' SCRIPT makes it so):\n"
    "  2                 the number of source WAD archives, N\n"
    "  base.wad          N names of WAD archives, one per line (WAD 1 to WAD N)\n"
    "  night.wad\n"
    "  0, 33, 0, 255, 1  rules: first table, last table, first colour, last colour,\n"
    "  0, 15, 0, 255, 2  source (0 the identity, w the w-th WAD); later rules win\n"
    "\n"
    "Exit status: 0 RadEZIz.WAD was written, or no SCRIPT was given; 1 a source was\n"
    "refused and nothing was written; 255 a failure, reported on standard output and\n"
    "on standard error.\n"
    "\n"
    "radeziz-check SCRIPT explains a script before it runs. The manual: man radeziz.\n";

}  // namespace

CommandLineRequest RequestOf(const std::vector<std::string>& arguments) {
  // "--help x" is two words and so counts as a run.
  if (arguments.size() != 1) return CommandLineRequest::kRun;
  const std::string& word = arguments.front();
  if (word == "--help" || word == "-h") return CommandLineRequest::kHelp;
  if (word == "--version" || word == "-V") return CommandLineRequest::kVersion;
  return CommandLineRequest::kRun;
}

std::string_view UsageText() { return kUsageText; }

std::string VersionText() { return "radeziz " + std::string(kProgramVersion) + "\n"; }

int AnswerRequest(CommandLineRequest request, Terminal& terminal) {
  // kRun would get the usage text here; main sends it to Run instead.
  std::string text =
      request == CommandLineRequest::kVersion ? VersionText() : std::string(UsageText());
  terminal.WriteStandardOutput(text);
  return kExitComplete;
}

}  // namespace radeziz
