// The two records of a WAD archive, decoded from and encoded into their byte images.
// Integers are little-endian two's complement; text fields are fixed-width byte strings
// whose every byte belongs to the value.
//
// WadHeader, 12 bytes:
//   offset 0, 4 bytes  identification     "PWAD" (patch archive) or "IWAD" (main archive)
//   offset 4, 4 bytes  lump count         signed 32-bit
//   offset 8, 4 bytes  directory offset   signed 32-bit, byte offset of the first entry
//
// LumpEntry, 16 bytes:
//   offset 0, 4 bytes  data offset        signed 32-bit, byte offset of the lump's data
//   offset 4, 4 bytes  lump size          signed 32-bit, length of the data in bytes
//   offset 8, 8 bytes  lump name          e.g. "COLORMAP"
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace radeziz {

inline constexpr std::size_t kWadHeaderSize = 12;
inline constexpr std::size_t kLumpEntrySize = 16;
inline constexpr std::size_t kLumpNameSize = 8;
inline constexpr std::size_t kLumpNameOffset = 8;  // within a LumpEntry

// Little-endian 32-bit fields; the unsigned arithmetic keeps every bit pattern defined.
inline std::int32_t ReadInt32(std::span<const std::uint8_t, 4> bytes) {
  std::uint32_t value =
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return static_cast<std::int32_t>(value);
}

inline void WriteInt32(std::int32_t value, std::span<std::uint8_t, 4> bytes) {
  auto pattern = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(pattern >> (8 * i));
}

// Signed 32-bit addition that wraps around instead of overflowing.
inline std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

struct WadHeader {
  std::array<std::uint8_t, 4> identification{};
  std::int32_t lump_count = 0;
  std::int32_t directory_offset = 0;

  static WadHeader Decode(std::span<const std::uint8_t, kWadHeaderSize> bytes);
  std::array<std::uint8_t, kWadHeaderSize> Encode() const;
  // "PWAD" or "IWAD", byte for byte: case counts and nothing is trimmed.
  bool IsWadArchive() const;
};

struct LumpEntry {
  std::int32_t data_offset = 0;
  std::int32_t lump_size = 0;
  std::array<std::uint8_t, kLumpNameSize> name{};

  static LumpEntry Decode(std::span<const std::uint8_t, kLumpEntrySize> bytes);
  std::array<std::uint8_t, kLumpEntrySize> Encode() const;
  bool HasName(std::string_view name) const;
};

// Whether lump names are compared byte for byte (as the game finds COLORMAP and PLAYPAL) or
// with a..z and A..Z as the same letters (as the game finds a flat).
enum class LetterCase { kExact, kIgnored };

// A lump name to look for, held as the 8-byte field it matches: the bytes of the name followed
// by zero bytes to the end of the field. A name longer than the field matches nothing;
// "COLORMA " and "COLORMA" are different names. This is the one lump-name match: the source
// phase's scan, the checked directory reader and the flat look-up all use it.
class LumpName {
 public:
  explicit LumpName(std::string_view name);
  // Inline: the scan of a large directory asks this once per entry.
  bool Matches(std::span<const std::uint8_t, kLumpNameSize> field,
               LetterCase letter_case = LetterCase::kExact) const {
    if (too_long_) return false;
    if (letter_case == LetterCase::kIgnored) return MatchesIgnoringCase(field);
    return std::memcmp(field.data(), field_.data(), kLumpNameSize) == 0;
  }

 private:
  bool MatchesIgnoringCase(std::span<const std::uint8_t, kLumpNameSize> field) const;

  std::array<std::uint8_t, kLumpNameSize> field_{};
  bool too_long_ = false;
};

inline bool LumpNameMatches(std::span<const std::uint8_t, kLumpNameSize> field,
                            std::string_view name, LetterCase letter_case = LetterCase::kExact) {
  return LumpName(name).Matches(field, letter_case);
}

// The name a lump-name field holds: its bytes up to the first zero byte.
std::string LumpNameText(std::span<const std::uint8_t, kLumpNameSize> field);

// `name` with its letters a..z made capitals, as lump names are written.
std::string LumpNameInCapitals(std::string_view name);

// A fixed-width text field equals a literal only with the same length and the same bytes.
bool FieldEquals(std::span<const std::uint8_t> field, std::string_view literal);

// Fills a fixed-width field with a text of exactly its width.
template <std::size_t N>
std::array<std::uint8_t, N> FieldOf(std::string_view text) {
  std::array<std::uint8_t, N> field{};
  for (std::size_t i = 0; i < N && i < text.size(); ++i) {
    field[i] = static_cast<std::uint8_t>(text[i]);
  }
  return field;
}

}  // namespace radeziz
