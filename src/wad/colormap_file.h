// The one reader of the lumps of an input (map_input.h) that holds a colour map or a
// translucency table: a WAD archive, its directory read and checked once (wad_directory.h) and
// its lumps read on demand, a bare COLORMAP lump (a COLORMAP.lmp) of 32 to 34 whole tables, or
// a bare table (a TRANMAP.lmp) of exactly kTranslucencySize bytes. The preview reads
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

// The fewest tables a colour-map lump may hold: the light tables.
inline constexpr int kFewestTables = 32;
// The most directory entries read: what no real archive comes near, and a bound on the memory
// a hostile one can make a reader take.
inline constexpr std::int64_t kMostDirectoryEntries = 262144;

// A colour-map lump as it is: the tables it holds (32, 33 or 34; those it lacks are zeros in
// `map`) and its size.
struct ColormapLump {
  std::string name = kColormapLumpName;  // its name in an archive
  Colormap map{};
  int tables = kTableCount;
  std::int64_t lump_size = kColormapSize;
  // Bytes past the tables read: past the 34th table, or a table cut short.
  std::int64_t extra_bytes() const { return lump_size - std::int64_t{tables} * kColourCount; }
};

// The whole tables that a colour-map lump of `lump_size` bytes gives: at most kTableCount.
int ColormapTables(std::int64_t lump_size);

class ColormapFile {
 public:
  enum class Form {
    kArchive,       // a WAD archive
    kBareColormap,  // no valid archive nor table, and at least kFewestTables tables' bytes
    kBareTable,     // no archive, and exactly kTranslucencySize bytes
    kNeither,
  };

  // Reads the header of `input` and, for an archive, its directory (no more than
  // kMostDirectoryEntries entries, in blocks); the input is read through this object afterwards
  // and outlives it. A file whose header says PWAD or IWAD but whose directory lies outside it
  // is no valid archive: it is taken as a bare lump where it is the size of one of 32 to 34
  // whole tables. Fails with
  // kBadFileMode for an input of unknown size (no plain file), with kBadRecordNumber for a
  // directory of more entries than are read, and as the input's reads fail; a file of neither
  // form is no failure here, since each program words that itself.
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

  // The bare lump, or an archive's first lump called `lump`, as it is: its first tables, up to
  // kTableCount, read. Fails with kFileNotFound for an archive without one, as CheckLumpExtent
  // does for one outside the file, and with kInputPastEndOfFile for one of fewer than
  // kFewestTables tables, saying how many it holds.
  ColormapLump ReadColormap(std::string_view lump = kColormapLumpName) const;
  // What a program says beside `lump`, read from this file, in whole sentences: a header that
  // spells PWAD or IWAD on a file read as a bare lump, the tables the lump lacks and the bytes
  // past its tables; empty for a whole 34-table lump of a valid archive or of its own.
  std::vector<std::string> Notes(const ColormapLump& lump) const;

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
