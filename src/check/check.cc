#include "check/check.h"

#include <algorithm>

#include "files/file_table.h"
#include "mix/source_grid.h"
#include "script/number.h"
#include "script/script_reader.h"
#include "wad/colormap_format.h"
#include "wad/wad_list.h"
#include "wad/wad_records.h"

namespace radeziz::check {

namespace {

constexpr std::uint8_t kEndOfFileMark = 26;
constexpr std::size_t kQuotedLength = 40;

std::string Quote(std::string_view text) {
  std::string shown = VisibleText(text.substr(0, kQuotedLength));
  if (text.size() > kQuotedLength) shown += "...";
  return "\"" + shown + "\"";
}

std::string Plural(long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string Cell(int k) {
  return "table " + std::to_string(k / kColourCount) + ", colour " +
         std::to_string(k % kColourCount);
}

std::string Number(long long value) { return std::to_string(value); }

// "fails with Input past end of file", from the failure table.
std::string FailsWith(FailureNumber number) {
  return "fails with " + std::string(FailureMessage(number));
}
std::string Fails(FailureNumber number) { return "radeziz " + FailsWith(number); }

// The cells a rule may set that no output reads: the grid's extra table and colour.
std::string OutsideTheMap() {
  return "table " + Number(kTableCount) + " or colour " + Number(kColourCount);
}
std::string MapSize() { return Number(kTableCount) + " x " + Number(kColourCount); }

class Builder {
 public:
  explicit Builder(CheckReport& report) : report_(report) {}

  void Run() {
    ScriptTraps();
    NumberLines();
    NameLines();
    EndOfScript();
    Sources();
    Rules();
  }

  void Add(Code code, std::uint64_t offset, std::string message,
           std::optional<FailureNumber> failure = std::nullopt, bool refusal = false) {
    Diagnostic diagnostic;
    diagnostic.code = code;
    diagnostic.offset = offset;
    diagnostic.at = report_.positions.At(offset);
    diagnostic.message = std::move(message);
    diagnostic.failure = failure;
    diagnostic.refusal = refusal;
    report_.diagnostics.push_back(std::move(diagnostic));
  }

  // The offset of character `index` of the line's text in the script's bytes: the text's
  // characters stand in the bytes in order, with only dropped or trimmed bytes between them.
  std::uint64_t OffsetOf(const ScriptLine& line, std::size_t index) const {
    std::uint64_t at = line.begin;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      while (at < line.end && report_.bytes[at] != static_cast<std::uint8_t>(line.text[i])) ++at;
      if (at >= line.end) return line.begin;
      if (i == index) return at;
      ++at;
    }
    return line.begin;
  }

  // Where a line is shown to begin: its first character, or where it was read for an empty one.
  std::uint64_t LineOffset(const ScriptLine& line) const {
    return line.text.empty() ? line.begin : OffsetOf(line, 0);
  }

 private:
  const std::vector<ScriptLine>& lines() const { return report_.analysis.lines; }

  // The bytes radeziz can read: up to the end-of-file mark.
  std::size_t DataEnd() const {
    auto mark = std::find(report_.bytes.begin(), report_.bytes.end(), kEndOfFileMark);
    return static_cast<std::size_t>(mark - report_.bytes.begin());
  }

  const ScriptLine* LineHolding(std::uint64_t offset) const {
    auto after =
        std::upper_bound(lines().begin(), lines().end(), offset,
                         [](std::uint64_t at, const ScriptLine& l) { return at < l.begin; });
    if (after == lines().begin()) return nullptr;
    const ScriptLine& line = *(after - 1);
    return offset < line.end ? &line : nullptr;
  }

  void ScriptTraps() {
    const std::vector<std::uint8_t>& bytes = report_.bytes;
    const std::size_t data_end = DataEnd();
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
      std::string first = lines().empty() ? std::string() : " " + Quote(lines().front().text);
      Add(Code::kByteOrderMark, 0,
          "a UTF-8 byte-order mark: radeziz reads its three bytes as text, so the first line" +
              first +
              " does not begin with its number; save the file without it "
              "(radeziz-check --fix does)");
    }

    // Line feeds without carriage returns, and the first that joins two pieces of text.
    long lone_feeds = 0;
    const ScriptLine* joined = nullptr;
    std::uint64_t joining_feed = 0;
    for (std::size_t i = 0; i < data_end; ++i) {
      if (bytes[i] != '\n' || (i > 0 && bytes[i - 1] == '\r')) continue;
      ++lone_feeds;
      if (joined != nullptr) continue;
      const ScriptLine* line = LineHolding(i);
      if (line == nullptr || line->text.empty()) continue;
      if (OffsetOf(*line, 0) < i && OffsetOf(*line, line->text.size() - 1) > i) {
        joined = line;
        joining_feed = i;
      }
    }
    if (joined != nullptr) {
      int first = report_.positions.At(OffsetOf(*joined, 0)).line;
      int last = report_.positions.At(OffsetOf(*joined, joined->text.size() - 1)).line;
      Add(Code::kLineFeedsOnly, joining_feed,
          "line feeds without carriage returns (" + std::to_string(lone_feeds) +
              " in the file): a line feed does not end a script line, so lines " +
              std::to_string(first) + " to " + std::to_string(last) + " read as one script line, " +
              Quote(joined->text) + " (" + RoleText(*joined) +
              "); end every line with CR LF (radeziz-check --fix does)");
    }

    for (std::size_t i = 0; i < lines().size(); ++i) {
      const ScriptLine& line = lines()[i];
      const bool quoted = bytes[line.begin] == '"';
      if (line.role == LineRole::kComment && !quoted && bytes[line.end - 1] == ',' &&
          i + 1 < lines().size() && lines()[i + 1].role != LineRole::kComment) {
        const ScriptLine& next = lines()[i + 1];
        Add(Code::kCommaInComment, line.end - 1,
            "a comma ends the comment line: the text after it, " + Quote(next.text) +
                ", is read as " + RoleText(next) + "; keep commas out of comments");
      }
      if (quoted && std::find(bytes.begin() + static_cast<std::ptrdiff_t>(line.begin) + 1,
                              bytes.begin() + static_cast<std::ptrdiff_t>(line.end),
                              '"') == bytes.begin() + static_cast<std::ptrdiff_t>(line.end)) {
        Add(Code::kUnclosedQuote, line.begin,
            "the quote is never closed: the rest of the script, " +
                Plural(static_cast<long>(line.end - line.begin), "byte", "bytes") +
                ", is one script line (" + RoleText(line) + "); close the quote");
      }
    }

    if (data_end + 1 < bytes.size()) {
      Add(Code::kAfterEndMark, data_end,
          "an end-of-file mark (code 26): radeziz reads nothing after it, " +
              Plural(static_cast<long>(bytes.size() - data_end - 1), "byte", "bytes") + " here");
    }
  }

