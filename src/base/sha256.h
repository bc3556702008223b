// SHA-256 of a byte string, as 64 lower-case hexadecimal digits: the checker tells the archive a
// run would write by it (sha256sum RadEZIz.WAD), and the generator the palette a map is made for.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace radeziz {

std::string Sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace radeziz
