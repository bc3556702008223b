#include "support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace radeziz::testing {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Copies of the programs that run as another user, in a folder of mode 0755 in the temporary
// folder: the build folder may be closed to that user. Each program is copied once in a test
// process, and the folder goes when the process ends.
class SharedPrograms {
 public:
  ~SharedPrograms() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  // Throws std::runtime_error when no copy can be made where every user may run it.
  std::string CopyOf(const std::string& program) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = copies_.find(program);
    if (found != copies_.end()) return found->second;
    if (folder_.empty()) folder_ = OpenFolder();
    // A folder of its own for each copy, so that the program keeps its name.
    const fs::path place = folder_ / std::to_string(copies_.size());
    const fs::path copy = place / fs::path(program).filename();
    std::error_code failed;
    fs::create_directory(place, failed);
    if (!failed) fs::permissions(place, fs::perms(0755), failed);
    if (!failed) fs::copy_file(program, copy, failed);
    if (!failed) fs::permissions(copy, fs::perms(0755), failed);
    if (failed) {
      throw std::runtime_error("cannot copy '" + program + "' to '" + copy.string() +
                               "' for another user to run: " + failed.message());
    }
    return copies_[program] = copy.string();
  }

 private:
  static fs::path OpenFolder() {
    std::string pattern = (fs::temp_directory_path() / "radeziz-programs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a folder like '" + pattern +
                               "': " + std::strerror(errno));
    }
    const fs::path folder = pattern;
    std::error_code ignored;
    fs::permissions(folder, fs::perms(0755), ignored);
    for (fs::path above = folder.parent_path();; above = above.parent_path()) {
      struct stat info {};
      if (::stat(above.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) {
        fs::remove_all(folder, ignored);
        throw std::runtime_error(
            "the programs run as another user are copied to the temporary "
            "folder, but other users may not enter '" +
            above.string() + "': set TMPDIR to a folder they may enter");
      }
      if (above == above.root_path()) break;
    }
    return folder;
  }

  std::mutex mutex_;
  fs::path folder_;
  std::map<std::string, std::string> copies_;
};

std::string CopyForAnotherUser(const std::string& program) {
  static SharedPrograms programs;
  return programs.CopyOf(program);
}