  void NumberLines() {
    const std::vector<std::size_t>& partial = report_.analysis.partial_rule;
    for (std::size_t i = 0; i < lines().size(); ++i) {
      const ScriptLine& line = lines()[i];
      if (line.role != LineRole::kCount && line.role != LineRole::kRuleField) continue;
      if (line.failure) {
        Add(Code::kNumberFails, LineOffset(line),
            Quote(line.text) + " (" + RoleText(line) +
                ") does not convert: " + Fails(*line.failure) + "; numbers lie within " +
                Number(kLowestNumber) + " to " + Number(kHighestNumber),
            line.failure);
        continue;
      }
      if (line.text.empty()) {
        // Blank lines at the end are told of as text after the last rule.
        if (std::find(partial.begin(), partial.end(), i) != partial.end()) continue;
        Add(Code::kEmptyNumber, line.begin,
            "an empty line reads as the number 0 (" + RoleText(line) +
                "); delete it unless 0 is meant");
        continue;
      }
      NumberExtent extent = ScanNumberExtent(line.text);
      if (!extent.has_digits) {
        Add(Code::kNoDigits, LineOffset(line),
            Quote(line.text) + " holds no number and reads as 0 (" + RoleText(line) + ")");
      } else if (extent.ignored != std::string_view::npos && extent.glued) {
        std::string_view ignored = std::string_view(line.text).substr(extent.ignored);
        std::string advice = "; put a blank between a number and the words after it";
        if (extent.ignored >= 1 && (ignored.front() == 'x' || ignored.front() == 'X') &&
            line.text[extent.ignored - 1] == '0') {
          advice = "; write hexadecimal numbers as &H" + std::string(ignored.substr(1));
        }
        Add(Code::kIgnoredText, OffsetOf(line, extent.ignored),
            Quote(line.text) + " reads as " + std::to_string(*line.number) + " (" + RoleText(line) +
                "): the text " + Quote(ignored) + " right after the number is ignored" + advice);
      }
    }
    const ScriptAnalysis& analysis = report_.analysis;
    if (analysis.end == ScriptEnd::kCountOutOfRange) {
      const ScriptLine& line = lines()[*analysis.count_line];
      Add(Code::kCountOutOfRange, LineOffset(line),
          "the WAD count " + std::to_string(*analysis.wad_count) +
              (*analysis.wad_count < 0 ? " is negative: "
                                       : " is " + Number(kWadCountLimit) + " or more: ") +
              Fails(FailureNumber::kSubscriptOutOfRange),
          FailureNumber::kSubscriptOutOfRange);
    }
  }

