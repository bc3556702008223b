/*
 * Writes a finished check report as one JSON document. JsonReport puts the top-level members
 * together in a fixed order, and a helper for each larger section builds an array or object from
 * the report's lines, sources, rules, map, diagnostics and outcome. The sections refer to one
 * another by index within the report, so its vectors must be complete and in their final order
 * before this runs. Nothing here changes the report. Values that don't apply mostly appear as
 * null, so that the keys stay the same from one object to the next.
 */
#include "check/json_report.h"

#include "base/sha256.h"
#include "check/json_writer.h"
#include "check/map_report.h"
#include "check/text_report.h"
#include "output/wad_writer.h"

namespace radeziz::check {

namespace {

// Takes the half-open range from begin to end, which must lie within the script's bytes. The view
// points straight into the report, and JsonString makes the text from it.
std::string Bytes(const CheckReport& report, std::uint64_t begin, std::uint64_t end) {
  return JsonString(
      std::string_view(reinterpret_cast<const char*>(report.bytes.data()) + begin, end - begin));
}

// The names are part of the output format, apart from the enumerators' own spelling. With no
// default label, a compiler can warn when a new role is added without a name.
const char* RoleName(LineRole role) {
  switch (role) {
    case LineRole::kComment:
      return "comment";
    case LineRole::kCount:
      return "count";
    case LineRole::kName:
      return "name";
    case LineRole::kRuleField:
      return "rule_field";
    case LineRole::kUnread:
      break;
  }
  return "unread";
}

// The enumerator's value is the index, so the names must stay in the order of RuleField.
const char* FieldName(RuleField field) {
  static constexpr const char* kNames[kRuleFields] = {"first_table", "last_table", "first_colour",
                                                      "last_colour", "source"};
  return kNames[static_cast<int>(field)];
}

// A source the run never got to shares the name of one that failed; the failure member, null where
// none was recorded, can tell more.
const char* StateName(SourceState state) {
  switch (state) {
    case SourceState::kLocated:
      return "located";
    case SourceState::kMissing:
      return "missing";
    case SourceState::kNotWad:
      return "not_wad";
    case SourceState::kNoColormap:
      return "no_colormap";
    case SourceState::kFailed:
    case SourceState::kNotReached:
      break;
  }
  return "fails";
}

const char* KindName(JobOutcome kind) {
  switch (kind) {
    case JobOutcome::kComplete:
    case JobOutcome::kUsage:
      return "complete";
    case JobOutcome::kRefused:
      return "refused";
    case JobOutcome::kFailed:
      break;
  }
  return "failed";
}

// Gives both forms of a line: raw holds its bytes as they stand in the script, text what was read
// from them. The position is that of the line's first byte, even where dropped bytes come before
// the text.
std::string Lines(const CheckReport& report) {
  std::vector<std::string> items;
  for (const ScriptLine& line : report.analysis.lines) {
    TextPosition at = report.positions.At(line.begin);
    JsonMembers m;
    m.Add("line", at.line)
        .Add("column", at.column)
        .Add("offset", static_cast<long long>(line.begin));
    m.Add("raw", Bytes(report, line.begin, line.end)).Text("text", line.text);
    m.Text("role", RoleName(line.role));
    // From here on the keys are left out, not set to null, where they don't apply, so a reader has
    // to test whether they are present.
    if (line.role == LineRole::kName) m.Add("wad", line.wad);
    if (line.role == LineRole::kRuleField)
      m.Add("rule", line.rule).Text("field", FieldName(line.field));
    if (line.number) m.Add("number", *line.number);
    if (line.failure) m.Text("failure", FailureMessage(*line.failure));
    items.push_back(m.Done());
  }
  return JsonArray(items, "  ");
}

// In these objects Text quotes its value, while Add puts a string in as it stands. That is why a
// value that may be null goes through Add, with JsonString called by hand for the other case.
std::string Sources(const CheckReport& report) {
  std::vector<std::string> items;
  for (const SourceReport& source : report.sources) {
    const SourceSurvey& found = source.survey;
    JsonMembers m;
    m.Add("wad", source.wad).Text("name", source.name);
    // source.line is an index into the analysed lines, not a line number; the number shown comes
    // from the position of that line's first byte.
    m.Add("line", report.positions.At(report.analysis.lines[source.line].begin).line);
    m.Text("state", StateName(found.state));
    m.Add("path", found.path.empty() ? "null" : JsonString(found.path));
    m.Bool("letter_case", found.by_letter_case);
    m.Add("identification",
          found.identification.empty() ? "null" : JsonString(found.identification));
    // A negative size stands for an unknown one, so an empty file still shows 0.
    m.Add("file_size", found.file_size < 0 ? "null" : std::to_string(found.file_size));
    // The offset and size of the colour map are reported for a located source alone; in the other
    // states they would be numbers without meaning.
    bool located = found.state == SourceState::kLocated;
    m.Add("colormap_offset", located ? std::to_string(found.colormap_offset) : "null");
    m.Add("colormap_size", located ? std::to_string(found.colormap_size) : "null");
    m.Add("failure", found.failure ? JsonString(FailureMessage(*found.failure)) : "null");
    m.Bool("used", source.used);
    // What the checked reading of a located source found; null where it refused the file.
    m.Add("playpal", source.palette ? (source.palette->palette ? "true" : "false") : "null");
    m.Add("colormap_lumps",
          source.palette ? std::to_string(source.palette->colormap_count) : "null");
    items.push_back(m.Done());
  }
  return JsonArray(items, "  ");
}

// Combines the rule as written, its five numbers, with what its coverage says became of its cells,
// and sums both up in a list of flags.
std::string Rules(const CheckReport& report) {
  std::vector<std::string> items;
  for (const RuleReport& rule : report.rules) {
    const MappingRule& r = rule.rule;
    const RuleCoverage& covered = rule.coverage;
    JsonMembers m;
    m.Add("rule", rule.number);
    m.Add("line", report.positions.At(report.analysis.lines[rule.lines.lines[0]].begin).line);
    // One flag covers the whole rule: if any of its numbers failed to convert, all five are null,
    // so that leftover values are not taken for the script's.
    auto number = [&](std::int16_t value) {
      return rule.converted ? std::to_string(value) : "null";
    };
    m.Add("first_table", number(r.first_table)).Add("last_table", number(r.last_table));
    m.Add("first_colour", number(r.first_colour)).Add("last_colour", number(r.last_colour));
    m.Add("source", number(r.source));
    m.Bool("entered", covered.entered);
    m.Add("cells_set", covered.cells_set).Add("cells_kept", covered.cells_kept);
    m.Add("cells_outside", covered.cells_outside);
    std::vector<std::string> flags;
    // A rule whose numbers failed gets neither of the next two flags, since its source and its
    // range were not known well enough to judge.
    if (!rule.converted) flags.push_back("\"number_fails\"");
    if (rule.converted && !rule.source_exists) flags.push_back("\"no_such_source\"");
    if (rule.converted && !rule.fits) flags.push_back("\"outside_grid\"");
    if (covered.entered && r.IsEmpty()) flags.push_back("\"empty\"");
    // Cells set tell the two cases apart: with 5 cells outside and 3 set the rule is partly
    // outside, with 5 outside and none set it is wholly outside.
    if (covered.cells_outside > 0) {
      flags.push_back(covered.cells_set > 0 ? "\"partly_outside\"" : "\"wholly_outside\"");
    }
    // The test for cells set keeps an empty or wholly outside rule, which also keeps no cell, from
    // being called hidden.
    if (covered.cells_set > 0 && covered.cells_kept == 0) flags.push_back("\"hidden\"");
    std::string list;
    // The separator goes in before every item but the first, so a rule without flags gives an
    // empty array.
    for (const std::string& flag : flags) list += (list.empty() ? "" : ", ") + flag;
    m.Add("flags", "[" + list + "]");
    std::string by;
    for (int owner : covered.hidden_by) by += (by.empty() ? "" : ", ") + std::to_string(owner);
    m.Add("hidden_by", "[" + by + "]");
    items.push_back(m.Done());
  }
  return JsonArray(items, "  ");
}

// Writes the coverage picture row by row. A block marked as mixed has no single value to show and
// becomes null, which keeps the rows at full length and the columns aligned.
std::string Map(const CheckReport& report) {
  std::vector<std::string> rows;
  for (const auto& row : report.coverage.picture) {
    std::string text = "[";
    for (std::size_t i = 0; i < row.size(); ++i) {
      text += (i == 0 ? "" : ", ") +
              (row[i] == kMixedBlock ? std::string("null") : std::to_string(row[i]));
    }
    rows.push_back(text + "]");
  }
  return JsonArray(rows, "  ");
}

std::string Diagnostics(const CheckReport& report) {
  std::vector<std::string> items;
  for (std::size_t i = 0; i < report.diagnostics.size(); ++i) {
    const Diagnostic& d = report.diagnostics[i];
    JsonMembers m;
    m.Text("code", CodeName(d.code)).Text("severity", SeverityName(InfoOf(d.code).severity));
    m.Add("line", d.at.line)
        .Add("column", d.at.column)
        .Add("offset", static_cast<long long>(d.offset));
    m.Text("message", d.message);
    // The outcome holds an optional index. When it is empty it equals no i, so ends_run is false
    // for all the diagnostics.
    m.Bool("ends_run", report.outcome.diagnostic == i);
    std::string causes;
    for (Code cause : d.caused_by) {
      causes += (causes.empty() ? "" : ", ") + JsonString(CodeName(cause));
    }
    m.Add("caused_by", "[" + causes + "]");
    items.push_back(m.Done());
  }
  return JsonArray(items, "  ");
}

// Describes how the predicted run ends. The position and code come from the diagnostic the outcome
// points at, and the three are null together when there is none.
std::string OutcomeObject(const CheckReport& report) {
  const Outcome& outcome = report.outcome;
  JsonMembers m;
  m.Text("kind", KindName(outcome.kind)).Add("status", outcome.status);
  if (outcome.diagnostic) {
    // The index is used unchecked, so diagnostics must not be removed or reordered once the
    // outcome has been set.
    const Diagnostic& end = report.diagnostics[*outcome.diagnostic];
    m.Add("line", end.at.line).Add("column", end.at.column).Text("code", CodeName(end.code));
  } else {
    m.Add("line", "null").Add("column", "null").Add("code", "null");
  }
  m.Add("message", outcome.kind == JobOutcome::kComplete ? "null" : JsonString(outcome.message));
  m.Add("failure_number",
        outcome.failure ? std::to_string(static_cast<int>(*outcome.failure)) : "null");
  // A complete run has its archive in memory, and the size and hash are taken from those bytes; no
  // file is read for them.
  if (outcome.kind == JobOutcome::kComplete) {
    m.Add("archive", JsonMembers()
                         .Text("name", kOutputArchiveName)
                         .Add("size", static_cast<long long>(outcome.archive.size()))
                         .Text("sha256", Sha256Hex(outcome.archive))
                         .Done());
  } else {
    m.Add("archive", "null");
  }
  m.Text("text", OutcomeText(report));
  return m.Done();
}

}  // namespace

// The document is joined by hand: each member brings its own comma and line break except
// exit_status, which must stay last or gain a comma.
std::string JsonReport(const CheckReport& report) {
  std::string out = "{\n";
  out += "  \"format\": " + JsonString(kJsonFormat) + ",\n";
  out += "  \"script\": " + JsonString(report.script) + ",\n";
  out += "  \"path\": " + (report.script_path.empty() ? "null" : JsonString(report.script_path)) +
         ",\n";
  // Null means that no repair was asked for or recorded; an object with changed false means one
  // was considered and nothing was written, with kept_because giving the reason if there was one.
  out += "  \"fix\": " +
         (report.fix ? JsonMembers()
                           .Bool("changed", report.fix->changed)
                           .Add("line_ends", report.fix->line_ends)
                           .Bool("byte_order_mark", report.fix->byte_order_mark)
                           .Add("kept_because", report.fix->kept_because.empty()
                                                    ? std::string("null")
                                                    : JsonString(report.fix->kept_because))
                           .Done()
                     : std::string("null")) +
         ",\n";
  out += "  \"lines\": " + Lines(report) + ",\n";
  out += "  \"wad_count\": " +
         (report.analysis.wad_count ? std::to_string(*report.analysis.wad_count) : "null") + ",\n";
  out += "  \"sources\": " + Sources(report) + ",\n";
  out += "  \"rules\": " + Rules(report) + ",\n";
  out += "  \"map\": " + Map(report) + ",\n";
  out += "  \"diagnostics\": " + Diagnostics(report) + ",\n";
  out += "  \"counts\": " +
         JsonMembers()
             .Add("errors", report.errors)
             .Add("warnings", report.warnings)
             .Add("notes", report.notes)
             .Done() +
         ",\n";
  out += "  \"outcome\": " + OutcomeObject(report) + ",\n";
  // WAD numbers count from 1 here, so 0 or less means that no source gave the palette.
  out += "  \"palette_wad\": " +
         (report.palette_wad > 0 ? std::to_string(report.palette_wad) : std::string("null")) +
         ",\n";
  // The explanation goes through the map report's own writer, indented by two spaces to sit inside
  // this document.
  out += "  \"colormap\": " +
         (report.map_explanation
              ? MapJsonDocument(ReportMap(report.script, *report.map_explanation, {}), "  ")
              : std::string("null")) +
         ",\n";
  out += "  \"exit_status\": " + std::to_string(report.exit_status) + "\n";
  return out + "}\n";
}

}  // namespace radeziz::check
