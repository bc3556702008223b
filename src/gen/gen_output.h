// Where the generated map (or translucency table) goes, and in what form: a name ending in .lmp
// (any letter case) gets the bare lump, any other name a patch archive holding it (between C_START
// and C_END with
// --boom). The output never replaces a file that was read, and replaces an existing file only
// when that is a WAD archive or a bare colour map, or the user said --force.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/output_file.h"
#include "wad/colormap.h"

namespace radeziz::gen {

bool IsLumpFileName(const std::string& name);

// The bytes of the output file named `name` holding `lump_bytes` (a colour map or a
// translucency table).
std::vector<std::uint8_t> OutputBytes(const std::string& name, const std::string& lump, bool boom,
                                      std::span<const std::uint8_t> lump_bytes);

// What an existing output file must be to be replaced without --force: a WAD archive or a
// bare colour map lump.
OutputKind MapFileKind();

// The same for a translucency table: a WAD archive or a bare 65,536-byte table.
OutputKind TableFileKind();

// Gives up on the output as radeziz-gen does: the refusal's words, and for one that forcing
// lifts, how to force it.
[[noreturn]] void RefuseOutput(const OutputRefusal& refusal);

}  // namespace radeziz::gen