  void NameLines() {
    for (const ScriptLine& line : lines()) {
      if (line.role != LineRole::kName) continue;
      const std::string& name = line.text;
      if (std::size_t tab = name.find('\t'); tab != std::string::npos) {
        Add(Code::kTabInName, OffsetOf(line, tab),
            "a tab in WAD " + std::to_string(line.wad) + "'s name " + Quote(name) +
                ": names may not hold control codes (" + Fails(FailureNumber::kBadFileName) +
                "); delete it");
      }
      for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] != ' ' || (name[i + 1] != '/' && name[i + 1] != '\\' && name[i + 1] != '\t')) {
          continue;
        }
        Add(Code::kBlankInName, OffsetOf(line, i),
            "a blank at the end of a part of WAD " + std::to_string(line.wad) + "'s name " +
                Quote(name) +
                ": it belongs to the name, which then names another file; "
                "delete it");
        break;
      }
    }
  }

  void EndOfScript() {
    const ScriptAnalysis& analysis = report_.analysis;
    if (analysis.end == ScriptEnd::kLineTooLong) {
      Add(Code::kLineTooLong, analysis.end_offset,
          "a script line longer than " + Number(kLongestScriptLine) +
              " characters: " + Fails(FailureNumber::kIllegalFunctionCall),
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
      what = "the script ends inside rule " + std::to_string(analysis.rules.size() + 1) +
             ", after " + std::to_string(analysis.partial_rule.size()) + " of its 5 numbers";
    } else if (analysis.rules.empty()) {
      what = "the script holds no rule, and radeziz reads at least one";
    } else {
      what = "the script does not end after rule " + std::to_string(analysis.rules.size()) +
             ", and nothing follows for another";
    }
    Add(Code::kScriptEndsEarly, analysis.end_offset,
        what + ": " + Fails(FailureNumber::kInputPastEndOfFile),
        FailureNumber::kInputPastEndOfFile);

    if (analysis.rules.empty()) return;
    const std::string after = "rule " + std::to_string(analysis.rules.size());
    const bool blank = std::all_of(analysis.partial_rule.begin(), analysis.partial_rule.end(),
                                   [&](std::size_t i) { return lines()[i].text.empty(); });
    if (!analysis.partial_rule.empty() && blank) {
      Add(Code::kAfterLastRule, LineOffset(lines()[analysis.partial_rule.front()]),
          "a blank line after the last rule (" + after +
              ") reads as a number and starts another rule, and " +
              Fails(FailureNumber::kInputPastEndOfFile) + "; delete the blank lines at the end");
    } else if (!analysis.partial_rule.empty()) {
      const ScriptLine& first = lines()[analysis.partial_rule.front()];
      Add(Code::kAfterLastRule, LineOffset(first),
          "an incomplete rule after " + after + ": only " +
              std::to_string(analysis.partial_rule.size()) + " of its 5 numbers follow, and " +
              Fails(FailureNumber::kInputPastEndOfFile) + "; complete the rule or delete it");
    } else if (analysis.after_last_rule) {
      Add(Code::kAfterLastRule, *analysis.after_last_rule,
          "text after the last rule (" + after +
              "): the script must end right after it, so radeziz reads on for another rule and " +
              FailsWith(FailureNumber::kInputPastEndOfFile) +
              "; delete everything after it, blank lines and comments too");
    }
  }

  void Sources() {
    for (const SourceReport& source : report_.sources) {
      const ScriptLine& line = lines()[source.line];
      const std::uint64_t at = LineOffset(line);
      const SourceSurvey& found = source.survey;
      const std::string who = Quote(source.name) + " (WAD " + std::to_string(source.wad) + ")";
      switch (found.state) {
        case SourceState::kMissing:
          Add(Code::kNotAWadFile, at,
              who + " names no file: radeziz refuses the run with \"File " + source.name +
                  " is not a WAD file.\"",
              std::nullopt, true);
          break;
        case SourceState::kNotWad:
          Add(Code::kNotAWadFile, at,
              who +
                  (found.file_size == 0
                       ? std::string(" is an empty file")
                       : " begins with " + Quote(found.identification) + ", not PWAD or IWAD") +
                  ": radeziz refuses the run with \"File " + source.name + " is not a WAD file.\"",
              std::nullopt, true);
          break;
        case SourceState::kNoColormap:
          Add(Code::kNoColormap, at,
              who +
                  " has no lump named COLORMAP: radeziz refuses the run with \"COLORMAP not "
                  "found in " +
                  source.name + "\"",
              std::nullopt, true);
          break;
        case SourceState::kFailed:
          if (found.failed_in_directory) {
            Add(Code::kBadDirectory, at,
                who + " says its directory begins at offset " +
                    std::to_string(found.directory_offset) +
                    ", which is no position in a file: " + Fails(*found.failure),
                found.failure);
          } else {
            std::string why;
            if (source.wad + 1 > kHighestFileNumber) {
              why = " (WAD " + Number(WadOfFileNumber(kHighestFileNumber + 1)) +
                    " and later have no file number)";
            } else if (found.failure == FailureNumber::kBadFileName) {
              why = " (the name rules refuse it)";
            }
            Add(Code::kSourceUnopenable, at,
                who + " cannot be opened or read" + why + ": " + Fails(*found.failure),
                found.failure);
          }
          break;
        case SourceState::kLocated:
          Located(source, at, who);
          break;
        case SourceState::kNotReached:
          break;
      }
    }
  }

  void Located(const SourceReport& source, std::uint64_t at, const std::string& who) {
    const SourceSurvey& found = source.survey;
    if (found.colormap_size < kColormapSize) {
      std::string from =
          found.colormap_size >= 0 ? " from " + Cell(found.colormap_size) + " on" : "";
      Add(Code::kShortColormap, at,
          "the COLORMAP lump of " + who + " holds " + std::to_string(found.colormap_size) +
              " bytes, fewer than " + Number(kColormapSize) + ": the cells" + from +
              " take the bytes that follow it in the file");
    }
    const std::int64_t start = found.colormap_offset;
    if (found.file_size >= 0 && start >= 0 && start + kColormapSize > found.file_size) {
      std::int64_t inside = found.file_size - start;
      Add(Code::kFileEndsInColormap, at,
          inside <= 0 ? "the COLORMAP of " + who + " begins at offset " + std::to_string(start) +
                            ", past the end of the file: every cell from it reads as 0"
                      : who + " ends " + std::to_string(inside) +
                            " bytes into its colour map: the cells from " +
                            Cell(static_cast<int>(inside)) + " on read as 0");
    }
    if (found.by_letter_case) {
      Add(Code::kLetterCase, at,
          who + " was found as " + Quote(found.path) + " only by ignoring letter case");
    }
    const bool all_entered =
        std::all_of(report_.rules.begin(), report_.rules.end(),
                    [](const RuleReport& rule) { return rule.coverage.entered; });
    if (!source.used && all_entered && report_.analysis.end == ScriptEnd::kEnded) {
      Add(Code::kUnusedSource, at, "no cell of the map comes from " + who);
    }
    if (source.used) {
      // A cell at no valid position fails composition (the first such cell in table order).
      const std::int64_t first_position = std::int64_t{WrappingAdd(found.colormap_offset, 1)};
      for (int k = 0; k < kColormapSize; ++k) {
        if (report_.coverage.cell_sources[k] != source.wad) continue;
        std::int64_t position = first_position + k;
        if (position >= 1 && position <= kHighestPosition) continue;
        Add(Code::kBadColormapStart, at,
            who + " says its COLORMAP begins at offset " + std::to_string(found.colormap_offset) +
                ", so " + Cell(k) + " lies at no position in a file: " +
                Fails(FailureNumber::kBadRecordNumber) + " while reading the COLORMAP data",
            FailureNumber::kBadRecordNumber);
        break;
      }
    }
  }

  void Rules() {
    const int wad_count = report_.analysis.wad_count.value_or(0);
    for (const RuleReport& rule : report_.rules) {
      if (!rule.converted) continue;
      const std::string who = "rule " + std::to_string(rule.number);
      const ScriptLine& first = lines()[rule.lines.lines[0]];
      const std::uint64_t at = LineOffset(first);
      const MappingRule& r = rule.rule;
      if (!rule.source_exists) {
        const ScriptLine& source = lines()[rule.lines.lines[4]];
        Add(Code::kNoSuchSource, LineOffset(source),
            who + " takes its cells from WAD " + std::to_string(r.source) +
                ", but the script names " + Plural(wad_count, "WAD", "WADs") +
                " (0 is the built-in identity table): " +
                Fails(FailureNumber::kSubscriptOutOfRange),
            FailureNumber::kSubscriptOutOfRange);
      }
      if (!rule.fits) {
        Add(Code::kRuleOutsideGrid, at,
            who + " covers tables " + std::to_string(r.first_table) + " to " +
                std::to_string(r.last_table) + " and colours " + std::to_string(r.first_colour) +
                " to " + std::to_string(r.last_colour) + ", beyond tables 0 to " +
                Number(kGridTables - 1) + " and colours 0 to " + Number(kGridColours - 1) + ": " +
                Fails(FailureNumber::kSubscriptOutOfRange) + " after its echo",
            FailureNumber::kSubscriptOutOfRange);
      }
      const RuleCoverage& covered = rule.coverage;
      if (!covered.entered) continue;
      if (r.IsEmpty()) {
        std::string why = r.first_table > r.last_table
                              ? "its first table " + std::to_string(r.first_table) +
                                    " is above its last table " + std::to_string(r.last_table)
                              : "its first colour " + std::to_string(r.first_colour) +
                                    " is above its last colour " + std::to_string(r.last_colour);
        Add(Code::kEmptyRule, at,
            who + " sets no cell: " + why + "; a range goes from the lower number to the higher");
        continue;
      }
      if (covered.cells_outside > 0 && covered.cells_set > 0) {
        Add(Code::kPartlyOutside, at,
            who + " reaches " + OutsideTheMap() + ": " +
                Plural(covered.cells_outside, "of its cells lies", "of its cells lie") +
                " outside the " + MapSize() + " map and change nothing; the map ends at table " +
                Number(kTableCount - 1) + " and colour " + Number(kColourCount - 1));
      } else if (covered.cells_set == 0) {
        Add(Code::kWhollyOutside, at,
            who + " lies wholly in " + OutsideTheMap() + ", outside the " + MapSize() +
                " map: it changes nothing");
      }
      if (covered.cells_set > 0 && covered.cells_kept == 0) {
        std::string by;
        for (std::size_t i = 0; i < covered.hidden_by.size(); ++i) {
          if (i == 5) {
            by += ", ...";
            break;
          }
          by += (i == 0 ? "" : ", ") + std::to_string(covered.hidden_by[i]);
        }
        Add(Code::kHiddenRule, at,
            who + " is hidden: later rules (" + by + ") take " +
                (covered.cells_set == 1 ? std::string("the one cell")
                                        : "all " + std::to_string(covered.cells_set) + " cells") +
                " it sets, so it changes nothing; delete it or move it after them");
      }
    }
  }

  CheckReport& report_;
};

