/*
 * Collects a planned archive through chained calls and turns it into bytes, and supplies the
 * colour maps and decoding helpers that tests compare against. The setters only store what they
 * are given and return the builder; Build then lays out header, lump data, padding, directory and
 * trailer in that order. The overrides change the numbers written, not where the bytes stand, so a
 * test can make a header or an entry contradict its own archive.
 */
#include "support/wad_builder.h"

#include <string>

namespace radeziz::testing {

namespace {

// Shifting the unsigned pattern gives the two's complement bytes of a negative value too, lowest
// first: -16 becomes f0 ff ff ff.
void AppendInt32(std::vector<std::uint8_t>& bytes, std::int32_t value) {
  auto pattern = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(pattern >> (8 * i)));
}

}  // namespace

WadBuilder& WadBuilder::Lump(const std::string& name, std::vector<std::uint8_t> data) {
  lumps_.push_back({name, std::move(data), std::nullopt});
  return *this;
}

WadBuilder& WadBuilder::Padding(std::size_t count, std::uint8_t value) {
  padding_ = count;
  padding_value_ = value;
  return *this;
}

WadBuilder& WadBuilder::Trailer(std::vector<std::uint8_t> bytes) {
  trailer_ = std::move(bytes);
  return *this;
}

WadBuilder& WadBuilder::LumpCount(std::int32_t count) {
  lump_count_ = count;
  return *this;
}

WadBuilder& WadBuilder::DirectoryOffset(std::int32_t offset) {
  directory_offset_ = offset;
  return *this;
}

// The lump must have been added already: at() throws std::out_of_range for an entry not there yet.
WadBuilder& WadBuilder::EntryOffset(std::size_t entry, std::int32_t data_offset) {
  lumps_.at(entry).offset_override = data_offset;
  return *this;
}

// Sums the sizes of the lumps before `index`, from the end of the 12-byte header. An index equal
// to the lump count gives the end of the data, which Build uses to place the directory.
std::int32_t WadBuilder::DataOffset(std::size_t index) const {
  std::size_t offset = 12;
  for (std::size_t i = 0; i < index; ++i) offset += lumps_[i].data.size();
  return static_cast<std::int32_t>(offset);
}

std::vector<std::uint8_t> WadBuilder::Build() const {
  std::vector<std::uint8_t> bytes(identification_.begin(), identification_.end());
  // Exactly four bytes, cut or filled with zeros, so that the count stands at offset 4 and the
  // directory offset at 8.
  bytes.resize(4, 0);
  std::size_t directory = DataOffset(lumps_.size()) + padding_;
  AppendInt32(bytes, lump_count_.value_or(static_cast<std::int32_t>(lumps_.size())));
  AppendInt32(bytes, directory_offset_.value_or(static_cast<std::int32_t>(directory)));
  for (const PlannedLump& lump : lumps_)
    bytes.insert(bytes.end(), lump.data.begin(), lump.data.end());
  bytes.insert(bytes.end(), padding_, padding_value_);
  for (std::size_t i = 0; i < lumps_.size(); ++i) {
    AppendInt32(bytes, lumps_[i].offset_override.value_or(DataOffset(i)));
    AppendInt32(bytes, static_cast<std::int32_t>(lumps_[i].data.size()));
    std::string name = lumps_[i].name;
    // The name field is eight bytes: a shorter name is filled with zeros, a longer one cut, which
    // keeps each entry at 16 bytes.
    name.resize(8, '\0');
    bytes.insert(bytes.end(), name.begin(), name.end());
  }
  bytes.insert(bytes.end(), trailer_.begin(), trailer_.end());
  return bytes;
}

std::vector<std::uint8_t> PatternColormap(int seed, std::size_t size) {
  std::vector<std::uint8_t> map(size);
  for (std::size_t i = 0; i < size; ++i) {
    std::size_t table = i / 256;
    std::size_t colour = i % 256;
    // With seed 0, byte 300 is table 1, colour 44: 7 + 132 = 139.
    map[i] = static_cast<std::uint8_t>(table * 7 + colour * 3 + static_cast<std::size_t>(seed));
  }
  return map;
}

std::vector<std::uint8_t> IdentityColormap() {
  std::vector<std::uint8_t> map(8704);
  for (std::size_t k = 0; k < map.size(); ++k) map[k] = static_cast<std::uint8_t>(k % 256);
  return map;
}

std::vector<std::uint8_t> ColormapFrom(const std::vector<std::uint8_t>& file, std::size_t offset) {
  std::vector<std::uint8_t> map(8704);
  for (std::size_t k = 0; k < map.size(); ++k) {
    if (offset + k < file.size()) map[k] = file[offset + k];
  }
  return map;
}

std::vector<std::uint8_t> ExpectedOutputArchive(std::span<const std::uint8_t> map) {
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes, at which a plain literal would end. The directory offset
  // 0x224c is 8780: 12 of header, 8704 of map and 64 of text. The entry's size below, 0x2240 or
  // 8768, covers map and text together.
  std::string bytes = "PWAD\x01\x00\x00\x00\x4c\x22\x00\x00"s;
  bytes.append(map.begin(), map.end());
  bytes += "This lump was created by Zidiradoduderizodiz COLORMAP editor 1.0";
  bytes += "\x0c\x00\x00\x00\x40\x22\x00\x00"s;
  bytes += "COLORMAP";
  return {bytes.begin(), bytes.end()};
}

std::int32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  // Starts at the highest byte, so each shift makes room for the next lower one; at() throws when
  // fewer than four bytes are left.
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes.at(offset + static_cast<std::size_t>(i));
  return static_cast<std::int32_t>(value);
}

}  // namespace radeziz::testing
