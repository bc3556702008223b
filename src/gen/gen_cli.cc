/*
 * Runs one generation from command line to exit status. The arguments become an Options, the
 * palette is read and closed, and a record of the palette's digest and the command is prepared;
 * then either the lump goes into the existing archive of --into, or a new output is checked, made
 * and written. Failures raised on the way travel as exceptions to the handler that knows which
 * file to name: the palette has its own inner handler, and the outer one speaks for the output.
 * The result line is printed only once the file has been written.
 */
#include "gen/gen_cli.h"

#include <cstdlib>
#include <map>
#include <span>
#include <string_view>

#include "base/option_scanner.h"
#include "base/program_failure.h"
#include "base/version.h"
#include "base/words.h"
#include "colour/map_generator.h"
#include "colour/translucency_table.h"
#include "files/file_table.h"
#include "gen/gen_output.h"
#include "wad/map_input.h"
#include "wad/map_record.h"
#include "wad/palette_file.h"
#include "wad/wad_records.h"

namespace radeziz::gen {
namespace {

using colour::Metric;
using colour::RgbValue;

constexpr char kUsageLine[] =
    "usage: radeziz-gen [OPTIONS] PALETTE\n"
    "       radeziz-gen --tranmap PCT [OPTIONS] PALETTE";

// ParseArguments keeps its own list of options, limits and accepted words, and its error messages
// repeat them, so a change there needs the matching change here.
constexpr char kHelpText[] =
    "Makes a COLORMAP lump (34 tables of 256 palette indices) from a palette.\n"
    "\n"
    "  PALETTE              a WAD archive with a PLAYPAL lump, or a raw palette file\n"
    "                       of 768 bytes or a multiple; a name without a folder is\n"
    "                       also looked for in $DOOMWADDIR, $DOOMWADPATH and\n"
    "                       /usr/share/games/doom; - reads it from standard input\n"
    "  --palette-index N    the palette of the file to use (default 0)\n"
    "  -o, --output FILE    where to write (default COLORMAP.wad); a name ending in\n"
    "                       .lmp gets the bare 8704-byte lump, any other a PWAD\n"
    "  --lump NAME          the lump's name (default COLORMAP)\n"
    "  --boom               put the lump between C_START and C_END (Boom)\n"
    "  --into WAD           put the lump into an existing WAD, keeping its other\n"
    "                       lumps: it replaces the lump of its name (between C_START\n"
    "                       and C_END with --boom) or is added at the end\n"
    "  --fade RRGGBB        the colour the light fades to (default 000000)\n"
    "  --tint RRGGBB:P      first blend P percent (0 to 100) of a colour into all\n"
    "  --keep LIST          indices that stay themselves in tables 0-31 (224-239)\n"
    "  --from LIST          the only indices a cell may be given (0-191,208-223)\n"
    "  --luma WEIGHTS       bt709 (default), bt601, typo or mean: the luma of\n"
    "                       table 32\n"
    "  --invuln A-B|none    table 32 ramps from colour A at luma 0 to B at luma 255\n"
    "                       (default FFFFFF-000000); none: the identity\n"
    "  --match METRIC       rgb (default, the reference), ciede2000 or oklab\n"
    "  --monotone           the lightness never rises down a column of tables\n"
    "                       0-31: the columns of least total distance\n"
    "  --luma-round HOW     round (default), trunc, or scale256: each channel over\n"
    "                       256 and the grey 255 (1 - y) truncated\n"
    "  --targets HOW        exact (default), round or trunc: light targets made\n"
    "                       whole, (c (32 - i) + fade i [+ 16]) div 32\n"
    "  --reversed           light table i aims at c i / 32 + fade (32 - i) / 32\n"
    "  --last N|RRGGBB      table 33: index N everywhere, or the nearest to a colour\n"
    "  --tint-rule RULE     plain (default) or intensity: --tint's colour times a grey\n"
    "                       of the colour's intensity, min((R + G + B) B, 255) / 255\n"
    "  --tint-bright B      the intensity rule's brightness B (default 0.5)\n"
    "  --force              replace FILE even if it is not a WAD of radeziz-gen's\n"
    "                       lumps only, nor a lump (a FIFO or a device is never\n"
    "                       replaced)\n"
    "  --tranmap PCT        make a translucency table (TRANMAP, 256 x 256 cells,\n"
    "                       row = background, column = foreground) in which the\n"
    "                       foreground has PCT percent (0 to 100); the output is\n"
    "                       TRANMAP.wad, a .lmp name the bare 65,536-byte lump\n"
    "  --rule RULE          boom (default, as Boom builds it), editor, linear,\n"
    "                       additive (PCT must be 100) or subtractive\n"
    "  --orient ORDER       bg-rows (default) or fg-rows (the transpose, row =\n"
    "                       foreground, as Hexen's shadows and Strife read it)\n"
    "  --converge           each cell only nearer the background than the\n"
    "                       foreground, so that drawing again ends on the background\n"
    "                       (with --tranmap, --keep is the foregrounds that stay\n"
    "                       themselves, --from the indices a cell may be given)\n"
    "  --help, --version    print this text, or the version, and stop\n"
    "\n"
    "Options take their value as --name VALUE or --name=VALUE. Light table i aims\n"
    "each colour c at c * (32 - i) / 32 + fade * i / 32 and takes the nearest\n"
    "palette colour, the lowest index of equally near ones; table 33 is the colour\n"
    "nearest to the fade colour. An archive also gets a text lump MAPMADE, which\n"
    "engines ignore: the palette's SHA-256 and the command, for radeziz-check.\n";

constexpr int kPaletteNumber = 1;
// Used for each look at the existing output and for reading the archive of --into. The uses follow
// one another, so one number is enough as long as each closes its file before the next.
constexpr int kOutputNumber = 2;

// The middle part of a result line: for a table the rule, the percentage, the orientation,
// "converging" if asked for and the metric; for a colour map the metric and "monotone" if asked
// for.
std::string Describe(const Options& options) {
  if (options.tranmap) {
    const colour::TranslucencyRecipe& table = options.table;
    std::string text = std::string(colour::TranslucencyRuleName(table.rule)) + " " +
                       std::to_string(table.percent) + "%, " +
                       std::string(colour::OrientationName(table.orientation));
    if (table.converge) text += ", converging";
    return text + ", " + std::string(colour::MetricName(table.metric));
  }
  std::string text = std::string(colour::MetricName(options.rule.metric));
  if (options.rule.monotone) text += ", monotone";
  return text;
}

// ", palette N of 'NAME'" of a result line, with the folder the name was found in by the search
// and, for a raw file, which is taken by its size alone, what it was taken as.
std::string PaletteText(const Options& options, const std::string& found_in,
                        const PaletteFile& palette) {
  std::string text =
      ", palette " + std::to_string(options.palette_index) + " of " + Quoted(options.palette);
  if (!found_in.empty()) text += ", found in " + found_in;
  // With 768 bytes to a palette, a raw file of 1536 bytes is reported as two palettes, which lets
  // the user notice a file that was not meant as one.
  if (!palette.from_archive) {
    text += ", read " + std::to_string(palette.bytes) + " bytes as " +
            Plural(static_cast<long>(palette.palette_count), "palette", "palettes");
  }
  return text;
}

// The lump made: the translucency table of --tranmap, else the colour map.
std::vector<std::uint8_t> MadeLump(const Options& options, const Palette& palette) {
  if (options.tranmap) {
    // Both kinds are copied into a byte vector, so that the callers need not tell the 256 x 256 =
    // 65,536 cells of a table from the 34 x 256 = 8704 of a colour map.
    const TranslucencyTable made = colour::GenerateTranslucencyTable(palette, options.table);
    return {made.begin(), made.end()};
  }
  const Colormap map = colour::GenerateColormap(palette, options.rule);
  return {map.begin(), map.end()};
}

// Puts the map into the existing archive of --into, saved as an atomic file; returns whether it
// replaced a lump. A file that cannot be read as a WAD archive is refused on `err`, and nothing
// returned.
std::optional<bool> PutInto(FileTable& table, FileSystem& files, const Options& options,
                            const PaletteFile& palette, const MapRecordLine& record,
                            std::ostream& err) {
  const std::string& name = options.into;
  // The lambda lets the name be const although it is set inside a try. Its catch returns no value,
  // so RefuseOutput must leave by an exception.
  const OutputName into = [&] {
    try {
      return ResolveOutputName(files, name);
    } catch (const OutputRefusal& refusal) {
      RefuseOutput(refusal);
    }
  }();
  // Looked up before the file is opened, since opening a FIFO can wait for a writer that never
  // comes.
  const FileKind kind = files.Status(into.path).kind;
  if (kind == FileKind::kDirectory) {
    Refuse("cannot put the map into " + Quoted(name) + ": it is a folder");
  }
  if (kind == FileKind::kOther) {
    Refuse("cannot put the map into " + Quoted(name) + ": it is not a plain file");
  }
  IntoResult result;
  // Made before the archive is opened and outside the try, whose handler words a failure as one of
  // reading the archive.
  const std::vector<std::uint8_t> made = MadeLump(options, palette.palette);
  try {
    MapInput input =
        MapInput::Open(table, kOutputNumber, name, kind == FileKind::kMissing ? "" : into.path);
    result = PutIntoArchive(input, {options.lump, options.boom && !options.tranmap, made, record});
    // By now result holds the whole new archive, so the old one can be closed and then replaced
    // under the same name.
    input.Close();
  } catch (const RunFailure& failure) {
    // A failure that brings its own explanation is printed as it stands; otherwise the line is put
    // together from the archive's name and the message of the failure number.
    err << kProgramName << ": "
        << (failure.detail.explanation.empty()
                ? "cannot read " + Quoted(name) + ": " + std::string(FailureMessage(failure.number))
                : failure.detail.explanation)
        << '\n';
    // Empty means that the error line has been printed and only the exit status is left to settle;
    // false would mean a lump added.
    return std::nullopt;
  }
  std::optional<std::string> warning;
  try {
    warning = WriteOutput(files, into, result.bytes);
  } catch (const OutputRefusal& refusal) {
    RefuseOutput(refusal);
  }
  if (warning) err << kProgramName << ": warning: " << *warning << '\n';
  return result.replaced;
}

}  // namespace

int RunGen(const std::vector<std::string>& args, FileSystem& files, Environment& environment,
           std::ostream& out, std::ostream& err) {
  std::string usage_error;
  const std::optional<Options> options = ParseArguments(args, usage_error);
  if (!options) {
    err << kProgramName << ": " << usage_error << " (see " << kProgramName << " --help)\n";
    return kExitUsage;
  }
  if (options->help) {
    out << kUsageLine << "\n\n" << kHelpText;
    return kExitSuccess;
  }
  if (options->version) {
    out << "radeziz-gen " << kProgramVersion << "\n";
    return kExitSuccess;
  }

  try {
    FileTable table(files);
    // These outlive the inner try, which only has to tell the palette's failures from the later
    // ones; the output checks and the result line use them.
    PaletteFile palette;
    FileIdentity palette_identity;
    std::string found_in;
    try {
      // Standard input is read from where it stands (a pipe whole, having no positions); the
      // file behind it, where there is one, is still an input not to replace.
      MapInput input =
          options->palette == kStandardInputName
              ? MapInput::ReadStandardInput(table, kPaletteNumber)
              : MapInput::OpenSearching(table, environment, kPaletteNumber, options->palette);
      palette = ReadPaletteFile(input, options->palette_index);
      // identity() and found_in() are asked after Close, so MapInput has to keep both beyond it.
      input.Close();
      palette_identity = input.identity();
      found_in = input.found_in();
    } catch (const RunFailure& failure) {
      // Answered here so that the message names the palette; the outer handler of the same type
      // names the output instead.
      err << kProgramName << ": " << InputFailureText(failure, options->palette) << '\n';
      return kExitFailure;
    }
    // The digest is of the one palette chosen by --palette-index, and the command comes from the
    // raw arguments, not from the parsed Options.
    const MapRecordLine record{options->lump, PaletteDigest(palette.palette),
                               CommandLine(kProgramName, args)};
    // Replacing an existing file is the point of --into, so this path ends before the checks of a
    // new output.
    if (!options->into.empty()) {
      const std::optional<bool> put = PutInto(table, files, *options, palette, record, err);
      // Tests whether a value came back, not the value itself: a returned false is a success that
      // added the lump.
      if (!put) return kExitFailure;
      const bool replaced = *put;
      out << "put lump " << options->lump << " into " << Quoted(options->into)
          << (options->boom ? " between C_START and C_END" : "") << " ("
          << (replaced        ? "replaced"
              : options->boom ? "added with its markers at the end"
                              : "added at the end")
          << ", " << Describe(*options) << PaletteText(*options, found_in, palette) << ")\n";
      return kExitSuccess;
    }
    // Checked before the map is made, so that a refusal costs nothing.
    std::optional<std::string> warning;
    try {
      const OutputName output = ResolveOutputName(files, options->output);
      CheckOutput(table, files, kOutputNumber, output,
                  {{"the palette file " + Quoted(options->palette), palette_identity}},
                  options->tranmap ? TableFileKind() : MapFileKind(), options->force);
      // CheckOutput judged an existing file by its first bytes and its size. This closer look
      // takes the lump's name too, and is left out where there is no file to lose or --force gives
      // it up.
      if (!options->force && files.Status(output.path).kind != FileKind::kMissing) {
        CheckNothingElseReplaced(table, kOutputNumber, output, options->lump);
      }
      const std::vector<std::uint8_t> made = MadeLump(*options, palette.palette);
      // Mismatch has already refused --boom together with --tranmap; the extra condition keeps the
      // markers off a translucency table in any case.
      const std::vector<std::uint8_t> bytes = OutputBytes(
          options->output, {options->lump, options->boom && !options->tranmap, made, record});
      // The first step on this path that changes the disk; a failure in making the lump or its
      // bytes leaves an existing file as it was.
      warning = WriteOutput(files, output, bytes);
    } catch (const OutputRefusal& refusal) {
      RefuseOutput(refusal);
    }
    if (warning) err << kProgramName << ": warning: " << *warning << '\n';
    out << "wrote " << Quoted(options->output) << " ("
        << (IsLumpFileName(options->output) ? "the bare lump" : "lump " + options->lump) << ", "
        << Describe(*options) << PaletteText(*options, found_in, palette) << ")\n";
    return kExitSuccess;
  } catch (const ProgramFailure& refusal) {
    err << kProgramName << ": " << refusal.message << '\n';
    if (!refusal.note.empty()) err << kProgramName << ": " << refusal.note << '\n';
    return kExitFailure;
  } catch (const RunFailure& failure) {
    // Past the palette only the output is touched.
    err << kProgramName << ": " << InputFailureText(failure, options->output) << '\n';
    return kExitFailure;
  }
}

}  // namespace radeziz::gen
