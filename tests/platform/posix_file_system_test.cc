// The POSIX file system on real files in a scratch folder: what the fake platform takes for
// granted and only the real calls can get wrong.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix_platform.h"
#include "support/child_process.h"
#include "support/scratch_directory.h"

namespace radeziz {
namespace {

using testing::ChildResult;
using testing::kCannotSwitchUser;
using testing::RunChild;
using testing::ScratchDirectory;

namespace fs = std::filesystem;

// The user the access test switches its child process to. The skip messages of that test spell the
// number out in words, so they must change along with it.
constexpr int kNobody = 65534;

// Each byte becomes one char and the length comes from the vector, so zero bytes are kept and a
// buffer can be compared whole.
std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
// Gives a view of the caller's characters without copying them, so the text must outlive the span.
// The length leaves out a literal's closing zero: "archive" gives 7 bytes.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Takes its argument by value, so the sort works on a copy of its own. The order of a directory
// listing is up to the file system, and comparing it unsorted would make a test depend on the
// machine.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points out a new
// one. The names are more than failure texts: AccessAsSeenBy writes them into the report that the
// access test compares word for word.
const char* NameOf(IoError error) {
  switch (error) {
    case IoError::kNone:
      return "kNone";
    case IoError::kNoEntry:
      return "kNoEntry";
    case IoError::kNoDirectory:
      return "kNoDirectory";
    case IoError::kTooManyFiles:
      return "kTooManyFiles";
    case IoError::kAccessDenied:
      return "kAccessDenied";
    case IoError::kLockConflict:
      return "kLockConflict";
    case IoError::kReadOnlyFileSystem:
      return "kReadOnlyFileSystem";
    case IoError::kNoSpace:
      return "kNoSpace";
    case IoError::kIo:
      return "kIo";
    case IoError::kNoDevice:
      return "kNoDevice";
    case IoError::kNoMedium:
      return "kNoMedium";
    case IoError::kMediumType:
      return "kMediumType";
    case IoError::kExists:
      return "kExists";
    case IoError::kIsDirectory:
      return "kIsDirectory";
    case IoError::kNotSeekable:
      return "kNotSeekable";
    case IoError::kIsFifo:
      return "kIsFifo";
    case IoError::kIsDevice:
      return "kIsDevice";
    case IoError::kNameTooLong:
      return "kNameTooLong";
    case IoError::kLinkLoop:
      return "kLinkLoop";
    case IoError::kNoMemory:
      return "kNoMemory";
    case IoError::kBrokenPipe:
      return "kBrokenPipe";
    case IoError::kInvalid:
      return "kInvalid";
    case IoError::kCrossDevice:
      return "kCrossDevice";
    case IoError::kBadHandle:
      return "kBadHandle";
    case IoError::kWouldBlock:
      return "kWouldBlock";
    case IoError::kOverflow:
      return "kOverflow";
    case IoError::kOther:
      return "kOther";
  }
  // Reached only by a value that is none of the enumerators above.
  return "?";
}

const char* NameOf(FileKind kind) {
  switch (kind) {
    case FileKind::kMissing:
      return "kMissing";
    case FileKind::kRegular:
      return "kRegular";
    case FileKind::kDirectory:
      return "kDirectory";
    case FileKind::kSymbolicLink:
      return "kSymbolicLink";
    case FileKind::kFifo:
      return "kFifo";
    case FileKind::kDevice:
      return "kDevice";
    case FileKind::kOther:
      return "kOther";
    case FileKind::kUnknown:
      return "kUnknown";
  }
  return "?";
}

}  // namespace

// Failed checks show the names of the values.
static void PrintTo(IoError error, std::ostream* out) { *out << NameOf(error); }
// GoogleTest finds these printers by argument-dependent lookup, which does not look into an
// unnamed namespace. That is why the unnamed namespace is closed around them, while static still
// keeps them to this file.
static void PrintTo(FileKind kind, std::ostream* out) { *out << NameOf(kind); }

namespace {

// The top level of the folder that SetUp builds, in byte order: '.' sorts before capitals, and
// capitals before small letters. Tests compare it directly with scratch_.Entries(), so an entry
// added to SetUp must be added here at its sorted place. What lies inside folder is not listed.
const std::vector<std::string> kEntries = {
    ".hidden",        "RadEZIz.WAD.tmp42-0", "dangling", "folder",
    "link_to_folder", "link_to_plain",       "pipe",     "plain.bin"};

// A folder of one entry of each kind:
//   plain.bin            10 bytes "0123456789", permissions 0640
//   folder/              permissions 0750, holding inner.bin
//   link_to_plain        -> plain.bin
//   link_to_folder       -> folder
//   dangling             -> nowhere (which does not exist)
//   RadEZIz.WAD.tmp42-0  a temporary file left by an earlier run
//   pipe                 a named pipe
//   .hidden              an empty file
class PosixFileSystemTest : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture object, so a test may rename or remove entries without
  // disturbing the next one.
  void SetUp() override {
    scratch_.Write("plain.bin", "0123456789");
    // Set explicitly, because the mode a new file starts with depends on the umask of whoever runs
    // the tests, and the status test expects exactly 0640.
    fs::permissions(In("plain.bin"), fs::perms(0640));
    // No earlier step makes folder, so this write has to bring it into being before its
    // permissions are set.
    scratch_.Write("folder/inner.bin", "inner");
    fs::permissions(In("folder"), fs::perms(0750));
    // The target is stored as plain text and resolved from the link's own folder, so these
    // relative links work wherever the scratch folder lies.
    fs::create_symlink("plain.bin", In("link_to_plain"));
    fs::create_symlink("folder", In("link_to_folder"));
    fs::create_symlink("nowhere", In("dangling"));
    scratch_.Write("RadEZIz.WAD.tmp42-0", "left over");
    // The umask is taken off the mode given here. 0600 grants nothing to group or others, so a
    // usual mask such as 022 leaves it whole for the status test. A failure here is fatal, and
    // GoogleTest then does not run the test body.
    ASSERT_EQ(::mkfifo(In("pipe").c_str(), 0600), 0);
    scratch_.Write(".hidden", "");
  }

