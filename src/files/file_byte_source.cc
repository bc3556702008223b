/*
 * Passes each block request to the file table under one number.
 */
#include "files/file_byte_source.h"

#include "files/file_table.h"

namespace radeziz {

std::size_t FileByteSource::ReadBlock(std::span<std::uint8_t> buffer) {
  return files_->ReadTextBlock(number_, buffer);
}

}  // namespace radeziz
