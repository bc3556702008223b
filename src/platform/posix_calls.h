// What the POSIX platform's files share: a system call repeated while a signal interrupts it.
// Only src/platform includes it.
#pragma once

#include <cerrno>

namespace radeziz::posix {

// Repeats a call that a signal interrupted before it did anything (it failed with EINTR). A
// network or user-space file system can be interrupted in any call, so every call goes
// through here but close(), which is never repeated (see Close).
template <typename Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace radeziz::posix
