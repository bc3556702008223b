// The POSIX platform against real refusals of the system: names that cannot be looked at, a
// current directory that is too deep or gone, the file size limit. Each case that changes the
// process (its directory, user or limits) runs in a child, which reports what it saw as text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/posix_platform.h"
#include "support/child_process.h"
#include "support/scratch_directory.h"

namespace radeziz {
namespace {

using testing::ScratchDirectory;

constexpr uid_t kNobody = 65534;

// Runs `body` in a child process and returns the text it returned, or a note of how the child
// ended when it did not exit normally.
std::string InChild(const std::function<std::string()>& body) {
  testing::ChildResult result = testing::RunChild({.body = body});
  if (result.signal != 0) return "killed by signal " + std::to_string(result.signal);
  return result.output;
}

bool BecomeNobody() { return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0; }

std::string Describe(const FileStatus& status) {
  static const char* const kKinds[] = {"missing", "regular", "directory", "symbolic link",
                                       "FIFO",    "device",  "other",     "unknown"};
  std::string text = kKinds[static_cast<int>(status.kind)];
  if (status.kind == FileKind::kRegular) text += status.writable ? ", writable" : ", read-only";
  if (status.error != IoError::kNone) text += ": " + SystemErrorText(status.error);
  return text;
}

// Only a name that does not exist is missing; one the system cannot look at is unknown, so
// that an existing file is never taken for a missing one.
TEST(PosixFaults, StatusTellsAMissingNameFromOneThatCannotBeLookedAt) {
  ScratchDirectory dir;
  dir.Write("file", "x");
  std::filesystem::create_symlink("nowhere", dir.path() / "dangling");
  const std::string base = dir.path().string() + "/";
  struct Case {
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {"none", "missing"},
      {"file", "regular, writable"},
      {"file/below", "unknown: No such file or directory"},    // ENOTDIR, a missing directory
      {std::string(300, 'n'), "unknown: File name too long"},  // ENAMETOOLONG
      {"dangling", "symbolic link"},
  };
  PosixFileSystem files;
  for (const Case& c : cases) EXPECT_EQ(Describe(files.Status(base + c.name)), c.expected);
  EXPECT_EQ(files.Status(base + "file/below").error, IoError::kNoDirectory);
}

TEST(PosixFaults, StatusForAnOrdinaryUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  ScratchDirectory dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  std::filesystem::create_directory(dir.path() / "closed");
  dir.Write("closed/inside", "x");
  std::filesystem::permissions(dir.path() / "closed", std::filesystem::perms::owner_all);
  dir.Write("read-only", "x");
  std::filesystem::permissions(dir.path() / "read-only", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::others_read);
  const std::string base = dir.path().string() + "/";
  EXPECT_EQ(InChild([&] {
              if (!BecomeNobody()) return std::string("no setuid");
              PosixFileSystem files;
              return Describe(files.Status(base + "closed/inside")) + "; " +
                     Describe(files.Status(base + "read-only"));
            }),
            "unknown: Permission denied; regular, read-only");
}

// A directory deeper than PATH_MAX has a name all the same.
TEST(PosixFaults, CurrentDirectoryIsFoundHoweverDeep) {
  ScratchDirectory dir;
  std::vector<std::string> parts;
  std::string expected = dir.path().string();
  for (int level = 0; level < 20; ++level) {
    parts.push_back(std::to_string(level) + std::string(240, 'd'));
    expected += "/" + parts.back();
  }
  ASSERT_GT(expected.size(), std::size_t{PATH_MAX});
  std::string found = InChild([&] {
    if (::chdir(dir.path().c_str()) != 0) return std::string("no chdir");
    for (const std::string& part : parts) {
      if (::mkdir(part.c_str(), 0755) != 0 || ::chdir(part.c_str()) != 0) return part;
    }
    return PosixFileSystem().CurrentDirectory();
  });
  EXPECT_EQ(found, expected);
}

// A removed directory has no name; the platform says so rather than name another one.
TEST(PosixFaults, RemovedCurrentDirectoryHasNoName) {
  ScratchDirectory dir;
  std::filesystem::create_directory(dir.path() / "gone");
  EXPECT_EQ(InChild([&] {
              if (::chdir((dir.path() / "gone").c_str()) != 0 || ::rmdir("../gone") != 0) {
                return std::string("no set-up");
              }
              return "[" + PosixFileSystem().CurrentDirectory() + "]";
            }),
            "[]");
}

// Before a file is rewritten in place, the size limit is checked and the room set aside, and
// neither changes the file.
TEST(PosixFaults, ReserveChecksTheSizeLimitAndLeavesTheFileAsItWas) {
  ScratchDirectory dir;
  dir.Write("old", std::string(100, 'o'));
  const std::string path = (dir.path() / "old").string();
  std::string seen = InChild([&] {
    PosixFileSystem files;
    OpenResult opened = files.OpenForWriting(path);
    std::string text = "unlimited: " + SystemErrorText(files.Reserve(opened.handle, 8796));
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    IoError over = files.Reserve(opened.handle, 8796);
    text += "; over the limit: " + SystemErrorText(over);
    text += "; within it: " + SystemErrorText(files.Reserve(opened.handle, 4096));
    files.Close(opened.handle);
    return text;
  });
  EXPECT_EQ(seen, "unlimited: ; over the limit: No space left on device; within it: ");
  EXPECT_EQ(dir.Read("old"), std::vector<std::uint8_t>(100, 'o'));
}

// The file size limit makes a write fail (Disk full) while the break key is off, instead of
// ending the process with SIGXFSZ; afterwards the signal is as it was.
TEST(PosixFaults, FileSizeLimitIsAFailingWrite) {
  ScratchDirectory dir;
  const std::string path = (dir.path() / "new").string();
  std::string seen = InChild([&] {
    ::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    PosixBreakKey break_key;
    break_key.SwitchOff();
    PosixFileSystem files;
    OpenResult created = files.CreateNew(path);
    const std::vector<std::uint8_t> bytes(10, 1);
    TransferResult written = files.WriteAt(created.handle, bytes, 0);
    files.Close(created.handle);
    break_key.Restore();
    struct sigaction now {};
    ::sigaction(SIGXFSZ, nullptr, &now);
    return "written " + std::to_string(written.count) + ": " + SystemErrorText(written.error) +
           (now.sa_handler == SIG_DFL ? "; restored" : "; not restored");
  });
  EXPECT_EQ(seen, "written 0: No space left on device; restored");
}

}  // namespace
}  // namespace radeziz
