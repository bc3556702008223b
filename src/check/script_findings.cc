// The findings about the script itself: the traps of its format, its numbers, its names, its end.
#include <algorithm>

#include "check/findings.h"
#include "job/wad_list.h"
#include "mix/source_grid.h"
#include "script/number.h"
#include "script/script_reader.h"

namespace radeziz::check {

namespace {

// Whether script line `i` is a quoted text that ends at its closing quote, with more of the text
// line after it: what follows begins the next script line.
bool EndsAtItsClosingQuote(const Findings& f, std::size_t i) {
  const std::vector<std::uint8_t>& bytes = f.report().bytes;
  const ScriptLine& line = f.lines()[i];
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  // Where a line end was read after the closing quote, the last byte is that line end and the
  // answer is false.
  return line.end >= line.begin + 2 && bytes[line.begin] == '"' && bytes[line.end - 1] == '"';
}

// The bytes of a script line before its line end.
std::size_t RawLength(const Findings& f, const ScriptLine& line) {
  const std::vector<std::uint8_t>& bytes = f.report().bytes;
  std::uint64_t end = line.begin;
  while (end < line.end && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != ',') ++end;
  return static_cast<std::size_t>(end - line.begin);
}

// Looks at the raw bytes beside the lines made of them, because a byte-order mark, a lone line
// feed or a missing quote shows in the bytes, while its effect shows in a line's text and role.
void ScriptTraps(Findings& f) {
  const std::vector<std::uint8_t>& bytes = f.report().bytes;
  const std::size_t data_end = f.DataEnd();
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    std::string first = f.lines().empty() ? std::string() : " " + Quote(f.lines().front().text);
    // A comment line after the mark no longer begins with its mark.
    const bool comment = !f.lines().empty() && IsCommentLine(f.lines().front().text.substr(3));
    std::string what = comment ? " is no comment line: it reads as " + RoleText(f.lines().front())
                               : " does not begin with its number";
    f.Add(Code::kByteOrderMark, 0,
          "a UTF-8 byte-order mark: radeziz reads its three bytes as text, so the first line" +
              first + what + "; save the file without it (radeziz-check --fix does)");
  }

  // Line feeds without carriage returns, and the first that joins two pieces of text.
  long lone_feeds = 0;
  const ScriptLine* joined = nullptr;
  std::uint64_t joining_feed = 0;
  for (std::size_t i = 0; i < data_end; ++i) {
    // A feed after a carriage return belongs to a CR LF pair and is passed over. The test of i
    // covers a feed at offset 0, which has no byte before it.
    if (bytes[i] != '\n' || (i > 0 && bytes[i - 1] == '\r')) continue;
    ++lone_feeds;
    // Only the first joining feed is reported, but the loop runs on so that the message can give
    // the number of lone feeds in the whole data.
    if (joined != nullptr) continue;
    const ScriptLine* line = f.LineHolding(i);
    if (line == nullptr || line->text.empty()) continue;
    // The feed must lie strictly between the first and the last character of the text. One before
    // or after the text joins nothing, and a file with only such feeds gets no finding. The test
    // for an empty text above keeps size() - 1 from wrapping around.
    if (f.OffsetOf(*line, 0) < i && f.OffsetOf(*line, line->text.size() - 1) > i) {
      joined = line;
      joining_feed = i;
    }
  }
  if (joined != nullptr) {
    int first = f.report().positions.At(f.OffsetOf(*joined, 0)).line;
    int last = f.report().positions.At(f.OffsetOf(*joined, joined->text.size() - 1)).line;
    f.Add(Code::kLineFeedsOnly, joining_feed,
          "line feeds without carriage returns (" + std::to_string(lone_feeds) +
              " in the file): a line feed does not end a script line, so lines " +
              std::to_string(first) + " to " + std::to_string(last) + " read as one script line, " +
              Quote(joined->text) + " (" + RoleText(*joined) +
              "); end every line with CR LF (radeziz-check --fix does)");
  }

