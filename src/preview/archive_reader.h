// Reads the first bytes of one named lump out of a WAD archive on disk.
//
// The lump is found through the archive's directory in the ordinary way: the first of the
// header's `lump count` entries whose 8-byte name equals the wanted name padded with zero
// bytes. Every offset and size that the file itself declares is checked against the file's
// real size before anything is read or allocated, so a damaged or hostile archive ends in a
// message, never in a wild read or a huge allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace radeziz::preview {

enum class ReadStatus {
  kOk,
  kCannotOpen,       // missing, unreadable, or not a regular file
  kNotWad,           // too short for a header, or not "PWAD"/"IWAD"
  kBadDirectory,     // negative lump count, or the directory lies outside the file
  kNoLump,           // no entry of that name among the lump count's entries
  kLumpOutsideFile,  // the entry's data offset and size do not lie within the file
  kLumpTooShort,     // the lump has fewer bytes than needed
  kReadFailed,       // the operating system failed a read of checked bounds
};

struct LumpRead {
  ReadStatus status = ReadStatus::kOk;
  std::string message;              // one line naming the file, empty on success
  std::vector<std::uint8_t> bytes;  // exactly `needed` bytes on success
};

// Reads the first `needed` bytes of the first lump called `lump_name` (at most 8 characters)
// in the archive at `path`. Bytes of the lump past `needed` are ignored.
LumpRead ReadLumpPrefix(const std::string& path, std::string_view lump_name, std::size_t needed);

}  // namespace radeziz::preview
