// An archive of named lumps, in the order given, for the generator's output: a patch archive,
// or an IWAD where the generator puts its map into one.
//
// Offset        Size        Content
//      0           4        "PWAD" (or "IWAD")
//      4           4        the lump count, n
//      8           4        the directory offset: 12 + the sizes of all lumps
//     12           ...      the lumps' data, one after another (a marker lump has none)
//   directory  16 × n       per lump: data offset (4), size (4), name (8, zero-padded)
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace radeziz {

struct NamedLump {
  std::string name;  // 1 to 8 characters
  std::span<const std::uint8_t> data;
};

std::vector<std::uint8_t> BuildLumpArchive(std::span<const NamedLump> lumps,
                                           std::string_view identification = "PWAD");

}  // namespace radeziz
