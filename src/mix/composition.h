// Composition: the colour map is made from the SourceGrid, each cell either its identity
// value or the byte at the same table and colour of its source's COLORMAP lump.
#pragma once

#include <cstdint>
#include <span>

#include "mix/source_grid.h"
#include "wad/colormap.h"

namespace radeziz {

class FileTable;

// What composition needs of a source: where its COLORMAP lump begins, and the file it is open as.
struct ComposedSource {
  std::int32_t colormap_start = 0;  // 1-based position of the lump's first byte
  int file_number = 0;
};

// Fills `colormap` from the grid. `sources` is indexed by the grid's source numbers; entry 0,
// the identity table, is never read. Each source's lump region is read with one call, when its
// first cell in table order needs it; cells beyond the end of the source file are 0. A cell
// whose position falls below 1 fails with kBadRecordNumber.
void ComposeColormap(const SourceGrid& grid, std::span<const ComposedSource> sources,
                     FileTable& files, Colormap& colormap);

}  // namespace radeziz
