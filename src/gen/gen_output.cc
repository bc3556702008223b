#include "gen/gen_output.h"

#include <array>

#include "base/program_failure.h"
#include "colour/translucency_table.h"
#include "output/lump_archive.h"
#include "wad/wad_records.h"

namespace radeziz::gen {

bool IsLumpFileName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return end == ".lmp";
}

std::vector<std::uint8_t> OutputBytes(const std::string& name, const std::string& lump, bool boom,
                                      std::span<const std::uint8_t> lump_bytes) {
  if (IsLumpFileName(name)) return {lump_bytes.begin(), lump_bytes.end()};
  std::vector<NamedLump> lumps;
  if (boom) lumps.push_back({"C_START", {}});
  lumps.push_back({lump, lump_bytes});
  if (boom) lumps.push_back({"C_END", {}});
  return BuildLumpArchive(lumps);
}

namespace {

// A WAD archive or a bare lump of `lump_size` bytes, called `lump_kind` in the refusal.
OutputKind ArchiveOrLump(const std::string& lump_kind, std::int64_t lump_size) {
  return {"a WAD archive", "neither a WAD archive nor " + lump_kind, 4,
          [lump_size](std::span<const std::uint8_t> start, std::int64_t size) {
            const bool is_archive =
                start.size() == 4 && WadHeader::Decode(std::array<std::uint8_t, kWadHeaderSize>{
                                                           start[0], start[1], start[2], start[3]})
                                         .IsWadArchive();
            return is_archive || size == lump_size;
          }};
}

}  // namespace

OutputKind MapFileKind() { return ArchiveOrLump("a colour map lump", kColormapSize); }

OutputKind TableFileKind() { return ArchiveOrLump("a translucency table lump", kTranslucencySize); }

void RefuseOutput(const OutputRefusal& refusal) {
  Refuse(refusal.message + (refusal.forcible ? "; use --force to replace it" : ""), refusal.note);
}

}  // namespace radeziz::gen
