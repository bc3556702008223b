// The findings of radeziz-check, added to a report one by one: each names a code, the byte of
// the script it points at and a message, and, for an error, the failure radeziz ends with there.
// The findings are made by subject: the script (script_findings.cc), the sources
// (source_findings.cc), the rules (rule_findings.cc) and where the run ends (run_end.cc).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/words.h"
#include "check/diagnostic_codes.h"
#include "check/predicted_run.h"
#include "check/report_types.h"
#include "check/script_analysis.h"

namespace radeziz::check {

class Findings {
 public:
  explicit Findings(CheckReport& report) : report_(report) {}

  void Add(Code code, std::uint64_t offset, std::string message,
           std::optional<FailureNumber> failure = std::nullopt, bool refusal = false);

  CheckReport& report() const { return report_; }
  const std::vector<ScriptLine>& lines() const { return report_.analysis.lines; }

  // The offset of character `index` of the line's text in the script's bytes: the text's
  // characters stand in the bytes in order, with only dropped or trimmed bytes between them.
  std::uint64_t OffsetOf(const ScriptLine& line, std::size_t index) const;
  // Where a line is shown to begin: its first character, or where it was read for an empty one.
  std::uint64_t LineOffset(const ScriptLine& line) const;
  // The line whose bytes hold `offset`, if any.
  const ScriptLine* LineHolding(std::uint64_t offset) const;
  // The bytes radeziz can read: up to the end-of-file mark.
  std::size_t DataEnd() const;

 private:
  CheckReport& report_;
};

// The traps of the script format, the number lines, the name lines and how the script ends.
void AddScriptFindings(Findings& findings);
// What each source is, as far as the run depends on it.
void AddSourceFindings(Findings& findings);
// What each rule does to the map, and the rules the run fails on.
void AddRuleFindings(Findings& findings);
// For a complete run: tables 32 and 33 left to the built-in identity table.
void AddInvulnerabilityTableFindings(Findings& findings);
// The finding where the predicted run ends, found among the others or added; what ended the
// run comes from the job's result.
void MarkRunEnd(Findings& findings, const PredictedRun& run);

// The words the findings share.
std::string Quote(std::string_view text);  // in double quotes, shortened, made visible
std::string Cell(int k);                   // "table t, colour c" of cell k of the map
std::string Number(long long value);
// "fails with Input past end of file", from the failure table; RadezizFailsWith puts "radeziz"
// before it.
std::string FailsWith(FailureNumber number);
std::string RadezizFailsWith(FailureNumber number);

}  // namespace radeziz::check
