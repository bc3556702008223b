// The one reader of a file that holds a colour map: a WAD archive, its directory read and
// checked once (wad_directory.h) and its lumps read on demand, or a bare COLORMAP lump (a
// COLORMAP.lmp) of exactly kColormapSize bytes. The preview reads its inputs with it and
// radeziz-check its --map file and its sources' palettes; palette_file reads archives' PLAYPAL
// lumps with its directory reading.
//
// The bytes come through a ReadBytesAt, so the same reading serves a file of the file table, a
// file read whole already (standard input) and a file open through the platform; each caller
// opens the file itself and words its own open and read failures.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wad/colormap.h"
#include "wad/palette.h"
#include "wad/wad_records.h"

namespace radeziz {

class FileTable;

// Fills `bytes` from byte `offset` of the file being read, or fails (Fail) where it cannot.
using ReadBytesAt = std::function<void(std::int64_t offset, std::span<std::uint8_t> bytes)>;

// Fills `bytes` from byte `offset` of the file open as `number` of `table`. Fails (naming
// `name`) with kBadRecordNumber past the file table's largest position and with
// kInputPastEndOfFile where the file ends first (it has shrunk since it was measured); as the
// file table fails otherwise.
void ReadFileTableBytes(FileTable& table, int number, const std::string& name, std::int64_t offset,
                        std::span<std::uint8_t> bytes);

// Reads from `file`, held in memory; every extent is checked against its size before reading.
ReadBytesAt ReadMemoryBytes(std::span<const std::uint8_t> file);

// The checked directory of a file of `size` bytes called `name`, read through `read`; nothing
// for a file that is too short for a header or does not start with PWAD or IWAD. Fails as
// LocateDirectory does for a directory outside the file.
std::optional<std::vector<LumpEntry>> ReadArchiveDirectory(const ReadBytesAt& read,
                                                           std::int64_t size,
                                                           std::string_view name);

class ColormapFile {
 public:
  enum class Form {
    kArchive,       // a WAD archive
    kBareColormap,  // no archive, and exactly kColormapSize bytes
    kNeither,
  };

  // Reads the header of the file of `size` bytes called `name` (as the user wrote it) through
  // `read` and, for an archive, its directory. Fails as ReadArchiveDirectory does; a file of
  // neither form is no failure here, since each program words that itself.
  ColormapFile(ReadBytesAt read, std::int64_t size, std::string name);

  Form form() const { return form_; }
  std::int64_t size() const { return size_; }
  const std::string& name() const { return name_; }
  // An archive's directory; empty otherwise.
  const std::vector<LumpEntry>& entries() const { return entries_; }

  // For a file of neither form: fails with kBadFileMode, in the words of the checked directory
  // reader, for a file that is no WAD archive.
  [[noreturn]] void FailAsNoArchive() const;

  // Whether the file holds a lump called `lump` (byte for byte); a bare lump holds COLORMAP.
  bool HasLump(std::string_view lump) const;
  // How many lumps of an archive are called `lump`.
  int CountLumps(std::string_view lump) const;

  // The bare lump, or an archive's first COLORMAP lump. Fails with kFileNotFound for an
  // archive without one and as CheckLumpExtent does for one outside the file or too short.
  Colormap ReadColormap() const;
  // The first palette of an archive's first PLAYPAL lump, or nothing where there is none.
  // Fails as CheckLumpExtent does for one outside the file or shorter than one palette.
  std::optional<Palette> ReadFirstPalette() const;

  // Fills `bytes` from byte `offset`, through the reading the file was opened with.
  void Read(std::int64_t offset, std::span<std::uint8_t> bytes) const { read_(offset, bytes); }

 private:
  ReadBytesAt read_;
  std::int64_t size_;
  std::string name_;
  Form form_ = Form::kNeither;
  WadHeader header_{};
  std::vector<LumpEntry> entries_;
};

}  // namespace radeziz
