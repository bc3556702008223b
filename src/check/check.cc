#include "check/check.h"

#include <algorithm>
#include <map>

#include "base/program_failure.h"
#include "check/findings.h"
#include "check/predicted_run.h"
#include "check/root_causes.h"
#include "job/job.h"
#include "job/nearest_names.h"
#include "job/wad_list.h"
#include "mix/source_grid.h"

namespace radeziz::check {
namespace {

// The WAD whose palette most sources have, the first of equally many; 0 for none. The sources
// are counted by palette in one pass, so that many sources cost no comparison of each with
// every other.
int CommonPaletteWad(const std::vector<SourceReport>& sources) {
  std::map<Palette, int> counts;
  for (const SourceReport& source : sources) {
    if (const Palette* palette = SourcePalette(source)) ++counts[*palette];
  }
  int best = 0;
  int best_count = 0;
  for (const SourceReport& source : sources) {
    const Palette* palette = SourcePalette(source);
    if (palette == nullptr) continue;
    const int count = counts.find(*palette)->second;
    if (count > best_count) {
      best = source.wad;
      best_count = count;
    }
  }
  return best;
}

// The sources the script names: as the job found them, or, past where it stopped, opened here.
void ReportSources(FileReader& reader, Environment& environment, const PredictedRun& run,
                   CheckReport& report) {
  const ScriptAnalysis& analysis = report.analysis;
  for (std::size_t i = 0; i < analysis.name_lines.size(); ++i) {
    SourceReport source;
    source.wad = static_cast<int>(i) + 1;
    source.line = analysis.name_lines[i];
    source.name = analysis.lines[source.line].text;
    // A source the job came to is told as the job found it; only one it never came to is
    // opened here, by itself.
    if (i < run.source_opens.size()) {
      source.survey = SurveyOfJobSource(run.job.wad_list[static_cast<std::size_t>(source.wad)],
                                        run.source_opens[i], run.job.failure);
    } else {
      source.survey = SurveySource(reader, source.wad, source.name);
    }
    if (source.survey.state == SourceState::kMissing) {
      // The same offer as radeziz's line on standard error.
      source.survey.nearest_names =
          NearestNamesHint(source.name, source.survey.path, reader, environment);
    }
    if (source.survey.state == SourceState::kLocated && i < run.source_palettes.size()) {
      source.palette = run.source_palettes[i];
    }
    report.sources.push_back(std::move(source));
  }
  report.palette_wad = CommonPaletteWad(report.sources);
}

// Rule `i` of the script: its numbers, and whether the job would enter it.
RuleReport ReportRule(const ScriptAnalysis& analysis, std::size_t i) {
  RuleReport rule;
  rule.number = static_cast<int>(i) + 1;
  rule.lines = analysis.rules[i];
  std::array<std::int16_t, kRuleFields> numbers{};
  rule.converted = true;
  for (int field = 0; field < kRuleFields; ++field) {
    const ScriptLine& line = analysis.lines[rule.lines.lines[static_cast<std::size_t>(field)]];
    rule.converted = rule.converted && line.number.has_value();
    numbers[static_cast<std::size_t>(field)] = line.number.value_or(0);
  }
  rule.rule = {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
  rule.source_exists = rule.rule.source >= 0 && rule.rule.source <= analysis.wad_count.value_or(0);
  rule.fits = SourceGrid::Fits(rule.rule);
  return rule;
}

// The rules, what each covers of the map, and the sources some cell comes from.
void ReportRules(CheckReport& report) {
  std::vector<MappingRule> rules;
  std::vector<bool> enter;
  for (std::size_t i = 0; i < report.analysis.rules.size(); ++i) {
    RuleReport rule = ReportRule(report.analysis, i);
    rules.push_back(rule.rule);
    enter.push_back(rule.converted && rule.source_exists && rule.fits);
    report.rules.push_back(rule);
  }
  report.coverage = CoverRules(rules, enter);
  for (std::size_t i = 0; i < report.rules.size(); ++i) {
    report.rules[i].coverage = report.coverage.rules[i];
  }
  // One pass over the map for all sources.
  std::vector<bool> used(report.sources.size() + 1, false);
  for (const std::int16_t wad : report.coverage.cell_sources) {
    if (wad >= 1 && static_cast<std::size_t>(wad) < used.size()) {
      used[static_cast<std::size_t>(wad)] = true;
    }
  }
  for (SourceReport& source : report.sources) {
    source.used = used[static_cast<std::size_t>(source.wad)];
  }
}

// The root causes first, then in the order of the script; the run's end keeps its mark
// through the sort.
void SortFindings(CheckReport& report) {
  std::vector<std::size_t> order(report.diagnostics.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Diagnostic& x = report.diagnostics[a];
    const Diagnostic& y = report.diagnostics[b];
    if (IsRootCause(x.code) != IsRootCause(y.code)) return IsRootCause(x.code);
    return x.offset != y.offset ? x.offset < y.offset : x.code < y.code;
  });
  std::vector<Diagnostic> sorted;
  const std::optional<std::size_t> run_end = report.outcome.diagnostic;
  for (std::size_t i : order) {
    if (run_end == i) report.outcome.diagnostic = sorted.size();
    sorted.push_back(std::move(report.diagnostics[i]));
  }
  report.diagnostics = std::move(sorted);
}

// The findings counted by severity, and radeziz-check's exit status from them and the outcome.
void CountFindings(CheckReport& report) {
  for (const Diagnostic& diagnostic : report.diagnostics) {
    switch (InfoOf(diagnostic.code).severity) {
      case Severity::kError:
        ++report.errors;
        break;
      case Severity::kWarning:
        ++report.warnings;
        break;
      case Severity::kNote:
        ++report.notes;
        break;
    }
  }
  if (report.outcome.kind == JobOutcome::kRefused || report.outcome.kind == JobOutcome::kFailed) {
    report.exit_status = kCheckRunEnds;
  } else if (report.errors + report.warnings > 0) {
    report.exit_status = kCheckWarnings;
  } else {
    report.exit_status = kCheckClean;
  }
}

}  // namespace

CheckReport CheckScript(FileReader& reader, std::string_view argument, std::size_t max_script_bytes,
                        Environment* environment) {
  NoEnvironment unset;
  CheckReport report;
  report.script = std::string(argument);
  PredictedRun run = PredictRun(reader, CommandLineText({std::string(argument)}), max_script_bytes);
  report.opened = run.job.phase != JobPhase::kOpeningScript;
  report.script_path = run.script_path;
  report.script_is_plain_file = run.script_is_plain_file;
  report.bytes = std::move(run.script_bytes);
  report.read_error = run.script_read_error;
  report.rest_unreadable = run.script_rest_failed;
  report.palette_unreadable = run.palette_unreadable;
  report.positions = TextPositions(report.bytes);
  if (report.opened) report.analysis = AnalyseScript(report.bytes);
  ReportSources(reader, environment != nullptr ? *environment : unset, run, report);
  ReportRules(report);

  Findings findings(report);
  if (report.opened) {
    AddScriptFindings(findings);
    AddSourceFindings(findings);
    AddRuleFindings(findings);
  }
  MarkRunEnd(findings, run);
  if (report.opened) AddInvulnerabilityTableFindings(findings);
  MarkConsequences(report);
  SortFindings(report);
  CountFindings(report);
  if (report.outcome.kind == JobOutcome::kComplete && report.palette_wad > 0) {
    report.map_explanation = colour::ExplainColormap(
        *SourcePalette(report.sources[static_cast<std::size_t>(report.palette_wad - 1)]),
        run.job.colormap);
  }
  return report;
}

void RefuseWhatWasNotReadWhole(const CheckReport& report) {
  if (report.rest_unreadable) {
    Refuse("cannot read \"" + report.script_path +
           "\" whole: " + SystemErrorText(report.read_error) + " after byte " +
           std::to_string(report.bytes.size()) + " (a part radeziz would not read)");
  }
  if (report.palette_unreadable.error != IoError::kNone) {
    Refuse("cannot read \"" + report.palette_unreadable.path +
           "\" for its palette: " + SystemErrorText(report.palette_unreadable.error));
  }
}

}  // namespace radeziz::check
