#include "colour/shared_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace radeziz::colour {
namespace {

TEST(SharedWorkTest, EveryItemIsDoneOnce) {
  for (unsigned threads : {0u, 1u, 2u, 8u, 64u}) {
    for (int count : {0, 1, 3, 200}) {
      std::vector<std::atomic<int>> done(static_cast<std::size_t>(count));
      ShareWork(count, threads, [&](int item) { ++done[static_cast<std::size_t>(item)]; });
      for (int item = 0; item < count; ++item) {
        EXPECT_EQ(done[static_cast<std::size_t>(item)].load(), 1)
            << threads << " threads, item " << item << " of " << count;
      }
    }
  }
}

// A failure in any thread, the caller's or a helper's, reaches the caller as it was thrown,
// after every thread has ended.
TEST(SharedWorkTest, AnItemsFailureReachesTheCallerFromAnyThread) {
  const std::thread::id caller = std::this_thread::get_id();
  for (bool in_helper : {false, true}) {
    std::atomic<bool> thrown{false};
    try {
      ShareWork(1000, 4, [&](int) {
        // The threads of the other kind wait for the failure, so that it is met while there
        // are still items to do.
        const bool helper = std::this_thread::get_id() != caller;
        if (helper == in_helper) {
          if (!thrown.exchange(true)) throw std::bad_alloc();
          return;
        }
        while (!thrown) std::this_thread::yield();
      });
      ADD_FAILURE() << "no failure" << (in_helper ? " in a helper" : "");
    } catch (const std::bad_alloc&) {
    }
    EXPECT_TRUE(thrown) << in_helper;
  }
  // The items after the failing one are given up.
  int begun = 0;
  EXPECT_THROW(ShareWork(10, 1,
                         [&](int item) {
                           ++begun;
                           if (item == 3) throw std::bad_alloc();
                         }),
               std::bad_alloc);
  EXPECT_EQ(begun, 4);
  // Any exception keeps its type and its words.
  try {
    ShareWork(10, 3, [](int item) {
      if (item == 7) throw std::runtime_error("item 7");
    });
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& failure) {
    EXPECT_EQ(std::string(failure.what()), "item 7");
  }
}

}  // namespace
}  // namespace radeziz::colour
