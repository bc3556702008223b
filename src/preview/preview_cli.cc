#include "preview/preview_cli.h"

#include <algorithm>

#include "preview/archive_reader.h"
#include "preview/png_output.h"
#include "preview/preview_image.h"

namespace radeziz::preview {
namespace {

constexpr char kHelpText[] =
    "Draws the COLORMAP lump of a WAD archive as a PNG picture.\n"
    "\n"
    "  ARCHIVE            the WAD archive whose COLORMAP is drawn (RadEZIz.WAD or any other)\n"
    "  --palette ARCHIVE  take PLAYPAL from this archive, e.g. the game's IWAD\n"
    "                     (default: ARCHIVE itself)\n"
    "  --compare ARCHIVE  outline in magenta every cell whose map byte differs from the\n"
    "                     COLORMAP of this archive; the cell's inside keeps its colour\n"
    "  -o FILE.png        where to write the picture (default: ARCHIVE.png)\n"
    "\n"
    "The top row is the palette, colours 0..255 from left to right. Below a grey gap come\n"
    "light tables 0..31, bright to dark, and below another gap tables 32 and 33; each cell\n"
    "shows the palette colour that its table gives for that column's colour.\n";

void Report(std::ostream& err, const std::string& message) {
  err << kProgramName << ": " << message << '\n';
}

int UsageFailure(std::ostream& err, const std::string& message) {
  Report(err, message);
  err << kUsageLine << '\n';
  return kExitFailure;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

template <std::size_t N>
void CopyInto(const std::vector<std::uint8_t>& bytes, std::array<std::uint8_t, N>& into) {
  std::copy_n(bytes.begin(), N, into.begin());
}

}  // namespace

std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  Options options;
  bool have_archive = false;
  bool options_ended = false;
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
    std::optional<std::string>* slot = nullptr;
    if (arg == "--palette") slot = &options.palette_archive;
    if (arg == "--compare") slot = &options.compare_archive;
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
  return options;
}

std::string DefaultOutputName(const std::string& archive) { return archive + ".png"; }

int RunPreview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string usage_error;
  const std::optional<Options> options = ParseArguments(args, usage_error);
  if (!options) return UsageFailure(err, usage_error);
  if (options->help) {
    out << kUsageLine << "\n\n" << kHelpText;
    return kExitSuccess;
  }

  const LumpRead map_read = ReadLumpPrefix(options->archive, "COLORMAP", kColorMapSize);
  if (map_read.status != ReadStatus::kOk) {
    Report(err, map_read.message);
    return kExitFailure;
  }

  const std::string& palette_source = options->palette_archive.value_or(options->archive);
  const LumpRead palette_read = ReadLumpPrefix(palette_source, "PLAYPAL", kPaletteSize);
  if (palette_read.status == ReadStatus::kNoLump) {
    Report(err, palette_read.message +
                    "; a palette archive is needed, e.g. the game's IWAD: use --palette IWAD");
    return kExitFailure;
  }
  if (palette_read.status != ReadStatus::kOk) {
    Report(err, palette_read.message);
    return kExitFailure;
  }

  ColorMap map;
  Palette palette;
  CopyInto(map_read.bytes, map);
  CopyInto(palette_read.bytes, palette);

  ColorMap compare;
  if (options->compare_archive) {
    const LumpRead compare_read =
        ReadLumpPrefix(*options->compare_archive, "COLORMAP", kColorMapSize);
    if (compare_read.status != ReadStatus::kOk) {
      Report(err, compare_read.message);
      return kExitFailure;
    }
    CopyInto(compare_read.bytes, compare);
  }

  const Preview preview =
      RenderPreview(map, palette, options->compare_archive ? &compare : nullptr);
  const std::string output = options->output.value_or(DefaultOutputName(options->archive));
  const std::string write_error = WritePngFile(output, preview.image);
  if (!write_error.empty()) {
    Report(err, write_error);
    return kExitFailure;
  }

  out << "wrote " << Quoted(output) << " (" << preview.image.width << "x" << preview.image.height
      << " pixels)";
  if (options->compare_archive) {
    out << ", " << preview.differing_cells << " of " << kColorMapSize << " cells differ from "
        << Quoted(*options->compare_archive);
  }
  out << '\n';
  return kExitSuccess;
}

}  // namespace radeziz::preview
