#include "gen/gen_output.h"

#include <array>

#include "base/program_failure.h"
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
                                      const Colormap& map) {
  if (IsLumpFileName(name)) return {map.begin(), map.end()};
  std::vector<NamedLump> lumps;
  if (boom) lumps.push_back({"C_START", {}});
  lumps.push_back({lump, map});
  if (boom) lumps.push_back({"C_END", {}});
  return BuildLumpArchive(lumps);
}

OutputKind MapFileKind() {
  return {"a WAD archive", "neither a WAD archive nor a colour map lump", 4,
          [](std::span<const std::uint8_t> start, std::int64_t size) {
            const bool is_archive =
                start.size() == 4 && WadHeader::Decode(std::array<std::uint8_t, kWadHeaderSize>{
                                                           start[0], start[1], start[2], start[3]})
                                         .IsWadArchive();
            return is_archive || size == kColormapSize;
          }};
}

void RefuseOutput(const OutputRefusal& refusal) {
  Refuse(refusal.message + (refusal.forcible ? "; use --force to replace it" : ""), refusal.note);
}

}  // namespace radeziz::gen
