// An input of the preview opened for reading: a WAD archive or a bare 8704-byte COLORMAP lump
// (a COLORMAP.lmp), read by wad/colormap_file.h, with the preview's own words for a file that
// cannot be opened or read and for the flats it draws.
// The file is a numbered file of the shared file table, so its name follows the same rules and
// letter-case matching as radeziz's sources; "-" is standard input, read whole first, so that
// a pipe can be read at any position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_table.h"
#include "files/standard_input.h"
#include "preview/game_lumps.h"
#include "wad/colormap_file.h"
#include "wad/wad_records.h"

namespace radeziz::preview {

// Standard input read whole (files/standard_input.h); refuses, naming it "-", where it cannot
// be read.
StandardInput ReadWholeStandardInput(FileTable& files, int number);

class ArchiveReader {
 public:
  // Opens the file `name`, as the user wrote it (or `path`, where it was found, when given),
  // under file `number` of `files`, and reads its directory. Refuses (ProgramFailure, naming
  // `name`) a file that cannot be opened or read, one that is neither a WAD archive nor a bare
  // colour map, and a directory that lies outside the file.
  ArchiveReader(FileTable& files, FileReader& reader, int number, std::string name,
                std::string path = "");
  // The same over standard input, read already.
  ArchiveReader(FileTable& files, StandardInput input);
  // Its reading reads through this object, which therefore stays where it was made.
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  const std::string& name() const { return name_; }
  FileIdentity identity() const { return identity_; }
  // The file opened, as resolved; empty for standard input.
  const std::string& path() const { return path_; }
  // A bare COLORMAP lump rather than an archive.
  bool is_bare_colormap() const { return file_->form() == ColormapFile::Form::kBareColormap; }
  // The whole file, for standard input only (nothing else is kept in memory).
  std::span<const std::uint8_t> bytes_in_memory() const { return memory_; }

  // A bare translucency table of 65,536 bytes rather than an archive.
  bool is_bare_table() const { return file_->form() == ColormapFile::Form::kNeither; }
  // A bare table, or an archive with a TRANMAP lump and no COLORMAP: the preview draws a
  // translucency table of it.
  bool holds_table() const;
  // The bare table or the archive's TRANMAP; refuses one that is not 65,536 bytes.
  std::vector<std::uint8_t> ReadTranslucencyTable();

  bool HasLump(std::string_view lump) const;
  Colormap ReadColormap();
  // The flat called `flat` (letter case aside) among the flats; refuses when there is none,
  // or when it is not exactly kFlatSize bytes.
  Flat ReadFlat(std::string_view flat);

 private:
  // Reads the header and, for an archive, the directory; refuses a file of neither form.
  void ReadDirectory();
  // Fills `bytes` from `offset` on; refuses a failed read and a file that ends too soon.
  void ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes);

  FileTable& files_;
  int number_;
  std::string name_;
  std::string path_;
  FileIdentity identity_;
  std::int64_t size_ = 0;
  bool in_memory_ = false;
  std::vector<std::uint8_t> memory_;
  std::optional<ColormapFile> file_;
};

}  // namespace radeziz::preview
