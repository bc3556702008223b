#include "check/map_mode.h"

#include "base/failure.h"
#include "base/program_failure.h"
#include "check/map_file.h"
#include "check/map_report.h"
#include "check/map_words.h"
#include "colour/colormap_explanation.h"
#include "files/file_table.h"
#include "wad/map_input.h"
#include "wad/palette_file.h"

namespace radeziz::check {

namespace {

// The findings of the files themselves: another palette than the map's own, more than one
// COLORMAP.
std::vector<MapFinding> MapFileFindings(const MapFile& file, const PaletteFile* given,
                                        const std::string& given_path) {
  std::vector<MapFinding> findings;
  for (const std::string& note : file.notes) findings.push_back({Code::kLumpSize, -1, -1, note});
  if (file.own.colormap_count > 1) {
    findings.push_back({Code::kColormapsTwice, -1, -1,
                        "the archive holds " + std::to_string(file.own.colormap_count) +
                            " COLORMAP lumps: this is the first, which radeziz reads; engines "
                            "use the last"});
  }
  if (given != nullptr && file.own.palette) {
    for (int colour = 0; colour < kColourCount; ++colour) {
      const Rgb own = PaletteColour(*file.own.palette, colour);
      const Rgb other = PaletteColour(given->palette, colour);
      if (own == other) continue;
      findings.push_back({Code::kOtherPalette, -1, -1,
                          "the archive's own palette differs from that of \"" + given_path +
                              "\" from colour " + std::to_string(colour) + " on (" + RgbText(own) +
                              " against " + RgbText(other) +
                              "): the map is explained against the latter"});
      break;
    }
  }
  return findings;
}

}  // namespace

int ExplainMap(const std::string& map_name, const std::string& palette_name, bool json,
               FileSystem& file_system, Environment& environment, std::ostream& out) {
  FileTable files(file_system);
  const std::string* reading = &map_name;  // the file a failure is about
  try {
    // Standard input is read from where it stands (a pipe whole).
    MapInput map_input = map_name == kStandardInputName ? MapInput::ReadStandardInput(files, 1)
                                                        : MapInput::Open(files, 1, map_name);
    const MapFile file = ReadMapFile(map_input);
    std::optional<PaletteFile> given;
    std::string given_path;
    if (!palette_name.empty()) {
      reading = &palette_name;
      MapInput palette_input = palette_name == kStandardInputName
                                   ? MapInput::ReadStandardInput(files, 2)
                                   : MapInput::OpenSearching(files, environment, 2, palette_name);
      given = ReadPaletteFile(palette_input, 0);
      palette_input.Close();
      given_path = palette_input.path();
    }
    if (!given && !file.own.palette) {
      Refuse("\"" + map_name + "\" " +
             (file.archive ? std::string("holds no PLAYPAL") : std::string("is a bare lump")) +
             ": radeziz-check needs its palette; give one with --palette PALETTE");
    }
    const Palette& palette = given ? given->palette : *file.own.palette;
    MapReport report = ReportMap(map_name, colour::ExplainColormap(palette, file.map),
                                 MapFileFindings(file, given ? &*given : nullptr, given_path));
    // Standard input has no path of its own.
    report.path = file.path.empty() ? "standard input" : file.path;
    report.map_source =
        file.archive ? "the first COLORMAP lump of a WAD archive" : "a bare COLORMAP lump";
    report.palette_path =
        given ? (given_path.empty() ? "standard input" : given_path) : report.path;
    out << (json ? MapJsonReport(report) : MapTextReport(report));
    return report.exit_status;
  } catch (const RunFailure& failure) {
    files.CloseAllFilesQuietly();
    Refuse(InputFailureText(failure, *reading));
  }
}

}  // namespace radeziz::check
