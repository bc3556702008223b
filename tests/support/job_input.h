// A whole job held in one input, as the fuzz corpora hold it: the script, then two archives,
// cut apart at the first two pairs of bytes 0xFF 0xFE, laid out as job.hb, a.wad and b.wad in
// /work. The fuzz targets and the checker's tests cut inputs with this one piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "support/fake_platform.h"

namespace radeziz::testing {

// The three parts, empty ones included.
inline std::vector<std::vector<std::uint8_t>> SplitJobInput(std::span<const std::uint8_t> input) {
  std::vector<std::vector<std::uint8_t>> parts(1);
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (parts.size() < 3 && i + 1 < input.size() && input[i] == 0xFF && input[i + 1] == 0xFE) {
      parts.emplace_back();
      ++i;
      continue;
    }
    parts.back().push_back(input[i]);
  }
  parts.resize(3);
  return parts;
}

// The names the parts take, in /work.
inline constexpr const char* kJobInputNames[3] = {"job.hb", "a.wad", "b.wad"};

inline void LayOutJob(FakeFileSystem& files, const std::vector<std::vector<std::uint8_t>>& parts) {
  for (std::size_t i = 0; i < 3; ++i) {
    files.AddFile(std::string("/work/") + kJobInputNames[i], parts[i]);
  }
}

}  // namespace radeziz::testing
