/*
 * Runs one explanation request from file names to printed report. ExplainMap opens the map file,
 * reads it as a translucency table or else as colour maps, reads the given palette if there is
 * one, and explains each map against that palette or the file's own. A table leaves early through
 * ExplainTable; colour maps become one report each, printed alone or as a set. A palette given by
 * the user takes precedence over the archive's throughout, and an input failure is turned into a
 * refusal that names the file being read at the time.
 */
#include "check/map_mode.h"

#include <algorithm>
#include <vector>

#include "base/failure.h"
#include "base/program_failure.h"
#include "check/map_file.h"
#include "check/map_report.h"
#include "check/map_words.h"
#include "check/tranmap_report.h"
#include "colour/colormap_explanation.h"
#include "files/file_table.h"
#include "wad/colormap_file.h"
#include "wad/map_input.h"
#include "wad/map_record.h"
#include "wad/palette_file.h"

namespace radeziz::check {

namespace {

// The findings of the files themselves: another palette than the map's own, more than one
// COLORMAP.
std::vector<MapFinding> MapFileFindings(const MapFile& file, const MapLump& map,
                                        const PaletteFile* given, const std::string& given_path) {
  // The -1 pairs mark findings about the whole map, which are printed without a table number.
  std::vector<MapFinding> findings;
  for (const std::string& note : map.notes) findings.push_back({Code::kLumpSize, -1, -1, note});
  if (file.own.colormap_count > 1) {
    findings.push_back({Code::kColormapsTwice, -1, -1,
                        "the archive holds " + std::to_string(file.own.colormap_count) +
                            " COLORMAP lumps: this is the first, which radeziz reads; engines "
                            "use the last"});
  }
  if (given != nullptr && file.own.palette) {
    // Only the first differing colour is reported. If colours 5 and 9 differ, the finding names
    // colour 5 and both its RGB values, and the loop ends.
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
  // A map of radeziz-gen's tells what it was made for, though it carries no palette.
  const Palette* against = given != nullptr   ? &given->palette
                           : file.own.palette ? &*file.own.palette
                                              : nullptr;
  // This can be flagged beside the finding above, since it compares the digest recorded for the
  // map, not the archive's palette. It also works where the archive has no palette, as long as one
  // was given.
  if (file.own.made_for && against != nullptr && *file.own.made_for != PaletteDigest(*against)) {
    findings.push_back({Code::kOtherPalette, -1, -1,
                        "radeziz-gen made this colour map for another palette than " +
                            (given != nullptr ? "that of \"" + given_path + "\""
                                              : std::string("the archive's own")) +
                            " (" + DigestText(*file.own.made_for) + " against " +
                            DigestText(PaletteDigest(*against)) +
                            "): the map is explained against the latter"});
  }
  return findings;
}

// radeziz-check's reason for a file without a palette of its own and none given.
[[noreturn]] void RefuseWithoutPalette(const std::string& name, bool archive) {
  Refuse("\"" + name + "\" " +
         (archive ? std::string("holds no PLAYPAL") : std::string("is a bare lump")) +
         ": radeziz-check needs its palette; give one with --palette PALETTE");
}

// The report on the translucency table of `file`, named `map_name` and found at `path`, against
// the palette given (read from `given_path`) or else its own.
int ExplainTable(const std::string& map_name, const std::string& path, const TableFile& file,
                 const std::optional<PaletteFile>& given, const std::string& given_path,
                 const std::optional<Colormap>& given_colormap, bool json, std::ostream& out) {
  // The dereference below relies on this call not returning: past it, at least one of the two
  // palettes exists.
  if (!given && !file.own_palette) RefuseWithoutPalette(map_name, file.archive);
  const Palette& palette = given ? given->palette : *file.own_palette;
  // The game's COLORMAP, for the index dsda-doom reserves: the table's archive's, or else that
  // of the palette's archive.
  const std::optional<Colormap>& colormap = file.own_colormap ? file.own_colormap : given_colormap;
  // The palette path is left blank here and set in the next statement, because without a given
  // palette it repeats report.path, which has its standard input wording by then.
  TranmapReport report{
      map_name, path.empty() ? "standard input" : path, file.source, "",
      colour::ExplainTranslucencyTable(palette, file.table, colormap ? &*colormap : nullptr)};
  // A given palette with an empty path was read from standard input.
  report.palette_path = given ? (given_path.empty() ? "standard input" : given_path) : report.path;
  int exit_status = 0;
  // TranmapReportText sets exit_status as well as returning the text, so the status is read only
  // after this call.
  out << TranmapReportText(report, json, exit_status);
  return exit_status;
}

// "A, B and C".
std::string NamesText(const std::vector<MapLump>& maps) {
  std::string text;
  for (std::size_t i = 0; i < maps.size(); ++i) {
    // With three maps, the second is preceded by a comma and the last by " and "; with two, only "
    // and " appears.
    if (i > 0) text += i + 1 == maps.size() ? " and " : ", ";
    text += maps[i].lump;
  }
  return text;
}

// What the map read is, as the report's first line says it.
std::string MapSource(const MapFile& file, const MapLump& map, bool named) {
  // The order of the tests matters: a marked map is described by its markers even if a lump was
  // named, and the last line is left for the archive's default choice.
  if (!file.archive) return "a bare COLORMAP lump";
  if (file.marked) return "the lump " + map.lump + " between C_START and C_END of a WAD archive";
  if (named) return "the lump " + map.lump + " of a WAD archive";
  return "the first COLORMAP lump of a WAD archive";
}

}  // namespace

int ExplainMap(const MapRequest& request, FileSystem& file_system, Environment& environment,
               std::ostream& out) {
  const std::string& map_name = request.map;
  const std::string& palette_name = request.palette;
  FileTable files(file_system);
  // Moved to the palette's name before that file is opened, so that the handler at the end blames
  // the right one.
  const std::string* reading = &map_name;  // the file a failure is about
  try {
    // Standard input is read from where it stands (a pipe whole).
    MapInput map_input = map_name == kStandardInputName
                             ? MapInput::ReadStandardInput(files, 1)
                             : MapInput::OpenSearching(files, environment, 1, map_name);
    // The directory is read once, for the table or for the colour maps.
    std::optional<TableFile> table;
    // Filled only when no table was found. With a table it keeps its defaults, and the function
    // returns before using it.
    MapFile file;
    {
      // Lives only in this block, so that it is gone before the input it reads from is closed;
      // `table` and `file` carry the results out.
      const ColormapFile opened(map_input);
      table = ReadTableFile(opened, request.lump);
      if (!table) file = ReadMapFile(opened, request.lump);
    }
    map_input.Close();
    std::optional<PaletteFile> given;
    std::string given_path;
    std::optional<Colormap> given_colormap;
    if (!palette_name.empty()) {
      reading = &palette_name;
      MapInput palette_input = palette_name == kStandardInputName
                                   ? MapInput::ReadStandardInput(files, 2)
                                   : MapInput::OpenSearching(files, environment, 2, palette_name);
      const ColormapFile palette_file(palette_input);
      given = ReadPalette(palette_file, 0, PaletteRule::kPaletteFile);
      // Only a table needs this second colour map, and only when its own archive supplied none. A
      // palette file that is no archive, or has no COLORMAP, simply leaves it empty.
      if (table && !table->own_colormap && palette_file.form() == ColormapFile::Form::kArchive &&
          palette_file.HasLump("COLORMAP")) {
        given_colormap = palette_file.ReadColormap().map;
      }
      palette_input.Close();
      // Copied out because palette_input ends with this block, while the reports need the path
      // later.
      given_path = palette_input.path();
    }
    if (table) {
      return ExplainTable(map_name, map_input.path(), *table, given, given_path, given_colormap,
                          request.json, out);
    }
    if (!given && !file.own.palette) RefuseWithoutPalette(map_name, file.archive);
    const Palette& palette = given ? given->palette : *file.own.palette;
    std::vector<MapReport> reports;
    for (const MapLump& map : file.maps) {
      // The file's findings are gathered anew for each map, so one that concerns the whole
      // archive, such as a differing palette, appears under every map of a set.
      MapReport report =
          ReportMap(map_name, colour::ExplainColormap(palette, map.map),
                    MapFileFindings(file, map, given ? &*given : nullptr, given_path));
      // Standard input has no path of its own.
      report.path = file.path.empty() ? "standard input" : file.path;
      report.map_source = MapSource(file, map, request.lump.has_value());
      // Left empty for the default COLORMAP or a bare lump; the report writers then omit the lump
      // name.
      if (file.marked || request.lump) report.lump = map.lump;
      report.palette_path =
          given ? (given_path.empty() ? "standard input" : given_path) : report.path;
      reports.push_back(std::move(report));
    }
    // Taking the front is sound because ReadMapFile fails rather than return no maps.
    if (!file.marked) {
      out << (request.json ? MapJsonReport(reports.front()) : MapTextReport(reports.front()));
      return reports.front().exit_status;
    }
    if (request.json) {
      out << MapSetJsonReport(reports);
    } else {
      const std::size_t count = file.maps.size();
      out << "\"" << map_name << "\" holds no COLORMAP lump; "
          << (count == 1 ? "its colour map" : "its " + std::to_string(count) + " colour maps")
          << " between C_START and C_END " << (count == 1 ? "is " : "are ") << NamesText(file.maps)
          << (count == 1 ? ", explained below\n" : ", each explained below\n");
      for (const MapReport& report : reports) out << "\n" << MapTextReport(report);
    }
    int status = 0;
    // The worst status wins: statuses 0, 1 and 0 give 1.
    for (const MapReport& report : reports) status = std::max(status, report.exit_status);
    return status;
  } catch (const RunFailure& failure) {
    // Closes what the failed read left open before Refuse leaves the function by throwing.
    files.CloseAllFilesQuietly();
    Refuse(InputFailureText(failure, *reading));
  }
}

}  // namespace radeziz::check
