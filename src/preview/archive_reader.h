// A WAD archive opened for the preview: its directory read and checked once, lumps read from
// it on demand. The archive is a numbered file of the shared file table, so its name follows
// the same rules and letter-case matching as radeziz's sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_table.h"
#include "preview/game_lumps.h"
#include "wad/wad_records.h"

namespace radeziz::preview {

class ArchiveReader {
 public:
  // Opens the archive `name`, as the user wrote it, under file `number` of `files`, and reads
  // its directory. Refuses (ProgramFailure, naming `name`) a file that cannot be opened or
  // read, one that is not a WAD archive, and a directory that lies outside the file.
  ArchiveReader(FileTable& files, FileReader& reader, int number, std::string name);

  const std::string& name() const { return name_; }
  FileIdentity identity() const { return files_.Identity(number_); }

  bool HasLump(std::string_view lump) const;
  // The first `needed` bytes of the first lump called `lump`; refuses when there is none, or
  // when it lies outside the file or is shorter.
  std::vector<std::uint8_t> ReadLumpStart(std::string_view lump, std::size_t needed);
  Colormap ReadColormap();
  Palette ReadPalette();
  // The flat called `flat` (letter case aside) among the flats; refuses when there is none,
  // or when it is not exactly kFlatSize bytes.
  Flat ReadFlat(std::string_view flat);

 private:
  // Fills `bytes` from `offset` on; refuses a failed read and a file that ends too soon.
  void ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes);

  FileTable& files_;
  int number_;
  std::string name_;
  std::int64_t size_ = 0;
  std::vector<LumpEntry> entries_;
};

}  // namespace radeziz::preview
