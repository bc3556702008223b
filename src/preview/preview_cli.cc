#include "preview/preview_cli.h"

#include <optional>

#include "base/version.h"
#include "files/file_table.h"
#include "preview/archive_reader.h"
#include "preview/colormap_chart.h"
#include "preview/flat_strip.h"
#include "preview/output_file.h"
#include "preview/picture_style.h"
#include "preview/png_encoder.h"
#include "preview/preview_failure.h"
#include "wad/wad_records.h"

namespace radeziz::preview {
namespace {

constexpr char kHelpText[] =
    "Draws the COLORMAP lump of a WAD archive as a PNG picture: every table's colours, or a\n"
    "flat of the game as each table shows it.\n"
    "\n"
    "  ARCHIVE            the WAD archive whose COLORMAP is drawn (RadEZIz.WAD or any other)\n"
    "  --palette ARCHIVE  take PLAYPAL, and the flat, from this archive, e.g. the game's IWAD\n"
    "                     (default: ARCHIVE itself)\n"
    "  --compare ARCHIVE  draw the COLORMAP of this archive too, and count the cells that\n"
    "                     differ\n"
    "  --flat NAME        draw the flat NAME (between F_START and F_END of the palette\n"
    "                     archive) through each of the 34 tables, instead of the table chart\n"
    "  --scale N          cell size in pixels, 1 to 32 (default 8); the lettering and the flat\n"
    "                     tiles grow by one step for every 8\n"
    "  -o FILE.png        where to write the picture (default: ARCHIVE's name without folder\n"
    "                     and extension, with .png, in the current folder)\n"
    "  --force            replace FILE.png even if it is not a PNG picture; an archive that\n"
    "                     is read is never written over\n"
    "  --help, --version  print this text, or the version, and stop\n"
    "\n"
    "The chart: colour numbers along the top, the palette row, then tables 0..31 (the light\n"
    "levels, bright to dark) and tables 32 and 33, numbered down the left; each cell shows\n"
    "the palette colour that its table gives the colour of its column. With --compare each\n"
    "table has a second row below: the other map's colour where it differs, stripes where it\n"
    "is the same. With --flat, tile t is the flat drawn through table t, and with --compare\n"
    "the other map's tiles stand below.\n";

// The file numbers of the archives and of the existing output file.
constexpr int kArchiveNumber = 1;
constexpr int kPaletteNumber = 2;
constexpr int kCompareNumber = 3;
constexpr int kOutputNumber = 4;

bool ParseScale(const std::string& text, int& scale) {
  if (text.empty() || text.size() > 2) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < kMinimumScale || value > kMaximumScale) return false;
  scale = value;
  return true;
}

bool IsLumpName(const std::string& text) {
  if (text.empty() || text.size() > 8) return false;
  for (char c : text) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

// What a run reads, and the archives it came from.
struct Inputs {
  Colormap map;
  Palette palette;
  std::optional<Colormap> other;  // with --compare
  std::optional<Flat> flat;       // with --flat
  std::string flat_name;          // in capitals, as the game names it
  // Every archive read, to be kept from being written over.
  std::vector<InputArchive> archives;
};

Inputs ReadInputs(const Options& options, FileTable& files, FileReader& reader) {
  Inputs inputs;
  ArchiveReader archive(files, reader, kArchiveNumber, options.archive);
  inputs.map = archive.ReadColormap();
  inputs.archives.push_back({archive.name(), archive.identity()});

  std::optional<ArchiveReader> separate_palette;
  if (options.palette_archive) {
    separate_palette.emplace(files, reader, kPaletteNumber, *options.palette_archive);
    inputs.archives.push_back({separate_palette->name(), separate_palette->identity()});
  } else if (!archive.HasLump("PLAYPAL")) {
    // RadEZIz.WAD and most patch archives have no palette: say where one is to be had.
    Refuse(Quoted(archive.name()) +
           " has no PLAYPAL lump; a palette archive is needed, e.g. the game's IWAD: use "
           "--palette IWAD");
  }
  ArchiveReader& palette_archive = separate_palette ? *separate_palette : archive;
  inputs.palette = palette_archive.ReadPalette();

  if (options.compare_archive) {
    ArchiveReader compare(files, reader, kCompareNumber, *options.compare_archive);
    inputs.other = compare.ReadColormap();
    inputs.archives.push_back({compare.name(), compare.identity()});
  }
  if (options.flat) {
    inputs.flat_name = LumpNameInCapitals(*options.flat);
    inputs.flat = palette_archive.ReadFlat(inputs.flat_name);
  }
  return inputs;
}

RgbImage DrawPicture(const Options& options, const Inputs& inputs) {
  const std::string& archive = options.archive;
  const std::string& palette_archive = options.palette_archive.value_or(options.archive);
  const Colormap* other = inputs.other ? &*inputs.other : nullptr;
  if (inputs.flat) {
    std::vector<std::string> header = {inputs.flat_name + " of " + palette_archive +
                                       " through each table of the COLORMAP of " + archive};
    if (other) {
      header.push_back("upper strip: " + archive + ", lower strip: " + *options.compare_archive);
    }
    return DrawFlatStrip({*inputs.flat, inputs.map, inputs.palette, other, options.scale, header});
  }
  ChartInput chart{inputs.map, inputs.palette, other, options.scale, {}, {}};
  chart.header.push_back("COLORMAP of " + archive + ", palette of " + palette_archive);
  if (other) {
    chart.header.push_back("each table: upper row " + archive + ", lower row " +
                           *options.compare_archive);
    chart.hatch_legend = "where " + *options.compare_archive + " has the same index";
  }
  return DrawChart(chart);
}

}  // namespace

std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  Options options;
  bool have_archive = false;
  bool options_ended = false;
  std::optional<std::string> scale;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    if (options_ended || arg.empty() || arg[0] != '-') {
      if (have_archive) {
        error = "more than one ARCHIVE given: " + Quoted(options.archive) + " and " + Quoted(arg);
        return std::nullopt;
      }
      options.archive = arg;
      have_archive = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      options.help = true;
      return options;
    }
    if (arg == "--version") {
      options.version = true;
      return options;
    }
    if (arg == "--force") {
      options.force = true;
      continue;
    }
    std::optional<std::string>* slot = nullptr;
    if (arg == "--palette") slot = &options.palette_archive;
    if (arg == "--compare") slot = &options.compare_archive;
    if (arg == "--flat") slot = &options.flat;
    if (arg == "--scale") slot = &scale;
    if (arg == "-o") slot = &options.output;
    if (slot == nullptr) {
      error = "unknown option " + Quoted(arg);
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = "option " + arg + " needs a value";
      return std::nullopt;
    }
    if (slot->has_value()) {
      error = "option " + arg + " given twice";
      return std::nullopt;
    }
    *slot = args[++i];
  }
  if (!have_archive) {
    error = "no ARCHIVE given";
    return std::nullopt;
  }
  if (scale && !ParseScale(*scale, options.scale)) {
    error = "--scale takes a whole number from " + std::to_string(kMinimumScale) + " to " +
            std::to_string(kMaximumScale) + ", not " + Quoted(*scale);
    return std::nullopt;
  }
  if (options.flat && !IsLumpName(*options.flat)) {
    error = "--flat takes a lump name of 1 to 8 characters, not " + Quoted(*options.flat);
    return std::nullopt;
  }
  return options;
}

