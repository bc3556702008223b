/*
 * Writes a CheckReport as plain text: first what a repair did, then the script, sources, rules and
 * map as read, then the findings, the outcome and, if there is one, the explanation of a colour
 * map. TextReport sets this order and passes one string through the section functions, which
 * append to it. They only read the report, so its analysis, coverage and diagnostics must be
 * filled in beforehand. Script text and names mostly pass through VisiblyQuoted, so that control
 * codes in them cannot break the layout.
 */
#include "check/text_report.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "base/sha256.h"
#include "base/words.h"
#include "check/map_report.h"
#include "output/wad_writer.h"

namespace radeziz::check {

namespace {

// Counted in bytes of the script, before any escaping.
constexpr std::size_t kShownRaw = 30;
// The six extra are two quotes, three dots and one blank, so a cut line without escapes still
// fills its column exactly.
constexpr std::size_t kRawColumn = kShownRaw + 6;

// Text already as wide as the column comes back whole, never cut.
std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// In double quotes, made visible, as the report shows a script's text.
std::string VisiblyQuoted(std::string_view text) { return "\"" + VisibleText(text) + "\""; }

// 8704 as "8,704".
std::string Thousands(int value) {
  std::string digits = std::to_string(value);
  // Works from the right so that earlier insertions do not move later places: 1234567 gets a comma
  // at 4, then at 1. The test for a minus sign keeps -123456 from becoming "-,123,456".
  for (int at = static_cast<int>(digits.size()) - 3; at > 0 && digits[at - 1] != '-'; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

// How many cells of the map a rule sets, and how many of them come from it in the end: a later
// rule that covers a cell takes it.
std::string CellsText(const RuleCoverage& covered) {
  const int set = covered.cells_set;
  // With 300 cells set and 44 kept, 256 were taken: "sets 300 cells; later rules take 256 of them,
  // so 44 come from it".
  const int taken = set - covered.cells_kept;
  if (set == 0) return "sets no cell";
  std::string text = "sets " + Thousands(set) + (set == 1 ? " cell; " : " cells; ");
  if (taken == 0)
    return text + (set == 1 ? "it comes" : "all " + Thousands(set) + " come") + " from it";
  if (covered.cells_kept == 0) return text + "later rules take all of them, so none comes from it";
  return text + "later rules take " + Thousands(taken) + " of them, so " +
         Thousands(covered.cells_kept) + (covered.cells_kept == 1 ? " comes" : " come") +
         " from it";
}

// What a line means: "rule 2's first colour: 12", "a comment, skipped".
void AppendMeaning(std::string& out, const ScriptLine& line) {
  if (line.role == LineRole::kComment) {
    out += "a comment, skipped";
    return;
  }
  AppendRoleText(out, line);
  if (line.role == LineRole::kName) {
    out += ": ";
    out += VisiblyQuoted(line.text);
  } else if (line.failure) {
    out += ": does not convert (";
    out += FailureMessage(*line.failure);
    out += ")";
  } else {
    out += ": ";
    // Left for lines that are neither comment nor name and have no failure; such a line must hold
    // a number.
    AppendDecimal(out, *line.number);
  }
}

// Pads what `out` holds from `start` on to `width` characters, with at least one blank.
void PadFrom(std::string& out, std::size_t start, std::size_t width) {
  const std::size_t length = out.size() - start;
  out.append(length < width ? width - length : 1, ' ');
}

// Whether `bytes` are shown as they are: printable ASCII with nothing to escape.
bool ShownAsIs(std::span<const std::uint8_t> bytes) {
  // Has to agree with VisibleBytes: a byte accepted here must be one that it would write
  // unchanged. Carriage return, line feed and tab are already shut out by being below 32.
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) {
    return byte >= 32 && byte < 127 && byte != '\\' && byte != '"';
  });
}

// `index` counts the analysed script lines, which need not match the lines an editor counts, so
// the number is looked up from the byte where the line begins.
std::string LineOf(const CheckReport& report, std::size_t index) {
  return "line " + std::to_string(report.positions.At(report.analysis.lines[index].begin).line);
}

void ScriptSection(const CheckReport& report, std::string& out) {
  out += "Script as read\n";
  if (report.analysis.lines.empty()) out += "  no script line\n";
  // Each line appended in place: a script of many lines makes no strings of its own.
  for (const ScriptLine& line : report.analysis.lines) {
    const TextPosition at = report.positions.At(line.begin);
    const std::size_t start = out.size();
    // Room for any 32-bit number with its sign, so the conversion cannot run out of space.
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, at.line);
    const auto count = static_cast<std::size_t>(end.ptr - digits);
    if (count < 6) out.append(6 - count, ' ');
    out.append(digits, end.ptr);
    out += ':';
    AppendDecimal(out, at.column);
    // Six for the line, one for the colon and four for the column with its blank; a longer column
    // number pushes the row right.
    PadFrom(out, start, 11);
    const std::size_t raw_start = out.size();
    const std::span<const std::uint8_t> raw(report.bytes.data() + line.begin,
                                            line.end - line.begin);
    // Cut before escaping, so an escape such as \x1A is never split, though the shown text can
    // then grow past its column.
    const std::span<const std::uint8_t> shown = raw.subspan(0, std::min(raw.size(), kShownRaw));
    out += '"';
    if (ShownAsIs(shown)) {
      out.append(reinterpret_cast<const char*>(shown.data()), shown.size());
    } else {
      out += VisibleBytes(shown);
    }
    out += '"';
    // Outside the quotes, so the dots cannot be taken for part of the script.
    if (raw.size() > kShownRaw) out += "...";
    PadFrom(out, raw_start, kRawColumn);
    AppendMeaning(out, line);
    out += '\n';
  }
}

// A rule's source number comes from the script and can be any number, so one outside the list gets
// a label too. WAD 1 is element 0 of the sources.
std::string SourceLabel(const CheckReport& report, int source) {
  if (source == 0) return "the built-in identity table";
  if (source > 0 && static_cast<std::size_t>(source) <= report.sources.size()) {
    return "WAD " + std::to_string(source) + " " +
           VisiblyQuoted(report.sources[static_cast<std::size_t>(source - 1)].name);
  }
  return "WAD " + std::to_string(source) + ", which the script does not name";
}

void SourcesSection(const CheckReport& report, std::string& out) {
  out += "\nSources\n";
  // A count that was never read is told apart from one that was read but led to no sources, such
  // as 0.
  if (!report.analysis.wad_count) {
    out += "  none read\n";
    return;
  }
  if (report.sources.empty()) {
    out += "  none: the count is " + std::to_string(*report.analysis.wad_count) + "\n";
  }
  for (const SourceReport& source : report.sources) {
    const SourceSurvey& found = source.survey;
    out += "  WAD " + std::to_string(source.wad) + " " + VisiblyQuoted(source.name) + ", " +
           LineOf(report, source.line) + "\n    ";
    std::string where = VisiblyQuoted(found.path);
    if (found.by_letter_case) where += " (found by ignoring letter case)";
    // A negative size marks something other than a plain file.
    std::string size =
        found.file_size >= 0 ? std::to_string(found.file_size) + " bytes" : "no plain file";
    switch (found.state) {
      case SourceState::kMissing:
        out += found.path.empty() ? "no such file" : "no such file: " + where;
        break;
      case SourceState::kNotWad:
        out += where + ", " + size + ", begins with " + VisiblyQuoted(found.identification) +
               ": no WAD file";
        break;
      case SourceState::kNoColormap:
        out += where + ", " + found.identification + ", " + size + ": no COLORMAP entry";
        break;
      case SourceState::kFailed:
      case SourceState::kNotReached:
        // A survey in either of these states must carry its failure, as the message is taken from
        // it.
        out += (found.path.empty() ? std::string() : where + ": ") + "fails with " +
               std::string(FailureMessage(*found.failure));
        if (found.failed_in_directory) {
          out += " (directory at offset " + std::to_string(found.directory_offset) + ")";
        }
        break;
      case SourceState::kLocated:
        out += where + ", " + found.identification + ", " + size + "; COLORMAP at offset " +
               std::to_string(found.colormap_offset) + ", " + std::to_string(found.colormap_size) +
               " bytes";
        break;
    }
    out += "\n";
  }
}

void RulesSection(const CheckReport& report, std::string& out) {
  out += "\nRules\n";
  if (report.rules.empty()) out += "  none read\n";
  // Each rule appended in place, the sources' labels made once: many rules make few strings.
  std::vector<std::string> labels;
  // Starts at 0 for the built-in table, so that a rule's source number is itself the index of its
  // label.
  for (int source = 0; source <= static_cast<int>(report.sources.size()); ++source) {
    labels.push_back(SourceLabel(report, source));
  }
  for (const RuleReport& rule : report.rules) {
    const MappingRule& r = rule.rule;
    out += "  rule ";
    AppendDecimal(out, rule.number);
    out += ", line ";
    // A rule spans several script lines; the first one stands for it.
    AppendDecimal(out, report.positions.At(report.analysis.lines[rule.lines.lines[0]].begin).line);
    out += ": ";
    // Ends the row here, since the rule's numbers cannot all be relied on.
    if (!rule.converted) {
      out += "a number does not convert\n";
      continue;
    }
    out += "tables ";
    AppendDecimal(out, r.first_table);
    out += '-';
    AppendDecimal(out, r.last_table);
    out += ", colours ";
    AppendDecimal(out, r.first_colour);
    out += '-';
    AppendDecimal(out, r.last_colour);
    out += " from ";
    if (r.source >= 0 && static_cast<std::size_t>(r.source) < labels.size()) {
      out += labels[static_cast<std::size_t>(r.source)];
    } else {
      // Numbers without a prepared label, negative ones among them, get theirs made on the spot.
      out += SourceLabel(report, r.source);
    }
    const RuleCoverage& covered = rule.coverage;
    // The source is tested before the grid, so a rule wrong in both ways is reported for its
    // source. Either way the row ends without coverage, as the rule is not entered.
    if (!rule.source_exists) {
      out += "; not entered: no such source\n";
      continue;
    }
    if (!rule.fits) {
      out += "; not entered: outside the grid\n";
      continue;
    }
    out += "; ";
    out += CellsText(covered);
    if (r.IsEmpty()) out += "; empty (a reversed range)";
    if (covered.cells_outside > 0) {
      // Cells outside together with none set means that the whole rule misses the map.
      out += covered.cells_set > 0
                 ? "; partly outside the map (" + std::to_string(covered.cells_outside) + " cells)"
                 : "; wholly outside the map";
    }
    // A rule that set nothing also keeps nothing, so the first test stops it from being called
    // hidden.
    if (covered.cells_set > 0 && covered.cells_kept == 0) {
      out += "; hidden by rule";
      out += covered.hidden_by.size() == 1 ? " " : "s ";
      for (std::size_t i = 0; i < covered.hidden_by.size(); ++i) {
        if (i > 0) out += ", ";
        AppendDecimal(out, covered.hidden_by[i]);
      }
    }
    out += "\n";
  }
}

void MapSection(const CheckReport& report, std::string& out) {
  out +=
      "\nWhere each cell comes from (rows: tables; columns: 16 colours from the one named; "
      "*: mixed)\n";
  int widest = 1;
  for (const auto& row : report.coverage.picture) {
    for (int source : row)
      widest = std::max(widest, static_cast<int>(std::to_string(source).size()));
  }
  // One blank more than the longest number keeps neighbours apart: up to three digits give a width
  // of 4, while source 1000 widens it to 5.
  const std::size_t width = static_cast<std::size_t>(std::max(4, widest + 1));
  // As wide as the table numbers that begin the rows below.
  out += "     ";
  for (int block = 0; block < kBlocks; ++block) {
    // Names the first colour of each block: 0, 16, 32 and so on.
    out += PadLeft(std::to_string(block * kColoursPerBlock), width);
  }
  out += "\n";
  for (int table = 0; table < kTableCount; ++table) {
    out += PadLeft(std::to_string(table), 5);
    for (int source : report.coverage.picture[table]) {
      out += PadLeft(source == kMixedBlock ? "*" : std::to_string(source), width);
    }
    out += "\n";
  }
}

// Forms the plural by adding "s", so it suits only words that take one.
std::string Count(int count, std::string_view what) {
  return Plural(count, what, std::string(what) + "s");
}

}  // namespace

