// The POSIX platform's terminal and process surroundings: the environment's variables, the
// standard streams and the terminal on them, and the break key's signals.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/posix_calls.h"
#include "platform/posix_platform.h"

namespace radeziz {

using posix::RetryInterrupted;

std::optional<std::string> PosixEnvironment::Variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

namespace {

bool IsTerminal(int fd) {
  for (;;) {
    if (::isatty(fd) == 1) return true;
    if (errno != EINTR) return false;
  }
}

int ReadWidth(int fd) {
  struct winsize size {};
  if (RetryInterrupted([&] { return ::ioctl(fd, TIOCGWINSZ, &size); }) != 0) return 0;
  return size.ws_col;
}

}  // namespace

bool PosixTerminal::StandardOutputIsTerminal() { return IsTerminal(STDOUT_FILENO); }

bool PosixTerminal::StandardInputIsTerminal() { return IsTerminal(STDIN_FILENO); }

bool PosixTerminal::LeadsForegroundJob() {
  pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
  return foreground != -1 && foreground == ::getpgrp() && foreground == ::getpid();
}

int PosixTerminal::Width() {
  // The user's terminal may be on any of the standard streams, or only the controlling one.
  for (int fd : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
    if (int columns = ReadWidth(fd); columns > 0) return columns;
  }
  int tty = RetryInterrupted([] { return ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC); });
  if (tty < 0) return 0;
  int columns = ReadWidth(tty);
  ::close(tty);
  return columns;
}

namespace {

bool WouldBlock(int error_number) {
#if EWOULDBLOCK != EAGAIN
  if (error_number == EWOULDBLOCK) return true;
#endif
  return error_number == EAGAIN;
}

}  // namespace

namespace {

IoError WriteAll(int fd, std::span<const char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && WouldBlock(errno)) {
      // The stream may have been left non-blocking by whoever opened it: a full pipe or
      // terminal is waited for, not given up on.
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      return ErrorFromErrno(errno);
    }
    if (count < 0) return ErrorFromErrno(errno);
    // Nothing taken and nothing said: the stream is full for good.
    if (count == 0) return IoError::kNoSpace;
    done += static_cast<std::size_t>(count);
  }
  return IoError::kNone;
}

}  // namespace

IoError PosixTerminal::WriteStandardOutput(std::span<const char> bytes) {
  return WriteAll(STDOUT_FILENO, bytes);
}

IoError PosixTerminal::WriteStandardError(std::span<const char> bytes) {
  return WriteAll(STDERR_FILENO, bytes);
}

void PosixTerminal::Pause(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

void PosixTerminal::DiscardPendingInput() {
  RetryInterrupted([] { return ::tcflush(STDIN_FILENO, TCIFLUSH); });
}

void PosixTerminal::WaitForKey() {
  termios saved{};
  if (RetryInterrupted([&] { return ::tcgetattr(STDIN_FILENO, &saved); }) != 0) return;
  termios raw = saved;
  // Raw input without echo: one key ends the wait, and Ctrl+C is a key like any other.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  RetryInterrupted([&] { return ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw); });
  unsigned char key[16];
  RetryInterrupted([&] { return ::read(STDIN_FILENO, key, 1); });
  // A key that sends several codes (an arrow key, a function key) is one press.
  RetryInterrupted([] { return ::tcflush(STDIN_FILENO, TCIFLUSH); });
  RetryInterrupted([&] { return ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved); });
}

void PosixBreakKey::SwitchOff() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &previous_int_);
  ::sigaction(SIGQUIT, &ignore, &previous_quit_);
  ::sigaction(SIGPIPE, &ignore, &previous_pipe_);
  ::sigaction(SIGXFSZ, &ignore, &previous_file_size_);
  switched_off_ = true;
}

void PosixBreakKey::Restore() {
  if (!switched_off_) return;
  ::sigaction(SIGINT, &previous_int_, nullptr);
  ::sigaction(SIGQUIT, &previous_quit_, nullptr);
  ::sigaction(SIGPIPE, &previous_pipe_, nullptr);
  ::sigaction(SIGXFSZ, &previous_file_size_, nullptr);
  switched_off_ = false;
}

}  // namespace radeziz
