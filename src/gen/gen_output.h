// Where the generated map goes, and in what form: a name ending in .lmp (any letter case) gets
// the bare lump, any other name a patch archive holding it (between C_START and C_END with
// --boom). The output never replaces a file that was read, and replaces an existing file only
// when that is a WAD archive or a bare colour map, or the user said --force.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "platform/platform.h"
#include "wad/colormap.h"

namespace radeziz::gen {

// Refusals of the output carry the whole message.
struct OutputRefusal {
  std::string message;
};

bool IsLumpFileName(const std::string& name);

// The bytes of the output file named `name`.
std::vector<std::uint8_t> OutputBytes(const std::string& name, const std::string& lump, bool boom,
                                      const Colormap& map);

// Resolves `name` by the shared name rules and checks it against the file `input` that was
// read, as above; the existing file is opened for reading as file `number` of `table` and closed
// again. Returns the resolved name. Refuses with an OutputRefusal.
std::string CheckOutput(FileTable& table, FileReader& files, int number, const std::string& name,
                        const FileIdentity& input, const std::string& input_name, bool force);

// Replaces the file at `path` (shown as `name`) by `bytes` through the atomic file.
void WriteOutput(FileWriter& files, const std::string& name, const std::string& path,
                 std::span<const std::uint8_t> bytes);

}  // namespace radeziz::gen
