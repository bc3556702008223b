/*
 * Finds one lump with three reads: the header gives the place and length of the directory, the
 * directory gives the offset of the lump, and the wanted bytes are then read from there. A failed
 * read ends the search with an empty vector.
 */
#include "support/game_lumps.h"

#include <array>
#include <fstream>

#include "wad/wad_records.h"

namespace radeziz {

std::optional<std::vector<std::uint8_t>> ReadGameLump(const std::string& path,
                                                      std::string_view name, std::size_t size) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Reaching the end of the file inside a read sets the stream's fail state, so a partly filled
  // buffer counts as a failure too.
  auto read = [&in](std::int64_t offset, std::uint8_t* bytes, std::size_t count) {
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count));
    return static_cast<bool>(in);
  };
  std::array<std::uint8_t, kWadHeaderSize> header_bytes{};
  if (!read(0, header_bytes.data(), header_bytes.size())) return std::vector<std::uint8_t>{};
  const WadHeader header = WadHeader::Decode(header_bytes);
  // A negative count would become a huge size in the cast below.
  if (header.lump_count < 0) return std::vector<std::uint8_t>{};
  std::vector<std::uint8_t> directory(static_cast<std::size_t>(header.lump_count) * kLumpEntrySize);
  if (!read(header.directory_offset, directory.data(), directory.size())) {
    return std::vector<std::uint8_t>{};
  }
  const LumpName wanted(name);
  for (std::size_t at = 0; at < directory.size(); at += kLumpEntrySize) {
    const LumpEntry entry = LumpEntry::Decode(
        std::span<const std::uint8_t, kLumpEntrySize>(directory.data() + at, kLumpEntrySize));
    // Entries are tried in directory order, so the first of several equal names wins.
    if (!wanted.Matches(entry.name)) continue;
    std::vector<std::uint8_t> lump(size);
    if (!read(entry.data_offset, lump.data(), size)) return std::vector<std::uint8_t>{};
    return lump;
  }
  return std::vector<std::uint8_t>{};
}

}  // namespace radeziz