// The k-th script line that was no comment line, counting from 1.
const ScriptLine* NthScriptLine(const ScriptAnalysis& analysis, std::size_t k) {
  for (const ScriptLine& line : analysis.lines) {
    if (line.role == LineRole::kComment) continue;
    if (--k == 0) return &line;
  }
  return nullptr;
}

// Where a script line is shown to begin, by its index in the analysis.
std::uint64_t LineOffsetAt(const CheckReport& report, Builder& builder, std::size_t line) {
  return builder.LineOffset(report.analysis.lines[line]);
}

// The finding where the predicted run ends, found among the others or added. What ended the
// run comes from the job's result: the refused source, the failure and its detail.
void MarkRunEnd(CheckReport& report, Builder& builder, const PredictedRun& run) {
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
  std::uint64_t at = last != nullptr ? builder.LineOffset(*last) : 0;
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
      builder.Add(Code::kScriptUnreadable, 0,
                  "the script " + Quote(report.script) + " cannot be opened: " + Fails(*number),
                  number);
      outcome.diagnostic = report.diagnostics.size() - 1;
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
          at = LineOffsetAt(report, builder, rule.lines.lines[0]);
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
        at = LineOffsetAt(report, builder,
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
  builder.Add(Code::kRunFails, at,
              refused ? "radeziz refuses the run here: \"" + run.refusal_line + "\""
                      : "radeziz fails here: " + std::string(FailureMessage(*number)),
              number, refused);
  outcome.diagnostic = report.diagnostics.size() - 1;
}

}  // namespace

