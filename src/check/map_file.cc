/*
 * Turns an opened WAD archive or bare lump into plain results: the colour maps with their notes,
 * and what an archive tells of its palette. ReadMapFile settles the form of the file first, then
 * has the file choose the lumps and reads each; what does not fit ends in a failure.
 * ReadArchivePalette gathers the same palette facts but answers with nothing where the reading
 * fails.
 */
#include "check/map_file.h"

#include <utility>

#include "base/failure.h"
#include "wad/colormap_file.h"
#include "wad/map_record.h"
#include "wad/palette_file.h"
#include "wad/wad_failure.h"

namespace radeziz::check {
namespace {

// When ReadPalette finds no palette, the COLORMAP count and the recorded digest are still
// returned; only the palette member stays empty.
ArchivePalette PaletteOf(const ColormapFile& file) {
  const std::optional<PaletteFile> own = ReadPalette(file, 0, PaletteRule::kArchivesOwn);
  return {own ? std::optional<Palette>(own->palette) : std::nullopt, file.CountLumps("COLORMAP"),
          RecordedPalette(file, "COLORMAP")};
}

}  // namespace

MapFile ReadMapFile(const ColormapFile& file, const std::optional<std::string>& lump) {
  MapFile result;
  result.path = file.input().path();
  const std::string& name = file.name();
  switch (file.form()) {
    case ColormapFile::Form::kArchive:
      result.archive = true;
      result.own = PaletteOf(file);
      break;
    case ColormapFile::Form::kBareColormap:
      if (lump) {
        FailOn(FailureNumber::kBadFileMode, name,
               Quoted(name) + " is a bare lump, which has no lump names: --lump " +
                   LumpNameInCapitals(*lump) + " picks a lump of a WAD archive");
      }
      break;
    case ColormapFile::Form::kBareTable:
      static_cast<void>(file.ReadColormap());  // which fails, naming the table for what it is
      break;
    case ColormapFile::Form::kNeither:
      FailOn(FailureNumber::kBadFileMode, name,
             Quoted(name) + " is neither a WAD archive nor a COLORMAP lump: its " +
                 std::to_string(file.size()) + " bytes hold " +
                 std::to_string(ColormapTables(file.size())) +
                 " tables of 256; a colour map has at least " + std::to_string(kFewestTables) +
                 " (" + std::to_string(kFewestTables * kColourCount) + " bytes)");
  }
  // Archives and bare COLORMAP lumps get this far; the other forms have failed in the switch.
  const ColormapFile::Choice choice = file.ChooseColormaps(lump);
  // An empty choice has to fail here: ExplainMap takes the front of the reports made from these
  // maps without testing for one.
  if (choice.lumps.empty()) {
    FailOn(FailureNumber::kBadRecordNumber, name,
           "the WAD archive " + Quoted(name) + " holds no " +
               (lump ? "lump " + LumpNameInCapitals(*lump)
                     : std::string("COLORMAP lump, nor colour maps between C_START and C_END")));
  }
  result.marked = choice.marked;
  for (const std::string& map : choice.lumps) {
    const ColormapLump read = file.ReadColormap(map);
    result.maps.push_back({map, read.map, read.tables, read.extra_bytes(), file.Notes(read)});
  }
  return result;
}

std::optional<ArchivePalette> ReadArchivePalette(FileReader& reader, FileHandle handle,
                                                 std::int64_t size, const std::string& path,
                                                 IoError* read_error) {
  // Declared outside the try block so that the handler can still ask it for the read error.
  MapInput input = MapInput::OverHandle(reader, handle, size, path);
  try {
    const ColormapFile file(input);
    // Another form is an ordinary answer of nothing and leaves `read_error` untouched.
    if (file.form() != ColormapFile::Form::kArchive) return std::nullopt;
    return PaletteOf(file);
  } catch (const RunFailure&) {
    if (read_error != nullptr) *read_error = input.read_error();
    // The source phase reads sources leniently; what the checked reading refuses tells nothing
    // of the palette, and the run's own findings tell of the file.
    return std::nullopt;
  }
}

}  // namespace radeziz::check
