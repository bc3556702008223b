/*
 * Checks how the output archive is built and saved, against a fake file system that logs calls and
 * fails them on demand. A test sets up files, plans its faults before the save, then compares the
 * failure, the file names, the bytes and often the count of open handles. Two ways of saving are
 * covered: a temporary file renamed into place, and a rewrite of the existing file where it
 * stands, used when it has several names or its folder takes no new file. The prediction made
 * before a save is held against the save itself.
 */
#include "output/wad_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "base/failure.h"
#include "driver/run.h"
#include "files/atomic_file.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/wad_builder.h"

namespace radeziz {
namespace {

using testing::ExpectedOutputArchive;

using testing::FailureOf;
using testing::FakeFileSystem;
using testing::Fault;
using testing::FileCall;
using testing::LoggedCall;

// The save is given only kOutputArchiveName; this is the full path it must arrive at from the
// fake's current directory, so the two have to change together.
constexpr char kPath[] = "/work/RadEZIz.WAD";

// The values run from 255 down to 5 and start again after 251 bytes, which does not divide 256.
// Byte 0 is 255 but byte 256 is 250, so a block of 256 bytes written in its neighbour's place
// would be noticed.
Colormap SomeMap() {
  Colormap map{};
  for (std::size_t k = 0; k < map.size(); ++k) map[k] = static_cast<std::uint8_t>(255 - k % 251);
  return map;
}

// At 20000 bytes this is longer than the 8796 of a new archive, so a rewrite in place that forgot
// to cut the file would leave a tail of 0xEE.
std::vector<std::uint8_t> OldArchive() { return std::vector<std::uint8_t>(20000, 0xEE); }

// The failure of the save; a save that succeeds has nothing more to say.
std::optional<FailureNumber> Save(FakeFileSystem& fake, const Colormap& map) {
  // The inner check runs only when SaveWad returns, and then demands that there is no warning.
  // When it throws, FailureOf turns the failure into its number, which is what the caller
  // compares.
  return FailureOf(
      [&] { EXPECT_EQ(SaveWad(fake, kOutputArchiveName, map, kBanner), std::nullopt); });
}

TEST(WadWriterTest, ArchiveLayout) {
  Colormap map = SomeMap();
  std::vector<std::uint8_t> archive = BuildOutputArchive(map, kBanner);
  EXPECT_EQ(archive.size(), 8796u);
  EXPECT_EQ(archive, ExpectedOutputArchive(map));
  EXPECT_EQ(CreditText(kBanner).size(), 64u);
}

TEST(WadWriterTest, NewArchive) {
  FakeFileSystem fake;
  Colormap map = SomeMap();
  EXPECT_EQ(Save(fake, map), std::nullopt);
  EXPECT_EQ(fake.FileNames(), std::vector<std::string>{kPath});
  EXPECT_EQ(fake.Find(kPath)->bytes, ExpectedOutputArchive(map));
  EXPECT_EQ(fake.OpenHandleCount(), 0u);
  // Written whole under another name, flushed, closed and only then renamed into place.
  std::vector<FileCall> steps;
  for (const LoggedCall& call : fake.log()) {
    // These calls only ask questions and leave the files alone, so the test does not fix how many
    // there are or where they come.
    if (call.call == FileCall::kStatus || call.call == FileCall::kCurrentDirectory ||
        call.call == FileCall::kProcessId) {
      continue;
    }
    EXPECT_NE(call.path, kPath) << "the archive name itself is never opened";
    steps.push_back(call.call);
  }
  // The flush comes before the rename, so that the name never points to bytes that were not yet
  // sent to the disk. As no earlier archive exists, the rename must be the kind that refuses to
  // replace a file.
  EXPECT_EQ(steps, (std::vector<FileCall>{FileCall::kCreateNew, FileCall::kWriteAt, FileCall::kSync,
                                          FileCall::kClose, FileCall::kRenameNoReplace}));
}

// A file that takes the name after it was seen to be free is kept, whoever made it: the save
// fails and says so, and leaves no temporary file.
TEST(WadWriterTest, FileThatAppearsMeanwhileIsNotReplaced) {
  FakeFileSystem fake;
  const std::vector<std::uint8_t> theirs = {'t', 'h', 'e', 'i', 'r', 's'};
  // The file turns up just before the rename, too late for the earlier look at the name to see it.
  // Only the rename itself can then protect it.
  fake.AppearBeforeRename(kPath, theirs);
  std::string explanation;
  try {
    static_cast<void>(SaveWad(fake, kOutputArchiveName, SomeMap(), kBanner));
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number, FailureNumber::kPathFileAccessError);
    // The text is kept for the comparison below. If the save did not throw, it would stay empty
    // and that comparison would fail, so a wrong success is caught too.
    explanation = failure.detail.explanation;
  }
  EXPECT_EQ(explanation,
            "cannot rename '/work/RadEZIz.WAD.tmp4242-0' to '/work/RadEZIz.WAD': a file of that "
            "name appeared meanwhile (it is left as it is)");
  EXPECT_EQ(fake.FileNames(), std::vector<std::string>{kPath});
  EXPECT_EQ(fake.Find(kPath)->bytes, theirs);
  EXPECT_EQ(fake.OpenHandleCount(), 0u);
}

// Where the file system gives a free name only by a hard link, the temporary name is removed
// after it; one that cannot be removed stays a second name of the new file, and the save,
// which succeeded, says so for the program to warn.
TEST(WadWriterTest, TemporaryNameThatStaysAfterALinkIsSaid) {
  const std::string temporary = std::string(kPath) + ".tmp4242-0";
  struct Case {
    std::optional<IoError> removal;  // the planned failure of the removal
    std::optional<std::string> warning;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {IoError::kAccessDenied,
       "the temporary file '/work/RadEZIz.WAD.tmp4242-0' stays as a second name of "
       "'/work/RadEZIz.WAD': it could not be removed (Permission denied)"},
      {IoError::kIo,
       "the temporary file '/work/RadEZIz.WAD.tmp4242-0' stays as a second name of "
       "'/work/RadEZIz.WAD': it could not be removed (Input/output error)"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fake;
    fake.RenameByLink();
    // The removal fails only after the archive already has its final name. That is why the save
    // must still count as a success and hand the problem back as a returned text, not as a thrown
    // failure.
    if (c.removal) fake.Plan({.call = FileCall::kRemove, .error = *c.removal});
    std::optional<std::string> warning;
    EXPECT_EQ(FailureOf([&] { warning = SaveWad(fake, kOutputArchiveName, SomeMap(), kBanner); }),
              std::nullopt);
    EXPECT_EQ(warning, c.warning);
    EXPECT_EQ(fake.Find(kPath)->bytes, ExpectedOutputArchive(SomeMap()));
    const bool stays = c.removal.has_value();
    const std::vector<std::string> names =
        stays ? std::vector<std::string>{kPath, temporary} : std::vector<std::string>{kPath};
    EXPECT_EQ(fake.FileNames(), names);
    // One attempt is expected whether or not it works: a refused removal is not tried again.
    EXPECT_EQ(fake.CountCalls(FileCall::kRemove), 1u);
    EXPECT_EQ(fake.OpenHandleCount(), 0u);
  }
}

TEST(WadWriterTest, LongerOldArchiveIsReplacedAndKeepsItsPermissions) {
  FakeFileSystem fake;
  fake.AddFile(kPath, OldArchive());
  // The temporary file is a new one with permissions of its own, so the old 0600 survives only if
  // the save copies it over before the rename.
  fake.Find(kPath)->permissions = 0600;
  Colormap map = SomeMap();
  EXPECT_EQ(Save(fake, map), std::nullopt);
  EXPECT_EQ(fake.FileNames(), std::vector<std::string>{kPath});
  EXPECT_EQ(fake.Find(kPath)->bytes, ExpectedOutputArchive(map));
  EXPECT_EQ(fake.Find(kPath)->permissions, 0600u);
}

TEST(WadWriterTest, LeftOverTemporaryIsPassedBy) {
  FakeFileSystem fake;
  // This is the name the save tries first, as the other tests show. It must move on to another
  // name instead of overwriting or deleting the file, whose content is checked at the end.
  const std::string left_over = std::string(kPath) + ".tmp4242-0";
  fake.AddFile(left_over, "earlier");
  Colormap map = SomeMap();
  EXPECT_EQ(Save(fake, map), std::nullopt);
  EXPECT_EQ(fake.FileNames(), (std::vector<std::string>{kPath, left_over}));
  EXPECT_EQ(fake.Find(kPath)->bytes, ExpectedOutputArchive(map));
  EXPECT_EQ(fake.Find(left_over)->bytes,
            (std::vector<std::uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
}

// Where the process may give the new file the old one's owner and group (root's may), it does;
// where it may not, the archive is saved all the same, as the user's own.
TEST(WadWriterTest, ReplacedArchiveKeepsItsOwnerWherePossible) {
  for (bool may_give_away : {true, false}) {
    FakeFileSystem fake;
    fake.AddFile(kPath, OldArchive());
    fake.Find(kPath)->owner = 1001;
    fake.Find(kPath)->group = 1002;
    if (!may_give_away) {
      // A refused change of owner is tolerated. The file then keeps 1000 for owner and group,
      // which is what the fake gives to files the save creates.
      fake.Plan({.call = FileCall::kSetOwner, .error = IoError::kAccessDenied});
    }
    EXPECT_EQ(Save(fake, SomeMap()), std::nullopt);
    EXPECT_EQ(fake.Find(kPath)->bytes, ExpectedOutputArchive(SomeMap()));
    EXPECT_EQ(fake.Find(kPath)->owner, may_give_away ? 1001u : 1000u);
    EXPECT_EQ(fake.Find(kPath)->group, may_give_away ? 1002u : 1000u);
  }
  // A device error while setting the owner is not tolerated like a refusal: the save fails, the
  // temporary file goes and the old archive stays whole.
  FakeFileSystem failing;
  failing.AddFile(kPath, OldArchive());
  failing.Plan({.call = FileCall::kSetOwner, .error = IoError::kIo});
  EXPECT_EQ(Save(failing, SomeMap()), FailureNumber::kDeviceIoError);
  EXPECT_EQ(failing.FileNames(), std::vector<std::string>{kPath});
  EXPECT_EQ(failing.Find(kPath)->bytes, OldArchive());
}

// A file with further names is rewritten where it stands, so that every name sees the new
// bytes; a new file under one name would leave the others with the old ones.
TEST(WadWriterTest, ArchiveWithSeveralNamesIsRewrittenInPlace) {
  FakeFileSystem fake;
  fake.AddFile(kPath, OldArchive());
  fake.Find(kPath)->links = 2;
  // Noted before the save, because an unchanged inode afterwards shows that the same file was
  // written and not a new one put under its name.
  const std::uint64_t inode = fake.Find(kPath)->inode;
  EXPECT_EQ(Save(fake, SomeMap()), std::nullopt);
  EXPECT_EQ(fake.Find(kPath)->bytes, ExpectedOutputArchive(SomeMap()));
  EXPECT_EQ(fake.Find(kPath)->inode, inode);
  EXPECT_EQ(fake.CountCalls(FileCall::kCreateNew), 0u);
  EXPECT_EQ(fake.CountCalls(FileCall::kRename), 0u);
}

// What can be seen of the save beforehand, without writing, is foreseen with the failure that
// the save itself ends with; the prediction writes nothing.
TEST(WadWriterTest, PredictionOfTheSaveAgreesWithTheSave) {
  // The set-up is a function, not a ready file system, because each case needs the same start
  // twice: once for the prediction and once for the real save, which changes what it works on.
  struct Case {
    std::string name;
    std::function<void(FakeFileSystem&)> set_up;
    std::optional<FailureNumber> failure;
  };
  const Case cases[] = {
      {"no archive", [](FakeFileSystem&) {}, std::nullopt},
      {"an archive", [](FakeFileSystem& fake) { fake.AddFile(kPath, OldArchive()); }, std::nullopt},
      {"a folder of that name", [](FakeFileSystem& fake) { fake.AddDirectory(kPath); },
       FailureNumber::kPathFileAccessError},
      {"an archive the user may not write",
       [](FakeFileSystem& fake) {
         // The folder would still allow a rename over this file, since a rename asks for rights on
         // the folder and not on the file. The save must therefore look at the file's own write
         // permission and refuse.
         fake.AddFile(kPath, OldArchive());
         fake.Find(kPath)->may_write = false;
       },
       FailureNumber::kPathFileAccessError},
      {"a folder that takes no new file",
       [](FakeFileSystem& fake) { fake.RefuseNewFiles("/work"); },
       FailureNumber::kPathFileAccessError},
      {"an archive in a folder that takes no new file",
       [](FakeFileSystem& fake) {
         // No failure is expected although new files are refused, because the existing archive can
         // be rewritten in place. The case before it has no archive to fall back on and fails.
         fake.AddFile(kPath, OldArchive());
         fake.RefuseNewFiles("/work");
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    FakeFileSystem predicted;
    c.set_up(predicted);
    const std::vector<std::string> before = predicted.FileNames();
    EXPECT_EQ(FailureOf([&] {
                PredictReplaceFile(predicted,
                                   PathInCurrentDirectory(static_cast<FileReader&>(predicted),
                                                          kOutputArchiveName));
              }),
              c.failure)
        << c.name;
    EXPECT_EQ(predicted.FileNames(), before) << c.name;
    FakeFileSystem saved;
    c.set_up(saved);
    EXPECT_EQ(Save(saved, SomeMap()), c.failure) << c.name;
  }
  // A folder that cannot be looked at will not take the temporary file either.
  FakeFileSystem unreadable;
  // The I/O error has to come through as kDeviceIoError. Treated as a plain refusal, it would turn
  // into kPathFileAccessError and hide the cause.
  unreadable.Plan({.call = FileCall::kCreateAccess, .error = IoError::kIo});
  EXPECT_EQ(FailureOf([&] { PredictReplaceFile(unreadable, kPath); }),
            FailureNumber::kDeviceIoError);
}

// One planned fault and the failure number the save must end with. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct FaultCase {
  std::string name;
  Fault fault;
  FailureNumber failure;
};

// GoogleTest finds this function by the type of its argument and uses it when it prints a
// parameter; without it, a failing case would be shown as raw bytes.
void PrintTo(const FaultCase& test_case, std::ostream* out) { *out << test_case.name; }

class SaveFaultTest : public ::testing::TestWithParam<std::tuple<FaultCase, bool>> {};

// A failure on the way leaves any earlier archive as it was and no temporary file behind.
TEST_P(SaveFaultTest, LeavesTheEarlierArchive) {
  const auto& [test_case, has_old_archive] = GetParam();
  FakeFileSystem fake;
  if (has_old_archive) fake.AddFile(kPath, OldArchive());
  std::vector<std::string> names_before = fake.FileNames();
  // A copy, since the parameter is constant and the call may have to be changed. A fault planned
  // for the wrong kind of rename would never strike, and the save would succeed where a failure is
  // expected.
  Fault fault = test_case.fault;
  // Without an earlier archive the name is taken only if it is still free.
  if (!has_old_archive && fault.call == FileCall::kRename) fault.call = FileCall::kRenameNoReplace;
  fake.Plan(fault);

  EXPECT_EQ(Save(fake, SomeMap()), test_case.failure);

  // Comparing with the names from before covers both variants: just the archive, or no file at
  // all. A temporary file left behind breaks either one.
  EXPECT_EQ(fake.FileNames(), names_before);
  if (has_old_archive) {
    EXPECT_EQ(fake.Find(kPath)->bytes, OldArchive());
  }
  EXPECT_EQ(fake.OpenHandleCount(), 0u);
}

// Each of the 11 faults runs with and without an old archive, which makes 22 tests. A short write,
// 4096 bytes or none, counts as a full disk even though no error is reported. Lack of space means
// kDiskFull while writing or flushing, but kTooManyFiles while creating the file. A refused
// creation is not among these faults, because with an old archive it leads to a rewrite in place
// and not to a failure.
INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFaultTest,
    ::testing::Combine(::testing::ValuesIn(std::vector<FaultCase>{
                           {"WriteError",
                            {.call = FileCall::kWriteAt, .error = IoError::kIo},
                            FailureNumber::kDeviceIoError},
                           {"DiskFullOnWrite",
                            {.call = FileCall::kWriteAt, .error = IoError::kNoSpace},
                            FailureNumber::kDiskFull},
                           {"ShortWrite",
                            {.call = FileCall::kWriteAt, .short_count = 4096},
                            FailureNumber::kDiskFull},
                           {"NothingWritten",
                            {.call = FileCall::kWriteAt, .short_count = 0},
                            FailureNumber::kDiskFull},
                           {"SyncError",
                            {.call = FileCall::kSync, .error = IoError::kIo},
                            FailureNumber::kDeviceIoError},
                           {"DiskFullOnSync",
                            {.call = FileCall::kSync, .error = IoError::kNoSpace},
                            FailureNumber::kDiskFull},
                           {"CloseError",
                            {.call = FileCall::kClose, .error = IoError::kIo},
                            FailureNumber::kDeviceIoError},
                           {"RenameError",
                            {.call = FileCall::kRename, .error = IoError::kIo},
                            FailureNumber::kDeviceIoError},
                           {"RenameRefused",
                            {.call = FileCall::kRename, .error = IoError::kAccessDenied},
                            FailureNumber::kPathFileAccessError},
                           {"DirectoryFull",
                            {.call = FileCall::kCreateNew, .error = IoError::kNoSpace},
                            FailureNumber::kTooManyFiles},
                           {"TooManyOpenFiles",
                            {.call = FileCall::kCreateNew, .error = IoError::kTooManyFiles},
                            FailureNumber::kTooManyFiles},
                       }),
                       ::testing::Bool()),
    [](const auto& info) {
      // Test names must differ within a suite, so the second parameter is added as a suffix, as in
      // ShortWriteWithOld and ShortWriteWithoutOld.
      return std::get<0>(info.param).name + (std::get<1>(info.param) ? "WithOld" : "WithoutOld");
    });

// Unlike a refused change of owner, a refused change of permissions ends the save, and the old
// archive stays in place.
TEST(WadWriterTest, PermissionsThatCannotBeCopiedFail) {
  FakeFileSystem fake;
  fake.AddFile(kPath, OldArchive());
  fake.Plan({.call = FileCall::kSetPermissions, .error = IoError::kAccessDenied});
  EXPECT_EQ(Save(fake, SomeMap()), FailureNumber::kPathFileAccessError);
  EXPECT_EQ(fake.FileNames(), std::vector<std::string>{kPath});
  EXPECT_EQ(fake.Find(kPath)->bytes, OldArchive());
}

TEST(WadWriterTest, DirectoryOfThatNameFails) {
  FakeFileSystem fake;
  fake.AddDirectory(kPath);
  EXPECT_EQ(Save(fake, SomeMap()), FailureNumber::kPathFileAccessError);
  // The list holds files and not directories, so an empty one means that no temporary file was
  // left.
  EXPECT_EQ(fake.FileNames(), std::vector<std::string>{});
}

TEST(WadWriterTest, ArchiveTheUserMayNotWriteIsLeft) {
  FakeFileSystem fake;
  fake.AddFile(kPath, OldArchive());
  fake.Find(kPath)->may_write = false;
  EXPECT_EQ(Save(fake, SomeMap()), FailureNumber::kPathFileAccessError);
  EXPECT_EQ(fake.FileNames(), std::vector<std::string>{kPath});
  EXPECT_EQ(fake.Find(kPath)->bytes, OldArchive());
  // The refusal must come before a temporary file is made, not from a later step that then has to
  // clean up.
  EXPECT_EQ(fake.CountCalls(FileCall::kCreateNew), 0u);
}

// The refusal is the error planned for creating the temporary file. Whether it matters depends on
// the old archive: with one the save succeeds in place, without one the error decides the failure
// number.
struct LockedDirectoryCase {
  std::string name;
  IoError refusal;
  bool has_old_archive;
  std::optional<FailureNumber> failure;
};

void PrintTo(const LockedDirectoryCase& test_case, std::ostream* out) { *out << test_case.name; }

class LockedDirectoryTest : public ::testing::TestWithParam<LockedDirectoryCase> {};

// Where the directory takes no new file, an existing archive is rewritten where it stands.
TEST_P(LockedDirectoryTest, RewritesInPlaceOrFails) {
  const LockedDirectoryCase& test_case = GetParam();
  FakeFileSystem fake;
  if (test_case.has_old_archive) fake.AddFile(kPath, OldArchive());
  fake.Plan({.call = FileCall::kCreateNew, .error = test_case.refusal});
  Colormap map = SomeMap();

  EXPECT_EQ(Save(fake, map), test_case.failure);

  if (test_case.has_old_archive) {
    EXPECT_EQ(fake.FileNames(), std::vector<std::string>{kPath});
    // Comparing all bytes also proves the cut: the file shrinks from 20000 bytes to 8796.
    EXPECT_EQ(fake.Find(kPath)->bytes, ExpectedOutputArchive(map));
  } else {
    EXPECT_EQ(fake.FileNames(), std::vector<std::string>{});
  }
  EXPECT_EQ(fake.OpenHandleCount(), 0u);
}

// With an archive both refusals end in success. Without one they are told apart: denied access
// gives kPathFileAccessError, a read-only file system gives kPermissionDenied.
INSTANTIATE_TEST_SUITE_P(Refusals, LockedDirectoryTest,
                         ::testing::ValuesIn(std::vector<LockedDirectoryCase>{
                             {"AccessDenied", IoError::kAccessDenied, true, std::nullopt},
                             {"ReadOnlyFileSystem", IoError::kReadOnlyFileSystem, true,
                              std::nullopt},
                             {"AccessDeniedWithoutArchive", IoError::kAccessDenied, false,
                              FailureNumber::kPathFileAccessError},
                             {"ReadOnlyWithoutArchive", IoError::kReadOnlyFileSystem, false,
                              FailureNumber::kPermissionDenied},
                         }),
                         [](const auto& info) { return info.param.name; });

TEST(WadWriterTest, InPlaceRewriteFailureIsReported) {
  FakeFileSystem fake;
  fake.AddFile(kPath, OldArchive());
  // This first fault does not fail the save but steers it to the rewrite in place. The second then
  // hits the cut to the new length, a step the way through a temporary file does not take.
  fake.Plan({.call = FileCall::kCreateNew, .error = IoError::kAccessDenied});
  fake.Plan({.call = FileCall::kTruncate, .error = IoError::kIo});
  EXPECT_EQ(Save(fake, SomeMap()), FailureNumber::kDeviceIoError);
  EXPECT_EQ(fake.FileNames(), std::vector<std::string>{kPath});
  EXPECT_EQ(fake.OpenHandleCount(), 0u);
}

// After its first byte has changed, an in-place rewrite that fails says that the archive may
// now be part new and part old.
TEST(WadWriterTest, InPlaceRewriteFailureSaysWhatMayBeLeft) {
  struct Case {
    Fault fault;
    std::string explanation;
  };
  // This note belongs in each message except the one for a failed open, when nothing has been
  // written yet and the old archive is still whole.
  const std::string damaged = " (rewritten in place, it may now be part new and part old)";
  const Case cases[] = {
      {{.call = FileCall::kOpen, .error = IoError::kAccessDenied},
       "cannot open '/work/RadEZIz.WAD' to rewrite it in place: Permission denied"},
      {{.call = FileCall::kWriteAt, .error = IoError::kIo},
       "cannot write '/work/RadEZIz.WAD'" + damaged + ": Input/output error"},
      {{.call = FileCall::kWriteAt, .short_count = 100},
       "cannot write '/work/RadEZIz.WAD'" + damaged + ": No space left on device"},
      {{.call = FileCall::kTruncate, .error = IoError::kIo},
       "cannot cut '/work/RadEZIz.WAD' to its new length" + damaged + ": Input/output error"},
      {{.call = FileCall::kSync, .error = IoError::kNoSpace},
       "cannot flush '/work/RadEZIz.WAD' to the disk" + damaged + ": No space left on device"},
      {{.call = FileCall::kClose, .error = IoError::kIo},
       "cannot close '/work/RadEZIz.WAD'" + damaged + ": Input/output error"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fake;
    fake.AddFile(kPath, OldArchive());
    // Each case needs the refused creation as well, or the save would go through a temporary file
    // and the messages about a rewrite in place would not appear.
    fake.Plan({.call = FileCall::kCreateNew, .error = IoError::kAccessDenied});
    fake.Plan(c.fault);
    std::string explanation;
    try {
      static_cast<void>(SaveWad(fake, kOutputArchiveName, SomeMap(), kBanner));
    } catch (const RunFailure& failure) {
      explanation = failure.detail.explanation;
    }
    EXPECT_EQ(explanation, c.explanation);
    // The archive must keep its name even after a failed rewrite. Its bytes are left unchecked, as
    // they may be a mixture by then.
    EXPECT_EQ(fake.FileNames(), std::vector<std::string>{kPath});
    EXPECT_EQ(fake.OpenHandleCount(), 0u);
  }
}

}  // namespace
}  // namespace radeziz
