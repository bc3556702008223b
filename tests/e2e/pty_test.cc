// The built tool on a pseudo-terminal: the closing prompt, and lines broken at the width of
// the user's terminal. The waits below only keep a broken tool from hanging the tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/run_tool.h"
#include "support/wad_builder.h"

namespace radeziz {
namespace {

using testing::PatternColormap;
using testing::ScratchDirectory;
using testing::WadBuilder;

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(20);

const std::string kBannerLine = "Zidiradoduderizodiz COLORMAP editor 1.0\r\n";
const std::string kMissingScriptReport =
    kBannerLine + "\r\nFile not found in module RADEZIZ  at address HHHH:HHHH\r\n";
const std::string kPrompt = "\r\nPress any key to return to system";

// The line on standard error that follows the report, before the prompt.
std::string MissingScriptDiagnostic(const ScratchDirectory& directory) {
  return "radeziz: cannot open script 'mix.hb' (" + directory.path().string() +
         "/mix.hb): No such file or directory\n";
}

std::string MaskLocations(const std::string& output) {
  static const std::regex kLocation(" at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
  return std::regex_replace(output, kLocation, " at address HHHH:HHHH\r\n");
}

struct Sides {
  bool stdin_on_pty = true;
  bool stdout_on_pty = true;
};

// The tool running with a pseudo-terminal as its controlling terminal.
class PtyRun {
 public:
  // `before_start` bytes are typed on the terminal before the tool is started.
  PtyRun(const ScratchDirectory& directory, const std::vector<std::string>& arguments,
         unsigned short columns, Sides sides, const std::string& before_start = "") {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
    // The tool writes its own carriage returns: no translation on the way out, so the
    // transcript holds exactly the bytes the tool wrote. Input stays as a terminal has it.
    termios settings{};
    ::tcgetattr(slave, &settings);
    settings.c_oflag &= static_cast<tcflag_t>(~OPOST);
    ::tcsetattr(slave, TCSANOW, &settings);
    if (!before_start.empty()) {
      if (!WriteAll(master_, before_start)) return;
      // The terminal echoes what was typed; that is not the tool's output.
      std::string echo;
      ReadFrom(master_, echo, before_start.size());
    }
    int pipe_ends[2] = {-1, -1};
    if (!sides.stdout_on_pty && ::pipe(pipe_ends) != 0) return;

    std::string program = RADEZIZ_EXECUTABLE;
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv{program.data()};
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(master_);
      ::setsid();
      ::ioctl(slave, TIOCSCTTY, 0);
      int null_input = ::open("/dev/null", O_RDONLY);
      ::dup2(sides.stdin_on_pty ? slave : null_input, STDIN_FILENO);
      ::dup2(sides.stdout_on_pty ? slave : pipe_ends[1], STDOUT_FILENO);
      ::dup2(slave, STDERR_FILENO);
      // The tool starts with only the three standard streams, whatever the test runner holds.
      for (int fd = 3; fd < 1024; ++fd) ::close(fd);
      if (::chdir(directory.path().c_str()) != 0) ::_exit(126);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(slave);
    if (!sides.stdout_on_pty) {
      ::close(pipe_ends[1]);
      output_fd_ = pipe_ends[0];
    } else {
      output_fd_ = master_;
    }
  }

  ~PtyRun() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_fd_ >= 0 && output_fd_ != master_) ::close(output_fd_);
    if (master_ >= 0) ::close(master_);
  }

  bool started() const { return pid_ > 0 && output_fd_ >= 0; }

  // Reads the tool's output until it holds `text`; false if it never comes.
  bool ReadUntil(const std::string& text) {
    auto deadline = Clock::now() + kPatience;
    while (output_.find(text) == std::string::npos) {
      if (Clock::now() > deadline || !ReadFrom(output_fd_, output_, 1)) return false;
    }
    return true;
  }

  // Reads the tool's output until its end.
  void ReadToEnd() {
    auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline && ReadFrom(output_fd_, output_, 1)) {
    }
  }

  // True once the tool reads the terminal a key at a time without echo.
  bool WaitForRawInput() {
    auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      termios settings{};
      if (::tcgetattr(master_, &settings) == 0 && (settings.c_lflag & (ICANON | ECHO)) == 0) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  bool Running() {
    if (exited_) return false;
    int status = 0;
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) Exited(status);
    return !exited_;
  }

  // The exit status, or nullopt when the tool did not end by itself (it is then killed).
  std::optional<int> WaitForExit() {
    auto deadline = Clock::now() + kPatience;
    while (Running()) {
      if (Clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
  }

  bool Type(const std::string& keys) { return WriteAll(master_, keys); }
  const std::string& output() const { return output_; }

 private:
  static bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      done += static_cast<std::size_t>(count);
    }
    return true;
  }

