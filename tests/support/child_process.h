// Starts a program as a child process, the built tool as a rule, with its standard streams,
// limits and user set up as a test needs, and collects what it writes. Every end-to-end test
// runs the tool through this.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace radeziz::testing {

// How one standard stream of the child is connected.
enum class Stream {
  kNull,      // /dev/null
  kPipe,      // a pipe: standard input is fed ChildSetup::input, output is collected
  kTerminal,  // the child's controlling pseudo-terminal
  // Output only: a pipe that does not block, drained only once it is full or the child has
  // ended, so that the child meets a full pipe.
  kFullPipe,
  // Output only: /dev/full, where every write fails with "No space left on device".
  kFullDisk,
};

// Where the child stands among the jobs of its terminal (its session's controlling terminal,
// which the child's own session leader holds in every case).
enum class TerminalJob {
  kForegroundLeader,  // a job started at an interactive shell: it leads the foreground group
  // Run by another program in the foreground, as make, a shell script or xargs run a command:
  // a member of the foreground group, which that program leads.
  kForegroundMember,
  kBackground,  // in a process group of its own that is not the foreground one
};

// The exit status of a child that could not become ChildSetup::run_as_uid.
inline constexpr int kCannotSwitchUser = 125;
// The exit status of a child whose program could not be started; its standard error says why.
inline constexpr int kCannotStart = 127;

// The ordinary user the tests that need one run the tool as when they run as root.
inline constexpr int kNobody = 65534;
// The user for ChildSetup::run_as_uid that makes the child an ordinary user: kNobody when the
// test runs as root, else -1, the test's own user, who is one already.
int OrdinaryUser();

struct ChildSetup {
  std::filesystem::path directory = ".";  // the working folder
  std::string program = RADEZIZ_EXECUTABLE;
  std::vector<std::string> arguments = {};  // after the program's own name
  // When set, runs in the child (after all the set-up below) instead of `program`; the text
  // it returns is written to standard output and the child exits with status 0.
  std::function<std::string()> body = nullptr;

  Stream input = Stream::kNull;
  Stream output = Stream::kPipe;
  Stream error = Stream::kPipe;
  std::string input_bytes = {};  // fed to a kPipe standard input, which then ends
  // The pseudo-terminal, when a stream is on it: its width, and keys typed on it before the
  // child starts (their echo is not part of the output).
  unsigned short terminal_columns = 80;
  std::string typed_ahead = {};
  // For the other two, a process stands between the test and the program, as a shell or
  // make would, and passes on its exit status and the signal that ended it.
  TerminalJob job = TerminalJob::kForegroundLeader;

  std::uint64_t file_size_limit = 0;   // RLIMIT_FSIZE when non-zero, with SIGXFSZ ignored
  std::uint64_t open_files_limit = 0;  // RLIMIT_NOFILE when non-zero
  // This user and group when >= 0 (needs root). The program then runs from a copy in a
  // folder every user may enter: the build folder may lie in one closed to that user (a
  // clone in a folder of mode 0700, as mktemp -d and root's home are).
  int run_as_uid = -1;
  // Everything, the child's start to its end, must fit in this; then the child is killed.
  std::chrono::milliseconds timeout = std::chrono::seconds(60);
};

struct ChildResult {
  int status = -1;         // the exit status, or -1 when the child did not exit normally
  int signal = 0;          // the signal that ended the child, or 0
  bool timed_out = false;  // the child was killed when the timeout ran out
  std::string output;      // what standard output received; on the terminal, all it showed
  std::string error;       // what standard error received, likewise
};

// A child process from its start. It is killed if it is still running when the object goes.
// What it writes is collected only inside the calls below; meanwhile a pipe holds 64 KiB.
class Child {
 public:
  // Throws std::runtime_error when the child cannot be started.
  explicit Child(const ChildSetup& setup);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int signal_number) const;
  bool Running();

  // Types keys on the terminal; false when they cannot be written.
  bool Type(std::string_view keys);
  // Collects output until standard output holds `text`; false when it ends or the time runs
  // out first.
  bool ReadUntil(std::string_view text);
  // Collects output until the terminal reads keys one at a time without echo; false when the
  // time runs out first.
  bool WaitForRawInput();
  // Standard output so far.
  const std::string& output() const;

  // Collects everything until the child has ended and closed its streams; the child is
  // killed when the time runs out first.
  ChildResult Wait();

 private:
  struct Collected {
    int fd = -1;
    std::string text;
    bool held = false;  // a kFullPipe not yet full
  };

  // Reads what the streams have until `done()` holds; false at the deadline.
  bool Collect(const std::function<bool()>& done);
  bool ReapIfEnded(bool block);
  bool StreamsClosed() const;
  const std::string& TextOf(Stream stream, const Collected& pipe) const;

  ChildSetup setup_;
  std::chrono::steady_clock::time_point deadline_;
  pid_t pid_ = -1;
  int terminal_ = -1;  // the pseudo-terminal's master side
  std::string terminal_text_;
  bool terminal_open_ = false;
  Collected output_;
  Collected error_;
  int pipe_capacity_ = 0;
  bool ended_ = false;
  int wait_status_ = 0;
};

// Runs the child to its end.
ChildResult RunChild(const ChildSetup& setup);

}  // namespace radeziz::testing
