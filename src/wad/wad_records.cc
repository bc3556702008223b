/*
 * Converts WAD headers and directory entries between their bytes on disk and structs, and compares
 * and prints lump names. Decoding checks nothing: negative counts, offsets and sizes come through
 * as stored, and LocateDirectory and CheckLumpExtent reject them later. Encode writes each field
 * at the place where Decode reads it.
 */
#include "wad/wad_records.h"

#include <algorithm>

namespace radeziz {

// The sizes are compared first, so the walk cannot run past the end of `literal`. The cast matters
// where char is signed: byte 0xE9 is 233, but the same char would compare as -23.
bool FieldEquals(std::span<const std::uint8_t> field, std::string_view literal) {
  return field.size() == literal.size() &&
         std::equal(field.begin(), field.end(), literal.begin(),
                    [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
}

WadHeader WadHeader::Decode(std::span<const std::uint8_t, kWadHeaderSize> bytes) {
  WadHeader header;
  std::copy_n(bytes.begin(), 4, header.identification.begin());
  header.lump_count = ReadInt32(bytes.subspan<4, 4>());
  header.directory_offset = ReadInt32(bytes.subspan<8, 4>());
  return header;
}

std::array<std::uint8_t, kWadHeaderSize> WadHeader::Encode() const {
  std::array<std::uint8_t, kWadHeaderSize> bytes{};
  std::span<std::uint8_t, kWadHeaderSize> view(bytes);
  std::copy(identification.begin(), identification.end(), bytes.begin());
  WriteInt32(lump_count, view.subspan<4, 4>());
  WriteInt32(directory_offset, view.subspan<8, 4>());
  return bytes;
}

bool WadHeader::IsWadArchive() const {
  return FieldEquals(identification, "PWAD") || FieldEquals(identification, "IWAD");
}

LumpEntry LumpEntry::Decode(std::span<const std::uint8_t, kLumpEntrySize> bytes) {
  LumpEntry entry;
  entry.data_offset = ReadInt32(bytes.subspan<0, 4>());
  entry.lump_size = ReadInt32(bytes.subspan<4, 4>());
  std::copy_n(bytes.begin() + 8, kLumpNameSize, entry.name.begin());
  return entry;
}

std::array<std::uint8_t, kLumpEntrySize> LumpEntry::Encode() const {
  std::array<std::uint8_t, kLumpEntrySize> bytes{};
  std::span<std::uint8_t, kLumpEntrySize> view(bytes);
  WriteInt32(data_offset, view.subspan<0, 4>());
  WriteInt32(lump_size, view.subspan<4, 4>());
  std::copy(name.begin(), name.end(), bytes.begin() + 8);
  return bytes;
}

bool LumpEntry::HasName(std::string_view wanted) const { return LumpNameMatches(name, wanted); }

namespace {

std::uint8_t UpperCaseLetter(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

}  // namespace

// A name of nine or more characters is only flagged, since copying it would overrun the field.
LumpName::LumpName(std::string_view name) : too_long_(name.size() > kLumpNameSize) {
  if (!too_long_) std::copy(name.begin(), name.end(), field_.begin());
}

// Ignores too_long_, so a name that did not fit must be ruled out before the call.
bool LumpName::MatchesIgnoringCase(std::span<const std::uint8_t, kLumpNameSize> field) const {
  return std::equal(field.begin(), field.end(), field_.begin(), [](std::uint8_t a, std::uint8_t b) {
    return UpperCaseLetter(a) == UpperCaseLetter(b);
  });
}

// A name of eight characters, such as COLORMAP, has no zero after it; the search then stops at the
// field's end.
std::string LumpNameText(std::span<const std::uint8_t, kLumpNameSize> field) {
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string(field.begin(), end);
}

std::string LumpNameInCapitals(std::string_view name) {
  std::string capitals(name);
  for (char& c : capitals) c = static_cast<char>(UpperCaseLetter(static_cast<std::uint8_t>(c)));
  return capitals;
}

}  // namespace radeziz
