// Lumps of the installed game archives (Debian's freedoom and freedm), read without reading the
// whole archive: an IWAD is tens of megabytes, and a sanitizer build reads it slowly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace radeziz {

// The first `size` bytes of the first lump called `name` of the WAD archive at `path`, read by
// seeking to the header, the directory and the lump alone; nothing when the file cannot be
// opened, an empty vector when it holds no such lump (or is too short to hold it).
std::optional<std::vector<std::uint8_t>> ReadGameLump(const std::string& path,
                                                      std::string_view name, std::size_t size);

}  // namespace radeziz
