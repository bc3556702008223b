#include "wad/wad_directory.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "files/file_table.h"
#include "wad/colormap_format.h"
#include "wad/wad_failure.h"

namespace radeziz {
namespace {

bool Named(const LumpEntry& entry, std::string_view name) { return entry.HasName(name); }

bool IsFlatStart(const LumpEntry& entry) {
  return Named(entry, "F_START") || Named(entry, "FF_START");
}

bool IsFlatEnd(const LumpEntry& entry) { return Named(entry, "F_END") || Named(entry, "FF_END"); }

}  // namespace

void CheckArchiveSize(std::int64_t file_size, std::string_view archive) {
  if (file_size < static_cast<std::int64_t>(kWadHeaderSize)) {
    FailOn(FailureNumber::kBadFileMode, archive,
           Quoted(archive) + " is not a WAD archive: it has " + std::to_string(file_size) +
               " bytes, a header needs " + std::to_string(kWadHeaderSize));
  }
}

DirectoryPlace LocateDirectory(const WadHeader& header, std::int64_t file_size,
                               std::string_view archive) {
  if (!header.IsWadArchive()) {
    FailOn(FailureNumber::kBadFileMode, archive,
           Quoted(archive) + " is not a WAD archive: it does not start with PWAD or IWAD");
  }
  DirectoryPlace place{header.directory_offset, header.lump_count};
  if (place.count < 0) {
    FailOn(FailureNumber::kBadRecordNumber, archive,
           Quoted(archive) + " has a negative lump count (" + std::to_string(place.count) + ")");
  }
  // 64-bit arithmetic: a 32-bit count times 16 plus a 32-bit offset cannot overflow it.
  const std::int64_t end = place.offset + place.count * static_cast<std::int64_t>(kLumpEntrySize);
  if (place.offset < 0 || end > file_size) {
    FailOn(FailureNumber::kBadRecordNumber, archive,
           "the directory of " + Quoted(archive) + " (offset " + std::to_string(place.offset) +
               ", " + std::to_string(place.count) + " entries) points outside the file (" +
               std::to_string(file_size) + " bytes)");
  }
  return place;
}

std::vector<LumpEntry> DecodeDirectory(std::span<const std::uint8_t> bytes) {
  std::vector<LumpEntry> entries;
  entries.reserve(bytes.size() / kLumpEntrySize);
  for (std::size_t at = 0; at + kLumpEntrySize <= bytes.size(); at += kLumpEntrySize) {
    entries.push_back(LumpEntry::Decode(bytes.subspan(at).first<kLumpEntrySize>()));
  }
  return entries;
}

const LumpEntry* FindLumpIfAny(const std::vector<LumpEntry>& entries, std::string_view name) {
  for (const LumpEntry& entry : entries) {
    if (entry.HasName(name)) return &entry;
  }
  return nullptr;
}

const LumpEntry& FindLump(const std::vector<LumpEntry>& entries, std::string_view name,
                          std::string_view archive) {
  if (const LumpEntry* entry = FindLumpIfAny(entries, name)) return *entry;
  FailOn(FailureNumber::kFileNotFound, archive,
         Quoted(archive) + " has no " + std::string(name) + " lump");
}

const LumpEntry& FindFlat(const std::vector<LumpEntry>& entries, std::string_view name,
                          std::string_view archive) {
  bool among_flats = false;
  bool seen_elsewhere = false;
  const LumpName wanted(name);
  for (const LumpEntry& entry : entries) {
    if (IsFlatStart(entry)) {
      among_flats = true;
    } else if (IsFlatEnd(entry)) {
      among_flats = false;
    } else if (wanted.Matches(entry.name, LetterCase::kIgnored)) {
      if (among_flats) return entry;
      seen_elsewhere = true;
    }
  }
  if (seen_elsewhere) {
    FailOn(FailureNumber::kFileNotFound, archive,
           Quoted(archive) + " has a lump " + std::string(name) +
               ", but not between F_START and F_END, where flats are");
  }
  FailOn(FailureNumber::kFileNotFound, archive,
         Quoted(archive) + " has no flat " + std::string(name) + " between F_START and F_END");
}

void CheckLumpExtent(const LumpEntry& entry, std::int64_t file_size, std::size_t needed,
                     const std::string& what, std::string_view archive) {
  const std::int64_t offset = entry.data_offset;
  const std::int64_t size = entry.lump_size;
  if (offset < 0 || size < 0 || offset + size > file_size) {
    FailOn(FailureNumber::kBadRecordNumber, archive,
           what + " of " + Quoted(archive) + " (offset " + std::to_string(offset) + ", size " +
               std::to_string(size) + ") points outside the file (" + std::to_string(file_size) +
               " bytes)");
  }
  if (size < static_cast<std::int64_t>(needed)) {
    FailOn(FailureNumber::kInputPastEndOfFile, archive,
           what + " of " + Quoted(archive) + " has " + std::to_string(size) + " bytes, " +
               std::to_string(needed) + " are needed");
  }
}

std::optional<LumpEntry> FindColormapEntry(FileTable& files, int file_number,
                                           std::int32_t directory_position,
                                           std::vector<std::string>* marked_maps) {
  constexpr auto kEntry = static_cast<std::int64_t>(kLumpEntrySize);
  // The size the file had when it was opened sets the block size, so that a small archive
  // costs no large buffer, and ends the scan there without a read that would find nothing.
  std::int64_t known_size = files.SizeWhenOpened(file_number);
  auto block_size = static_cast<std::int64_t>(kDirectoryBlockSize);
  if (known_size >= 0) {
    std::int64_t rest = known_size - (std::int64_t{directory_position} - 1);
    block_size =
        std::clamp<std::int64_t>((rest + kEntry - 1) / kEntry * kEntry, kEntry, block_size);
  }
  if (directory_position < 1) {
    // The position is the offset plus one, wrapped: the offset as the header holds it is the
    // position minus one, wrapped back. Only the largest offset wraps to a position below 1.
    const std::int32_t offset = WrappingAdd(directory_position, -1);
    FailureDetail detail =
        FailureDetail::Explaining("its directory offset " + std::to_string(offset) +
                                  (offset < 0 ? " lies before the start of the file"
                                              : " lies past the largest file position"));
    detail.file_number = file_number;
    Fail(FailureNumber::kBadRecordNumber, std::move(detail));
  }
  const LumpName colormap("COLORMAP");
  const LumpName set_start(kColormapSetStart);
  const LumpName set_end(kColormapSetEnd);
  std::vector<std::string> marked;
  bool in_set = false;
  // Not zero-filled first: each read fills what it gives, and zeros only what the file lacks.
  const auto block =
      std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(block_size));
  std::int64_t position = directory_position;
  for (;;) {
    // Never ask for bytes beyond the largest position; entry reads would stop there too.
    std::int64_t room = std::int64_t{kHighestPosition} - (position - 1);
    std::int64_t wanted =
        room >= block_size ? block_size : std::max(kEntry, room / kEntry * kEntry);
    if (known_size >= 0) {
      // No more than the file held when it was opened, to its last entry whole or in part:
      // a last block asked for in full would have its unread rest zero-filled for nothing.
      const std::int64_t rest = known_size - (position - 1);
      wanted = std::clamp<std::int64_t>((rest + kEntry - 1) / kEntry * kEntry, kEntry, wanted);
    }
    std::span<std::uint8_t> piece(block.get(), static_cast<std::size_t>(wanted));
    auto got = static_cast<std::int64_t>(
        files.ReadRecord(file_number, piece, static_cast<std::int32_t>(position)));
    // An entry that reaches past the end of the file is still compared (its missing bytes
    // are zero, so it never matches); after it, the scan ends.
    for (std::int64_t offset = 0; offset < got; offset += kEntry) {
      const std::uint8_t* bytes = piece.data() + offset;
      const std::span<const std::uint8_t, kLumpNameSize> name(bytes + kLumpNameOffset,
                                                              kLumpNameSize);
      if (colormap.Matches(name)) {
        return LumpEntry::Decode(
            std::span<const std::uint8_t, kLumpEntrySize>(bytes, kLumpEntrySize));
      }
      // The names of a Boom set cost nothing to keep on the walk, and say, where COLORMAP is
      // missing, what the archive holds instead.
      if (marked_maps == nullptr) continue;
      if (set_start.Matches(name)) {
        in_set = true;
      } else if (set_end.Matches(name)) {
        in_set = false;
      } else if (in_set && offset + kEntry <= got) {
        marked.push_back(LumpNameText(name));
      }
    }
    std::int64_t next = position + got;
    if (got < wanted || next - 1 == known_size) {
      if (marked_maps != nullptr) *marked_maps = std::move(marked);
      return std::nullopt;
    }
    if (next > kHighestPosition) {
      FailureDetail detail =
          FailureDetail::Explaining("its directory runs past the largest file position");
      detail.file_number = file_number;
      Fail(FailureNumber::kBadRecordNumber, std::move(detail));
    }
    position = next;
  }
}

}  // namespace radeziz
