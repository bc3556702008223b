// Builds WAD archive bytes for tests: a header, lumps and a directory in a few lines.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace radeziz::testing {

class WadBuilder {
 public:
  explicit WadBuilder(std::string identification = "PWAD") : identification_(identification) {}

  // Adds a lump with its data; the data are placed after the header in order.
  WadBuilder& Lump(const std::string& name, std::vector<std::uint8_t> data);
  // Bytes placed between the lump data and the directory.
  WadBuilder& Padding(std::size_t count, std::uint8_t value = 0);
  // Bytes placed after the directory.
  WadBuilder& Trailer(std::vector<std::uint8_t> bytes);
  // Overrides of what the header and the entries say.
  WadBuilder& LumpCount(std::int32_t count);
  WadBuilder& DirectoryOffset(std::int32_t offset);
  WadBuilder& EntryOffset(std::size_t entry, std::int32_t data_offset);

  std::vector<std::uint8_t> Build() const;
  // The byte offset at which lump `index`'s data will stand.
  std::int32_t DataOffset(std::size_t index) const;

 private:
  struct PlannedLump {
    std::string name;
    std::vector<std::uint8_t> data;
    std::optional<std::int32_t> offset_override;
  };
  std::string identification_;
  std::vector<PlannedLump> lumps_;
  std::size_t padding_ = 0;
  std::uint8_t padding_value_ = 0;
  std::vector<std::uint8_t> trailer_;
  std::optional<std::int32_t> lump_count_;
  std::optional<std::int32_t> directory_offset_;
};

// A COLORMAP whose cell (t, c) holds (t * 7 + c * 3 + seed) mod 256.
std::vector<std::uint8_t> PatternColormap(int seed, std::size_t size = 8704);

// The identity COLORMAP: cell (t, c) holds c.
std::vector<std::uint8_t> IdentityColormap();

// The COLORMAP a source supplies when its map starts at byte `offset` of `file`: the 8704
// bytes from there on, zero beyond the end of the file.
std::vector<std::uint8_t> ColormapFrom(const std::vector<std::uint8_t>& file, std::size_t offset);

// The output archive the tool writes for `map`, spelt out from its layout.
std::vector<std::uint8_t> ExpectedOutputArchive(std::span<const std::uint8_t> map);

// Little-endian 32-bit value at `offset` of `bytes`.
std::int32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t offset);

}  // namespace radeziz::testing
