// Where the generated map (or translucency table) goes, and in what form: a name ending in .lmp
// (any letter case) gets the bare lump, any other name a patch archive holding it (between C_START
// and C_END with
// --boom) and the record of what it was made for (wad/map_record.h), or --into puts both into
// an existing archive. The output never replaces a file that was read, and replaces an
// existing file only when that is a bare colour map or a WAD archive of nothing but what
// radeziz-gen writes, or the user said --force.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "files/output_file.h"
#include "wad/colormap.h"
#include "wad/map_input.h"
#include "wad/map_record.h"

namespace radeziz::gen {

bool IsLumpFileName(const std::string& name);

// What is generated: the lump, its name, whether it goes between C_START and C_END, and the
// record's line for it.
struct GeneratedLump {
  std::string name;
  bool boom = false;
  std::span<const std::uint8_t> data;
  MapRecordLine record;
};

// The bytes of the output file named `name`: the bare lump, or an archive of the lump (its
// markers around it) and then the record.
std::vector<std::uint8_t> OutputBytes(const std::string& name, const GeneratedLump& lump);

// What an existing output file must be to be replaced without --force: a WAD archive or a
// bare colour map lump.
OutputKind MapFileKind();

// The same for a translucency table: a WAD archive or a bare 65,536-byte table.
OutputKind TableFileKind();

// Refuses (forcibly) to replace the existing WAD archive `output` when it holds any lump but
// those radeziz-gen writes (COLORMAP, TRANMAP, `lump`, C_START, C_END and the record), naming
// them and pointing at --into; opens it under file number `number` of `files` and closes it.
// A file that is no archive, or none, passes.
void CheckNothingElseReplaced(FileTable& files, int number, const OutputName& output,
                              const std::string& lump);

// The archive read from `input` with `lump` put in. Without --boom it replaces every lump of
// its name outside C_START/C_END, and is added at the end where there is none; with --boom it
// replaces every lump of its name between C_START and C_END, and is added at the end between
// markers of its own where there is none. The record's line for it goes into the archive's
// record, which is added at the end where there is none. Every other lump keeps its bytes, its
// name field and its place. Fails (kBadFileMode) for a file that is no WAD archive and as the
// checked directory reader fails. The archive stays an IWAD or a PWAD, as it was.
struct IntoResult {
  std::vector<std::uint8_t> bytes;
  bool replaced = false;  // the lump replaced one; otherwise added
};
IntoResult PutIntoArchive(MapInput& input, const GeneratedLump& lump);

// Gives up on the output as radeziz-gen does: the refusal's words, and for one that forcing
// lifts, how to force it.
[[noreturn]] void RefuseOutput(const OutputRefusal& refusal);

}  // namespace radeziz::gen
