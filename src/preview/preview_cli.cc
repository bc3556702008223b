/*
 * Runs the preview from the command line to the written picture. RunPreview has ParseArguments
 * turn the arguments into Options, ReadInputs load the maps or table, palette and flats into
 * Inputs, and DrawPicture choose the drawing from what Inputs holds. The output name is checked
 * between reading and drawing, against the list of files that ReadInputs gathered. Problems on the
 * way become a ProgramFailure, which RunPreview catches and prints. DrawPicture relies on
 * combinations of options that ParseArguments and ReadInputs have already refused, so those checks
 * and the drawing must change together.
 */
#include "preview/preview_cli.h"

#include <memory>
#include <optional>

#include "base/option_scanner.h"
#include "base/program_failure.h"
#include "base/version.h"
#include "files/file_table.h"
#include "preview/colormap_chart.h"
#include "preview/flat_strip.h"
#include "preview/picture_file.h"
#include "preview/picture_style.h"
#include "preview/png_encoder.h"
#include "preview/preview_input.h"
#include "preview/tranmap_chart.h"
#include "wad/palette_file.h"
#include "wad/wad_failure.h"
#include "wad/wad_records.h"

namespace radeziz::preview {
namespace {

// The limits and defaults in this text are typed by hand, such as 1 to 32 and 8 for --scale, so a
// change to the constants in picture_style.h has to be repeated here.
constexpr char kHelpText[] =
    "Draws the COLORMAP lump of a WAD archive as a PNG picture: every table's\n"
    "colours, or a flat of the game as each table shows it.\n"
    "\n"
    "  ARCHIVE            the WAD archive whose COLORMAP is drawn (RadEZIz.WAD or\n"
    "                     any other; without COLORMAP, the first colour map between\n"
    "                     C_START and C_END), or a bare 8704-byte COLORMAP lump; a\n"
    "                     name without a folder is also looked for as --palette's\n"
    "                     a bare 65,536-byte table, or an archive with TRANMAP and\n"
    "                     no COLORMAP, is drawn as a translucency table\n"
    "  --lump NAME        draw the lump NAME of ARCHIVE instead (a translucency\n"
    "                     table where it has 65,536 bytes or more)\n"
    "  --palette FILE     take PLAYPAL, and the flat, from FILE: the game's IWAD,\n"
    "                     an archive with a PLAYPAL, or a raw palette (PLAYPAL.lmp);\n"
    "                     a name without a folder is also looked for in\n"
    "                     $DOOMWADDIR, $DOOMWADPATH and /usr/share/games/doom\n"
    "                     (default: ARCHIVE's own PLAYPAL)\n"
    "  --compare ARCHIVE  draw the COLORMAP of this archive or lump too, and count\n"
    "                     the cells that differ; found and chosen as ARCHIVE's\n"
    "  --compare-lump NAME  draw the lump NAME of the --compare archive\n"
    "  --flat NAME        draw the flat NAME (between F_START and F_END of the\n"
    "                     palette archive) through each of the 34 tables, instead\n"
    "                     of the table chart\n"
    "  --scale N          cell size in pixels, 1 to 32 (default 8); the lettering\n"
    "                     and the flat tiles grow by one step for every 8\n"
    "  -o, --output FILE  where to write the picture; the default is ARCHIVE's name\n"
    "                     without folder and extension, with -FLAT for --flat,\n"
    "                     -compare for --compare and .png, in the current folder\n"
    "                     (RadEZIz.png, RadEZIz-compare.png, RadEZIz-FLOOR4_8.png)\n"
    "  --over NAME        with --flat, for a translucency table: draw the flat over\n"
    "                     the flat NAME through the table, beside the exact blend\n"
    "  --percent PCT      the foreground's share of that exact blend (default 66)\n"
    "  --force            replace FILE even if it is not a PNG picture; a file that\n"
    "                     is read is never written over, nor a FIFO or a device\n"
    "  --help, --version  print this text, or the version, and stop\n"
    "\n"
    "Options take their value as --name VALUE or --name=VALUE. One of ARCHIVE,\n"
    "--palette and --compare may be -, standard input.\n"
    "\n"
    "The chart: colour numbers along the top, the palette row, then tables 0..31\n"
    "(the light levels, bright to dark) and tables 32 and 33, numbered down the\n"
    "left; each cell shows the palette colour that its table gives the colour of its\n"
    "column. With --compare each table has a second row below: the other map's\n"
    "colour where it differs, stripes where it is the same. With --flat, tile t is\n"
    "the flat drawn through table t, and with --compare the other map's tiles stand\n"
    "below.\n";

// The file numbers of the archives and of the existing output file.
constexpr int kArchiveNumber = 1;
// With --flat and a palette file that is not standard input, this number serves twice: for reading
// the palette, and then for opening the same file again to get the flat.
constexpr int kPaletteNumber = 2;
constexpr int kCompareNumber = 3;
constexpr int kOutputNumber = 4;

// The upper limit goes to ReadWholeNumber and the lower one is checked here, so 0 is refused. On
// failure `scale` keeps its old value.
bool ParseScale(const std::string& text, int& scale) {
  const std::optional<int> value = ReadWholeNumber(text, kMaximumScale);
  if (!value || *value < kMinimumScale) return false;
  scale = *value;
  return true;
}

// What a run reads, and the files it came from.
struct Inputs {
  // Filled only when `table` is null; a run draws either a map or a table.
  Colormap map;
  // A translucency table, drawn instead of a map; on the heap, so that a run in little memory
  // fails on an allocation it reports rather than on the stack's growth.
  std::unique_ptr<const TranslucencyTable> table;
  // Set only along with both `table` and `flat`: ReadInputs refuses --over for a colour map, and
  // ParseArguments refuses it without --flat.
  std::optional<Flat> over;             // with --over: the background flat
  std::string map_lump;                 // the lump drawn
  // The map drawn is left out, so the size of the whole set is this list's size plus one.
  std::vector<std::string> other_maps;  // the other maps between C_START and C_END
  std::string other_lump;               // with --compare
  Palette palette;
  // Its presence is what tells DrawPicture and the closing message that there is a comparison.
  std::optional<Colormap> other;  // with --compare
  std::optional<Flat> flat;       // with --flat
  // Stays empty without --flat, which is how the default picture name knows to leave the flat out.
  std::string flat_name;          // in capitals, as the game names it
  // Every file read, to be kept from being written over.
  std::vector<InputFile> files;
  // What the colour-map lumps' sizes tell, said after the picture is written.
  std::vector<std::string> notes;
};

// The name is put into words here because a refusal to write over the file quotes it as it stands.
InputFile Read(const PreviewInput& archive) {
  return {"the archive " + Quoted(archive.name()), archive.identity()};
}

// Reads the palette of `input` through the one palette reader, and closes what it opened
// where `close` says; refuses in the preview's words.
PaletteFile ReadPalette(MapInput& input, bool close) {
  try {
    PaletteFile palette = ReadPaletteFile(input, 0);
    if (close) input.Close();
    return palette;
  } catch (const RunFailure& failure) {
    // A RunFailure carries no file name in the form wanted here, so it is reworded with the
    // input's name and passed on as a refusal.
    Refuse(InputFailureText(failure, input.name()));
  }
}

// The palette file `name`, searched for as Doom engines search for IWADs, read and closed, or
// standard input read whole.
MapInput OpenPaletteFile(const std::string& name, FileTable& files, Environment& environment) {
  // "-" must be caught before the search, or it would be looked for as a file called "-".
  if (name == kStandardInputName) return ReadWholeStandardInput(files, kPaletteNumber);
  try {
    return MapInput::OpenSearching(files, environment, kPaletteNumber, name);
  } catch (const RunFailure& failure) {
    Refuse(InputFailureText(failure, name));
  }
}

// The colour maps of `archive` that a run draws from, `lump` or else as ChooseColormaps says;
// refuses a file that holds none of them.
ColormapFile::Choice Choose(const PreviewInput& archive, const std::optional<std::string>& lump,
                            const char* option) {
  // The result has at least one lump, since an empty choice ends in a refusal below; callers take
  // lumps.front() without a check. `option` is used for the wording of the refusal alone.
  ColormapFile::Choice choice = archive.ChooseColormaps(lump);
  if (!choice.lumps.empty()) return choice;
  if (lump && archive.is_bare_colormap()) {
    Refuse(Quoted(archive.name()) + " is a bare lump, which has no lump names: " + option + " " +
           LumpNameInCapitals(*lump) + " picks a lump of a WAD archive");
  }
  Refuse(Quoted(archive.name()) + " has no " +
         (lump ? LumpNameInCapitals(*lump) + " lump"
               : std::string("COLORMAP lump, nor colour maps between C_START and C_END")));
}

// Adds ", 'freedoom2.wad' found in /usr/share/games/doom" to `found` for a file found by the
// search, once for a file read twice.
void AddFound(const MapInput& input, std::string& found) {
  // Each entry starts with a comma because the collected text is appended to the "wrote ..." line.
  // If --palette and --compare name the same file found in the same folder, the second entry
  // matches the first and is dropped.
  if (input.found_in().empty()) return;
  const std::string text = ", " + Quoted(input.name()) + " found in " + input.found_in();
  if (found.find(text) == std::string::npos) found += text;
}

Inputs ReadInputs(const Options& options, FileTable& files, FileReader& reader,
                  Environment& environment, std::string& found) {
  Inputs inputs;
  PreviewInput archive(files, reader, &environment, kArchiveNumber, options.archive);
  AddFound(archive.input(), found);
  // A lump named with --lump is judged by itself; without one, the archive as a whole decides. The
  // two branches fill different fields of Inputs, and each refuses the options that make sense
  // only for the other.
  if (options.lump ? archive.LumpIsTable(*options.lump) : archive.holds_table()) {
    if (options.compare_archive) Refuse("--compare compares colour maps, not translucency tables");
    // DrawPicture dereferences both flats when a table is drawn with --flat, so a lone flat has to
    // stop here.
    if (options.flat && !options.over) {
      Refuse("a translucency table draws one flat over another: give --over FLAT2 with --flat");
    }
    inputs.table = archive.ReadTranslucencyTable(options.lump);
  } else {
    if (options.over) Refuse("--over draws through a translucency table, not a colour map");
    const ColormapFile::Choice choice = Choose(archive, options.lump, "--lump");
    inputs.map_lump = choice.lumps.front();
    // Reading comes before the notes are copied in the next line, so that notes made while reading
    // are included.
    inputs.map = archive.ReadColormap(inputs.map_lump);
    inputs.notes = archive.notes();
    // The first lump is the one drawn, so the copy starts at the second.
    if (choice.marked) inputs.other_maps.assign(choice.lumps.begin() + 1, choice.lumps.end());
  }
  inputs.files.push_back(Read(archive));
  // Checked before the palette is read, so that the user is told which option helps instead of
  // getting a read failure.
  if (!options.palette_archive && !archive.HasLump("PLAYPAL")) {
    // RadEZIz.WAD and most patch archives have no palette: say where one is to be had.
    Refuse(Quoted(archive.name()) +
           (archive.is_bare_colormap() ? " is a bare COLORMAP lump"
            : archive.is_bare_table()  ? " is a bare translucency table"
                                       : " has no PLAYPAL lump") +
           "; a palette archive is needed, e.g. the game's IWAD: use --palette IWAD");
  }

  // The palette, and the archive of the flat: the palette file's, or ARCHIVE.
  std::optional<PreviewInput> palette_archive;
  if (!options.palette_archive) {
    // The archive stays open here, because the flat may still be read from it further down.
    inputs.palette = ReadPalette(archive.input(), false).palette;
  } else {
    const std::string& name = *options.palette_archive;
    MapInput input = OpenPaletteFile(name, files, environment);
    AddFound(input, found);
    // Standard input is not opened again by name: it stays open for the flat.
    const PaletteFile palette = ReadPalette(input, !(options.flat && name == kStandardInputName));
    inputs.palette = palette.palette;
    // The identity is taken now, before `input` may be moved into palette_archive.
    inputs.files.push_back(
        {(palette.from_archive ? "the archive " : "the palette file ") + Quoted(name),
         input.identity()});
    if (options.flat) {
      // Checked before a flat is looked for, since a raw palette has no lumps to search.
      if (!palette.from_archive) {
        Refuse(Quoted(name) +
               " is a raw palette and holds no flats; --flat takes its flat from the palette "
               "archive, such as the game's IWAD");
      }
      if (name == kStandardInputName) {
        // The bytes of standard input cannot be read a second time, so the input already held is
        // handed over.
        palette_archive.emplace(std::move(input));
      } else {
        // Where the search found it.
        palette_archive.emplace(files, reader, nullptr, kPaletteNumber, name, input.path());
      }
    }
  }

  if (options.compare_archive) {
    // It has a file number of its own, so ARCHIVE can stay open for the flat below.
    PreviewInput compare(files, reader, &environment, kCompareNumber, *options.compare_archive);
    AddFound(compare.input(), found);
    inputs.other_lump = Choose(compare, options.compare_lump, "--compare-lump").lumps.front();
    inputs.other = compare.ReadColormap(inputs.other_lump);
    // These notes follow ARCHIVE's own, and are printed in that order at the end of the run.
    inputs.notes.insert(inputs.notes.end(), compare.notes().begin(), compare.notes().end());
    inputs.files.push_back(Read(compare));
  }
  if (options.flat) {
    inputs.flat_name = LumpNameInCapitals(*options.flat);
    // palette_archive is set only when both --palette and --flat are given; otherwise the flat
    // comes from ARCHIVE, as the palette does.
    inputs.flat = (palette_archive ? *palette_archive : archive).ReadFlat(inputs.flat_name);
    if (options.over) {
      inputs.over = (palette_archive ? *palette_archive : archive)
                        .ReadFlat(LumpNameInCapitals(*options.over));
    }
  }
  return inputs;
}

// There are four outcomes: with a table, one flat over another or the table's own chart; with a
// map, the flat strip or the map's chart. The table is tested first because `map` holds nothing
// read in that case.
RgbImage DrawPicture(const Options& options, const Inputs& inputs) {
  const std::string& archive = options.archive;
  // value_or returns a new string, which the const reference keeps alive to the end of the
  // function. Without --palette the headers name ARCHIVE as the source of the palette.
  const std::string& palette_archive = options.palette_archive.value_or(options.archive);
  const Colormap* other = inputs.other ? &*inputs.other : nullptr;
  if (inputs.table) {
    const TranslucencyView table(*inputs.table);
    if (inputs.flat) {
      // Neither *options.over nor *inputs.over is tested, as ReadInputs lets a table with --flat
      // through only when --over is given.
      const std::string over = LumpNameInCapitals(*options.over);
      const std::string percent = std::to_string(options.percent);
      return DrawFlatOverFlat(
          {*inputs.flat,
           *inputs.over,
           table,
           inputs.palette,
           options.percent,
           options.scale,
           {inputs.flat_name + " over " + over + " of " + palette_archive +
            " through the translucency table of " + archive},
           {over, inputs.flat_name + " through the table", "exact " + percent + " % blend"}});
    }
    return DrawTranslucencyChart(
        {table,
         inputs.palette,
         options.scale,
         {"translucency table of " + archive + ", palette of " + palette_archive,
          "rows: background 0-255 down, columns: foreground 0-255 across"}});
  }
  if (inputs.flat) {
    std::vector<std::string> header = {inputs.flat_name + " of " + palette_archive +
                                       " through each table of the " + inputs.map_lump + " of " +
                                       archive};
    if (other) {
      // This order has to match DrawFlatStrip, which draws the map's own strip as strip 0 and the
      // compared one below it.
      header.push_back("upper strip: " + archive + ", lower strip: " + *options.compare_archive);
    }
    return DrawFlatStrip({*inputs.flat, inputs.map, inputs.palette, other, options.scale, header});
  }
  // ChartInput refers to the map and palette without copying them, so `inputs` must outlive the
  // drawing. The two empty braces are the header and the legend, filled in below.
  ChartInput chart{inputs.map, inputs.palette, other, options.scale, {}, {}};
  chart.header.push_back(inputs.map_lump + " of " + archive + ", palette of " + palette_archive);
  if (other) {
    chart.header.push_back("each table: upper row " + archive + ", lower row " +
                           *options.compare_archive);
    // Kept out of the header lines because DrawChart draws this line itself, with the swatch in
    // front of it.
    chart.hatch_legend = "where " + *options.compare_archive + " has the same index";
  }
  return DrawChart(chart);
}

}  // namespace

std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  static constexpr KnownOption kOptions[] = {
      {"--palette", "", true}, {"--compare", "", true},      {"--flat", "", true},
      {"--scale", "", true},   {"--output", "-o", true},     {"--force", "", false},
      {"--lump", "", true},    {"--compare-lump", "", true}, {"--over", "", true},
      {"--percent", "", true},
  };
  Options options;
  // The scale and percentage are held as text at first. That lets the slots below notice a
  // repeated option, and puts off the range checks until --help and --version have been dealt
  // with.
  std::optional<std::string> scale;
  std::optional<std::string> percent;
  const std::optional<UsualArguments> read = ReadUsualArguments(
      args, kOptions, "ARCHIVE",
      [&](const ScannedArgument& arg) -> std::string {
        if (arg.option == "--force") {
          options.force = true;
          return "";
        }
        // An option that matches no name here falls through to options.output, which is right for
        // --output alone. A new entry in kOptions that takes a value needs its own case, or its
        // value would become the output name.
        std::optional<std::string>& slot = arg.option == "--palette"   ? options.palette_archive
                                           : arg.option == "--compare" ? options.compare_archive
                                           : arg.option == "--flat"    ? options.flat
                                           : arg.option == "--scale"   ? scale
                                           : arg.option == "--lump"    ? options.lump
                                           : arg.option == "--compare-lump" ? options.compare_lump
                                           : arg.option == "--over"         ? options.over
                                           : arg.option == "--percent"      ? percent
                                                                            : options.output;
        // arg.name is used for the message, while arg.option picks the slot. --force is handled
        // above and may be repeated.
        if (slot.has_value()) return "option " + arg.name + " given twice";
        slot = arg.value;
        return "";
      },
      error);
  if (!read) return std::nullopt;
  options.archive = read->operand;
  options.help = read->help;
  options.version = read->version;
  // Returning here skips the checks below, so --help together with --scale 99 still prints the
  // help.
  if (options.help || options.version) return options;
  int from_standard_input = 0;
  for (const std::optional<std::string>* file :
       {&options.palette_archive, &options.compare_archive}) {
    // An option that was not given compares unequal to "-", so it is not counted.
    if (*file == kStandardInputName) ++from_standard_input;
  }
  if (options.archive == kStandardInputName) ++from_standard_input;
  // Standard input can be consumed once. "- --palette -" counts two and is refused before anything
  // is read.
  if (from_standard_input > 1) {
    error = "standard input (-) can be read for one file only";
    return std::nullopt;
  }
  if (options.output == kStandardInputName) {
    error = "the picture is written to a file, not to standard output: give -o FILE.png";
    return std::nullopt;
  }
  // Without --scale, or with a bad value, options.scale is left as it was; a bad value ends the
  // run.
  if (scale && !ParseScale(*scale, options.scale)) {
    error = "--scale takes a whole number from " + std::to_string(kMinimumScale) + " to " +
            std::to_string(kMaximumScale) + ", not " + Quoted(*scale);
    return std::nullopt;
  }
  if (percent) {
    // Unlike the scale, 0 is accepted here, so just the upper limit needs checking.
    const std::optional<int> value = ReadWholeNumber(*percent, 100);
    if (!value) {
      error = "--percent takes a whole number from 0 to 100, not " + Quoted(*percent);
      return std::nullopt;
    }
    options.percent = *value;
  }
  if (options.over && !options.flat) {
    error = "--over goes with --flat: the flat drawn over it";
    return std::nullopt;
  }
  for (const auto& [option, name] :
       {std::pair{"--flat", &options.flat}, std::pair{"--over", &options.over},
        std::pair{"--lump", &options.lump}, std::pair{"--compare-lump", &options.compare_lump}}) {
    // Options that were not given are skipped. The names are still spelt as the user typed them at
    // this point; capitals come later, when lumps are looked up.
    if (*name && !IsLumpNameToFind(**name)) {
      error =
          std::string(option) + " takes a lump name of 1 to 8 characters, not " + Quoted(**name);
      return std::nullopt;
    }
  }
  // The lump is read only inside the --compare branch of ReadInputs, so without this check the
  // option would be ignored silently.
  if (options.compare_lump && !options.compare_archive) {
    error = "--compare-lump goes with --compare ARCHIVE";
    return std::nullopt;
  }
  return options;
}

