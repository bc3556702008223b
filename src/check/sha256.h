// SHA-256 of a byte string, as 64 lower-case hexadecimal digits: the archive a run would write
// can then be compared with the file it wrote (sha256sum RadEZIz.WAD).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace radeziz::check {

std::string Sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace radeziz::check
