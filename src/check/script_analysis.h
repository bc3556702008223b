// The whole script as the run reads it, line by line, with the part each line plays: the
// WAD count, a WAD's name, or a field of a rule. Read with the program's own reader and number
// conversion, in the order of the run, but on past the places where the run would stop for a
// source or a number, so that every line can be shown.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/failure.h"
#include "script/script_layout.h"

namespace radeziz::check {

struct ScriptLine {
  std::uint64_t begin = 0;  // the offset of its first byte, blanks before it skipped
  std::uint64_t end = 0;    // just past the bytes read with it, its line end included
  std::string text;         // as the reader returns it
  LineRole role = LineRole::kUnread;
  int wad = 0;   // kName: the WAD number
  int rule = 0;  // kRuleField: the rule number, from 1
  RuleField field = RuleField::kFirstTable;
  std::optional<std::int16_t> number;    // the count or a field, as converted
  std::optional<FailureNumber> failure;  // the count or a field that does not convert
};

struct RuleLines {
  std::array<std::size_t, kRuleFields> lines{};  // indices into ScriptAnalysis::lines
};

// How the reading ended.
enum class ScriptEnd {
  kEnded,            // after a complete rule, at the end of the script
  kEndsEarly,        // the script ran out: Input past end of file
  kLineTooLong,      // Illegal function call
  kCountFails,       // the count does not convert; what follows cannot be placed
  kCountOutOfRange,  // the count is negative or too large for the WadList
};

struct ScriptAnalysis {
  std::vector<ScriptLine> lines;  // every line collected, comment lines included
  std::optional<std::size_t> count_line;
  std::optional<std::int16_t> wad_count;
  std::vector<std::size_t> name_lines;    // WAD 1 first
  std::vector<RuleLines> rules;           // the complete rules
  std::vector<std::size_t> partial_rule;  // the lines of a rule the script ends inside
  ScriptEnd end = ScriptEnd::kEnded;
  // kEndsEarly: where the data ended; kLineTooLong: where the long line began.
  std::uint64_t end_offset = 0;
  // The line before the end, when it was the last of a complete rule: where the rest begins.
  std::optional<std::uint64_t> after_last_rule;
};

ScriptAnalysis AnalyseScript(std::span<const std::uint8_t> bytes);

// "rule 2's first colour", "the WAD count", "WAD 1's name".
std::string RoleText(const ScriptLine& line);
// The same appended to `out`: a report of many lines makes no string for each.
void AppendRoleText(std::string& out, const ScriptLine& line);
// `value` in decimal digits, appended to `out`.
void AppendDecimal(std::string& out, long long value);

}  // namespace radeziz::check
