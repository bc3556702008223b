/*
 * Builds the one-lump output archive in memory and hands it to ReplaceFile as a whole. The
 * banner's length decides the lump size and the directory offset.
 */
#include "output/wad_writer.h"

#include "files/atomic_file.h"
#include "wad/wad_records.h"

namespace radeziz {

std::string CreditText(std::string_view banner) {
  return "This lump was created by " + std::string(banner);
}

std::vector<std::uint8_t> BuildOutputArchive(const Colormap& colormap, std::string_view banner) {
  std::string credit = CreditText(banner);
  // The two sums are 16-bit values widened to their 32-bit fields.
  auto credit_length = static_cast<std::int16_t>(credit.size());
  // A credit of 64 characters gives 64 + 12 + 8704 = 8780. The sum fits 16 bits up to a credit of
  // 24051 characters.
  auto directory_offset = static_cast<std::int16_t>(credit_length + 12 + kColormapSize);
  auto lump_size = static_cast<std::int16_t>(credit_length + kColormapSize);

  WadHeader header;
  header.identification = FieldOf<4>("PWAD");
  header.lump_count = 1;
  header.directory_offset = directory_offset;
  LumpEntry entry;
  entry.data_offset = static_cast<std::int32_t>(kWadHeaderSize);
  entry.lump_size = lump_size;
  entry.name = FieldOf<kLumpNameSize>("COLORMAP");

  std::vector<std::uint8_t> archive;
  // The exact final size, 8796 bytes with a credit of 64, so the appends do not reallocate.
  archive.reserve(kWadHeaderSize + colormap.size() + credit.size() + kLumpEntrySize);
  auto append = [&archive](const auto& bytes) {
    archive.insert(archive.end(), bytes.begin(), bytes.end());
  };
  // This order must match the offsets above: data from byte 12, the directory entry straight after
  // the credit.
  append(header.Encode());
  append(colormap);
  append(credit);
  append(entry.Encode());
  return archive;
}

std::optional<std::string> SaveWad(FileWriter& writer, std::string_view file_name,
                                   const Colormap& colormap, std::string_view banner) {
  return ReplaceFile(writer, PathInCurrentDirectory(writer, file_name),
                     BuildOutputArchive(colormap, banner));
}

}  // namespace radeziz