  // Appends what `fd` has, waiting for at least one byte up to the patience; false at the
  // end of the output, on an error or when nothing comes. Reads no more than `limit` bytes
  // once `limit` have arrived in this call.
  static bool ReadFrom(int fd, std::string& into, std::size_t limit) {
    std::size_t got = 0;
    auto deadline = Clock::now() + kPatience;
    while (got < limit) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd entry{fd, POLLIN, 0};
      int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      char buffer[4096];
      ssize_t count = ::read(fd, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      // A terminal whose other side has closed reports an error instead of an end.
      if (count <= 0) return false;
      into.append(buffer, static_cast<std::size_t>(count));
      got += static_cast<std::size_t>(count);
    }
    return true;
  }

  void Exited(int status) {
    exited_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int master_ = -1;
  int output_fd_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
  std::string output_;
};

TEST(PtyTest, PromptWaitsForOneKeyTypedAfterIt) {
  ScratchDirectory directory;
  // A key typed before the run must not answer the prompt.
  PtyRun run(directory, {"mix.hb"}, 80, Sides{}, "x");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.ReadUntil("Press any key to return to system")) << run.output();
  EXPECT_EQ(MaskLocations(run.output()),
            kMissingScriptReport + MissingScriptDiagnostic(directory) + kPrompt);
  ASSERT_TRUE(run.WaitForRawInput());
  // Time for a wrongly kept early key to end the run, if it were going to.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(run.Running());
  // Ctrl+C is a key like any other here; it is not echoed.
  ASSERT_TRUE(run.Type("\x03"));
  run.ReadToEnd();
  EXPECT_EQ(run.WaitForExit(), std::optional<int>(255));
  EXPECT_EQ(MaskLocations(run.output()),
            kMissingScriptReport + MissingScriptDiagnostic(directory) + kPrompt + "\r\n");
  EXPECT_TRUE(directory.Entries().empty());
}

TEST(PtyTest, NoPromptWhenOnlyOneSideIsATerminal) {
  struct Case {
    const char* name;
    Sides sides;
    bool error_seen;  // standard error, on the terminal, is read with standard output
  };
  const Case kCases[] = {
      {"standard output a pipe", {.stdin_on_pty = true, .stdout_on_pty = false}, false},
      {"standard input redirected", {.stdin_on_pty = false, .stdout_on_pty = true}, true},
  };
  for (const Case& c : kCases) {
    ScratchDirectory directory;
    PtyRun run(directory, {"mix.hb"}, 80, c.sides);
    ASSERT_TRUE(run.started()) << c.name;
    // Nothing is typed: the run must end by itself.
    run.ReadToEnd();
    EXPECT_EQ(run.WaitForExit(), std::optional<int>(255)) << c.name;
    EXPECT_EQ(MaskLocations(run.output()),
              kMissingScriptReport + (c.error_seen ? MissingScriptDiagnostic(directory) : ""))
        << c.name;
  }
}

TEST(PtyTest, WidthOfTheTerminalBreaksLines) {
  const std::string kName = "some_long_name_of_a_wad_file.wad";
  struct Case {
    unsigned short columns;
    std::string transcript;
  };
  const Case kCases[] = {
      {40, kBannerLine + "WADs to open:  1 \r\n" +
               // The found line wraps on the terminal; its number fits on the last row.
               "COLORMAP found in " + kName + " at 12 \r\n" +
               "\r\n"
               "Mapping colours 0 - 255  of table(s) 0 -\r\n"
               " 33 \r\n"
               "to COLORMAP in " +
               kName +
               "\r\n"
               "Reading COLORMAP data...Done.\r\n"
               "Saving WAD file RADEZIZ.WAD\r\n"},
      {80, kBannerLine + "WADs to open:  1 \r\n" + "COLORMAP found in " + kName + " at 12 \r\n" +
               "\r\n"
               "Mapping colours 0 - 255  of table(s) 0 - 33 \r\n"
               "to COLORMAP in " +
               kName +
               "\r\n"
               "Reading COLORMAP data...Done.\r\n"
               "Saving WAD file RADEZIZ.WAD\r\n"},
  };
  for (const Case& c : kCases) {
    ScratchDirectory directory;
    directory.Write(kName, WadBuilder().Lump("COLORMAP", PatternColormap(3)).Build());
    directory.Write("mix.hb", "1\r\n" + kName + "\r\n0\r\n33\r\n0\r\n255\r\n1\r\n");
    PtyRun run(directory, {"mix.hb"}, c.columns, Sides{});
    ASSERT_TRUE(run.started()) << c.columns;
    run.ReadToEnd();
    EXPECT_EQ(run.WaitForExit(), std::optional<int>(0)) << c.columns;
    EXPECT_EQ(run.output(), c.transcript) << c.columns;
    EXPECT_TRUE(directory.Exists("RadEZIz.WAD")) << c.columns;
  }
}

}  // namespace
}  // namespace radeziz