  std::string In(const std::string& name) const { return (scratch_.path() / name).string(); }

  ScratchDirectory scratch_;
  PosixFileSystem files_;
};

// The cases keep two causes apart: kNoEntry when only the last name is missing, kNoDirectory when
// a folder on the way to it is missing or is a plain file. The system's open reports ENOENT for
// both missing.wad and nodir/x.wad, so that error alone cannot separate them. The link dangling
// also answers in two ways: reading follows it and finds nothing, while creating finds its name
// taken.
TEST_F(PosixFileSystemTest, RefusedOpensTellTheirCause) {
  enum Call { kRead, kWrite, kCreate };
  struct Case {
    const char* what;
    Call call;
    std::string name;
    IoError expected;
  };
  const Case kCases[] = {
      {"a folder opened for reading", kRead, "folder", IoError::kIsDirectory},
      {"a folder opened for writing", kWrite, "folder", IoError::kIsDirectory},
      {"a link to a folder opened for reading", kRead, "link_to_folder", IoError::kIsDirectory},
      {"a missing file", kRead, "missing.wad", IoError::kNoEntry},
      {"a missing file opened for writing", kWrite, "missing.wad", IoError::kNoEntry},
      {"a link to nothing", kRead, "dangling", IoError::kNoEntry},
      {"a file in a missing folder", kRead, "nodir/x.wad", IoError::kNoDirectory},
      {"a file two folders into a missing one", kRead, "nodir/deeper/x.wad", IoError::kNoDirectory},
      {"a file under a plain file", kRead, "plain.bin/x.wad", IoError::kNoDirectory},
      {"a file in a missing folder opened for writing", kWrite, "nodir/x.wad",
       IoError::kNoDirectory},
      {"a new file under the name of a temporary file", kCreate, "RadEZIz.WAD.tmp42-0",
       IoError::kExists},
      {"a new file under the name of a link to nothing", kCreate, "dangling", IoError::kExists},
      {"a new file under the name of a folder", kCreate, "folder", IoError::kExists},
      {"a new file in a missing folder", kCreate, "nodir/x.tmp", IoError::kNoDirectory},
  };
  for (const Case& c : kCases) {
    const std::string path = In(c.name);
    OpenResult result = c.call == kRead    ? files_.OpenForReading(path)
                        : c.call == kWrite ? files_.OpenForWriting(path)
                                           : files_.CreateNew(path);
    EXPECT_EQ(result.error, c.expected) << c.what;
    EXPECT_EQ(result.handle, kNoHandle) << c.what;
    // Reached with a handle only when a check above has already failed; closing it keeps one wrong
    // case from leaking a descriptor into the next.
    if (result.handle != kNoHandle) files_.Close(result.handle);
  }
  // Nothing was made on the way: no file, no link target.
  EXPECT_EQ(scratch_.Entries(), kEntries);
  // A refused creation must also leave the existing file's contents alone, which the list of names
  // would not show.
  EXPECT_EQ(Text(scratch_.Read("RadEZIz.WAD.tmp42-0")), "left over");
}

// An empty file has size 0 and a device has -1, so a caller can tell "no bytes" from "no known
// size". Through link_to_plain the size is the target's 10, not the 9 characters of "plain.bin"
// that the link itself holds.
TEST_F(PosixFileSystemTest, OpenTellsTheSizeOfAPlainFileOnly) {
  struct Case {
    std::string path;
    std::int64_t size;
  };
  const Case kCases[] = {
      {In("plain.bin"), 10}, {In("link_to_plain"), 10}, {In(".hidden"), 0}, {"/dev/null", -1}};
  for (const Case& c : kCases) {
    OpenResult result = files_.OpenForReading(c.path);
    // Fatal, since without a handle there is nothing to close and the size means nothing.
    ASSERT_EQ(result.error, IoError::kNone) << c.path;
    EXPECT_EQ(result.size, c.size) << c.path;
    EXPECT_EQ(files_.Close(result.handle), IoError::kNone) << c.path;
  }
}

// Unlike the opens, Status does not separate a missing folder from a missing file: nodir/x.wad is
// simply kMissing, with permissions 0. The 0777 of the links is what Linux reports for symbolic
// links.
TEST_F(PosixFileSystemTest, StatusDoesNotFollowALink) {
  struct Case {
    std::string name;
    FileKind kind;
    unsigned permissions;
  };
  // A link has permissions of its own, whatever its target's.
  const Case kCases[] = {
      {"plain.bin", FileKind::kRegular, 0640},
      {"folder", FileKind::kDirectory, 0750},
      {"link_to_plain", FileKind::kSymbolicLink, 0777},
      {"link_to_folder", FileKind::kSymbolicLink, 0777},
      {"dangling", FileKind::kSymbolicLink, 0777},
      {"pipe", FileKind::kFifo, 0600},
      {"missing.wad", FileKind::kMissing, 0},
      {"nodir/x.wad", FileKind::kMissing, 0},
  };
  for (const Case& c : kCases) {
    FileStatus status = files_.Status(In(c.name));
    EXPECT_EQ(status.kind, c.kind) << c.name;
    EXPECT_EQ(status.permissions, c.permissions) << c.name;
  }
}

// Running into the end of the file is no error: the count just comes out smaller. Of 16 bytes
// asked at offset 4, the 6 up to the end arrive; at offset 10 or far beyond it, none do. All cases
// share one handle and jump back and forth, so each read must go by its own offset and not by
// where the last one stopped.
TEST_F(PosixFileSystemTest, ReadAtGivesTheBytesThatExist) {
  struct Case {
    std::int64_t offset;
    std::size_t size;
    std::string bytes;
  };
  const Case kCases[] = {
      {0, 10, "0123456789"}, {4, 16, "456789"}, {9, 1, "9"},
      {10, 4, ""},           {1000000, 4, ""},  {3, 0, ""},
  };
  OpenResult file = files_.OpenForReading(In("plain.bin"));
  ASSERT_EQ(file.error, IoError::kNone);
  for (const Case& c : kCases) {
    // The filling makes stray writes visible. For offset 4 and size 16 the buffer must end up as
    // "456789" followed by ten x.
    std::vector<std::uint8_t> buffer(c.size, 'x');
    TransferResult result = files_.ReadAt(file.handle, buffer, c.offset);
    EXPECT_EQ(result.error, IoError::kNone) << c.offset;
    EXPECT_EQ(result.count, c.bytes.size()) << c.offset;
    // What lies beyond the bytes read is left as it was.
    EXPECT_EQ(Text(buffer), c.bytes + std::string(c.size - c.bytes.size(), 'x')) << c.offset;
  }
  EXPECT_EQ(files_.Close(file.handle), IoError::kNone);
}

TEST_F(PosixFileSystemTest, SequentialReadsEndWithAnEmptyRead) {
  OpenResult file = files_.OpenForReading(In("plain.bin"));
  ASSERT_EQ(file.error, IoError::kNone);
  std::string got;
  std::vector<std::size_t> counts;
  // Ten bytes in steps of four come as 4, 4 and 2. The fourth call gets 0 bytes with kNone, which
  // is how the end of the file is told.
  for (int call = 0; call < 4; ++call) {
    std::vector<std::uint8_t> buffer(4);
    TransferResult result = files_.Read(file.handle, buffer);
    EXPECT_EQ(result.error, IoError::kNone);
    counts.push_back(result.count);
    // Only the first count characters were read; the rest of the buffer is still zero and must not
    // enter the text.
    got += Text(buffer).substr(0, result.count);
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{4, 4, 2, 0}));
  EXPECT_EQ(got, "0123456789");
  EXPECT_EQ(files_.Close(file.handle), IoError::kNone);
}

