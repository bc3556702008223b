// The layout of a control script: which part each line plays. Comment lines play none; of the
// other lines, the first is the WAD count, the next `wad_count` are the WADs' names, and the
// rest are rules of five numbers each.
#pragma once

#include <cstdint>
#include <string_view>

namespace radeziz {

// A collected line that begins with "#" is a comment line: the reader passes over it.
inline bool IsCommentLine(std::string_view text) { return !text.empty() && text.front() == '#'; }

enum class LineRole { kComment, kCount, kName, kRuleField, kUnread };
enum class RuleField { kFirstTable, kLastTable, kFirstColour, kLastColour, kSource };
inline constexpr int kRuleFields = 5;

struct LinePlace {
  LineRole role = LineRole::kUnread;
  int wad = 0;   // kName: the WAD number, from 1
  int rule = 0;  // kRuleField: the rule number, from 1
  RuleField field = RuleField::kFirstTable;
};

// The place of script line `index` (from 0, comment lines not counted) in a script whose WAD
// count is `wad_count`; a count below 0 counts as 0.
inline LinePlace PlaceOfScriptLine(std::uint64_t index, int wad_count) {
  const std::uint64_t names = wad_count > 0 ? static_cast<std::uint64_t>(wad_count) : 0;
  if (index == 0) return {LineRole::kCount};
  if (index <= names) return {LineRole::kName, static_cast<int>(index)};
  const std::uint64_t in_rules = index - 1 - names;
  return {LineRole::kRuleField, 0, static_cast<int>(in_rules / kRuleFields + 1),
          static_cast<RuleField>(in_rules % kRuleFields)};
}

}  // namespace radeziz
