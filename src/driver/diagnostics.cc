#include "driver/diagnostics.h"

#include "script/script_layout.h"
#include "script/script_reader.h"
#include "wad/colormap_format.h"

namespace radeziz {

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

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

std::string FailureDiagnostic(const RunFailure& failure, const RunContext& context) {
  const FailureDetail& detail = failure.detail;
  if (detail.file_number != 0) {
    std::string name = detail.file_name;
    auto wad = static_cast<std::size_t>(detail.file_number - 1);
    if (name.empty() && wad < context.result.wad_list.size()) {
      name = context.result.wad_list[wad].name;
    }
    std::string subject = FileRole(detail.file_number) + " " + Quoted(name);
    if (!detail.explanation.empty()) {
      // A source's name comes from a script line: a name the rules refuse is that line's fault.
      bool named_by_script = detail.file_number > 1 && context.result.phase == JobPhase::kSources &&
                             (failure.number == FailureNumber::kBadFileName ||
                              failure.number == FailureNumber::kBadFileNameOrNumber ||
                              failure.number == FailureNumber::kDeviceUnavailable);
      return (named_by_script ? PlacePrefix(context) : Prefix()) + subject + ": " +
             detail.explanation;
    }
    return Prefix() + "cannot " + detail.action + " " + subject + " (" + detail.path +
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
      if (context.script != nullptr) {
        return PlacePrefix(context) + "a script line is longer than 32767 characters";
      }
      break;
    case FailureNumber::kSubscriptOutOfRange:
      if (context.script != nullptr && !detail.explanation.empty()) {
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

std::optional<std::string> LeftBehindDiagnostic(const RunFailure& failure) {
  const FailureDetail& detail = failure.detail;
  if (detail.left_behind.empty()) return std::nullopt;
  return Prefix() + "the temporary file " + Quoted(detail.left_behind) +
         " was left behind: " + detail.left_behind_text;
}

std::string RefusalDiagnostic(int wad_number, const RunContext& context) {
  const WadListEntry& source = context.result.wad_list[static_cast<std::size_t>(wad_number)];
  std::string subject =
      "source " + std::to_string(wad_number) + " " + Quoted(source.name) + " (" + source.path + ")";
  switch (source.state) {
    case SourceState::kMissing:
      return PlacePrefix(context) + subject +
             " does not exist, not even in another letter case; nothing was written";
    case SourceState::kNotWad:
      return PlacePrefix(context) + subject +
             " does not begin with IWAD or PWAD, so it is no WAD archive; nothing was written";
    case SourceState::kNoColormap:
      return PlacePrefix(context) + subject +
             " has no lump named COLORMAP in its directory; nothing was written";
    default:
      return PlacePrefix(context) + subject + " was refused";
  }
}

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

std::optional<std::string> ShortColormapWarning(int wad_number, const WadList& wad_list) {
  const WadListEntry& source = wad_list[static_cast<std::size_t>(wad_number)];
  if (source.state != SourceState::kLocated || source.colormap_size >= kColormapSize) {
    return std::nullopt;
  }
  return Prefix() + "warning: the COLORMAP lump of source " + std::to_string(wad_number) + " " +
         Quoted(source.name) + " has " + std::to_string(source.colormap_size) + " of " +
         std::to_string(kColormapSize) +
         " bytes; cells beyond it are read from the bytes that follow it";
}

}  // namespace radeziz
