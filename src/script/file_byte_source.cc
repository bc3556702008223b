/*
 * Fills the script reader's blocks from a numbered file of the file table.
 */
#include "script/script_reader.h"
#include "wad/file_table.h"

namespace radeziz {

std::size_t FileByteSource::ReadBlock(std::span<std::uint8_t> buffer) {
  return files_->ReadTextBlock(number_, buffer);
}

}  // namespace radeziz
