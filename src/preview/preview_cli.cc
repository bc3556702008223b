#include "preview/preview_cli.h"

#include <memory>

#include "files/file_table.h"
#include "preview/archive_reader.h"
#include "preview/colormap_chart.h"
#include "preview/flat_strip.h"
#include "preview/output_file.h"
#include "preview/picture_style.h"
#include "preview/png_encoder.h"
#include "preview/preview_failure.h"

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

constexpr char kVersionLine[] = "radeziz-preview " RADEZIZ_VERSION "\n";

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

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

struct Picture {
  RgbImage image;
  int differing_cells = 0;
};

Picture Draw(const Options& options, FileTable& table, FileSystem& files) {
  ArchiveReader archive(table, files, kArchiveNumber, options.archive);
  const Colormap map = archive.ReadColormap();

  std::unique_ptr<ArchiveReader> separate_palette;
  if (options.palette_archive) {
    separate_palette =
        std::make_unique<ArchiveReader>(table, files, kPaletteNumber, *options.palette_archive);
  }
  ArchiveReader& palette_archive = separate_palette ? *separate_palette : archive;
  if (!separate_palette && !archive.HasLump("PLAYPAL")) {
    // RadEZIz.WAD and most patch archives have no palette: say where one is to be had.
    Refuse(Quoted(archive.name()) +
           " has no PLAYPAL lump; a palette archive is needed, e.g. the game's IWAD: use "
           "--palette IWAD");
  }
  const Palette palette = palette_archive.ReadPalette();

  std::vector<InputArchive> inputs = {{archive.name(), archive.identity()}};
  if (separate_palette) inputs.push_back({separate_palette->name(), separate_palette->identity()});

  std::optional<Colormap> other;
  std::unique_ptr<ArchiveReader> compare;
  if (options.compare_archive) {
    compare =
        std::make_unique<ArchiveReader>(table, files, kCompareNumber, *options.compare_archive);
    other = compare->ReadColormap();
    inputs.push_back({compare->name(), compare->identity()});
  }

  std::optional<Flat> flat;
  std::string flat_name;
  if (options.flat) {
    flat_name = UpperCase(*options.flat);
    flat = palette_archive.ReadFlat(flat_name);
  }

  const OutputName output =
      ResolveOutputName(files, options.output.value_or(DefaultOutputName(options.archive)));
  CheckOutput(table, files, kOutputNumber, output, inputs, options.force);

  Picture picture;
  const Colormap* other_map = other ? &*other : nullptr;
  if (other) picture.differing_cells = CountDifferingCells(map, *other);
  if (flat) {
    std::vector<std::string> header = {flat_name + " of " + palette_archive.name() +
                                       " through each table of the COLORMAP of " + archive.name()};
    if (compare) {
      header.push_back("upper strip: " + archive.name() + ", lower strip: " + compare->name());
    }
    picture.image = DrawFlatStrip({*flat, map, palette, other_map, options.scale, header});
  } else {
    ChartInput input{map, palette, other_map, options.scale, {}, {}};
    input.header.push_back("COLORMAP of " + archive.name() + ", palette of " +
                           palette_archive.name());
    if (compare) {
      input.header.push_back("each table: upper row " + archive.name() + ", lower row " +
                             compare->name());
      input.hatch_legend = "where " + compare->name() + " has the same index";
    }
    picture.image = DrawChart(input);
  }
  WriteOutput(files, output, EncodePng(picture.image));
  return picture;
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

int RunPreview(const std::vector<std::string>& args, FileSystem& files, std::ostream& out,
               std::ostream& err) {
  std::string usage_error;
  const std::optional<Options> options = ParseArguments(args, usage_error);
  if (!options) {
    err << kProgramName << ": " << usage_error << " (see " << kProgramName << " --help)\n";
    return kExitFailure;
  }
  if (options->help) {
    out << kUsageLine << "\n\n" << kHelpText;
    return kExitSuccess;
  }
  if (options->version) {
    out << kVersionLine;
    return kExitSuccess;
  }

  try {
    FileTable table(files);
    const Picture picture = Draw(*options, table, files);
    const std::string output = options->output.value_or(DefaultOutputName(options->archive));
    out << "wrote " << Quoted(output) << " (" << picture.image.width() << "x"
        << picture.image.height() << " pixels)";
    if (options->compare_archive) {
      out << ", " << picture.differing_cells << " of " << kColormapSize << " cells differ from "
          << Quoted(*options->compare_archive);
    }
    out << '\n';
    return kExitSuccess;
  } catch (const PreviewFailure& failure) {
    err << kProgramName << ": " << failure.message << '\n';
    return kExitFailure;
  }
}

}  // namespace radeziz::preview
