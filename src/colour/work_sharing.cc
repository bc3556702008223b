/*
 * Hands out item numbers from one atomic counter, so a thread that finishes early takes the next
 * item; the calling thread works as well, then joins its helpers before returning.
 */
#include "colour/work_sharing.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace radeziz::colour {

void ForEachItem(int count, unsigned threads, const std::function<void(int)>& work) {
  if (count <= 0) return;
  std::atomic<int> next{0};
  auto worker = [&] {
    for (int item = next++; item < count; item = next++) work(item);
  };
  std::vector<std::thread> pool;
  // The caller counts as one thread: 8 threads for 3 items start 2 helpers.
  const unsigned helpers =
      std::min<unsigned>(std::max(threads, 1u), static_cast<unsigned>(count)) - 1;
  for (unsigned i = 0; i < helpers; ++i) {
    try {
      pool.emplace_back(worker);
    } catch (const std::system_error&) {
      break;
    }
  }
  worker();
  for (std::thread& thread : pool) thread.join();
}

}  // namespace radeziz::colour
