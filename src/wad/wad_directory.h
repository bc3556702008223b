// The checked reading of an archive's directory, apart from any reading of the file: every
// offset and size the file declares is checked against the file's real size before anything is
// read or allocated, so a damaged or hostile archive ends in a failure, never in a wild read or
// a huge allocation. Each failure's explanation is a whole sentence for the user that names the
// archive as `archive` says, in single quotes; its detail's file_name is `archive`.
//
// The source phase reads its sources leniently instead, with FindColormapEntry below: it
// ignores the lump count, starts where the header says and fills short reads with zeros.
// Both readings match names with LumpNameMatches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "wad/wad_records.h"

namespace radeziz {

class FileTable;

// The lenient scan reads directories in blocks of at most this size (a whole number of
// entries).
inline constexpr std::size_t kDirectoryBlockSize = 1024 * 1024;

struct DirectoryPlace {
  std::int64_t offset = 0;
  std::int64_t count = 0;  // entries
  std::size_t bytes() const { return static_cast<std::size_t>(count) * kLumpEntrySize; }
};

// Fails with kBadFileMode for a file too short to hold a header.
void CheckArchiveSize(std::int64_t file_size, std::string_view archive);

// Where the directory lies. Fails with kBadFileMode for a header that is not "PWAD"/"IWAD" and
// with kBadRecordNumber for a negative lump count or a directory that does not lie within the
// file.
DirectoryPlace LocateDirectory(const WadHeader& header, std::int64_t file_size,
                               std::string_view archive);

std::vector<LumpEntry> DecodeDirectory(std::span<const std::uint8_t> bytes);

// The first entry called `name` (at most 8 characters, compared byte for byte), or nothing.
const LumpEntry* FindLumpIfAny(const std::vector<LumpEntry>& entries, std::string_view name);
// The same; fails with kFileNotFound for an archive without one.
const LumpEntry& FindLump(const std::vector<LumpEntry>& entries, std::string_view name,
                          std::string_view archive);

// The first entry called `name`, letter case aside, between an F_START (or FF_START) and the
// next F_END (or FF_END) marker, where the game looks for flats. Fails with kFileNotFound when
// there is none, saying whether the name stands outside the markers.
const LumpEntry& FindFlat(const std::vector<LumpEntry>& entries, std::string_view name,
                          std::string_view archive);

// Fails with kBadRecordNumber for an entry whose data do not lie within the file, and with
// kInputPastEndOfFile for one that holds fewer than `needed` bytes. `what` names the lump in
// the explanation, e.g. "the COLORMAP lump".
void CheckLumpExtent(const LumpEntry& entry, std::int64_t file_size, std::size_t needed,
                     const std::string& what, std::string_view archive);

// The lenient scan: walks the directory of the archive open as `file_number` from
// `directory_position` on, 16 bytes per entry, and returns the first entry named COLORMAP, or
// nothing when the file ends first. The lump count plays no part. Fails with
// kBadRecordNumber (naming the file number) for a directory before the start of the file or
// one that runs past the largest position. When it finds none and `marked_maps` is given, that
// receives the names of the lumps between C_START and C_END (Boom's colour maps), which
// the walk passed on its way.
std::optional<LumpEntry> FindColormapEntry(FileTable& files, int file_number,
                                           std::int32_t directory_position,
                                           std::vector<std::string>* marked_maps = nullptr);

}  // namespace radeziz
