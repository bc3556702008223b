// The output archive: a patch archive with one lump, COLORMAP, holding the mixed colour map
// followed by the credit text.
//
// Offset  Size  Content                         Value
//      0     4  WadHeader identification        "PWAD"
//      4     4  WadHeader lump count            1
//      8     4  WadHeader directory offset      credit length + 8716 (8780)
//     12  8704  lump data: the Colormap    table t, colour c at 12 + t * 256 + c
//   8716    64  lump data: the credit text      "This lump was created by " + banner
//   8780     4  LumpEntry data offset           12
//   8784     4  LumpEntry lump size             credit length + 8704 (8768)
//   8788     8  LumpEntry lump name             "COLORMAP"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "wad/colormap.h"

namespace radeziz {

inline constexpr std::string_view kOutputArchiveName = "RadEZIz.WAD";

std::string CreditText(std::string_view banner);

// The archive's bytes, in file order.
std::vector<std::uint8_t> BuildOutputArchive(const Colormap& colormap, std::string_view banner);

// Writes the archive as `file_name` in the current directory through the atomic file
// (ReplaceFile), which says how it fails and what a save that succeeded must still say.
[[nodiscard]] std::optional<std::string> SaveWad(FileWriter& writer, std::string_view file_name,
                                                 const Colormap& colormap, std::string_view banner);

}  // namespace radeziz
