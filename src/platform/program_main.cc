#include "platform/program_main.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <new>

namespace radeziz {
namespace {

void Ignore(int signal_number) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(signal_number, &ignore, nullptr);
}

// Writes without allocating: the memory is gone.
void WriteError(std::string_view text) {
  while (!text.empty()) {
    ssize_t count = ::write(STDERR_FILENO, text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;  // nowhere left to say it
    text.remove_prefix(static_cast<std::size_t>(count));
  }
}

}  // namespace

int RunProgramMain(std::string_view program, int out_of_memory_status, ProgramBody body, int argc,
                   char** argv) {
  Ignore(SIGXFSZ);
  Ignore(SIGPIPE);
  try {
    return body(argc, argv);
  } catch (const std::bad_alloc&) {
    WriteError(program);
    WriteError(": out of memory\n");
    return out_of_memory_status;
  }
}

}  // namespace radeziz
