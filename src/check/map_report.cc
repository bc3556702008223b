/*
 * Turns the explanation of a colour map into findings, and findings into text or JSON. ReportMap
 * fixes the order of the findings, counts them by severity and derives the exit status; the
 * writers print that result without judging it again. MapJsonDocument produces the part common to
 * both JSON forms, and MapJsonReport and MapSetJsonReport splice their own members into its text,
 * so its first and last characters are part of their contract. MapShortText works from the
 * explanation alone and needs no report.
 */
#include "check/map_report.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "check/json_writer.h"
#include "check/map_words.h"

namespace radeziz::check {
namespace {

using colour::ColormapExplanation;
using colour::TableExplanation;
using colour::TableForm;
using colour::TableKind;
using colour::TableRun;

// Rounds to a fixed number of places, so 2.345678 with two places gives "2.35". The result also
// serves as a bare JSON number.
std::string Decimal(double value, int places) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  return text;
}

// The runs of consecutive numbers in `tables`.
std::vector<std::pair<int, int>> Runs(const std::vector<int>& tables) {
  // Expects ascending numbers without repeats: 3, 4, 5, 9 gives the pairs 3-5 and 9-9. A repeated
  // or smaller number would start a new run.
  std::vector<std::pair<int, int>> runs;
  for (int table : tables) {
    if (!runs.empty() && runs.back().second + 1 == table) {
      runs.back().second = table;
    } else {
      runs.push_back({table, table});
    }
  }
  return runs;
}

// The kind's parameters as JSON members.
void AddParameters(const TableForm& form, JsonMembers& members) {
  // A light rule's targets made whole, and the match (this system's light rules match by RGB,
  // never monotone).
  const auto light = [&] {
    // Exact targets add no members at all, so a missing "rounding" in a light rule's table stands
    // for exact.
    if (form.rounding == colour::LightRounding::kExact) return;
    members.Text("rounding", colour::LightRoundingName(form.rounding))
        .Text("match", "rgb")
        .Add("monotone", "false");
  };
  const auto luma = [&] {
    // Every rounding other than kRound is written as "trunc"; kScale256 is told apart by the extra
    // "scale" member.
    members.Text("luma", colour::LumaName(form.luma.weights))
        .Text("rounding", form.luma.rounding == colour::LumaRounding::kRound ? "round" : "trunc");
    if (form.luma.rounding == colour::LumaRounding::kScale256) members.Add("scale", 256);
  };
  switch (form.kind) {
    case TableKind::kSolid:
      members.Add("index", form.index);
      break;
    case TableKind::kCopy:
      members.Add("copy_of", form.copy_of);
      break;
    case TableKind::kStandard:
      light();
      break;
    case TableKind::kFade:
    case TableKind::kReversed:
      members.Text("fade", RgbText(form.fade));
      light();
      break;
    case TableKind::kTint: {
      // %g drops trailing zeros, giving 12.5 or 50, and the text goes in as a number without
      // quotes.
      char percent[32];
      std::snprintf(percent, sizeof percent, "%g", form.tint_percent);
      members.Text("fade", RgbText(form.fade))
          .Text("tint", RgbText(form.tint))
          .Add("tint_percent", percent)
          .Text("tint_rule", colour::TintRuleName(form.tint_rule));
      if (form.tint_rule == colour::TintRule::kIntensity) {
        char bright[32];
        std::snprintf(bright, sizeof bright, "%g", form.tint_bright);
        members.Add("tint_bright", bright);
      }
      light();
      break;
    }
    case TableKind::kInvuln:
      luma();
      break;
    case TableKind::kRamp:
      members.Text("ramp", RgbText(form.ramp_from) + "-" + RgbText(form.ramp_to));
      luma();
      break;
    case TableKind::kIdentity:
    case TableKind::kCustom:
      break;
  }
}

std::string TableJson(const TableExplanation& table) {
  JsonMembers members;
  members.Add("table", table.table)
      .Text("kind", colour::TableKindName(table.form.kind))
      .Add("cells_off", table.form.cells_off);
  // A table with a nearest form keeps its own kind and cells_off above, while the parameters that
  // follow describe the nearest form. A reader of the JSON must not take them for an exact
  // description of the table.
  if (table.nearest) {
    members.Text("nearest", colour::TableKindName(table.nearest->kind));
    AddParameters(*table.nearest, members);
  } else {
    AddParameters(table.form, members);
  }
  // The distances are written for light tables alone, the same test ReportMap uses before adding
  // them to a message. They have four places here and two in the text.
  if (table.table < kLightTableCount) {
    members.Add("mean_de2000", Decimal(table.mean_de2000, 4))
        .Add("max_de2000", Decimal(table.max_de2000, 4));
  }
  return members.Done();
}

std::string FindingJson(const MapFinding& finding) {
  // Tests for below zero, not for zero, because table 0 is a real table. The -1 of a finding about
  // the whole map becomes null.
  const auto table = [](int number) { return number < 0 ? "null" : std::to_string(number); };
  return JsonMembers()
      .Text("code", CodeName(finding.code))
      .Text("severity", SeverityName(InfoOf(finding.code).severity))
      .Add("first_table", table(finding.first_table))
      .Add("last_table", table(finding.last_table))
      .Text("message", finding.message)
      .Done();
}

std::string DistanceText(const TableExplanation& table) {
  return "; CIEDE2000 from the exact targets: mean " + Decimal(table.mean_de2000, 2) + ", worst " +
         Decimal(table.max_de2000, 2);
}

std::string ColoursText(const std::vector<int>& colours) {
  return (colours.size() == 1 ? "colour " : "colours ") + IndexRunsText(colours);
}

// The colours the map keeps where its rule would darken them, in order.
std::vector<int> KeptColours(const ColormapExplanation& explanation) {
  // Walks the bit set from colour 0 upwards, so the list is ascending, and both reports show the
  // colours in that order.
  std::vector<int> kept;
  for (int i = 0; i < kColourCount; ++i) {
    if (explanation.kept.test(static_cast<std::size_t>(i))) kept.push_back(i);
  }
  return kept;
}

}  // namespace

