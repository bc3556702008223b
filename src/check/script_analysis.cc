/*
 * Reads a script as far as its lines can be placed and records the bytes, part and number of each
 * line collected. The reader hands its lines, comments included, to an observer that appends them
 * to the analysis; the reading loop then gives the newest line its role from a running count of
 * script lines. A rule's number that fails to convert is noted on its line and the reading goes
 * on, while a bad count ends it. Lines are referred to by index, because the vector grows during
 * the reading.
 */
#include "check/script_analysis.h"

#include <charconv>

#include "check/recording.h"
#include "job/wad_list.h"
#include "script/number.h"
#include "script/script_reader.h"

namespace radeziz::check {

namespace {

class LineCollector : public ScriptLineObserver {
 public:
  explicit LineCollector(std::vector<ScriptLine>& lines) : lines_(&lines) {}
  void LineCollected(std::uint64_t begin, std::uint64_t end, std::string_view text) override {
    ScriptLine line;
    line.begin = begin;
    line.end = end;
    line.text = text;
    // Other lines stay kUnread until AnalyseScript's read gives them their part.
    if (IsCommentLine(text)) line.role = LineRole::kComment;
    lines_->push_back(std::move(line));
  }

 private:
  std::vector<ScriptLine>* lines_;
};

}  // namespace

void AppendRoleText(std::string& out, const ScriptLine& line) {
  static constexpr const char* kFieldNames[kRuleFields] = {"first table", "last table",
                                                           "first colour", "last colour", "source"};
  switch (line.role) {
    case LineRole::kComment:
      out += "a comment";
      return;
    case LineRole::kCount:
      out += "the WAD count";
      return;
    case LineRole::kName:
      out += "WAD ";
      AppendDecimal(out, line.wad);
      out += "'s name";
      return;
    case LineRole::kRuleField:
      out += "rule ";
      AppendDecimal(out, line.rule);
      out += "'s ";
      out += kFieldNames[static_cast<int>(line.field)];
      return;
    case LineRole::kUnread:
      break;
  }
  out += "not read";
}

std::string RoleText(const ScriptLine& line) {
  std::string text;
  AppendRoleText(text, line);
  return text;
}

void AppendDecimal(std::string& out, long long value) {
  // A 64-bit value takes at most 20 characters with its sign, so the conversion cannot run out of
  // room and its error code is not looked at.
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end.ptr);
}

ScriptAnalysis AnalyseScript(std::span<const std::uint8_t> bytes) {
  ScriptAnalysis analysis;
  MemoryByteSource source(bytes);
  ScriptReader reader(source);
  LineCollector collector(analysis.lines);
  reader.set_observer(&collector);
  // The next script line, as the run reads it, placed by the script's layout; its index in
  // analysis.lines.
  std::uint64_t script_lines = 0;
  auto read = [&]() -> std::size_t {
    reader.ReadScriptLine();
    // Comment lines may be collected on the way to a script line, so the script line is the last
    // one pushed.
    ScriptLine& line = analysis.lines.back();
    // Until the count is known, 0 takes its place; the first call places the count line itself.
    const LinePlace place = PlaceOfScriptLine(script_lines++, analysis.wad_count.value_or(0));
    line.role = place.role;
    line.wad = place.wad;
    line.rule = place.rule;
    line.field = place.field;
    return analysis.lines.size() - 1;
  };
  // Converts line `index` as the run would; nothing when the conversion fails.
  auto convert = [&](std::size_t index) -> std::optional<std::int16_t> {
    ScriptLine& line = analysis.lines[index];
    try {
      line.number = LineToNumber(line.text);
    } catch (const RunFailure& failure) {
      line.failure = failure.number;
    }
    return line.number;
  };

  try {
    std::size_t count_line = read();
    analysis.count_line = count_line;
    std::optional<std::int16_t> count = convert(count_line);
    if (!count) {
      analysis.end = ScriptEnd::kCountFails;
      return analysis;
    }
    // Stored before the range check, since the finding about a count out of range prints it.
    analysis.wad_count = count;
    if (*count < 0 || *count >= kWadCountLimit) {
      analysis.end = ScriptEnd::kCountOutOfRange;
      return analysis;
    }
    for (int wad = 1; wad <= *count; ++wad) analysis.name_lines.push_back(read());
    do {
      RuleLines rule;
      for (int field = 0; field < kRuleFields; ++field) {
        std::size_t index = read();
        // Listed before the next read can throw: if the script ends after three fields, the list
        // holds those three.
        analysis.partial_rule.push_back(index);
        rule.lines[static_cast<std::size_t>(field)] = index;
        convert(index);
      }
      analysis.partial_rule.clear();
      analysis.rules.push_back(rule);
      analysis.after_last_rule = reader.offset();
    } while (!reader.AtEnd());
    // Reached only when the script ended right after a complete rule. If a read throws instead,
    // the offset stays and tells where the rest begins.
    analysis.after_last_rule.reset();
  } catch (const RunFailure& failure) {
    if (failure.number == FailureNumber::kIllegalFunctionCall) {
      analysis.end = ScriptEnd::kLineTooLong;
      analysis.end_offset = reader.line_begin();
    } else {
      analysis.end = ScriptEnd::kEndsEarly;
      analysis.end_offset = reader.offset();
    }
  }
  return analysis;
}

}  // namespace radeziz::check
