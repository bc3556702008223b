#include "mix/composition.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "files/file_table.h"
#include "wad/wad_records.h"

namespace radeziz {

namespace {

// The bytes of one source's COLORMAP region, as far as they have valid positions. The cells
// of a source lie at positions start + k for k from 0 to 8703, in wrapping signed 32-bit
// arithmetic; the ones at a position of 1 or more form one run, [first, last].
class SourceRegion {
 public:
  explicit SourceRegion(const ComposedSource& source)
      : start_(source.colormap_start), file_number_(source.file_number) {
    std::int64_t wide_start = start_;
    if (wide_start >= 1) {
      first_ = 0;
      last_ = std::min<std::int64_t>(kColormapSize - 1, kHighestPosition - wide_start);
    } else {
      first_ = 1 - wide_start;
      last_ = kColormapSize - 1;
    }
  }

  // The byte for cell offset k; the region is read on first use.
  std::uint8_t ByteAt(int k, FileTable& files) {
    if (k < first_ || k > last_) FailOutsideTheFile();
    if (!loaded_) {
      bytes_.resize(static_cast<std::size_t>(last_ - first_ + 1));
      files.ReadRecord(file_number_, bytes_,
                       WrappingAdd(start_, static_cast<std::int32_t>(first_)));
      loaded_ = true;
    }
    return bytes_[static_cast<std::size_t>(k - first_)];
  }

 private:
  // Out of line, so that the per-cell path stays small.
  [[noreturn, gnu::cold, gnu::noinline]] void FailOutsideTheFile() const {
    FailureDetail detail = FailureDetail::Explaining(
        "its COLORMAP offset " + std::to_string(std::int64_t{start_} - 1) +
        " puts cells outside the file positions 1 to " + std::to_string(kHighestPosition));
    detail.file_number = file_number_;
    Fail(FailureNumber::kBadRecordNumber, std::move(detail));
  }

  std::int32_t start_;
  int file_number_;
  std::int64_t first_;
  std::int64_t last_;
  bool loaded_ = false;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

void ComposeColormap(const SourceGrid& grid, std::span<const ComposedSource> sources,
                     FileTable& files, Colormap& colormap) {
  std::vector<std::optional<SourceRegion>> regions(sources.size());
  for (int table = 0; table < kTableCount; ++table) {
    for (int colour = 0; colour < kColourCount; ++colour) {
      int k = table * kColourCount + colour;
      int source = grid.At(table, colour);
      if (source == 0) {
        colormap[k] = static_cast<std::uint8_t>(colour);
        continue;
      }
      auto& region = regions[static_cast<std::size_t>(source)];
      if (!region) region.emplace(sources[static_cast<std::size_t>(source)]);
      colormap[k] = region->ByteAt(k, files);
    }
  }
}

}  // namespace radeziz