  for (std::size_t i = 0; i < f.lines().size(); ++i) {
    const ScriptLine& line = f.lines()[i];
    const bool quoted = bytes[line.begin] == '"';
    // The comma is the last byte read with the comment, so line.end - 1 is its own offset. If the
    // next line is a comment as well, the comma shifts no script line and nothing is reported.
    if (line.role == LineRole::kComment && !quoted && bytes[line.end - 1] == ',' &&
        i + 1 < f.lines().size() && f.lines()[i + 1].role != LineRole::kComment) {
      const ScriptLine& next = f.lines()[i + 1];
      f.Add(Code::kCommaInComment, line.end - 1,
            "a comma ends the comment line: the text after it, " + Quote(next.text) +
                ", is read as " + RoleText(next) + "; keep commas out of comments");
    }
    if (EndsAtItsClosingQuote(f, i) && i + 1 < f.lines().size()) {
      const ScriptLine& next = f.lines()[i + 1];
      // An empty text would show the reader nothing, so the message then quotes the raw bytes of
      // the line, up to its line end or comma.
      const std::string text =
          next.text.empty()
              ? Quote(std::string_view(reinterpret_cast<const char*>(bytes.data()) + next.begin,
                                       RawLength(f, next))) +
                    " begins a script line of its own, empty,"
              : Quote(next.text) + " begins a script line of its own,";
      // Only the count and the rule fields carry a converted number; a name, a comment or a field
      // that failed is described by its role alone.
      const std::string read =
          next.number ? "the number " + std::to_string(*next.number) + " (" + RoleText(next) + ")"
                      : RoleText(next);
      f.Add(Code::kAfterQuote, next.begin,
            "after the closing quote of " + RoleText(line) + ", " + text + " read as " + read +
                "; end the line right after the quote");
    }
    // The search starts one byte after the opening quote, and getting the end of the range back
    // means that no second quote was found. A line from offset 40 to 100 is reported as 60 bytes.
    if (quoted && std::find(bytes.begin() + static_cast<std::ptrdiff_t>(line.begin) + 1,
                            bytes.begin() + static_cast<std::ptrdiff_t>(line.end),
                            '"') == bytes.begin() + static_cast<std::ptrdiff_t>(line.end)) {
      f.Add(Code::kUnclosedQuote, line.begin,
            "the quote is never closed: the rest of the script, " +
                Plural(static_cast<long>(line.end - line.begin), "byte", "bytes") +
                ", is one script line (" + RoleText(line) + "); close the quote");
    }
  }

