// The control script as a numbered file opened in text input mode.
#pragma once

#include "base/byte_source.h"

namespace radeziz {

class FileTable;

class FileByteSource : public ByteSource {
 public:
  FileByteSource(FileTable& files, int number) : files_(&files), number_(number) {}
  std::size_t ReadBlock(std::span<std::uint8_t> buffer) override;

 private:
  FileTable* files_;
  int number_;
};

}  // namespace radeziz
