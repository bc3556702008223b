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
  // The cells of each source in table order (a counting sort), and the sources in the order
  // of their first cells. Each source's region is then read into one buffer and all of its
  // cells taken from it, the sources in that order: the reads and the failure are those of a
  // walk through the cells in table order that reads a region at its source's first cell and
  // fails at the first cell outside its region, but the regions are never all held at once,
  // however many sources there are.
  std::vector<std::uint32_t> start(sources.size() + 1, 0);
  for (int table = 0; table < kTableCount; ++table) {
    for (int colour = 0; colour < kColourCount; ++colour) {
      ++start[static_cast<std::size_t>(grid.At(table, colour)) + 1];
    }
  }
  for (std::size_t source = 1; source < start.size(); ++source) {
    start[source] += start[source - 1];
  }
  const auto cells = std::make_unique_for_overwrite<std::uint16_t[]>(kColormapSize);
  std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
  std::vector<int> order;  // the sources met, in the order of their first cells
  for (int table = 0; table < kTableCount; ++table) {
    for (int colour = 0; colour < kColourCount; ++colour) {
      const int source = grid.At(table, colour);
      const int k = table * kColourCount + colour;
      if (source == 0) {
        colormap[k] = static_cast<std::uint8_t>(colour);
        continue;
      }
      std::uint32_t& at = next[static_cast<std::size_t>(source)];
      if (at == start[static_cast<std::size_t>(source)]) order.push_back(source);
      cells[at++] = static_cast<std::uint16_t>(k);
    }
  }

  // The cells of each source inside its region: one run of its cells, as the region is one
  // run of positions. The first cell outside its source's region, in table order, is where
  // the walk fails.
  std::vector<std::pair<const std::uint16_t*, const std::uint16_t*>> inside(order.size());
  int failing_cell = kColormapSize;
  std::optional<SourceRegion> failing;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto source = static_cast<std::size_t>(order[i]);
    const SourceRegion region(sources[source]);
    const std::uint16_t* const first = cells.get() + start[source];
    const std::uint16_t* const end = cells.get() + start[source + 1];
    const std::uint16_t* const from =
        std::find_if(first, end, [&region](int cell) { return cell >= region.first; });
    const std::uint16_t* const to =
        std::find_if(from, end, [&region](int cell) { return cell > region.last; });
    inside[i] = {from, to};
    const std::uint16_t* const outside = from != first ? first : to;
    if (outside != end && *outside < failing_cell) {
      failing_cell = *outside;
      failing.emplace(region);
    }
  }

  std::unique_ptr<std::uint8_t[]> bytes;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto source = static_cast<std::size_t>(order[i]);
    // Its first cell is where the walk would read it, or fail there or before.
    if (cells[start[source]] >= failing_cell) break;
    const SourceRegion region(sources[source]);
    // Not zero-filled first: the read fills the region, and zeros only what the file lacks.
    if (!bytes) bytes = std::make_unique_for_overwrite<std::uint8_t[]>(kColormapSize);
    const auto size = static_cast<std::size_t>(region.last - region.first + 1);
    files.ReadRecord(region.file_number, std::span(bytes.get(), size),
                     WrappingAdd(region.start, static_cast<std::int32_t>(region.first)));
    const std::uint8_t* const lump = bytes.get();
    const std::int64_t lump_first = region.first;
    for (const std::uint16_t* cell = inside[i].first; cell != inside[i].second; ++cell) {
      colormap[*cell] = lump[*cell - lump_first];
    }
  }
  if (failing) failing->FailOutsideTheFile();
}

}  // namespace radeziz