int RunPreview(const std::vector<std::string>& args, FileSystem& file_system, std::ostream& out,
               std::ostream& err) {
  try {
    std::string usage_error;
    const std::optional<Options> options = ParseArguments(args, usage_error);
    if (!options) FailUsage(usage_error);
    if (options->help) {
      out << kUsageLine << "\n\n" << kHelpText;
      return kExitSuccess;
    }
    if (options->version) {
      out << kProgramName << " " << kProgramVersion << "\n";
      return kExitSuccess;
    }

    FileTable files(file_system);
    const Inputs inputs = ReadInputs(*options, files, file_system);
    // Checked before anything is drawn, against every archive read.
    const OutputName output = ResolveOutputName(
        file_system, options->output.value_or(DefaultOutputName(options->archive)));
    CheckOutput(files, file_system, kOutputNumber, output, inputs.archives, options->force);
    const RgbImage image = DrawPicture(*options, inputs);
    WriteOutput(file_system, output, EncodePng(image));

    out << "wrote " << Quoted(output.shown) << " (" << image.width() << "x" << image.height()
        << " pixels)";
    if (inputs.other) {
      out << ", " << CountDifferingCells(inputs.map, *inputs.other) << " of " << kColormapSize
          << " cells differ from " << Quoted(*options->compare_archive);
    }
    out << '\n';
    return kExitSuccess;
  } catch (const ProgramFailure& failure) {
    err << kProgramName << ": " << failure.message;
    if (failure.kind == ProgramFailure::Kind::kUsage) err << " (see " << kProgramName << " --help)";
    err << '\n';
    if (!failure.note.empty()) err << kProgramName << ": " << failure.note << '\n';
    return kExitFailure;
  }
}

}  // namespace radeziz::preview
