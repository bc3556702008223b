// What radeziz-check finds for one script, as data: the script as read, the sources, the rules,
// where every cell comes from, the findings, and the outcome that radeziz would have. The check
// (check.h) fills it, the findings (findings.h, root_causes.h) add to it, and the reports
// (text_report.h, json_report.h) render it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "check/diagnostic_codes.h"
#include "check/map_file.h"
#include "check/predicted_run.h"
#include "check/rule_coverage.h"
#include "check/script_analysis.h"
#include "check/script_fix.h"
#include "check/source_survey.h"
#include "check/text_positions.h"
#include "colour/colormap_explanation.h"
#include "mix/source_grid.h"
#include "platform/platform.h"

namespace radeziz::check {

struct Diagnostic {
  Code code;
  std::uint64_t offset = 0;  // the byte of the script it points at
  TextPosition at;
  std::string message;
  // Errors: the failure radeziz ends with here, or a refusal.
  std::optional<FailureNumber> failure;
  bool refusal = false;
  // The root causes (root_causes.h) it follows from, if any.
  std::vector<Code> caused_by;
};

struct SourceReport {
  int wad = 0;
  std::string name;
  std::size_t line = 0;  // in CheckReport::analysis.lines
  SourceSurvey survey;
  bool used = false;  // some cell of the map comes from it
  // A located source's palette and COLORMAP lumps, read again with the checked directory
  // reader; nothing where that reading refuses the file.
  std::optional<ArchivePalette> palette;
};

struct RuleReport {
  int number = 0;  // from 1
  RuleLines lines;
  MappingRule rule;
  bool converted = false;      // all five numbers convert
  bool source_exists = false;  // the source is 0 or a WAD the script names
  bool fits = false;           // every cell it covers has room in the grid
  RuleCoverage coverage;
};

struct Outcome {
  JobOutcome kind = JobOutcome::kFailed;
  int status = 0;       // radeziz's exit status
  std::string message;  // the refusal line, or the failure's message
  std::optional<FailureNumber> failure;
  std::optional<std::size_t> diagnostic;  // the finding where the run ends
  bool at_save = false;                   // it ends at the save, past every line
  std::vector<std::uint8_t> archive;      // a complete run's archive
};

struct CheckReport {
  std::string script;       // the name as given
  bool opened = false;      // the script could be opened
  std::string script_path;  // the file read
  bool script_is_plain_file = false;
  std::vector<std::uint8_t> bytes;
  // The first read of the script that failed, so that `bytes` end before the file does, and
  // whether it was one of the part that radeziz would not read. kNone when read whole.
  IoError read_error = IoError::kNone;
  bool rest_unreadable = false;
  // A source whose palette could not be read for a fault: its findings would be missing.
  UnreadableSource palette_unreadable;
  TextPositions positions{{}};
  ScriptAnalysis analysis;
  std::vector<SourceReport> sources;
  std::vector<RuleReport> rules;
  Coverage coverage;
  // The root causes first, then the others in the order of the script.
  std::vector<Diagnostic> diagnostics;
  Outcome outcome;
  int errors = 0;
  int warnings = 0;
  int notes = 0;
  int exit_status = 0;            // radeziz-check's own
  std::optional<FixSummary> fix;  // with --fix: what the repair did before this check
  // The palette most sources have (the first of equally many): the WAD it is read from, 0 when
  // no source has one.
  int palette_wad = 0;
  // A complete run's colour map explained against that palette.
  std::optional<colour::ColormapExplanation> map_explanation;
};

// radeziz-check's exit statuses.
inline constexpr int kCheckClean = 0;
inline constexpr int kCheckWarnings = 1;
inline constexpr int kCheckRunEnds = 2;
inline constexpr int kCheckUsage = 3;

// A source's palette, or nothing where it has none or it could not be read.
inline const Palette* SourcePalette(const SourceReport& source) {
  return source.palette && source.palette->palette ? &*source.palette->palette : nullptr;
}

}  // namespace radeziz::check
