#include "platform/program_main.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/posix_platform.h"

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

// Memory set aside at the start and given back at the first allocation that fails, so that the
// failure can travel up as std::bad_alloc: throwing and unwinding need a little memory too, and
// without it the C++ runtime would end the process (SIGABRT).
constexpr std::size_t kReserveSize = 64 * 1024;
void* reserve = nullptr;

void OnAllocationFailure() {
  std::free(reserve);
  reserve = nullptr;
  throw std::bad_alloc();
}

}  // namespace

int RunProgramMain(std::string_view program, int out_of_memory_status, ProgramBody body, int argc,
                   char** argv) {
  Ignore(SIGXFSZ);
  Ignore(SIGPIPE);
  reserve = std::malloc(kReserveSize);
  if (reserve == nullptr) {
    // Too little memory to do anything, and to fail in any other way: nothing has begun yet.
    WriteError(program);
    WriteError(": out of memory\n");
    return out_of_memory_status;
  }
  // Touched, so that the pages are the program's own where memory is committed lazily.
  std::memset(reserve, 0, kReserveSize);
  const std::new_handler previous = std::set_new_handler(OnAllocationFailure);
  int status;
  try {
    status = body(argc, argv);
  } catch (const std::bad_alloc&) {
    WriteError(program);
    WriteError(": out of memory\n");
    status = out_of_memory_status;
  }
  std::set_new_handler(previous);
  std::free(reserve);
  reserve = nullptr;
  return status;
}

ProgramTexts RunOverPosix(ProgramRun run, int argc, char** argv) {
  PosixFileSystem files;
  PosixEnvironment environment;
  return RunWithTextsInMemory(run, ProgramArguments(argc, argv), files, environment);
}

}  // namespace radeziz