// The expected names hold no "." or "..", so the listing must leave these out, yet it must keep
// other names that begin with a dot, such as .hidden. A link to a folder is followed here, whereas
// Status reports the link itself.
TEST_F(PosixFileSystemTest, ListDirectoryNamesEveryEntryOnce) {
  EXPECT_EQ(Sorted(files_.ListDirectory(scratch_.path().string()).names), kEntries);
  EXPECT_EQ(files_.ListDirectory(In("folder")).names, std::vector<std::string>{"inner.bin"});
  EXPECT_EQ(files_.ListDirectory(In("link_to_folder")).names,
            std::vector<std::string>{"inner.bin"});
  EXPECT_EQ(files_.ListDirectory(In("folder")).error, IoError::kNone);
  // What cannot be listed says why, with no names.
  DirectoryListing missing = files_.ListDirectory(In("missing"));
  EXPECT_EQ(missing.error, IoError::kNoEntry);
  EXPECT_EQ(missing.names, std::vector<std::string>{});
  DirectoryListing plain = files_.ListDirectory(In("plain.bin"));
  EXPECT_EQ(plain.error, IoError::kNoDirectory);
  EXPECT_EQ(plain.names, std::vector<std::string>{});
}

TEST_F(PosixFileSystemTest, NewFileHasTheOrdinaryPermissionsAndKeepsThoseSet) {
  // The umask can only be learned by setting it, so it is changed for a moment and put straight
  // back. It belongs to the whole process.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  OpenResult plain = files_.CreateNew(In("ordinary.tmp"));
  ASSERT_EQ(plain.error, IoError::kNone);
  EXPECT_EQ(files_.Close(plain.handle), IoError::kNone);
  // A new file starts with 0666 less the umask: with a mask of 022 that is 0644.
  EXPECT_EQ(files_.Status(In("ordinary.tmp")).permissions, 0666u & ~mask);

  // Permissions are set while the file is still being written, even ones without writing.
  for (unsigned permissions : {0600u, 0640u, 0444u, 0755u, 0666u, 0400u}) {
    // The number is written in decimal, so 0600 gives new.tmp384. Each round needs a name of its
    // own, since CreateNew refuses one that exists.
    const std::string path = In("new.tmp" + std::to_string(permissions));
    OpenResult created = files_.CreateNew(path);
    ASSERT_EQ(created.error, IoError::kNone) << permissions;
    // Permissions set this way are not cut by the umask: 0666 must still be 0666 when read back
    // below.
    EXPECT_EQ(files_.SetPermissions(created.handle, permissions), IoError::kNone) << permissions;
    // Works even after 0444 or 0400, because POSIX checks access when a file is opened and not at
    // each write through the open handle.
    TransferResult written = files_.WriteAt(created.handle, Bytes("archive"), 0);
    EXPECT_EQ(written.error, IoError::kNone) << permissions;
    EXPECT_EQ(written.count, 7u) << permissions;
    EXPECT_EQ(files_.Sync(created.handle), IoError::kNone) << permissions;
    EXPECT_EQ(files_.Close(created.handle), IoError::kNone) << permissions;
    // Asked after the write, the sync and the close, so it also shows that none of these changed
    // the permissions.
    EXPECT_EQ(files_.Status(path).permissions, permissions) << permissions;
    EXPECT_EQ(Text(scratch_.Read("new.tmp" + std::to_string(permissions))), "archive");
  }
}

