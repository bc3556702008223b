// Work shared among threads: items numbered 0 to count - 1, each done once, by whichever
// thread takes it next. A failure in any thread ends the whole as it would end the work done
// by one thread alone: the exception reaches the caller, never std::terminate.
#pragma once

#include <functional>

namespace radeziz::colour {

// Runs work(0) to work(count - 1), shared among up to `threads` threads (this one among them;
// 0 counts as 1), each taking the next item in turn. Where a thread cannot be started
// (std::system_error: the system has no room for another), the others do its share. The first
// exception that an item throws, in whichever thread, stops the items not yet begun and is
// rethrown here once every thread has ended; so is std::bad_alloc met while the threads are
// set up. Nothing is left running when it returns or throws.
void ShareWork(int count, unsigned threads, const std::function<void(int)>& work);

}  // namespace radeziz::colour
