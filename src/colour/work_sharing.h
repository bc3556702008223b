// Work shared among threads: the colour layer's tables are made item by item (a column of a
// colour map, a row of a translucency table), each item independent of the others.
#pragma once

#include <functional>

namespace radeziz::colour {

// Runs work(0) to work(count - 1), shared among up to `threads` threads taking the next item
// in turn. Where a thread cannot be started, the others (and this one) do its share.
void ForEachItem(int count, unsigned threads, const std::function<void(int)>& work);

}  // namespace radeziz::colour