TEST_F(PosixFileSystemTest, RenameReplacesTheTargetName) {
  // Longer than its replacement on purpose: had the 3 new bytes merely been written over the old
  // ones, the rest of the old text would still follow them.
  scratch_.Write("RadEZIz.WAD", "the earlier, longer archive");
  scratch_.Write("a.tmp", "new");
  EXPECT_EQ(files_.Rename(In("a.tmp"), In("RadEZIz.WAD")), IoError::kNone);
  EXPECT_EQ(Text(scratch_.Read("RadEZIz.WAD")), "new");
  EXPECT_FALSE(scratch_.Exists("a.tmp"));

  // A link is replaced itself; its target stays as it was.
  scratch_.Write("b.tmp", "new");
  EXPECT_EQ(files_.Rename(In("b.tmp"), In("link_to_plain")), IoError::kNone);
  EXPECT_EQ(files_.Status(In("link_to_plain")).kind, FileKind::kRegular);
  EXPECT_EQ(Text(scratch_.Read("link_to_plain")), "new");
  EXPECT_EQ(Text(scratch_.Read("plain.bin")), "0123456789");

  // A folder is not replaced by a file, and a missing name is not renamed.
  scratch_.Write("c.tmp", "new");
  EXPECT_EQ(files_.Rename(In("c.tmp"), In("folder")), IoError::kIsDirectory);
  EXPECT_EQ(files_.Rename(In("missing.tmp"), In("x.wad")), IoError::kNoEntry);
  // A refused rename must leave the source under its old name, with its contents, so that the
  // caller can still use or remove it.
  EXPECT_EQ(Text(scratch_.Read("c.tmp")), "new");
  EXPECT_EQ(files_.ListDirectory(In("folder")).names, std::vector<std::string>{"inner.bin"});
  EXPECT_FALSE(scratch_.Exists("x.wad"));
}