  // The byte at data_end is the mark itself, so at least one byte must follow it. With 10 bytes
  // and the mark at offset 9, 10 < 10 fails and nothing is reported.
  if (data_end + 1 < bytes.size()) {
    f.Add(Code::kAfterEndMark, data_end,
          "an end-of-file mark (code 26): radeziz reads nothing after it, " +
              Plural(static_cast<long>(bytes.size() - data_end - 1), "byte", "bytes") + " here");
  }
}

// Gives each number line at most one finding about its text, testing in turn for a failed
// conversion, an empty line, no digits and ignored text. The range of the count is checked apart,
// after the loop. MarkRunEnd later looks up the failures by code, offset and failure number, so
// these must stay in step with it.
void NumberLines(Findings& f) {
  const std::vector<std::size_t>& partial = f.report().analysis.partial_rule;
  for (std::size_t i = 0; i < f.lines().size(); ++i) {
    const ScriptLine& line = f.lines()[i];
    if (line.role != LineRole::kCount && line.role != LineRole::kRuleField) continue;
    if (line.failure) {
      f.Add(Code::kNumberFails, f.LineOffset(line),
            Quote(line.text) + " (" + RoleText(line) +
                ") does not convert: " + RadezizFailsWith(*line.failure) + "; numbers lie within " +
                Number(kLowestNumber) + " to " + Number(kHighestNumber),
            line.failure);
      continue;
    }
    if (line.text.empty()) {
      // Blank lines at the end are told of as text after the last rule; what follows a closing
      // quote, as such.
      if (std::find(partial.begin(), partial.end(), i) != partial.end()) continue;
      // ScriptTraps has already reported this line under kAfterQuote.
      if (i > 0 && EndsAtItsClosingQuote(f, i - 1)) continue;
      f.Add(Code::kEmptyNumber, line.begin,
            "an empty line reads as the number 0 (" + RoleText(line) +
                "); delete it unless 0 is meant");
      continue;
    }
    // Ignored text is reported only when it is glued to the number; words set apart from it pass
    // without a finding.
    NumberExtent extent = ScanNumberExtent(line.text);
    if (!extent.has_digits) {
      f.Add(Code::kNoDigits, f.LineOffset(line),
            Quote(line.text) + " holds no number and reads as 0 (" + RoleText(line) + ")");
    } else if (extent.ignored != std::string_view::npos && extent.glued) {
      std::string_view ignored = std::string_view(line.text).substr(extent.ignored);
      std::string advice = "; put a blank between a number and the words after it";
      // For "0x1F" with the ignored text starting at index 1, the character before it is '0' and
      // the advice becomes &H1F.
      if (extent.ignored >= 1 && (ignored.front() == 'x' || ignored.front() == 'X') &&
          line.text[extent.ignored - 1] == '0') {
        advice = "; write hexadecimal numbers as &H" + std::string(ignored.substr(1));
      }
      // A line feed before the text joined it to the number: no blank would help there.
      const std::uint64_t ignored_at = f.OffsetOf(line, extent.ignored);
      const std::uint64_t number_end = f.OffsetOf(line, extent.ignored - 1);
      const std::vector<std::uint8_t>& bytes = f.report().bytes;
      // Searches from the number's last character up to the ignored text. With '5' at offset 10, a
      // line feed at 11 and the text at 12, the feed is found, and this advice replaces either of
      // the earlier ones.
      if (std::find(bytes.begin() + static_cast<std::ptrdiff_t>(number_end),
                    bytes.begin() + static_cast<std::ptrdiff_t>(ignored_at),
                    '\n') != bytes.begin() + static_cast<std::ptrdiff_t>(ignored_at)) {
        advice = ", since the line feed before it does not end the script line";
      }
      // The number has a value here: AnalyseScript converts every count and rule field, and lines
      // that failed were left above.
      f.Add(Code::kIgnoredText, ignored_at,
            Quote(line.text) + " reads as " + std::to_string(*line.number) + " (" + RoleText(line) +
                "): the text " + Quote(ignored) + " right after the number is ignored" + advice);
    }
  }
  const ScriptAnalysis& analysis = f.report().analysis;
  if (analysis.end == ScriptEnd::kCountOutOfRange) {
    // AnalyseScript sets both the count line and the count before it ends with kCountOutOfRange,
    // so both can be dereferenced.
    const ScriptLine& line = f.lines()[*analysis.count_line];
    f.Add(Code::kCountOutOfRange, f.LineOffset(line),
          "the WAD count " + std::to_string(*analysis.wad_count) +
              (*analysis.wad_count < 0 ? " is negative: "
                                       : " is " + Number(kWadCountLimit) + " or more: ") +
              RadezizFailsWith(FailureNumber::kSubscriptOutOfRange),
          FailureNumber::kSubscriptOutOfRange);
  }
}

void NameLines(Findings& f) {
  for (const ScriptLine& line : f.lines()) {
    if (line.role != LineRole::kName) continue;
    const std::string& name = line.text;
    if (std::size_t tab = name.find('\t'); tab != std::string::npos) {
      f.Add(Code::kTabInName, f.OffsetOf(line, tab),
            "a tab in WAD " + std::to_string(line.wad) + "'s name " + Quote(name) +
                ": names may not hold control codes (" +
                RadezizFailsWith(FailureNumber::kBadFileName) + "); delete it");
    }
    // Written as i + 1 < size() so that an empty name gives no pass. In "A  /B.WAD" the first
    // blank is followed by a blank and the second by the slash, so the finding points at the
    // second. A blank that ends the whole name is not reported.
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
      if (name[i] != ' ' || (name[i + 1] != '/' && name[i + 1] != '\\' && name[i + 1] != '\t')) {
        continue;
      }
      f.Add(Code::kBlankInName, f.OffsetOf(line, i),
            "a blank at the end of a part of WAD " + std::to_string(line.wad) + "'s name " +
                Quote(name) +
                ": it belongs to the name, which then names another file; "
                "delete it");
      // One finding of this kind for a name is enough.
      break;
    }
  }
}