int RunPreview(const std::vector<std::string>& args, FileSystem& file_system,
               Environment& environment, std::ostream& out, std::ostream& err) {
  try {
    std::string usage_error;
    const std::optional<Options> options = ParseArguments(args, usage_error);
    // FailUsage must leave by an exception, as the next line dereferences `options`.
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
    std::string found;
    // The whole input is read before the output name is looked at, because the check needs the
    // identity of every file read.
    const Inputs inputs = ReadInputs(*options, files, file_system, environment, found);
    // Checked before anything is drawn, against every archive read.
    const PictureContents contents{options->compare_archive.has_value(), inputs.flat_name};
    // Declared outside the inner try, because the closing message uses the output's name and the
    // image's size.
    OutputName output;
    RgbImage image;
    std::optional<std::string> warning;
    try {
      output = ResolveOutputName(
          file_system, options->output.value_or(DefaultPictureName(options->archive, contents)));
      // Coming before the drawing, this check ends a refused run without the work of drawing and
      // encoding.
      CheckOutput(files, file_system, kOutputNumber, output, inputs.files, PngPictureKind(),
                  options->force);
      image = DrawPicture(*options, inputs);
      warning = WriteOutput(file_system, output, EncodePng(image));
    } catch (const OutputRefusal& refusal) {
      // RefuseOutput does not return. It rewords the shared refusal as the preview's own failure,
      // which the outer handler then prints.
      RefuseOutput(refusal);
    }
    // The picture has been written when there is a warning, so the run goes on and still reports
    // success.
    if (warning) err << kProgramName << ": warning: " << *warning << '\n';

    out << "wrote " << Quoted(output.shown) << " (" << image.width() << "x" << image.height()
        << " pixels)";
    // Said only when the program picked the lump by itself: a table has no map name, and with
    // --lump the user already knows which one is drawn.
    if (!inputs.table && !options->lump && inputs.map_lump != kColormapLumpName) {
      // No COLORMAP: say which of the set is drawn, and what else there is.
      out << ", the colour map " << inputs.map_lump << " between C_START and C_END of "
          << Quoted(options->archive);
      // The count adds the map drawn to the others: with two others it reads "the first of 3".
      if (!inputs.other_maps.empty()) {
        out << ", the first of " << inputs.other_maps.size() + 1 << " (also ";
        for (std::size_t i = 0; i < inputs.other_maps.size(); ++i) {
          // The separator goes in front of each name: A, B and C come out as "A, B and C", and a
          // single name gets none.
          out << (i == 0                              ? ""
                  : i + 1 == inputs.other_maps.size() ? " and "
                                                      : ", ")
              << inputs.other_maps[i];
        }
        out << ")";
      }
    }
    if (inputs.other) {
      // The lump's name is given only when it is not COLORMAP, as the user would otherwise assume
      // the usual one.
      out << ", " << CountDifferingCells(inputs.map, *inputs.other) << " of " << kColormapSize
          << " cells differ from "
          << (inputs.other_lump == kColormapLumpName ? "" : inputs.other_lump + " of ")
          << Quoted(*options->compare_archive);
    }
    // This text is either empty or begins with a comma, so it can follow the sentence directly.
    out << found << '\n';
    // Notes go to the error stream, which keeps them out of the one-line result.
    for (const std::string& note : inputs.notes) err << kProgramName << ": note: " << note << '\n';
    return kExitSuccess;
  } catch (const ProgramFailure& failure) {
    err << kProgramName << ": " << failure.message;
    // The pointer to --help is added for mistakes in the arguments alone, as it would not help
    // with an unreadable file. Both kinds end with the same exit status.
    if (failure.kind == ProgramFailure::Kind::kUsage) err << " (see " << kProgramName << " --help)";
    err << '\n';
    if (!failure.note.empty()) err << kProgramName << ": " << failure.note << '\n';
    return kExitFailure;
  }
}

}  // namespace radeziz::preview