// Where the target name is free it is taken; a file of that name is never replaced.
TEST_F(PosixFileSystemTest, RenameWithoutReplacingTakesOnlyAFreeName) {
  scratch_.Write("a.tmp", "new");
  EXPECT_EQ(files_.RenameNoReplace(In("a.tmp"), In("RadEZIz.WAD")).error, IoError::kNone);
  EXPECT_EQ(Text(scratch_.Read("RadEZIz.WAD")), "new");
  EXPECT_FALSE(scratch_.Exists("a.tmp"));

  scratch_.Write("b.tmp", "newer");
  // Marks the existing file, so the checks below can tell by permissions as well as contents that
  // it is still the same one.
  fs::permissions(In("RadEZIz.WAD"), fs::perms(0600));
  EXPECT_EQ(files_.RenameNoReplace(In("b.tmp"), In("RadEZIz.WAD")).error, IoError::kExists);
  // A link to nothing counts as a taken name, although opening it would find no file.
  EXPECT_EQ(files_.RenameNoReplace(In("b.tmp"), In("dangling")).error, IoError::kExists);
  EXPECT_EQ(Text(scratch_.Read("RadEZIz.WAD")), "new");
  EXPECT_EQ(files_.Status(In("RadEZIz.WAD")).permissions, 0600u);
  EXPECT_EQ(Text(scratch_.Read("b.tmp")), "newer");
  EXPECT_EQ(files_.RenameNoReplace(In("missing.tmp"), In("x.wad")).error, IoError::kNoEntry);
}

