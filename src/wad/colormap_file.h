// The one reader of the lumps of an input (map_input.h) that holds a colour map or a
// translucency table: a WAD archive, its directory read and checked once (wad_directory.h) and
// its lumps read on demand, a bare COLORMAP lump (a COLORMAP.lmp) of exactly kColormapSize
// bytes, or a bare table (a TRANMAP.lmp) of exactly kTranslucencySize bytes. The preview reads
// its inputs with it, radeziz-check its --map file and its sources' palettes, and the palette
// reader (palette_file.h) an archive's PLAYPAL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wad/colormap.h"
#include "wad/map_input.h"
#include "wad/wad_records.h"

namespace radeziz {

class ColormapFile {
 public:
  enum class Form {
    kArchive,       // a WAD archive
    kBareColormap,  // no archive, and exactly kColormapSize bytes
    kBareTable,     // no archive, and exactly kTranslucencySize bytes
    kNeither,
  };

  // Reads the header of `input` and, for an archive, its directory; the input is read through
  // this object afterwards and outlives it. Fails with kBadFileMode for an input of unknown
  // size (no plain file), as LocateDirectory does for a directory outside the file, and as the
  // input's reads fail; a file of neither form is no failure here, since each program words
  // that itself.
  explicit ColormapFile(MapInput& input);

  Form form() const { return form_; }
  MapInput& input() const { return *input_; }
  std::int64_t size() const { return input_->size(); }
  const std::string& name() const { return input_->name(); }
  // An archive's directory; empty otherwise.
  const std::vector<LumpEntry>& entries() const { return entries_; }

  // For a file of neither form: fails with kBadFileMode, in the words of the checked directory
  // reader, for a file that is no WAD archive.
  [[noreturn]] void FailAsNoArchive() const;

  // Whether the file holds a lump called `lump` (byte for byte); a bare lump holds COLORMAP.
  bool HasLump(std::string_view lump) const;
  // How many lumps of an archive are called `lump`.
  int CountLumps(std::string_view lump) const;

  // The names of an archive's lumps between C_START and C_END (Boom's colour maps, each a
  // lump of its own name), in the directory's order; none for a bare lump.
  std::vector<std::string> MarkedColormaps() const;

  // The colour maps that a reader of any colour map takes from the file, in order, and whether
  // they are the lumps between C_START and C_END: the lump `lump` (in capitals) where one is
  // named, if the archive holds it; else COLORMAP where the file holds one (a bare lump is
  // one); else every lump between C_START and C_END. No lumps where the file holds none of
  // them, and for a lump named in a bare lump, which has no names; each program words that.
  struct Choice {
    std::vector<std::string> lumps;
    bool marked = false;
  };
  Choice ChooseColormaps(const std::optional<std::string>& lump) const;

  // The bare lump, or an archive's first lump called `lump`. Fails with kFileNotFound for an
  // archive without one and as CheckLumpExtent does for one outside the file or too short.
  Colormap ReadColormap(std::string_view lump = kColormapLumpName) const;

  // Whether the file is read as a translucency table where no lump is named: a bare table, or
  // an archive with a TRANMAP lump and no COLORMAP (an archive with both is its colour map).
  bool HoldsTranslucencyTable() const;
  // The bare table, or an archive's first lump called `lump` (byte for byte), which must
  // be exactly kTranslucencySize bytes. Fails with kFileNotFound for an archive without one,
  // as CheckLumpExtent does for one outside the file, with kBadRecordNumber for one of another
  // size (saying so where it is a colour map's), and with kBadFileMode for a file that is no
  // archive and no table (saying so for a bare colour map).
  TranslucencyTable ReadTranslucencyTable(std::string_view lump) const;

 private:
  MapInput* input_;
  Form form_ = Form::kNeither;
  WadHeader header_{};
  std::vector<LumpEntry> entries_;
};

}  // namespace radeziz
