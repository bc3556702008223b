/*
 * Takes a translucency table out of a map file and turns the explanation of such a table into a
 * report. The two halves share no state: the caller gets a TableFile from the first, and passes
 * its source text and a ready explanation to the second in a TranmapReport. There the explanation
 * becomes one ordered list of findings, from which the exit status is derived before the output
 * form is chosen. Text and JSON therefore carry the same messages and agree on the outcome.
 */
#include "check/tranmap_report.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "check/diagnostic_codes.h"
#include "check/json_writer.h"
#include "check/map_report.h"
#include "check/map_words.h"
#include "wad/palette_file.h"

namespace radeziz::check {
namespace {

using colour::TranslucencyExplanation;

// Fixed-point text with exactly `places` digits after the point, so 0.5 with 6 places gives
// "0.500000". The buffer holds 31 characters and the terminator; snprintf cuts off anything
// longer.
std::string Decimal(double value, int places) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  return text;
}

std::string OrientationWords(colour::TableOrientation orientation) {
  return orientation == colour::TableOrientation::kBackgroundRows
             ? "bg-rows (the row is the background, as Boom reads it)"
             : "fg-rows (the row is the foreground, as Hexen's shadows and Strife's second level "
               "read it)";
}

// Used by both the rule finding and the summary line, so the two name the recipe in the same
// words.
std::string RecipeText(const TranslucencyExplanation& e) {
  return std::string(colour::TranslucencyRuleName(e.rule)) + " " + std::to_string(e.percent) +
         " %, " + std::string(colour::OrientationName(e.orientation));
}

}  // namespace

std::optional<TableFile> ReadTableFile(const ColormapFile& file,
                                       const std::optional<std::string>& lump) {
  // Without a name the lump is TRANMAP; a given name is put in capitals before it is compared and
  // quoted in the source text.
  const std::string wanted = lump ? LumpNameInCapitals(*lump) : std::string("TRANMAP");
  if (!lump) {
    if (!file.HoldsTranslucencyTable()) return std::nullopt;
  } else if (file.form() == ColormapFile::Form::kArchive) {
    // A named lump is a table where it is at least a table's size (which no colour map is);
    // the table's reader refuses one of more. Any other goes to the colour maps' reader.
    const auto found = std::find_if(file.entries().begin(), file.entries().end(),
                                    [&](const LumpEntry& entry) { return entry.HasName(wanted); });
    // The size is checked before anything is read, so a lump of 65,535 bytes yields nothing here,
    // while one of 65,536 goes on to the table's reader.
    if (found == file.entries().end() || found->lump_size < kTranslucencySize) return std::nullopt;
  } else if (file.form() != ColormapFile::Form::kBareTable) {
    // Reached with a name given for a file that is neither an archive nor a bare table. A bare
    // table passes this chain even with a name, and its source text then leaves the name out.
    return std::nullopt;
  }
  TableFile result;
  result.table = file.ReadTranslucencyTable(wanted);
  // Only an archive can bring its own palette and colour map; for other forms both stay empty and
  // `archive` stays false.
  if (file.form() != ColormapFile::Form::kArchive) {
    result.source = "a bare 65,536-byte lump";
    return result;
  }
  result.archive = true;
  result.source = "lump " + wanted + " of a WAD archive";
  // An empty result is no failure: own_palette then stays unset, and the caller can tell that the
  // archive gave none.
  if (const std::optional<PaletteFile> own = ReadPalette(file, 0, PaletteRule::kArchivesOwn)) {
    result.own_palette = own->palette;
  }
  if (file.HasLump("COLORMAP")) result.own_colormap = file.ReadColormap().map;
  return result;
}