// A named pipe has no positions: reading one at a position says so, not "unexpected".
TEST_F(PosixFileSystemTest, PositionedReadOfAPipeSaysItIsNoRegularFile) {
  // Held open for writing too, so that the open for reading does not wait for a writer.
  int writer = ::open(In("pipe").c_str(), O_RDWR | O_NONBLOCK);
  // Linux lets a pipe be opened for reading and writing at once without another party; POSIX
  // leaves that case undefined.
  ASSERT_GE(writer, 0);
  OpenResult opened = files_.OpenForReading(In("pipe"));
  ASSERT_EQ(opened.error, IoError::kNone);
  std::vector<std::uint8_t> buffer(12);
  TransferResult read = files_.ReadAt(opened.handle, buffer, 0);
  // Nothing is ever written to the pipe, so the error comes from what the pipe is and not from
  // what it holds.
  EXPECT_EQ(read.error, IoError::kNotSeekable);
  EXPECT_EQ(SystemErrorText(read.error),
            "it cannot be read or written at a position (it is not a regular file)");
  files_.Close(opened.handle);
  ::close(writer);
}

TEST_F(PosixFileSystemTest, RemoveTakesTheNameOnly) {
  EXPECT_EQ(files_.Remove(In("link_to_plain")), IoError::kNone);
  EXPECT_EQ(files_.Remove(In("RadEZIz.WAD.tmp42-0")), IoError::kNone);
  EXPECT_EQ(files_.Remove(In("missing.tmp")), IoError::kNoEntry);
  // A folder is refused with a cause of its own, and the list below shows that it is still there.
  EXPECT_EQ(files_.Remove(In("folder")), IoError::kIsDirectory);
  // These are the names of kEntries less the two removed above.
  EXPECT_EQ(scratch_.Entries(), (std::vector<std::string>{".hidden", "dangling", "folder",
                                                          "link_to_folder", "pipe", "plain.bin"}));
  // Removing link_to_plain must not reach through to its target.
  EXPECT_EQ(Text(scratch_.Read("plain.bin")), "0123456789");
}

// What the checks of access tell an ordinary user, one line per check.
std::string AccessAsSeenBy(PosixFileSystem& files, const fs::path& folder) {
  // The report grows in the order of the calls below, and the test compares it whole, so
  // reordering or adding a call means changing both expected texts.
  std::string text;
  auto status = [&](const std::string& name) {
    text += "status " + name + ": " +
            (files.Status((folder / name).string()).writable ? "writable" : "not writable") + "\n";
  };
  // An open that succeeds is closed at once; only its error goes into the report.
  auto open = [&](const std::string& call, const std::string& name, OpenResult result) {
    text += call + " " + name + ": " + NameOf(result.error) + "\n";
    if (result.handle != kNoHandle) files.Close(result.handle);
  };
  auto at = [&](const std::string& name) { return (folder / name).string(); };
  for (const char* name : {"open.wad", "readonly.wad", "others.wad", "closed"}) status(name);
  for (const char* name : {"secret.wad", "readonly.wad"}) {
    open("read", name, files.OpenForReading(at(name)));
  }
  for (const char* name : {"readonly.wad", "others.wad", "open.wad"}) {
    open("write", name, files.OpenForWriting(at(name)));
  }
  // Where these succeed they leave real files behind, so a second run in the same folder would
  // report kExists instead.
  for (const char* name : {"closed/x.tmp", "x.tmp"})
    open("create", name, files.CreateNew(at(name)));
  // The empty name stands for the scratch folder itself and is shown as "." in the report.
  for (const char* name : {"closed", ""}) {
    text += std::string("create access ") + (*name ? name : ".") + ": " +
            NameOf(files.CreateAccess(at(name))) + "\n";
  }
  // Giving a file to root: only root may.
  OpenResult opened = files.OpenForWriting(at("open.wad"));
  // open.wad can be opened for writing by either user, so a refusal here concerns the change of
  // owner and not the open. The handle must be valid for this line to mean anything.
  text += std::string("owner open.wad: ") + NameOf(files.SetOwner(opened.handle, 0, 0)) + "\n";
  files.Close(opened.handle);
  return text;
}

