#include "platform/program_main.h"

#include <unistd.h>

#include <algorithm>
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
void WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    ssize_t count = ::write(descriptor, text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;  // nowhere left to say it
    text.remove_prefix(static_cast<std::size_t>(count));
  }
}

// The end of a run whose memory is gone: the program's report where it has one, then its
// line on standard error. `file` and `line` are the place that met the failure.
int EndOutOfMemory(std::string_view program, int status, OutOfMemoryReport report,
                   const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
  if (report != nullptr) {
    char text[256];
    const std::size_t length = report(file, line, std::span<char>(text, sizeof text));
    WriteAll(STDOUT_FILENO, std::string_view(text, std::min(length, sizeof text)));
  }
  WriteAll(STDERR_FILENO, program);
  WriteAll(STDERR_FILENO, ": out of memory\n");
  return status;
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
                   char** argv, OutOfMemoryReport report) {
  Ignore(SIGXFSZ);
  Ignore(SIGPIPE);
  reserve = std::malloc(kReserveSize);
  if (reserve == nullptr) {
    // Too little memory to do anything, and to fail in any other way: nothing has begun yet.
    return EndOutOfMemory(program, out_of_memory_status, report);
  }
  // Touched, so that the pages are the program's own where memory is committed lazily.
  std::memset(reserve, 0, kReserveSize);
  const std::new_handler previous = std::set_new_handler(OnAllocationFailure);
  int status;
  try {
    status = body(argc, argv);
  } catch (const std::bad_alloc&) {
    status = EndOutOfMemory(program, out_of_memory_status, report);
  }
  std::set_new_handler(previous);
  std::free(reserve);
  reserve = nullptr;
  return status;
}

ProgramTexts RunOverPosix(ProgramRun run, int argc, char** argv) {
  PosixFileSystem file_system;
  PosixEnvironment environment;
  return RunWithTextsInMemory(run, ProgramArguments(argc, argv), file_system, environment);
}

}  // namespace radeziz
