#include "mix/composition.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "files/file_table.h"
#include "wad/wad_records.h"

namespace radeziz {

namespace {

// Where one source's COLORMAP region lies. The cells of a source lie at positions start + k
// for k from 0 to 8703, in wrapping signed 32-bit arithmetic; the ones at a position of 1 or
// more form one run, [first, last].
struct SourceRegion {
  explicit SourceRegion(const ComposedSource& source)
      : start(source.colormap_start), file_number(source.file_number) {
    const std::int64_t wide_start = start;
    if (wide_start >= 1) {
      first = 0;
      last = std::min<std::int64_t>(kColormapSize - 1, kHighestPosition - wide_start);
    } else {
      first = 1 - wide_start;
      last = kColormapSize - 1;
    }
  }

  bool Holds(int k) const { return k >= first && k <= last; }

  // Out of line, so that the per-cell path stays small.
  [[noreturn, gnu::cold, gnu::noinline]] void FailOutsideTheFile() const {
    FailureDetail detail = FailureDetail::Explaining(
        "its COLORMAP offset " + std::to_string(std::int64_t{start} - 1) +
        " puts cells outside the file positions 1 to " + std::to_string(kHighestPosition));
    detail.file_number = file_number;
    Fail(FailureNumber::kBadRecordNumber, std::move(detail));
  }

  std::int32_t start;
  int file_number;
  std::int64_t first;
  std::int64_t last;
};

}  // namespace

void ComposeColormap(const SourceGrid& grid, std::span<const ComposedSource> sources,
                     FileTable& files, Colormap& colormap) {
  // The cells of each source as a list in table order, and the sources in the order of their
  // first cells. Each source's region is then read into one buffer and all of its cells taken
  // from it, the sources in that order: the reads and the failure are those of a walk through
  // the cells in table order that reads a region at its source's first cell and fails at the
  // first cell outside its region, but the regions are never all held at once, however many
  // sources there are.
  constexpr std::uint16_t kNone = 0xFFFF;
  std::vector<std::uint16_t> head(sources.size(), kNone);
  std::vector<std::uint16_t> tail(sources.size(), kNone);
  const auto next = std::make_unique_for_overwrite<std::uint16_t[]>(kColormapSize);
  std::vector<std::size_t> order;
  for (int table = 0; table < kTableCount; ++table) {
    for (int colour = 0; colour < kColourCount; ++colour) {
      const auto source = static_cast<std::size_t>(grid.At(table, colour));
      const auto k = static_cast<std::uint16_t>(table * kColourCount + colour);
      if (source == 0) {
        colormap[k] = static_cast<std::uint8_t>(colour);
        continue;
      }
      if (tail[source] == kNone) {
        head[source] = k;
        order.push_back(source);
      } else {
        next[tail[source]] = k;
      }
      tail[source] = k;
      next[k] = kNone;
    }
  }

  // The first cell outside its source's region, in table order, is where the walk fails. The
  // region is one run of cells: a cell outside it lies before all cells inside, or after them.
  int failing_cell = kColormapSize;
  std::optional<SourceRegion> failing;
  for (const std::size_t source : order) {
    const SourceRegion region(sources[source]);
    int outside = kColormapSize;
    if (!region.Holds(head[source])) {
      outside = head[source];
    } else if (!region.Holds(tail[source])) {
      for (int cell = head[source]; cell != kNone; cell = next[cell]) {
        if (region.Holds(cell)) continue;
        outside = cell;
        break;
      }
    }
    if (outside < failing_cell) {
      failing_cell = outside;
      failing.emplace(region);
    }
  }

  std::unique_ptr<std::uint8_t[]> bytes;
  for (const std::size_t source : order) {
    // Its first cell is where the walk would read it, or fail there or before.
    if (head[source] >= failing_cell) break;
    const SourceRegion region(sources[source]);
    // Not zero-filled first: the read fills the region, and zeros only what the file lacks.
    if (!bytes) bytes = std::make_unique_for_overwrite<std::uint8_t[]>(kColormapSize);
    const auto size = static_cast<std::size_t>(region.last - region.first + 1);
    files.ReadRecord(region.file_number, std::span(bytes.get(), size),
                     WrappingAdd(region.start, static_cast<std::int32_t>(region.first)));
    const std::uint8_t* const lump = bytes.get();
    const std::int64_t lump_first = region.first;
    for (int cell = head[source]; cell != kNone; cell = next[cell]) {
      if (region.Holds(cell)) colormap[static_cast<std::size_t>(cell)] = lump[cell - lump_first];
    }
  }
  if (failing) failing->FailOutsideTheFile();
}

}  // namespace radeziz
