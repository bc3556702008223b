/*
 * Lays out a WAD in one pass over the lumps, with the directory behind the data and the header
 * filled in last.
 */
#include "output/lump_archive.h"

#include "wad/wad_records.h"

namespace radeziz {

std::vector<std::uint8_t> BuildLumpArchive(std::span<const NamedLump> lumps,
                                           std::string_view identification) {
  // The header's 12 bytes are held free, so the vector's size is the next lump's file offset:
  // lumps of 5 and 3 bytes start at 12 and 17, the directory at 20.
  std::vector<std::uint8_t> bytes(kWadHeaderSize);
  std::vector<LumpEntry> entries;
  for (const NamedLump& lump : lumps) {
    LumpEntry entry;
    entry.data_offset = static_cast<std::int32_t>(bytes.size());
    entry.lump_size = static_cast<std::int32_t>(lump.data.size());
    entry.name = FieldOf<kLumpNameSize>(lump.name);
    entries.push_back(entry);
    bytes.insert(bytes.end(), lump.data.begin(), lump.data.end());
  }
  WadHeader header;
  header.identification = FieldOf<4>(identification);
  header.lump_count = static_cast<std::int32_t>(entries.size());
  header.directory_offset = static_cast<std::int32_t>(bytes.size());
  const auto header_bytes = header.Encode();
  // Written over the reserved bytes, as the directory offset is known only now.
  std::copy(header_bytes.begin(), header_bytes.end(), bytes.begin());
  for (const LumpEntry& entry : entries) {
    const auto entry_bytes = entry.Encode();
    bytes.insert(bytes.end(), entry_bytes.begin(), entry_bytes.end());
  }
  return bytes;
}

}  // namespace radeziz
