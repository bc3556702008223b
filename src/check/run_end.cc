// Where the predicted run ends: the refusal or the failure that the job's result holds, tied
// to the finding that tells of it.
#include <algorithm>

#include "check/findings.h"
#include "files/file_table.h"
#include "job/job.h"
#include "output/wad_writer.h"
#include "wad/colormap_format.h"

namespace radeziz::check {

namespace {

// The k-th script line that was no comment line, counting from 1.
const ScriptLine* NthScriptLine(const ScriptAnalysis& analysis, std::size_t k) {
  for (const ScriptLine& line : analysis.lines) {
    if (line.role == LineRole::kComment) continue;
    if (--k == 0) return &line;
  }
  return nullptr;
}

// Where a script line is shown to begin, by its index in the analysis.
std::uint64_t LineOffsetAt(const CheckReport& report, Findings& findings, std::size_t line) {
  return findings.LineOffset(report.analysis.lines[line]);
}

}  // namespace

void MarkRunEnd(Findings& findings, const PredictedRun& run) {
  CheckReport& report = findings.report();
  Outcome& outcome = report.outcome;
  const JobResult& job = run.job;
  outcome.kind = job.outcome;
  outcome.status = PredictedStatus(job.outcome);
  if (job.outcome == JobOutcome::kComplete || job.outcome == JobOutcome::kUsage) {
    outcome.archive = run.archive;
    return;
  }
  const bool refused = job.outcome == JobOutcome::kRefused;
  const ScriptLine* last = NthScriptLine(report.analysis, run.script_lines_read);
  std::uint64_t at = last != nullptr ? findings.LineOffset(*last) : 0;
  std::optional<FailureNumber> number;
  std::vector<Code> codes;
  if (refused) {
    outcome.message = run.refusal_line;
    const WadListEntry& source = job.wad_list[static_cast<std::size_t>(job.refused_source)];
    codes = {source.state == SourceState::kNoColormap ? Code::kNoColormap : Code::kNotAWadFile};
  } else {
    const RunFailure& failure = *job.failure;
    number = failure.number;
    outcome.failure = number;
    outcome.message = FailureMessage(*number);
    if (job.phase == JobPhase::kOpeningScript) {
      findings.Add(
          Code::kScriptUnreadable, 0,
          "the script " + Quote(report.script) + " cannot be opened: " + RadezizFailsWith(*number),
          number);
      outcome.diagnostic = report.diagnostics.size() - 1;
      return;
    }
    if (job.phase == JobPhase::kSaving) {
      // Nothing of the script is at fault: the folder or the file that the archive goes to.
      findings.Add(Code::kRunFails, 0,
                   "radeziz cannot save " + std::string(kOutputArchiveName) + " and " +
                       FailsWith(*number) + ": " + failure.detail.explanation,
                   number);
      outcome.diagnostic = report.diagnostics.size() - 1;
      outcome.at_save = true;
      return;
    }
    if (*number == FailureNumber::kInputPastEndOfFile) {
      at = run.reader_offset;
      codes = {Code::kScriptEndsEarly};
    } else if (*number == FailureNumber::kIllegalFunctionCall) {
      at = run.reader_line_begin;
      codes = {Code::kLineTooLong};
    } else if (job.phase == JobPhase::kCount || job.phase == JobPhase::kRules) {
      codes = {Code::kNumberFails, Code::kNoSuchSource};
      if (job.phase == JobPhase::kRules && *number == FailureNumber::kSubscriptOutOfRange &&
          failure.detail.script_line != 0 && last != nullptr) {
        // The grid refuses a rule after its fifth line, pinning its first: the finding stands
        // there.
        for (const RuleReport& rule : report.rules) {
          if (&report.analysis.lines[rule.lines.lines[4]] != last) continue;
          codes = {Code::kRuleOutsideGrid};
          at = LineOffsetAt(report, findings, rule.lines.lines[0]);
        }
      }
    } else if (job.phase == JobPhase::kSources) {
      codes = {Code::kCountOutOfRange, Code::kSourceUnopenable, Code::kBadDirectory};
    } else if (job.phase == JobPhase::kComposition) {
      // The failure names the file of the source whose colour map could not be read.
      const int failing = failure.detail.file_number > kScriptFileNumber
                              ? WadOfFileNumber(failure.detail.file_number)
                              : 0;
      at = 0;
      if (failing > 0 && static_cast<std::size_t>(failing) <= report.analysis.name_lines.size()) {
        at = LineOffsetAt(report, findings,
                          report.analysis.name_lines[static_cast<std::size_t>(failing - 1)]);
      }
      codes = {Code::kBadColormapStart};
    } else {
      at = 0;
    }
  }
  for (std::size_t i = 0; i < report.diagnostics.size(); ++i) {
    const Diagnostic& found = report.diagnostics[i];
    if (found.offset != at || std::find(codes.begin(), codes.end(), found.code) == codes.end()) {
      continue;
    }
    if (found.failure != number || found.refusal != refused) continue;
    outcome.diagnostic = i;
    return;
  }
  findings.Add(Code::kRunFails, at,
               refused ? "radeziz refuses the run here: \"" + run.refusal_line + "\""
                       : "radeziz fails here: " + std::string(FailureMessage(*number)),
               number, refused);
  outcome.diagnostic = report.diagnostics.size() - 1;
}

}  // namespace radeziz::check