MapReport ReportMap(std::string file, ColormapExplanation explanation,
                    std::vector<MapFinding> first) {
  MapReport report;
  report.file = std::move(file);
  report.findings = std::move(first);
  // An alias of the parameter, which is moved into the report at the end; nothing may read `e`
  // after that move.
  const ColormapExplanation& e = explanation;
  // Grouped beforehand so that a stretch of tables yields one finding instead of one for each
  // table.
  std::vector<std::pair<int, int>> unfaded = Runs(e.unfaded_tables);
  for (const TableExplanation& table : e.tables) {
    const bool light = table.table < kLightTableCount;
    report.findings.push_back({table.nearest ? Code::kCustomTable : Code::kTableKind, table.table,
                               table.table, TableText(table) + (light ? DistanceText(table) : "")});
    // A run is reported right after the line of its first table. With unfaded tables 5, 6 and 7,
    // the finding for 5-7 follows table 5, and tables 6 and 7 match no run start.
    for (const auto& [from, to] : unfaded) {
      if (from != table.table) continue;
      report.findings.push_back(
          {Code::kNotAFade, from, to,
           TablesText(from, to) + (from == to ? " is" : " are") +
               " not a fade of table 0 to black: a true-colour renderer that fades table 0 "
               "shows that fade instead"});
    }
    // The message spells out table 32, so a change to kInvulnerabilityTable needs one there too.
    if (table.table == colour::kInvulnerabilityTable && e.invulnerability_rebuilt) {
      report.findings.push_back(
          {Code::kInvulnerabilityLost, table.table, table.table,
           "table 32 is not the standard inverse grey: a true-colour renderer that rebuilds it "
           "shows the inverse grey instead"});
    }
  }
  // Black, which every rule maps to itself, and a fog's own colour are fullbright by the rule:
  // only the colours the map keeps where its rule would darken them are said.
  const std::vector<int> kept = KeptColours(e);
  // The same colours give two findings, one for what the map does and one for what a true-colour
  // renderer loses. They have separate codes and so can differ in severity.
  if (!kept.empty()) {
    report.findings.push_back({Code::kFullbright, -1, -1,
                               ColoursText(kept) +
                                   (kept.size() == 1 ? " maps to itself" : " map to themselves") +
                                   " in every light table, where the map's rule would darken " +
                                   (kept.size() == 1 ? "it" : "them") + " (fullbright)"});
    report.findings.push_back({Code::kKeptLost, -1, -1,
                               ColoursText(kept) + (kept.size() == 1 ? " is" : " are") +
                                   " kept fullbright" +
                                   (e.kept_not_candidates ? " and given to no other colour" : "") +
                                   ": a true-colour renderer that fades table 0 darkens them"});
  }
  if (!e.duplicates.empty()) {
    std::string groups;
    // Equal colours are joined by " = " and groups by commas: the groups 4, 160 and 7, 8, 9 read
    // "4 = 160, 7 = 8 = 9".
    for (const std::vector<int>& group : e.duplicates) {
      if (!groups.empty()) groups += ", ";
      for (std::size_t i = 0; i < group.size(); ++i) {
        groups += (i > 0 ? " = " : "") + std::to_string(group[i]);
      }
    }
    report.findings.push_back({Code::kDuplicateColours, -1, -1,
                               "the palette holds colours more than once (" + groups +
                                   "): a map made again gives each its lowest index"});
  }
  // Added for every map, even when the distances are zero, so the findings are never empty.
  report.findings.push_back({Code::kTargetDistance, -1, -1,
                             "the light tables lie " + Decimal(e.mean_de2000, 2) +
                                 " CIEDE2000 units from their exact targets on average, " +
                                 Decimal(e.max_de2000, 2) + " at worst (fading to " +
                                 RgbText(e.fade) + ")"});
  if (!e.lightness_rises.empty()) {
    // Limits the places listed, not the count in the message: with 11 rises, eight are named,
    // followed by " and 3 more", and the message still speaks of 11 cells.
    constexpr std::size_t kShown = 8;
    std::string places;
    for (std::size_t i = 0; i < e.lightness_rises.size() && i < kShown; ++i) {
      places += (i > 0 ? ", " : "") + std::string("colour ") +
                std::to_string(e.lightness_rises[i].colour) + " at table " +
                std::to_string(e.lightness_rises[i].table);
    }
    if (e.lightness_rises.size() > kShown) {
      places += " and " + std::to_string(e.lightness_rises.size() - kShown) + " more";
    }
    report.findings.push_back({Code::kLightnessRises, -1, -1,
                               "lightness rises down a column in " +
                                   CellsText(static_cast<int>(e.lightness_rises.size())) +
                                   ", which are lighter than the table above's: " + places});
  }
  // Counts at the end so that the findings passed in by the caller are included. Whatever is not a
  // warning counts as a note, and notes alone leave the exit status at 0.
  for (const MapFinding& finding : report.findings) {
    if (InfoOf(finding.code).severity == Severity::kWarning) {
      ++report.warnings;
    } else {
      ++report.notes;
    }
  }
  report.exit_status = report.warnings > 0 ? 1 : 0;
  // Must stay after the last use of `e`, which refers to this object.
  report.explanation = std::move(explanation);
  return report;
}