CheckReport CheckScript(FileReader& files, std::string_view argument,
                        std::size_t max_script_bytes) {
  CheckReport report;
  report.script = std::string(argument);
  PredictedRun run = PredictRun(files, CommandLineText({std::string(argument)}), max_script_bytes);
  report.opened = run.job.phase != JobPhase::kOpeningScript;
  report.script_path = run.script_path;
  report.script_is_plain_file = run.script_is_plain_file;
  report.bytes = std::move(run.script_bytes);
  report.positions = TextPositions(report.bytes);
  if (report.opened) report.analysis = AnalyseScript(report.bytes);
  ScriptAnalysis& analysis = report.analysis;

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
      source.survey = SurveySource(files, source.wad, source.name);
    }
    report.sources.push_back(std::move(source));
  }

  std::vector<MappingRule> rules;
  std::vector<bool> enter;
  for (std::size_t i = 0; i < analysis.rules.size(); ++i) {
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
    rule.source_exists =
        rule.rule.source >= 0 && rule.rule.source <= analysis.wad_count.value_or(0);
    rule.fits = SourceGrid::Fits(rule.rule);
    rules.push_back(rule.rule);
    enter.push_back(rule.converted && rule.source_exists && rule.fits);
    report.rules.push_back(rule);
  }
  report.coverage = CoverRules(rules, enter);
  for (std::size_t i = 0; i < report.rules.size(); ++i) {
    report.rules[i].coverage = report.coverage.rules[i];
  }
  for (SourceReport& source : report.sources) {
    source.used =
        std::find(report.coverage.cell_sources.begin(), report.coverage.cell_sources.end(),
                  source.wad) != report.coverage.cell_sources.end();
  }

  Builder builder(report);
  if (report.opened) builder.Run();
  MarkRunEnd(report, builder, run);

  // In the order of the script; the run's end keeps its mark through the sort.
  std::vector<std::size_t> order(report.diagnostics.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Diagnostic& x = report.diagnostics[a];
    const Diagnostic& y = report.diagnostics[b];
    return x.offset != y.offset ? x.offset < y.offset : x.code < y.code;
  });
  std::vector<Diagnostic> sorted;
  const std::optional<std::size_t> run_end = report.outcome.diagnostic;
  for (std::size_t i : order) {
    if (run_end == i) report.outcome.diagnostic = sorted.size();
    sorted.push_back(std::move(report.diagnostics[i]));
  }
  report.diagnostics = std::move(sorted);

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
  return report;
}

}  // namespace radeziz::check