namespace {

// The order of the pushes is the order of the findings in both output forms. Exactly one of the
// first two codes appears, chosen by whether any cell is off; the reserved index is the only
// finding that may be absent.
std::vector<MapFinding> Findings(const TranslucencyExplanation& e) {
  std::vector<MapFinding> findings;
  if (e.cells_off == 0) {
    findings.push_back({Code::kTranslucencyRule, -1, -1,
                        "the table is " + RecipeText(e) + " exactly: 0 cells off"});
  } else {
    findings.push_back({Code::kCustomTranslucency, -1, -1,
                        "no rule gives the table: the nearest is " + RecipeText(e) + ", " +
                            CellsText(e.cells_off) + " off"});
  }
  findings.push_back(
      {Code::kTranslucencyOrientation, -1, -1, "it reads as " + OrientationWords(e.orientation)});
  // `converges` is a fraction, shown here as a percentage: 0.5 becomes "50.00 %", whereas the JSON
  // member keeps the fraction as 0.500000.
  findings.push_back(
      {Code::kTranslucencyConverges, -1, -1,
       Decimal(e.converges * 100, 2) +
           " % of the pairs converge: drawing the foreground over the same background again "
           "and again ends on the background's colour"});
  findings.push_back({Code::kGzdoomAlpha, -1, -1,
                      "a renderer that reduces the table to one alpha (GZDoom) reads alpha " +
                          std::to_string(e.gzdoom_alpha) + " of 255" +
                          (e.additive ? ", additive" : "") + " (from black " +
                          std::to_string(e.black) + " and white " + std::to_string(e.white) + ")"});
  if (e.reserved_index) {
    findings.push_back({Code::kReservedIndex, -1, -1,
                        "dsda-doom keeps index " + std::to_string(*e.reserved_index) +
                            " out of the textures it builds for this palette: no mid-texture "
                            "draws the cells whose foreground it is"});
  }
  return findings;
}

// The severity is looked up from the code, just as for the exit status, so a finding shown as a
// warning is also one that sets the status to 1.
std::string FindingJson(const MapFinding& finding) {
  return JsonMembers()
      .Text("code", CodeName(finding.code))
      .Text("severity", SeverityName(InfoOf(finding.code).severity))
      .Text("message", finding.message)
      .Done();
}

}  // namespace

std::string TranmapReportText(const TranmapReport& report, bool json, int& exit_status) {
  const TranslucencyExplanation& e = report.explanation;
  const std::vector<MapFinding> findings = Findings(e);
  // Overwrites whatever the caller passed in, and must be settled before the branches below
  // because the JSON document prints it.
  exit_status = 0;
  for (const MapFinding& finding : findings) {
    if (InfoOf(finding.code).severity == Severity::kWarning) exit_status = 1;
  }
  if (!json) {
    std::string text = "translucency table: \"" + report.path + "\" (" + report.source + ")\n" +
                       "palette: \"" + report.palette_path + "\"\n\n";
    for (const MapFinding& finding : findings) text += MapFindingLine(report.file, finding);
    return text + "\nsummary: " + RecipeText(e) + ", " + CellsText(e.cells_off) + " off\n";
  }
  std::string text = "{\n  \"format\": " + JsonString(kTranmapJsonFormat) + ",\n";
  text += "  \"rule\": " + JsonString(colour::TranslucencyRuleName(e.rule)) + ",\n";
  text += "  \"percent\": " + std::to_string(e.percent) + ",\n";
  text += "  \"orientation\": " + JsonString(colour::OrientationName(e.orientation)) + ",\n";
  text += "  \"cells_off\": " + std::to_string(e.cells_off) + ",\n";
  // The std::string is needed to start the concatenation, since two character pointers cannot be
  // added.
  text += std::string("  \"additive\": ") + (e.additive ? "true" : "false") + ",\n";
  text += "  \"converges\": " + Decimal(e.converges, 6) + ",\n";
  text += "  \"gzdoom_alpha\": " + std::to_string(e.gzdoom_alpha) + ",\n";
  // The member is written even without a reserved index, as null, although the matching finding is
  // then left out.
  text += "  \"reserved_index\": " +
          (e.reserved_index ? std::to_string(*e.reserved_index) : std::string("null")) + ",\n";
  std::vector<std::string> items;
  for (const MapFinding& finding : findings) items.push_back(FindingJson(finding));
  // No comma follows the array here; the next piece begins with it.
  text += "  \"diagnostics\": " + JsonArray(items, "  ");
  text += ",\n  \"file\": " + JsonString(report.file) +
          ",\n  \"path\": " + JsonString(report.path) +
          ",\n  \"palette\": " + JsonString(report.palette_path) +
          ",\n  \"exit_status\": " + std::to_string(exit_status) + "\n}\n";
  return text;
}

}  // namespace radeziz::check