// Handles the two ends that come from the reader; a count that fails or is out of range is
// reported by NumberLines. A script that ends early after a complete rule can get two findings:
// one where the data ran out, and one at the text that made the run read on.
void EndOfScript(Findings& f) {
  const ScriptAnalysis& analysis = f.report().analysis;
  if (analysis.end == ScriptEnd::kLineTooLong) {
    f.Add(Code::kLineTooLong, analysis.end_offset,
          "a script line longer than " + Number(kLongestScriptLine) +
              " characters: " + RadezizFailsWith(FailureNumber::kIllegalFunctionCall),
          FailureNumber::kIllegalFunctionCall);
    return;
  }
  if (analysis.end != ScriptEnd::kEndsEarly) return;
  std::string what;
  const std::size_t names = analysis.name_lines.size();
  if (!analysis.count_line) {
    what = "the script holds no script line, only blanks, comments or nothing";
  } else if (names < static_cast<std::size_t>(std::max<int>(*analysis.wad_count, 0))) {
    what = "the script ends before WAD " + std::to_string(names + 1) + "'s name (the count is " +
           std::to_string(*analysis.wad_count) + ")";
  } else if (!analysis.partial_rule.empty()) {
    // With two complete rules and three lines of another, this reads "inside rule 3, after 3 of
    // its 5 numbers".
    what = "the script ends inside rule " + std::to_string(analysis.rules.size() + 1) + ", after " +
           std::to_string(analysis.partial_rule.size()) + " of its 5 numbers";
  } else if (analysis.rules.empty()) {
    what = "the script holds no rule, and radeziz reads at least one";
  } else {
    what = "the script does not end after rule " + std::to_string(analysis.rules.size()) +
           ", and nothing follows for another";
  }
  // MarkRunEnd searches for this code at the offset where the run's reader stopped. With another
  // offset it would find no match and add a general kRunFails finding.
  f.Add(Code::kScriptEndsEarly, analysis.end_offset,
        what + ": " + RadezizFailsWith(FailureNumber::kInputPastEndOfFile),
        FailureNumber::kInputPastEndOfFile);

  if (analysis.rules.empty()) return;
  const std::string after = "rule " + std::to_string(analysis.rules.size());
  // This is also true for an empty partial rule, which is why the branches below test for that
  // separately.
  const bool blank = std::all_of(analysis.partial_rule.begin(), analysis.partial_rule.end(),
                                 [&](std::size_t i) { return f.lines()[i].text.empty(); });
  const ScriptLine& last_field = f.lines()[analysis.rules.back().lines[kRuleFields - 1]];
  const bool comma = f.report().bytes[last_field.end - 1] == ',';
  // Tested before the plain blank line, because here the byte to delete is the comma that ended
  // the last complete rule, not the empty line after it.
  if (!analysis.partial_rule.empty() && blank && comma) {
    f.Add(Code::kAfterLastRule, last_field.end - 1,
          "a comma after the last number of " + after +
              ": the empty script line after it reads as a number and starts another rule, and " +
              RadezizFailsWith(FailureNumber::kInputPastEndOfFile) + "; delete the comma");
  } else if (!analysis.partial_rule.empty() && blank) {
    f.Add(Code::kAfterLastRule, f.LineOffset(f.lines()[analysis.partial_rule.front()]),
          "a blank line after the last rule (" + after +
              ") reads as a number and starts another rule, and " +
              RadezizFailsWith(FailureNumber::kInputPastEndOfFile) +
              "; delete the blank lines at the end");
  } else if (!analysis.partial_rule.empty()) {
    const ScriptLine& first = f.lines()[analysis.partial_rule.front()];
    f.Add(Code::kAfterLastRule, f.LineOffset(first),
          "an incomplete rule after " + after + ": only " +
              std::to_string(analysis.partial_rule.size()) + " of its 5 numbers follow, and " +
              RadezizFailsWith(FailureNumber::kInputPastEndOfFile) +
              "; complete the rule or delete it");
  } else if (analysis.after_last_rule) {
    f.Add(Code::kAfterLastRule, *analysis.after_last_rule,
          "text after the last rule (" + after +
              "): the script must end right after it, so radeziz reads on for another rule and " +
              FailsWith(FailureNumber::kInputPastEndOfFile) +
              "; delete everything after it, blank lines and comments too");
  }
}

}  // namespace

// The four passes read the same analysis and none uses another's findings; their order is the
// order in which findings are added.
void AddScriptFindings(Findings& f) {
  ScriptTraps(f);
  NumberLines(f);
  NameLines(f);
  EndOfScript(f);
}

}  // namespace radeziz::check
