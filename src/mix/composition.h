// Composition: the colour map is made from the SourceGrid, each cell either its identity
// value or the byte at the same table and colour of its source's COLORMAP lump.
#pragma once

#include <array>
#include <cstdint>

#include "mix/source_grid.h"
#include "wad/colormap.h"
#include "wad/wad_list.h"

namespace radeziz {

class Console;
class FileTable;

// Prints "Reading COLORMAP data...", fills `colormap` and prints "Done.". Each source's lump
// region is read with one call, when its first cell in table order needs it; cells beyond the
// end of the source file are 0. A cell whose position falls below 1 fails with
// kBadRecordNumber.
void ComposeColormap(const SourceGrid& grid, const WadList& wad_list, FileTable& files,
                     Console& console, Colormap& colormap);

}  // namespace radeziz