std::string MapFindingLine(std::string_view file, const MapFinding& finding) {
  std::string line(file);
  // Tables 3 to 7 give "FILE:3-7: ", table 3 alone gives "FILE:3: ", and a finding about the whole
  // map has no number.
  if (finding.first_table >= 0) {
    line += ":" + std::to_string(finding.first_table);
    if (finding.last_table != finding.first_table) line += "-" + std::to_string(finding.last_table);
  }
  return line + ": " + std::string(SeverityName(InfoOf(finding.code).severity)) + ": " +
         finding.message + " [" + CodeName(finding.code) + "]\n";
}

std::string MapTextReport(const MapReport& report) {
  std::string text = "colour map: \"" + report.path + "\" (" + report.map_source + ")\n" +
                     "palette: \"" + report.palette_path + "\"\n\n";
  // Each finding line starts with the file name as requested, with the lump in brackets if one is
  // set, while the heading shows the resolved path.
  const std::string file =
      report.lump.empty() ? report.file : report.file + "(" + report.lump + ")";
  for (const MapFinding& finding : report.findings) text += MapFindingLine(file, finding);
  return text + "\nsummary: " + MapSummary(report.explanation) + "\n";
}

// The opening brace is not indented and no newline follows the closing one: the caller places
// both. Later lines start with `indent`. MapJsonReport and MapSetJsonReport cut characters off the
// ends of this text, so a change to its first or last line must be made there too.
std::string MapJsonDocument(const MapReport& report, std::string_view indent) {
  const ColormapExplanation& e = report.explanation;
  const std::string in(indent);
  std::string text = "{\n" + in + "  \"format\": " + JsonString(kMapJsonFormat) + ",\n";
  text += in + "  \"summary\": " + JsonString(MapSummary(e)) + ",\n";
  text += in + "  \"tables\": [\n";
  for (std::size_t i = 0; i < e.tables.size(); ++i) {
    text += in + "    " + TableJson(e.tables[i]) + (i + 1 < e.tables.size() ? ",\n" : "\n");
  }
  // These are all the colours the explanation lists as fullbright; "kept" below holds only those
  // that the map's rule would have darkened.
  text += in + "  ],\n" + in + "  \"fullbright\": " + JsonNumberList(e.fullbright) + ",\n";
  text += in + "  \"kept\": " + JsonNumberList(KeptColours(e)) + ",\n";
  text += in + "  \"duplicates\": [";
  for (std::size_t i = 0; i < e.duplicates.size(); ++i) {
    text += (i > 0 ? ", " : "") + JsonNumberList(e.duplicates[i]);
  }
  text +=
      "],\n" + in + "  \"lightness_rises\": " + std::to_string(e.lightness_rises.size()) + ",\n";
  text += in + "  \"diagnostics\": [\n";
  for (std::size_t i = 0; i < report.findings.size(); ++i) {
    text += in + "    " + FindingJson(report.findings[i]) +
            (i + 1 < report.findings.size() ? ",\n" : "\n");
  }
  return text + in + "  ]\n" + in + "}";
}