// Puts file, line and column first, separated by colons, a form many editors can jump from.
std::string FindingLine(const CheckReport& report, const Diagnostic& diagnostic) {
  return report.script + ":" + std::to_string(diagnostic.at.line) + ":" +
         std::to_string(diagnostic.at.column) + ": " +
         std::string(SeverityName(InfoOf(diagnostic.code).severity)) + ": " + diagnostic.message +
         " [" + CodeName(diagnostic.code) + "]";
}

std::string OutcomeText(const CheckReport& report) {
  const Outcome& outcome = report.outcome;
  std::string status = "exit status " + std::to_string(outcome.status);
  std::string where;
  // A failure at the save belongs to no script line, so this is tested before the diagnostic.
  if (outcome.at_save) {
    where = " when it saves " + std::string(kOutputArchiveName);
  } else if (outcome.diagnostic) {
    // The outcome holds an index, so the diagnostics must keep their order once it is set.
    const Diagnostic& end = report.diagnostics[*outcome.diagnostic];
    where = " at line " + std::to_string(end.at.line);
  }
  switch (outcome.kind) {
    case JobOutcome::kComplete:
    case JobOutcome::kUsage:
      // The digest is worked out here from the archive held in memory, not from a file on disk.
      return "complete: radeziz writes " + std::string(kOutputArchiveName) + ", " +
             std::to_string(outcome.archive.size()) + " bytes, SHA-256 " +
             Sha256Hex(outcome.archive) + "; " + status;
    case JobOutcome::kRefused:
      return "refused" + where + ": \"" + outcome.message + "\"; nothing is written; " + status;
    // Leaves the switch for the shared return below, where the message stands without quotes,
    // unlike a refusal's.
    case JobOutcome::kFailed:
      break;
  }
  return "fails" + where + ": " + outcome.message + "; nothing is written; " + status;
}