// Owns a descriptor of the parent's side until it is handed over or the set-up fails.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    Reset();
    fd_ = other.Release();
    return *this;
  }

  int get() const { return fd_; }
  int* out() { return &fd_; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

Pipe MakePipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  Pipe made;
  *made.read_end.out() = ends[0];
  *made.write_end.out() = ends[1];
  return made;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// Reads at least `count` bytes from `fd` before `deadline`; false when they do not come.
bool Discard(int fd, std::size_t count, Clock::time_point deadline) {
  while (count > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[256];
    ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, count));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

// Appends what one read of `fd` gives; false at the end of the stream. A terminal whose other
// side has closed reports an error instead of an end.
bool ReadSome(int fd, std::string& into) {
  char buffer[4096];
  ssize_t count = ::read(fd, buffer, sizeof buffer);
  if (count < 0) return errno == EINTR || errno == EAGAIN;
  if (count == 0) return false;
  into.append(buffer, static_cast<std::size_t>(count));
  return true;
}

bool IsOutputPipe(Stream stream) { return stream == Stream::kPipe || stream == Stream::kFullPipe; }

// The descriptors that become the child's standard streams where they are pipes.
struct PipeEnds {
  int input;
  int output;
  int error;
};

// In the forked child: writes `what` and the reason errno gives on standard error, which the
// test then shows, and exits with `status`.
[[noreturn]] void FailInChild(int status, const std::string& what) {
  const char* reason = std::strerror(errno);
  if (WriteAll(STDERR_FILENO, what) && WriteAll(STDERR_FILENO, reason)) {
    WriteAll(STDERR_FILENO, "\n");
  }
  ::_exit(status);
}

// In the forked child: connects the streams, applies the folder, limits and user, and runs
// the program or the body. Never returns.
[[noreturn]] void StartInChild(const ChildSetup& setup, PipeEnds pipes, int terminal,
                               char* const* argv) {
  // A session of its own; the terminal, if any, becomes its controlling terminal.
  ::setsid();
  if (terminal >= 0) ::ioctl(terminal, TIOCSCTTY, 0);
  const int null_device = ::open("/dev/null", O_RDWR);
  auto end_of = [&](Stream stream, int pipe_end) {
    if (stream == Stream::kNull) return null_device;
    if (stream == Stream::kFullDisk) return ::open("/dev/full", O_WRONLY);
    return stream == Stream::kTerminal ? terminal : pipe_end;
  };
  ::dup2(end_of(setup.input, pipes.input), STDIN_FILENO);
  ::dup2(end_of(setup.output, pipes.output), STDOUT_FILENO);
  ::dup2(end_of(setup.error, pipes.error), STDERR_FILENO);
  // The program starts with only the three standard streams, whatever the test holds.
  if (!setup.body) {
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
  }
  if (::chdir(setup.directory.c_str()) != 0) {
    FailInChild(126, "cannot enter '" + setup.directory.string() + "': ");
  }
  if (setup.file_size_limit != 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{setup.file_size_limit, setup.file_size_limit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (setup.open_files_limit != 0) {
    rlimit limit{setup.open_files_limit, setup.open_files_limit};
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  if (setup.run_as_uid >= 0) {
    const auto id = static_cast<uid_t>(setup.run_as_uid);
    if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) {
      ::_exit(kCannotSwitchUser);
    }
  }
  if (setup.job != TerminalJob::kForegroundLeader) {
    // This process stays the session's leader and leads the foreground group; the program
    // runs in a child, in that group or in a group of its own.
    const pid_t program = ::fork();
    if (program < 0) ::_exit(126);
    if (program > 0) {
      int status = 0;
      while (::waitpid(program, &status, 0) < 0) {
        if (errno != EINTR) ::_exit(126);
      }
      if (WIFSIGNALED(status)) {
        ::signal(WTERMSIG(status), SIG_DFL);
        ::raise(WTERMSIG(status));
      }
      ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
    }
    if (setup.job == TerminalJob::kBackground) ::setpgid(0, 0);
  }
  if (setup.body) {
    const std::string text = setup.body();
    ::_exit(WriteAll(STDOUT_FILENO, text) ? 0 : 1);
  }
  ::execv(argv[0], argv);
  // A program just copied for another user may still be open for writing in a child that
  // another thread forked while the copy was made, until that child starts its own program.
  for (int tries = 0; errno == ETXTBSY && tries < 1000; ++tries) {
    const timespec pause{0, 2'000'000};
    ::nanosleep(&pause, nullptr);
    ::execv(argv[0], argv);
  }
  FailInChild(
      kCannotStart,
      "cannot start '" + std::string(argv[0]) + "'" +
          (setup.run_as_uid >= 0 ? " as user " + std::to_string(setup.run_as_uid) : std::string()) +
          ": ");
}

}  // namespace

Child::Child(const ChildSetup& setup) : setup_(setup), deadline_(Clock::now() + setup.timeout) {
  const bool on_terminal = setup.input == Stream::kTerminal || setup.output == Stream::kTerminal ||
                           setup.error == Stream::kTerminal;
  UniqueFd master;
  UniqueFd slave;
  if (on_terminal) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = setup.terminal_columns;
    if (::openpty(master.out(), slave.out(), nullptr, nullptr, &size) != 0) {
      throw std::runtime_error("openpty failed");
    }
    ::fcntl(master.get(), F_SETFD, FD_CLOEXEC);
    ::fcntl(slave.get(), F_SETFD, FD_CLOEXEC);
    // The child writes its own carriage returns: no translation on the way out, so the text
    // collected is exactly what the child wrote. Input stays as a terminal has it.
    termios settings{};
    ::tcgetattr(slave.get(), &settings);
    settings.c_oflag &= static_cast<tcflag_t>(~OPOST);
    ::tcsetattr(slave.get(), TCSANOW, &settings);
    if (!setup.typed_ahead.empty()) {
      // The terminal echoes what was typed; that is not the child's output.
      if (!WriteAll(master.get(), setup.typed_ahead) ||
          !Discard(master.get(), setup.typed_ahead.size(), deadline_)) {
        throw std::runtime_error("typing ahead on the terminal failed");
      }
    }
  }

  Pipe input;
  if (setup.input == Stream::kPipe) {
    input = MakePipe();
    // The bytes wait in the pipe, so the child may read them or not.
    if (setup.input_bytes.size() >
        static_cast<std::size_t>(::fcntl(input.write_end.get(), F_GETPIPE_SZ))) {
      ::fcntl(input.write_end.get(), F_SETPIPE_SZ, static_cast<int>(setup.input_bytes.size()));
    }
    ::fcntl(input.write_end.get(), F_SETFL, O_NONBLOCK);
    if (!WriteAll(input.write_end.get(), setup.input_bytes)) {
      throw std::runtime_error("standard input does not fit in a pipe");
    }
    input.write_end.Reset();
  }
  Pipe output;
  if (IsOutputPipe(setup.output)) output = MakePipe();
  Pipe error;
  if (IsOutputPipe(setup.error)) error = MakePipe();
  for (const auto& [stream, pipe] :
       {std::pair{setup.output, &output}, std::pair{setup.error, &error}}) {
    if (stream != Stream::kFullPipe) continue;
    ::fcntl(pipe->write_end.get(), F_SETFL, O_NONBLOCK);
    pipe_capacity_ = ::fcntl(pipe->read_end.get(), F_GETPIPE_SZ);
  }

  std::vector<std::string> words = {
      setup.run_as_uid >= 0 && !setup.body ? CopyForAnotherUser(setup.program) : setup.program};
  words.insert(words.end(), setup.arguments.begin(), setup.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // Text the test has buffered would otherwise be written a second time by the child.
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    StartInChild(setup, {input.read_end.get(), output.write_end.get(), error.write_end.get()},
                 slave.get(), argv.data());
  }
  output_.fd = output.read_end.Release();
  output_.held = setup.output == Stream::kFullPipe;
  error_.fd = error.read_end.Release();
  error_.held = setup.error == Stream::kFullPipe;
  terminal_ = master.Release();
  terminal_open_ = setup.output == Stream::kTerminal || setup.error == Stream::kTerminal;
}

Child::~Child() {
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (int fd : {output_.fd, error_.fd, terminal_}) {
    if (fd >= 0) ::close(fd);
  }
}

void Child::Signal(int signal_number) const { ::kill(pid_, signal_number); }

bool Child::Running() { return !ReapIfEnded(false); }

bool Child::Type(std::string_view keys) { return terminal_ >= 0 && WriteAll(terminal_, keys); }

const std::string& Child::TextOf(Stream stream, const Collected& pipe) const {
  return stream == Stream::kTerminal ? terminal_text_ : pipe.text;
}

const std::string& Child::output() const { return TextOf(setup_.output, output_); }

bool Child::ReadUntil(std::string_view text) {
  auto closed = [&] {
    return setup_.output == Stream::kTerminal ? !terminal_open_ : output_.fd < 0;
  };
  Collect([&] { return output().find(text) != std::string::npos || closed(); });
  return output().find(text) != std::string::npos;
}

bool Child::WaitForRawInput() {
  return Collect([&] {
    termios settings{};
    return ::tcgetattr(terminal_, &settings) == 0 && (settings.c_lflag & (ICANON | ECHO)) == 0;
  });
}

ChildResult Child::Wait() {
  ChildResult result;
  const bool finished = Collect([&] { return ReapIfEnded(false) && StreamsClosed(); });
  if (!finished) {
    result.timed_out = true;
    ::kill(pid_, SIGKILL);
    ReapIfEnded(true);
    // Nothing writes any more: what is left is read to its end without waiting.
    for (Collected* pipe : {&output_, &error_}) {
      while (pipe->fd >= 0 && ReadSome(pipe->fd, pipe->text)) {
      }
    }
    while (terminal_open_ && ReadSome(terminal_, terminal_text_)) {
    }
  }
  if (WIFEXITED(wait_status_)) result.status = WEXITSTATUS(wait_status_);
  if (WIFSIGNALED(wait_status_)) result.signal = WTERMSIG(wait_status_);
  result.output = output();
  result.error = TextOf(setup_.error, error_);
  return result;
}

bool Child::Collect(const std::function<bool()>& done) {
  for (;;) {
    if (done()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
    if (left.count() <= 0) return false;
    for (Collected* pipe : {&output_, &error_}) {
      int held = 0;
      if (pipe->held &&
          (ended_ || (::ioctl(pipe->fd, FIONREAD, &held) == 0 && held >= pipe_capacity_))) {
        pipe->held = false;
      }
    }
    std::vector<pollfd> ready;
    for (const Collected* pipe : {&output_, &error_}) {
      if (pipe->fd >= 0 && !pipe->held) ready.push_back({pipe->fd, POLLIN, 0});
    }
    if (terminal_open_) ready.push_back({terminal_, POLLIN, 0});
    // A short wait, so that the child's end and a pipe filling up are seen soon.
    const int wait_ms = static_cast<int>(std::min<long>(left.count(), 5));
    if (::poll(ready.data(), ready.size(), wait_ms) > 0) {
      for (const pollfd& entry : ready) {
        if (entry.revents == 0) continue;
        if (entry.fd == terminal_) {
          terminal_open_ = ReadSome(terminal_, terminal_text_);
          continue;
        }
        Collected& pipe = entry.fd == output_.fd ? output_ : error_;
        if (!ReadSome(pipe.fd, pipe.text)) {
          ::close(pipe.fd);
          pipe.fd = -1;
        }
      }
    }
    ReapIfEnded(false);
  }
}

bool Child::ReapIfEnded(bool block) {
  if (!ended_ && ::waitpid(pid_, &wait_status_, block ? 0 : WNOHANG) == pid_) ended_ = true;
  return ended_;
}

bool Child::StreamsClosed() const { return output_.fd < 0 && error_.fd < 0 && !terminal_open_; }

ChildResult RunChild(const ChildSetup& setup) { return Child(setup).Wait(); }

int OrdinaryUser() { return ::geteuid() == 0 ? kNobody : -1; }

}  // namespace radeziz::testing
