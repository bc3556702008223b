#include "check/root_causes.h"

#include <algorithm>
#include <optional>

#include "check/script_analysis.h"
#include "check/script_fix.h"

namespace radeziz::check {
namespace {

constexpr std::uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

bool StartsWithMark(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 3 && std::equal(kByteOrderMark, kByteOrderMark + 3, bytes.begin());
}

// The script with only `cause` mended, as --fix would mend it.
std::vector<std::uint8_t> Mended(const std::vector<std::uint8_t>& bytes, Code cause) {
  if (cause == Code::kByteOrderMark) return {bytes.begin() + 3, bytes.end()};
  FixSummary summary;
  std::vector<std::uint8_t> fixed = FixScript(bytes, summary);
  // The mark stays: only the line ends are mended.
  if (StartsWithMark(bytes)) fixed.insert(fixed.begin(), kByteOrderMark, kByteOrderMark + 3);
  return fixed;
}

bool ReadAlike(const ScriptLine& a, const ScriptLine& b) {
  return a.text == b.text && a.role == b.role && a.wad == b.wad && a.rule == b.rule &&
         a.field == b.field;
}

// Where the rule that line `i` belongs to begins, when it is a rule's field: a rule is read
// as one, so a finding about the rule follows from a change in any of its fields.
std::uint64_t StartOfItsRule(const std::vector<ScriptLine>& lines, std::size_t i) {
  std::size_t first = i;
  if (lines[i].role != LineRole::kRuleField) return lines[i].begin;
  for (std::size_t k = i; k-- > 0;) {
    if (lines[k].role == LineRole::kComment) continue;
    if (lines[k].role != LineRole::kRuleField || lines[k].rule != lines[i].rule) break;
    first = k;
  }
  return lines[first].begin;
}

// The offset from which the script reads differently with `cause` mended; nothing when it
// reads the same throughout.
std::optional<std::uint64_t> ReachOf(const CheckReport& report, Code cause) {
  const std::vector<ScriptLine>& lines = report.analysis.lines;
  const ScriptAnalysis mended = AnalyseScript(Mended(report.bytes, cause));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i >= mended.lines.size() || !ReadAlike(lines[i], mended.lines[i])) {
      return StartOfItsRule(lines, i);
    }
  }
  if (mended.lines.size() > lines.size()) return report.bytes.size();
  return std::nullopt;
}

std::string CauseText(Code code) {
  return CodeName(code) + (code == Code::kByteOrderMark
                               ? " (the byte-order mark)"
                               : " (the line feeds without carriage returns)");
}

}  // namespace

bool IsRootCause(Code code) { return code == Code::kLineFeedsOnly || code == Code::kByteOrderMark; }

void MarkConsequences(CheckReport& report) {
  struct Reach {
    Code cause;
    std::uint64_t from;
  };
  std::vector<Reach> reaches;
  for (const Diagnostic& diagnostic : report.diagnostics) {
    if (!IsRootCause(diagnostic.code)) continue;
    if (std::optional<std::uint64_t> from = ReachOf(report, diagnostic.code)) {
      reaches.push_back({diagnostic.code, *from});
    }
  }
  // The mark comes first in the file, so it is named first.
  std::sort(reaches.begin(), reaches.end(),
            [](const Reach& a, const Reach& b) { return a.cause > b.cause; });
  for (Diagnostic& diagnostic : report.diagnostics) {
    if (IsRootCause(diagnostic.code)) continue;
    for (const Reach& reach : reaches) {
      if (diagnostic.offset >= reach.from) diagnostic.caused_by.push_back(reach.cause);
    }
    if (diagnostic.caused_by.empty()) continue;
    std::string causes;
    for (std::size_t i = 0; i < diagnostic.caused_by.size(); ++i) {
      causes += (i == 0 ? "" : " and ") + CauseText(diagnostic.caused_by[i]);
    }
    diagnostic.message += "; this follows from " + causes;
  }
}

}  // namespace radeziz::check
