#include "check/map_file.h"

#include <utility>

#include "base/failure.h"
#include "wad/colormap_file.h"
#include "wad/palette_file.h"
#include "wad/wad_failure.h"

namespace radeziz::check {
namespace {

ArchivePalette PaletteOf(const ColormapFile& file) {
  const std::optional<PaletteFile> own = ReadPalette(file, 0, PaletteRule::kArchivesOwn);
  return {own ? std::optional<Palette>(own->palette) : std::nullopt, file.CountLumps("COLORMAP")};
}

}  // namespace

MapFile ReadMapFile(const ColormapFile& file) {
  MapFile result;
  result.path = file.input().path();
  const std::string& name = file.name();
  switch (file.form()) {
    case ColormapFile::Form::kArchive:
      result.archive = true;
      result.own = PaletteOf(file);
      if (!file.HasLump("COLORMAP")) {
        FailOn(FailureNumber::kBadRecordNumber, name,
               "the WAD archive " + Quoted(name) + " holds no COLORMAP lump");
      }
      break;
    case ColormapFile::Form::kBareColormap:
    case ColormapFile::Form::kBareTable:  // which ReadColormap names for what it is
      break;
    case ColormapFile::Form::kNeither:
      FailOn(FailureNumber::kBadFileMode, name,
             Quoted(name) + " is neither a WAD archive nor a COLORMAP lump: it has " +
                 std::to_string(file.size()) + " bytes, not " + std::to_string(kColormapSize));
  }
  result.map = file.ReadColormap();
  return result;
}

std::optional<ArchivePalette> ReadArchivePalette(FileReader& reader, FileHandle handle,
                                                 std::int64_t size, const std::string& path,
                                                 IoError* read_error) {
  MapInput input = MapInput::OverHandle(reader, handle, size, path);
  try {
    const ColormapFile file(input);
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
