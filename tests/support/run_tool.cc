/*
 * Runs the executable in a forked child and collects both its output streams and its exit status;
 * a temporary directory class gives it a place to work in. The child arranges its streams,
 * session, directory, limits and user before the exec. The parent drops its copies of the write
 * ends, without which the pipes would never report their end, reads both streams until they close,
 * and then reaps the child.
 */
#include "support/run_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace radeziz::testing {

ToolResult RunTool(const std::filesystem::path& directory,
                   const std::vector<std::string>& arguments, const ToolOptions& options) {
  int pipe_ends[2];
  int error_ends[2];
  if (::pipe(pipe_ends) != 0 || ::pipe(error_ends) != 0) throw std::runtime_error("pipe failed");
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    ::dup2(error_ends[1], STDERR_FILENO);
    // No terminal anywhere, so the console width is 80 wherever the tests are run from.
    int null_device = ::open("/dev/null", O_RDWR);
    ::dup2(null_device, STDIN_FILENO);
    ::setsid();
    // The tool starts with only the three standard streams, whatever the test runner holds.
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    // Failed steps reach the caller as exit statuses: 126 for the directory, 125 for the user, 127
    // for the exec. _exit keeps the child from running the test runner's exit handlers or flushing
    // its copied buffers.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    // An ignored signal stays ignored across exec, so a write beyond the limit fails with an error
    // instead of killing the tool.
    if (options.file_size_limit != 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{options.file_size_limit, options.file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.open_files_limit != 0) {
      rlimit limit{options.open_files_limit, options.open_files_limit};
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (options.run_as_uid >= 0) {
      // The group goes first: once the user is changed, the right to change the group is lost.
      if (::setgid(static_cast<gid_t>(options.run_as_uid)) != 0 ||
          ::setuid(static_cast<uid_t>(options.run_as_uid)) != 0) {
        ::_exit(125);
      }
    }
    std::vector<char*> argv;
    std::string program = RADEZIZ_EXECUTABLE;
    argv.push_back(program.data());
    // execv takes pointers to mutable characters, so the arguments are copied; the copies must
    // outlive the call.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  ::close(error_ends[1]);
  ToolResult result;
  // Both pipes are watched together. Reading one to its end first could hang, with the child
  // blocked on the other, full one.
  pollfd streams[2] = {{pipe_ends[0], POLLIN, 0}, {error_ends[0], POLLIN, 0}};
  std::string* texts[2] = {&result.output, &result.error_output};
  char buffer[4096];
  for (int open_streams = 2; open_streams > 0;) {
    // An interrupted poll is simply tried again.
    if (::poll(streams, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      ssize_t count = ::read(streams[i].fd, buffer, sizeof buffer);
      // Zero bytes (the end) or a read error falls through and closes the stream.
      if (count > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(count));
        continue;
      }
      ::close(streams[i].fd);
      // poll skips negative descriptors.
      streams[i].fd = -1;
      --open_streams;
    }
  }
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  // A tool killed by a signal gives -1.
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return result;
}

ScratchDirectory::ScratchDirectory() {
  // mkdtemp replaces the X's in place, so the string then holds the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "radeziz-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Tests may leave entries without permissions; give them back before removing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

// `name` may hold subdirectories, which are made as needed; an existing file is replaced.
void ScratchDirectory::Write(const std::string& name, const std::string& bytes) const {
  std::filesystem::create_directories((path_ / name).parent_path());
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ScratchDirectory::Write(const std::string& name,
                             const std::vector<std::uint8_t>& bytes) const {
  Write(name, std::string(bytes.begin(), bytes.end()));
}

std::vector<std::uint8_t> ScratchDirectory::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool ScratchDirectory::Exists(const std::string& name) const {
  std::error_code ignored;
  // The link itself is examined, so a dangling symbolic link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path_ / name, ignored));
}

std::vector<std::string> ScratchDirectory::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace radeziz::testing
