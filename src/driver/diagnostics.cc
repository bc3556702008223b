/*
 * Turns the state of a run into lines of text for the user: failures, refused sources, warnings
 * and hints. The functions return their text and leave the printing to the caller. The helpers
 * build the opening of a line from the script's position, falling back from the line that named a
 * source to the latest script line, and to the bare program name when there is no script. Source
 * numbers serve directly as indices into the run's WAD list, whose entry 0 is not counted as a
 * source.
 */
#include "driver/diagnostics.h"

#include "base/words.h"
#include "files/atomic_file.h"
#include "job/nearest_names.h"
#include "script/script_layout.h"
#include "script/script_reader.h"
#include "wad/colormap_format.h"

namespace radeziz {

namespace {

std::string Prefix() { return std::string(kProgramName) + ": "; }

// "radeziz: SCRIPT:LINE: " for `line`, or for the latest script line when it is 0;
// "radeziz: " without a script.
std::string PlacePrefix(const RunContext& context, std::uint64_t line = 0) {
  if (context.script == nullptr) return Prefix();
  if (line == 0) line = context.script->LineNumber();
  return Prefix() + context.result.script_name + ":" + std::to_string(line) + ": ";
}

// How the run names the numbered file: number 1 is the script, w + 1 is source w.
std::string FileRole(int file_number) {
  if (file_number == 1) return "script";
  return "source " + std::to_string(file_number - 1);
}

// "radeziz: SCRIPT:LINE: " for the script line that named source `wad_number`.
std::string SourcePrefix(const RunContext& context, std::size_t wad_number) {
  const WadList& wad_list = context.result.wad_list;
  // A number outside the list has no entry to take a mark from, so the latest script line stands
  // in.
  if (wad_number >= wad_list.size()) return PlacePrefix(context);
  const std::optional<std::size_t> mark = wad_list[wad_number].script_mark;
  if (!mark || context.script == nullptr) return PlacePrefix(context);
  return PlacePrefix(context, context.script->MarkedLineNumber(*mark));
}

// ", only the colour maps A and B between C_START and C_END, which radeziz does not read" for a
// source that holds a Boom set instead of COLORMAP.
std::string MarkedMapsText(const WadListEntry& source) {
  const std::vector<std::string>& maps = source.marked_colormaps;
  if (maps.empty()) return "";
  std::string names;
  // Joins the names as prose: one gives "A", two give "A and B", three give "A, B and C".
  for (std::size_t i = 0; i < maps.size(); ++i) {
    if (i > 0) names += i + 1 == maps.size() ? " and " : ", ";
    names += maps[i];
  }
  return std::string(maps.size() == 1 ? ", only the colour map " : ", only the colour maps ") +
         names +
         " between C_START and C_END, which radeziz does not read (its sources give "
         "their COLORMAP)";
}

// Leaves entry 0 out, so a list of 4 entries counts as 3 WADs; the test for an empty list keeps
// the result from becoming -1.
int WadCount(const RunContext& context) {
  const WadList& wad_list = context.result.wad_list;
  return wad_list.empty() ? 0 : static_cast<int>(wad_list.size()) - 1;
}

// Why the script ended too early, from how many script lines it gave.
std::string EndOfScriptExplanation(const RunContext& context) {
  std::uint64_t lines = context.script == nullptr ? 0 : context.script->LinesReturned();
  switch (context.result.phase) {
    case JobPhase::kSources:
      return "the script ends before WAD name " + std::to_string(lines) + " of " +
             std::to_string(WadCount(context));
    case JobPhase::kRules: {
      // The line it failed to read is script line `lines`, counting from 0.
      const LinePlace place = PlaceOfScriptLine(lines, WadCount(context));
      // The field counts from 0 within its rule, so it equals the numbers already read: field 2
      // means that two of the five were given and the third is missing.
      std::string rule = std::to_string(place.rule);
      const auto field = static_cast<int>(place.field);
      if (field == 0) {
        return "the script ends where rule " + rule +
               " would begin: a blank or comment line after the last rule starts another rule";
      }
      return "the script ends inside rule " + rule + ", after " + std::to_string(field) +
             " of its 5 numbers (a blank line counts as a number, so one after the last rule "
             "starts another rule)";
    }
    default:
      return "the script ends before its first line, the WAD count";
  }
}

}  // namespace

// Goes from the most specific account to the most general: a failure tied to a file, then one that
// the failure number explains together with the script, then the detail's own explanation, and
// last the standard message for the number. A case that breaks out of the switch lacks what its
// special text needs and takes one of the last two.
std::string FailureDiagnostic(const RunFailure& failure, const RunContext& context) {
  const FailureDetail& detail = failure.detail;
  // File number 0 means that no file is concerned. Otherwise the number less one is the index in
  // the WAD list: file 3 is source 2, at index 2.
  if (detail.file_number != 0) {
    std::string name = detail.file_name;
    auto wad = static_cast<std::size_t>(detail.file_number - 1);
    if (name.empty() && wad < context.result.wad_list.size()) {
      name = context.result.wad_list[wad].name;
    }
    std::string subject = FileRole(detail.file_number) + " " + Quoted(name);
    // A source comes from a script line: every line about it names that line.
    std::string prefix = detail.file_number > 1 ? SourcePrefix(context, wad) : Prefix();
    // An explanation replaces the account of action, path and system error, which is used only
    // when there is none.
    if (!detail.explanation.empty()) return prefix + subject + ": " + detail.explanation;
    return prefix + "cannot " + detail.action + " " + subject + " (" + detail.path +
           "): " + detail.system_text;
  }
  std::string text =
      context.script == nullptr ? std::string() : std::string(context.script->LatestText());
  switch (failure.number) {
    case FailureNumber::kOverflow:
      return PlacePrefix(context) + Quoted(text) + " does not fit in -32768 to 32767";
    case FailureNumber::kTypeMismatch:
      return PlacePrefix(context) + Quoted(text) +
             " does not fit the range that its type mark asks for";
    case FailureNumber::kInputPastEndOfFile:
      return PlacePrefix(context) + EndOfScriptExplanation(context);
    case FailureNumber::kIllegalFunctionCall:
      // This number is blamed on a long script line only when a script is being read; without one
      // the general text below applies.
      if (context.script != nullptr) {
        return PlacePrefix(context) + "a script line is longer than 32767 characters";
      }
      break;
    case FailureNumber::kSubscriptOutOfRange:
      if (context.script != nullptr && !detail.explanation.empty()) {
        // A script line of 0 in the detail makes the prefix name the latest line read.
        return PlacePrefix(context, detail.script_line) + detail.explanation;
      }
      break;
    case FailureNumber::kOutOfMemory:
      return Prefix() + "out of memory";
    default:
      break;
  }
  if (!detail.explanation.empty()) return Prefix() + detail.explanation;
  return Prefix() + std::string(FailureMessage(failure.number));
}

std::string SaveWarningDiagnostic(const std::string& text) { return Prefix() + "warning: " + text; }

// An empty result means that nothing was left behind to report, and is passed on for the caller to
// test.
std::optional<std::string> LeftBehindDiagnostic(const RunFailure& failure) {
  std::optional<std::string> text = LeftBehindText(failure.detail);
  if (!text) return std::nullopt;
  return Prefix() + *text;
}

// The number must be a valid index into the WAD list, since the entry is read before anything
// checks it.
std::string RefusalDiagnostic(int wad_number, const RunContext& context, FileReader& files,
                              Environment& environment) {
  const auto wad = static_cast<std::size_t>(wad_number);
  const WadListEntry& source = context.result.wad_list[wad];
  std::string subject = SourcePrefix(context, wad) + "source " + std::to_string(wad_number) + " " +
                        Quoted(source.name) + " (" + source.path + ")";
  switch (source.state) {
    case SourceState::kMissing:
      return subject + " does not exist, not even in another letter case" +
             NearestNamesHint(source.name, source.path, files, environment) +
             "; nothing was written";
    case SourceState::kNotWad:
      return subject +
             " does not begin with IWAD or PWAD, so it is no WAD archive; nothing was written";
    case SourceState::kNoColormap:
      return subject + " has no lump named COLORMAP in its directory" + MarkedMapsText(source) +
             "; nothing was written";
    default:
      return subject + " was refused";
  }
}

// Speaks up only when line feeds were seen and no carriage return at all; a single carriage return
// anywhere silences it. The suggested command strips the carriage returns at a line's end before
// adding one, so running it twice does not double them.
std::optional<std::string> LineEndHint(const RunContext& context) {
  if (context.script == nullptr || !context.script->SawLineFeed() ||
      context.script->SawCarriageReturn()) {
    return std::nullopt;
  }
  return Prefix() + context.result.script_name +
         ": note: the script has Unix line ends (line feeds without carriage returns), so it "
         "reads as one line; convert it with: sed -i 's/\\r*$/\\r/' " +
         context.result.script_name;
}

// Applies only to a source whose COLORMAP was located; a lump of exactly kColormapSize bytes, or a
// longer one, gives no warning. As with a refusal, the number must be a valid index into the list.
std::optional<std::string> ShortColormapWarning(int wad_number, const RunContext& context) {
  const auto wad = static_cast<std::size_t>(wad_number);
  const WadListEntry& source = context.result.wad_list[wad];
  if (source.state != SourceState::kLocated || source.colormap_size >= kColormapSize) {
    return std::nullopt;
  }
  return SourcePrefix(context, wad) + "warning: the COLORMAP lump of source " +
         std::to_string(wad_number) + " " + Quoted(source.name) + " has " +
         std::to_string(source.colormap_size) + " of " + std::to_string(kColormapSize) +
         " bytes; cells beyond it are read from the bytes that follow it";
}

}  // namespace radeziz
