// Standard input read whole, for the programs that read a file at positions (an archive's
// directory, then its lumps): a pipe has no positions, so its bytes are kept in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "files/file_table.h"
#include "platform/platform.h"

namespace radeziz {

// The name that stands for standard input where a program reads a file.
inline constexpr char kStandardInputName[] = "-";

struct StandardInput {
  std::vector<std::uint8_t> bytes;
  FileIdentity identity;  // of the file behind it, where it is one
};

// Opens standard input (kStandardInputPath) as file `number` of `files`, reads it to its end
// and closes it. Fails as the file table fails, and with kBadRecordNumber for more bytes than
// the file table's largest position.
StandardInput ReadStandardInput(FileTable& files, int number);

}  // namespace radeziz
