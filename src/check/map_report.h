// A colour map explained against its palette, as radeziz-check --map reports it: the findings
// in the form FILE:TABLE: severity: message [RZnnn], as text or as the JSON document
// "radeziz-map/1"; and the same explanation in short, as the report of a script ends with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/diagnostic_codes.h"
#include "colour/colormap_explanation.h"

namespace radeziz::check {

inline constexpr std::string_view kMapJsonFormat = "radeziz-map/1";

struct MapFinding {
  Code code;
  // The tables it is about, or -1 for the map as a whole.
  int first_table = -1;
  int last_table = -1;
  std::string message;
};

struct MapReport {
  std::string file;          // the name as given
  std::string lump;          // the lump explained where it is not the first COLORMAP; or empty
  std::string path;          // the file read
  std::string map_source;    // what was read, as the first line says it
  std::string palette_path;  // the file the palette was read from
  colour::ColormapExplanation explanation;
  std::vector<MapFinding> findings;  // in the order of the tables, the map's own after
  int warnings = 0;
  int notes = 0;
  int exit_status = 0;  // 0 nothing flagged (notes aside), 1 warnings
};

// The findings of `explanation`, in order, after `first` (findings of the files themselves).
MapReport ReportMap(std::string file, colour::ColormapExplanation explanation,
                    std::vector<MapFinding> first);

// "FILE:TABLE: severity: message [RZnnn]"; FILE:FIRST-LAST for tables, FILE for the map.
std::string MapFindingLine(std::string_view file, const MapFinding& finding);

// The findings' lines begin FILE(LUMP) for a lump named.
std::string MapTextReport(const MapReport& report);
std::string MapJsonReport(const MapReport& report);
// The JSON document of a file's colour maps between C_START and C_END, one report each: the
// documents in "maps", each with its "lump", then the files, the counts and the status of all.
std::string MapSetJsonReport(const std::vector<MapReport>& reports);

// The explanation's JSON document without the findings' lines (the script's report holds it).
std::string MapJsonDocument(const MapReport& report, std::string_view indent);

// The explanation in short: the summary, then one line per run of tables alike, each line
// after `indent`.
std::string MapShortText(const colour::ColormapExplanation& explanation, std::string_view indent);

}  // namespace radeziz::check