// Runs one list of checks twice over the same folder, first in a child process as an ordinary user
// and then as root, and compares the two reports. Root is needed to switch users, and it also
// makes root the owner of the files, so that uid 65534 is judged by the permissions for others.
TEST(PosixFileSystemAccessTest, ChecksAreThoseOfTheRunningUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to check access as uid 65534";
  ScratchDirectory scratch;
  struct Entry {
    std::string name;
    unsigned permissions;
  };
  // The last octal digit decides for uid 65534: 6 lets it read and write open.wad, 4 only read
  // readonly.wad and others.wad, and 0 keeps it out of secret.wad. others.wad differs from
  // readonly.wad in that its owner may write.
  for (const Entry& entry : {Entry{"open.wad", 0666}, Entry{"readonly.wad", 0444},
                             Entry{"others.wad", 0644}, Entry{"secret.wad", 0600}}) {
    scratch.Write(entry.name, "PWAD");
    fs::permissions(scratch.path() / entry.name, fs::perms(entry.permissions));
  }
  fs::create_directory(scratch.path() / "closed");
  // Others may list and enter this folder but not create anything in it.
  fs::permissions(scratch.path() / "closed", fs::perms(0555));
  // Others need the execute bit here to reach any entry at all. They get no write bit, which is
  // why creating x.tmp is refused.
  fs::permissions(scratch.path(), fs::perms(0755));

  // The change of user happens in the child alone, so this process is still root for the second
  // run. The report comes back as the child's output.
  ChildResult result = RunChild({.body =
                                     [&] {
                                       PosixFileSystem files;
                                       return AccessAsSeenBy(files, scratch.path());
                                     },
                                 .run_as_uid = kNobody});
  // Being root does not guarantee that the switch is allowed, so this outcome skips the test
  // instead of failing it.
  if (result.status == kCannotSwitchUser) GTEST_SKIP() << "cannot switch to uid 65534 here";
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            "status open.wad: writable\n"
            "status readonly.wad: not writable\n"
            "status others.wad: not writable\n"
            "status closed: not writable\n"
            "read secret.wad: kAccessDenied\n"
            "read readonly.wad: kNone\n"
            "write readonly.wad: kAccessDenied\n"
            "write others.wad: kAccessDenied\n"
            "write open.wad: kNone\n"
            "create closed/x.tmp: kAccessDenied\n"
            "create x.tmp: kAccessDenied\n"
            "create access closed: kAccessDenied\n"
            "create access .: kAccessDenied\n"
            "owner open.wad: kAccessDenied\n");
  // The refused creations must have left no x.tmp behind. This has to be checked before the run as
  // root, which does create one.
  EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"closed", "open.wad", "others.wad",
                                                         "readonly.wad", "secret.wad"}));

  // The same checks by root, who may do everything.
  PosixFileSystem files;
  // Must come after the child's run: here x.tmp and closed/x.tmp are really created, and the child
  // would then have met kExists in place of kAccessDenied.
  EXPECT_EQ(AccessAsSeenBy(files, scratch.path()),
            "status open.wad: writable\n"
            "status readonly.wad: writable\n"
            "status others.wad: writable\n"
            "status closed: not writable\n"  // asked of plain files only
            "read secret.wad: kNone\n"
            "read readonly.wad: kNone\n"
            "write readonly.wad: kNone\n"
            "write others.wad: kNone\n"
            "write open.wad: kNone\n"
            "create closed/x.tmp: kNone\n"
            "create x.tmp: kNone\n"
            "create access closed: kNone\n"
            "create access .: kNone\n"
            "owner open.wad: kNone\n");
}

}  // namespace
}  // namespace radeziz