std::string MapJsonReport(const MapReport& report) {
  // The document's members, then the files and the status, before its closing brace.
  std::string text = MapJsonDocument(report, "");
  // Drops the final newline and brace, so that more members can follow the diagnostics. Two
  // characters are right only for an empty indent; a deeper one would put blanks between them.
  text.erase(text.size() - 2);
  if (!report.lump.empty()) text += ",\n  \"lump\": " + JsonString(report.lump);
  text += ",\n  \"file\": " + JsonString(report.file) +
          ",\n  \"path\": " + JsonString(report.path) +
          ",\n  \"palette\": " + JsonString(report.palette_path) +
          ",\n  \"counts\": {\"warnings\": " + std::to_string(report.warnings) +
          ", \"notes\": " + std::to_string(report.notes) +
          "},\n  \"exit_status\": " + std::to_string(report.exit_status) + "\n}\n";
  return text;
}

std::string MapSetJsonReport(const std::vector<MapReport>& reports) {
  // Needs at least one report. The file, path and palette are taken from the first, since the
  // reports of a set come from one file and one palette.
  const MapReport& first = reports.front();
  std::string text = "{\n  \"format\": " + JsonString(kMapJsonFormat) + ",\n  \"maps\": [\n";
  int warnings = 0;
  int notes = 0;
  int status = 0;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const MapReport& report = reports[i];
    // The lump's name first, before the document's own members.
    const std::string document = MapJsonDocument(report, "    ");
    // The document's own opening brace is cut off, as one is written here ahead of "lump". The
    // rest begins with a newline and six blanks, the indent of four plus two, which lines up with
    // the lump's member.
    text += "    {\n      \"lump\": " + JsonString(report.lump) + "," + document.substr(1) +
            (i + 1 < reports.size() ? ",\n" : "\n");
    // Counts are added up over the maps and the status is the highest of them; they appear once,
    // at the end of the set, and not inside each map.
    warnings += report.warnings;
    notes += report.notes;
    status = std::max(status, report.exit_status);
  }
  return text + "  ],\n  \"file\": " + JsonString(first.file) +
         ",\n  \"path\": " + JsonString(first.path) +
         ",\n  \"palette\": " + JsonString(first.palette_path) +
         ",\n  \"counts\": {\"warnings\": " + std::to_string(warnings) +
         ", \"notes\": " + std::to_string(notes) +
         "},\n  \"exit_status\": " + std::to_string(status) + "\n}\n";
}

std::string MapShortText(const ColormapExplanation& explanation, std::string_view indent) {
  // Tables of one form run together, with the least and the most cells off; custom tables
  // whatever their nearest kinds.
  std::string text = std::string(indent) + MapSummary(explanation) + "\n";
  for (const TableRun& run : colour::RunsOfTables(explanation.tables, false)) {
    // run.first serves as an index here and as a table number below, so the tables must be stored
    // in number order from 0.
    std::string line = TableText(explanation.tables[static_cast<std::size_t>(run.first)]);
    if (run.last > run.first) {
      // For a run whose cells off range from 0 to 12, this reads "0 to 12 cells"; equal ends give
      // a single count.
      const std::string off =
          run.least_off == run.most_off
              ? CellsText(run.least_off)
              : std::to_string(run.least_off) + " to " + std::to_string(run.most_off) + " cells";
      // The nearest kinds may differ within a run of custom tables, so none is named; other runs
      // share the form described.
      line = run.form.kind == TableKind::kCustom ? "custom: " + off + " off their nearest kinds"
                                                 : DescribeForm(run.form) + ", " + off + " off";
    }
    text += std::string(indent) + "  " + TablesText(run.first, run.last) + ": " + line + "\n";
  }
  return text;
}

}  // namespace radeziz::check
