// The input of the whole-job fuzz targets: the script, then two archives, cut apart at the
// first two bytes 0xFF 0xFE each, laid out as job.hb, a.wad and b.wad in /work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/fake_platform.h"

namespace radeziz::fuzzing {

inline std::vector<std::vector<std::uint8_t>> SplitJobInput(const std::uint8_t* data,
                                                            std::size_t size) {
  std::vector<std::vector<std::uint8_t>> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (parts.size() < 3 && i + 1 < size && data[i] == 0xFF && data[i + 1] == 0xFE) {
      parts.emplace_back();
      ++i;
      continue;
    }
    parts.back().push_back(data[i]);
  }
  parts.resize(3);
  return parts;
}

inline void LayOutJob(testing::FakeFileSystem& files,
                      const std::vector<std::vector<std::uint8_t>>& parts) {
  files.AddFile("/work/job.hb", parts[0]);
  files.AddFile("/work/a.wad", parts[1]);
  files.AddFile("/work/b.wad", parts[2]);
}

}  // namespace radeziz::fuzzing