std::string TextReport(const CheckReport& report, ReportLength length) {
  std::string out = "radeziz-check " + VisiblyQuoted(report.script) + "\n\n";
  if (report.fix) {
    const FixSummary& fix = *report.fix;
    // Tested before `changed`, which is false here as well and would hide the reason.
    if (!fix.kept_because.empty()) {
      out += "Not fixed: " + fix.kept_because + "; the file was not touched\n\n";
    } else if (!fix.changed) {
      out += "Fixed: nothing to change; the file was not touched\n\n";
    } else {
      // Joins the repairs made: "3 line ends made CR LF, byte-order mark removed", or either part
      // alone.
      std::string what;
      if (fix.line_ends > 0) {
        what = std::to_string(fix.line_ends) + " line end" + (fix.line_ends == 1 ? "" : "s") +
               " made CR LF";
      }
      if (fix.byte_order_mark)
        what += std::string(what.empty() ? "" : ", ") + "byte-order mark removed";
      out += "Fixed: rewrote " + VisiblyQuoted(report.script_path) + ": " + what + "\n\n";
    }
  }
  // Without an opened script there is nothing to list; the findings and outcome below are written
  // in any case, and in the shorter report too.
  if (report.opened && length == ReportLength::kWhole) {
    ScriptSection(report, out);
    SourcesSection(report, out);
    RulesSection(report, out);
    MapSection(report, out);
    out += "\n";
  }
  out += "Findings\n";
  if (report.diagnostics.empty()) out += "  none\n";
  for (const Diagnostic& diagnostic : report.diagnostics)
    out += FindingLine(report, diagnostic) + "\n";
  out += "\nOutcome\n  " + OutcomeText(report) + "\n";
  out += "  " + Count(report.errors, "error") + ", " + Count(report.warnings, "warning") + ", " +
         Count(report.notes, "note") + "\n";
  // Comes last and depends on neither the report length nor the script having been opened.
  if (report.map_explanation) {
    out += "\nColour map, against the palette of " + SourceLabel(report, report.palette_wad) +
           "\n" + MapShortText(*report.map_explanation, "  ");
  }
  return out;
}

}  // namespace radeziz::check
