#include "check/tranmap_report.h"

#include <cstdio>
#include <vector>

#include "base/failure.h"
#include "base/program_failure.h"
#include "check/diagnostic_codes.h"
#include "check/json_report.h"
#include "check/map_report.h"
#include "colour/tranmap_explanation.h"
#include "files/file_table.h"
#include "files/standard_input.h"
#include "wad/colormap_file.h"
#include "wad/palette_file.h"
#include "wad/wad_directory.h"
#include "wad/wad_failure.h"

namespace radeziz::check {
namespace {

using colour::TranslucencyExplanation;

constexpr int kTableNumber = 1;
constexpr int kPaletteNumber = 2;
constexpr int kPaletteMapNumber = 3;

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

std::string RecipeText(const TranslucencyExplanation& e) {
  return std::string(colour::TranslucencyRuleName(e.rule)) + " " + std::to_string(e.percent) +
         " %, " + std::string(colour::OrientationName(e.orientation));
}

std::string Cells(int count) { return std::to_string(count) + (count == 1 ? " cell" : " cells"); }

// What the table's file holds, read while it is open.
struct TableFile {
  std::string path;
  std::string source;  // "lump TRANMAP of a WAD archive", "a bare 65,536-byte lump"
  colour::TranslucencyTable table{};
  std::optional<Palette> own_palette;
  std::optional<Colormap> own_colormap;
};

// The table of `file`, or nothing where it holds a colour map instead.
std::optional<TableFile> ReadTable(const ColormapFile& file, const std::string& lump) {
  TableFile result;
  const std::string& name = file.name();
  if (file.form() == ColormapFile::Form::kArchive) {
    const std::string wanted = lump.empty() ? "TRANMAP" : lump;
    if (lump.empty() && (file.HasLump("COLORMAP") || !file.HasLump("TRANMAP"))) return std::nullopt;
    const LumpEntry& entry = FindLump(file.entries(), wanted, name);
    CheckLumpExtent(entry, file.size(), colour::kTranslucencySize, "the " + wanted + " lump",
                    name);
    if (entry.lump_size != colour::kTranslucencySize) {
      Refuse(Quoted(name) + "'s " + wanted + " lump has " + std::to_string(entry.lump_size) +
             " bytes: a translucency table has 65,536" +
             (entry.lump_size == kColormapSize ? " (this is the size of a colour map)" : ""));
    }
    file.Read(entry.data_offset, result.table);
    result.source = "lump " + wanted + " of a WAD archive";
    result.own_palette = file.ReadFirstPalette();
    if (file.HasLump("COLORMAP")) result.own_colormap = file.ReadColormap();
    return result;
  }
  if (file.size() != colour::kTranslucencySize) {
    if (lump.empty()) return std::nullopt;
    Refuse(Quoted(name) + " is no WAD archive, so it holds no lump " + lump +
           (file.size() == kColormapSize ? ": it is a bare colour map lump" : ""));
  }
  file.Read(0, result.table);
  result.source = "a bare 65,536-byte lump";
  return result;
}

std::vector<MapFinding> Findings(const TranslucencyExplanation& e) {
  std::vector<MapFinding> findings;
  if (e.cells_off == 0) {
    findings.push_back({Code::kTranslucencyRule, -1, -1,
                        "the table is " + RecipeText(e) + " exactly: 0 cells off"});
  } else {
    findings.push_back({Code::kCustomTranslucency, -1, -1,
                        "no rule gives the table: the nearest is " + RecipeText(e) + ", " +
                            Cells(e.cells_off) + " off"});
  }
  findings.push_back(
      {Code::kTranslucencyOrientation, -1, -1, "it reads as " + OrientationWords(e.orientation)});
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

std::string FindingJson(const MapFinding& finding) {
  return "{\"code\": " + JsonString(CodeName(finding.code)) +
         ", \"severity\": " + JsonString(SeverityName(InfoOf(finding.code).severity)) +
         ", \"message\": " + JsonString(finding.message) + "}";
}

std::string Report(const TranmapRequest& request, const TableFile& file,
                   const std::string& palette_path, const TranslucencyExplanation& e,
                   int& exit_status) {
  const std::vector<MapFinding> findings = Findings(e);
  exit_status = 0;
  for (const MapFinding& finding : findings) {
    if (InfoOf(finding.code).severity == Severity::kWarning) exit_status = 1;
  }
  if (!request.json) {
    std::string text = "translucency table: \"" + file.path + "\" (" + file.source + ")\n" +
                       "palette: \"" + palette_path + "\"\n\n";
    for (const MapFinding& finding : findings) text += MapFindingLine(request.file, finding);
    return text + "\nsummary: " + RecipeText(e) + ", " + Cells(e.cells_off) + " off\n";
  }
  std::string text = "{\n  \"format\": " + JsonString(kTranmapJsonFormat) + ",\n";
  text += "  \"rule\": " + JsonString(colour::TranslucencyRuleName(e.rule)) + ",\n";
  text += "  \"percent\": " + std::to_string(e.percent) + ",\n";
  text += "  \"orientation\": " + JsonString(colour::OrientationName(e.orientation)) + ",\n";
  text += "  \"cells_off\": " + std::to_string(e.cells_off) + ",\n";
  text += std::string("  \"additive\": ") + (e.additive ? "true" : "false") + ",\n";
  text += "  \"converges\": " + Decimal(e.converges, 6) + ",\n";
  text += "  \"gzdoom_alpha\": " + std::to_string(e.gzdoom_alpha) + ",\n";
  text += "  \"reserved_index\": " +
          (e.reserved_index ? std::to_string(*e.reserved_index) : std::string("null")) + ",\n";
  text += "  \"diagnostics\": [\n";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    text += "    " + FindingJson(findings[i]) + (i + 1 < findings.size() ? ",\n" : "\n");
  }
  text += "  ],\n  \"file\": " + JsonString(request.file) +
          ",\n  \"path\": " + JsonString(file.path) +
          ",\n  \"palette\": " + JsonString(palette_path) +
          ",\n  \"exit_status\": " + std::to_string(exit_status) + "\n}\n";
  return text;
}

// Opens `name` as `number` of `table` for the checked reading; refuses where it cannot.
ColormapFile OpenForReading(FileTable& table, int number, const std::string& name) {
  if (!table.OpenReadOnlyFile(name, number)) {
    FailOn(FailureNumber::kFileNotFound, name, "cannot open " + Quoted(name) + ": no such file");
  }
  const std::int64_t size = table.SizeWhenOpened(number);
  if (size < 0) {
    FailOn(FailureNumber::kBadFileMode, name, "cannot read " + Quoted(name) + ": not a plain file");
  }
  return ColormapFile(
      [&table, number, name](std::int64_t offset, std::span<std::uint8_t> bytes) {
        ReadFileTableBytes(table, number, name, offset, bytes);
      },
      size, name);
}

}  // namespace

std::optional<int> ExplainTranslucencyFile(const TranmapRequest& request, FileSystem& file_system,
                                           Environment& environment, std::ostream& out) {
  if (request.file == kStandardInputName) return std::nullopt;
  FileTable table(file_system);
  try {
    std::optional<TableFile> file;
    {
      const ColormapFile opened = OpenForReading(table, kTableNumber, request.file);
      const std::string path = table.LatestPath();
      file = ReadTable(opened, request.lump);
      table.CloseFile(kTableNumber);
      if (!file) return std::nullopt;
      file->path = path;
    }
    std::optional<Palette> palette = file->own_palette;
    std::optional<Colormap> colormap = file->own_colormap;
    std::string palette_path = file->path;
    if (!request.palette.empty()) {
      const PaletteFile given =
          request.palette == kStandardInputName
              ? ReadPaletteBytes(ReadStandardInput(table, kPaletteNumber).bytes, request.palette, 0)
              : ReadPaletteFile(table, environment, kPaletteNumber, request.palette, 0);
      palette = given.palette;
      palette_path = given.path.empty() ? "standard input" : given.path;
      // The game's COLORMAP, for the index dsda-doom reserves, from the palette's archive.
      if (!colormap && !given.path.empty()) {
        const ColormapFile game = OpenForReading(table, kPaletteMapNumber, given.path);
        if (game.form() == ColormapFile::Form::kArchive && game.HasLump("COLORMAP")) {
          colormap = game.ReadColormap();
        }
        table.CloseFile(kPaletteMapNumber);
      }
    }
    if (!palette) {
      Refuse(Quoted(request.file) + " " +
             (file->own_palette || file->source.starts_with("lump") ? "holds no PLAYPAL"
                                                                    : "is a bare lump") +
             ": radeziz-check needs its palette; give one with --palette PALETTE");
    }
    const TranslucencyExplanation explanation =
        colour::ExplainTranslucencyTable(*palette, file->table, colormap ? &*colormap : nullptr);
    int exit_status = 0;
    out << Report(request, *file, palette_path, explanation, exit_status);
    return exit_status;
  } catch (const RunFailure& failure) {
    table.CloseAllFilesQuietly();
    Refuse(failure.detail.explanation.empty() ? std::string(FailureMessage(failure.number))
                                              : failure.detail.explanation);
  }
}

}  // namespace radeziz::check
