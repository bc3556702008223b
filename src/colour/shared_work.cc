#include "colour/shared_work.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace radeziz::colour {

void ShareWork(int count, unsigned threads, const std::function<void(int)>& work) {
  if (count <= 0) return;
  std::atomic<int> next{0};
  std::mutex failure_mutex;
  std::exception_ptr failure;
  // Keeps the first failure; the items not yet begun are given up.
  auto fail = [&](std::exception_ptr caught) {
    next = count;
    const std::lock_guard<std::mutex> lock(failure_mutex);
    if (!failure) failure = std::move(caught);
  };
  // An exception that left a thread's function would end the process.
  auto worker = [&]() noexcept {
    try {
      for (int item = next++; item < count; item = next++) work(item);
    } catch (...) {
      fail(std::current_exception());
    }
  };

  const unsigned helpers = std::min(std::max(threads, 1u), static_cast<unsigned>(count)) - 1;
  std::vector<std::thread> pool;
  // Room for every helper before the first starts, so that no growth of the pool can fail
  // while threads run (a joinable thread destroyed would end the process).
  pool.reserve(helpers);
  for (unsigned i = 0; i < helpers; ++i) {
    try {
      pool.emplace_back(worker);
    } catch (const std::system_error&) {
      break;  // no room for another thread: the others take its share
    } catch (...) {
      fail(std::current_exception());
      break;
    }
  }
  worker();
  for (std::thread& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace radeziz::colour
