/*
 * Drives a FileTable over an in-memory file system and checks what its numbered files read, where
 * each read leaves the position, and which failure number each error becomes. Positions count from
 * 1, and a read without one goes on from where the last read under that number ended. Tests add
 * files first, then plan faults before the call that should meet them, and some read the log of
 * platform calls afterwards. A missing file makes OpenReadOnlyFile return false, while
 * OpenTextFile fails with kFileNotFound.
 */
#include "files/file_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "support/failure_of.h"
#include "support/fake_platform.h"

namespace radeziz {
namespace {

using testing::FailureOf;
using testing::FakeFileSystem;
using testing::Fault;
using testing::FileCall;

// Byte p, counted from 1, holds the value p, so a byte read back tells its own position. This
// holds up to 255 bytes, after which the values wrap to 0; the tests here use at most 100.
std::vector<std::uint8_t> Counting(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
  return bytes;
}

class FileTableTest : public ::testing::Test {
 protected:
  // Must stay above files_, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  FakeFileSystem fs_;
  FileTable files_{fs_};
};

TEST_F(FileTableTest, ShortReadsAreFilledWithZeros) {
  fs_.AddFile("/work/F.BIN", Counting(100));
  files_.OpenReadOnlyFile("F.BIN", 3);
  struct Step {
    // Empty means that the read continues from the current position.
    std::optional<std::int32_t> position;
    // Bytes that came from the file, not the size of the record. Position 95 of 100 gives 6,
    // position 85 gives exactly 16, and a position far past the end gives 0 without failing.
    std::size_t expected_count;
    std::uint8_t first_byte;
  };
  // Bytes 95..100 then zeros; the next read starts after byte 100.
  for (const Step& step : {Step{95, 6, 95}, Step{std::nullopt, 0, 0}, Step{85, 16, 85},
                           Step{std::nullopt, 0, 0}, Step{1000000, 0, 0}, Step{1, 16, 1}}) {
    // The 0xAA filling makes a byte that the read left untouched differ from the zeros expected
    // after the end of the file.
    std::vector<std::uint8_t> record(16, 0xAA);
    EXPECT_EQ(files_.ReadRecord(3, record, step.position), step.expected_count);
    EXPECT_EQ(record[0], step.first_byte);
    for (std::size_t i = step.expected_count; i < record.size(); ++i) EXPECT_EQ(record[i], 0);
  }
}

TEST_F(FileTableTest, SameFileUnderTwoNumbersKeepsTwoPositions) {
  fs_.AddFile("/work/F.BIN", Counting(10));
  files_.OpenReadOnlyFile("F.BIN", 2);
  files_.OpenReadOnlyFile("F.BIN", 3);
  std::vector<std::uint8_t> one(1);
  // Reading byte 5 under number 2 must not move number 3, which still starts at byte 1; number 2
  // then goes on with byte 6.
  files_.ReadRecord(2, one, 5);
  files_.ReadRecord(3, one);
  EXPECT_EQ(one[0], 1);
  files_.ReadRecord(2, one);
  EXPECT_EQ(one[0], 6);
}

TEST_F(FileTableTest, ConsecutiveTransfersCostOnePlatformCallEach) {
  fs_.AddFile("/work/F.BIN", Counting(10));
  files_.OpenReadOnlyFile("F.BIN", 2);
  // Taken after the open, so that only calls made by the reads are counted. Five reads may add
  // five log entries, which leaves no room for an extra call to seek or to ask the size.
  std::size_t before = fs_.log().size();
  std::vector<std::uint8_t> one(1);
  for (std::int32_t position = 1; position <= 5; ++position) files_.ReadRecord(2, one, position);
  EXPECT_EQ(fs_.log().size() - before, 5u);
}

// A transfer may stop short of the end of the file (a network file system, a signal): the
// record is read on until it is full, and the end of the file is told by its size when opened.
TEST_F(FileTableTest, TransfersCutShortAreReadOn) {
  struct Case {
    std::int32_t position;
    std::size_t record_size;
    std::size_t piece;  // what each transfer moves at most
    std::size_t expected_count;
    std::vector<std::pair<std::int64_t, std::size_t>> transfers;  // offset and size asked
  };
  // In the first row 16 bytes are wanted and 7 arrive, so the next transfer asks for 9 at offset
  // 7, then for 2 at offset 14. Offsets count from 0, positions from 1. From position 91 only 10
  // bytes remain: pieces of 4, 4 and 2 reach the end at 100, and reading stops there with 6 bytes
  // of the record unfilled.
  const Case cases[] = {
      {1, 16, 7, 16, {{0, 16}, {7, 9}, {14, 2}}},
      {1,
       16,
       1,
       16,
       {{0, 16},
        {1, 15},
        {2, 14},
        {3, 13},
        {4, 12},
        {5, 11},
        {6, 10},
        {7, 9},
        {8, 8},
        {9, 7},
        {10, 6},
        {11, 5},
        {12, 4},
        {13, 3},
        {14, 2},
        {15, 1}}},
      // The end of the file ends the record: no call to find nothing after it.
      {91, 16, 4, 10, {{90, 16}, {94, 12}, {98, 8}}},
      {91, 16, 100, 10, {{90, 16}}},
  };
  for (const Case& c : cases) {
    // A new file system for each case keeps the log and the planned faults of one case out of the
    // next.
    FakeFileSystem fs;
    fs.AddFile("/work/F.BIN", Counting(100));
    FileTable files(fs);
    ASSERT_TRUE(files.OpenReadOnlyFile("F.BIN", 2));
    // One fault limits one occurrence of the call, so each read needs its own. The longest case
    // makes 16 transfers and the read of the next record one more, which 20 covers.
    for (std::size_t occurrence = 0; occurrence < 20; ++occurrence) {
      fs.Plan(Fault{.call = FileCall::kReadAt, .occurrence = occurrence, .short_count = c.piece});
    }
    std::vector<std::uint8_t> record(c.record_size, 0xAA);
    EXPECT_EQ(files.ReadRecord(2, record, c.position), c.expected_count) << c.piece;
    std::vector<std::uint8_t> expected = Counting(100);
    // Drops the bytes before the position, then cuts or pads to the record size: position 91
    // leaves 91 to 100 followed by six zeros.
    expected.erase(expected.begin(), expected.begin() + (c.position - 1));
    expected.resize(c.record_size, 0);
    EXPECT_EQ(record, expected) << c.piece;
    std::vector<std::pair<std::int64_t, std::size_t>> transfers;
    for (const auto& call : fs.log()) {
      if (call.call == FileCall::kReadAt) transfers.emplace_back(call.offset, call.size);
    }
    EXPECT_EQ(transfers, c.transfers) << c.piece;
    // The next record follows the bytes read.
    std::vector<std::uint8_t> next(1);
    // The sum is the position of the next byte. After 16 bytes from position 1 it is 17, so one
    // byte is read; after 10 bytes from 91 it is 101, past the end, so none is.
    EXPECT_EQ(files.ReadRecord(2, next), c.position + c.expected_count <= 100 ? 1u : 0u);
  }
}

TEST_F(FileTableTest, FileCutShortAfterItWasOpenedEndsWhereItNowEnds) {
  fs_.AddFile("/work/F.BIN", Counting(100));
  ASSERT_TRUE(files_.OpenReadOnlyFile("F.BIN", 2));
  // The size seen at the open still says 100, so a reader that trusted it alone would wait for
  // bytes that no longer exist. Bytes 41 to 50 arrive, and the record must end there.
  fs_.Find("/work/F.BIN")->bytes.resize(50);
  std::vector<std::uint8_t> record(16, 0xAA);
  EXPECT_EQ(files_.ReadRecord(2, record, 41), 10u);
  std::vector<std::uint8_t> expected(16, 0);
  for (std::size_t i = 0; i < 10; ++i) expected[i] = static_cast<std::uint8_t>(41 + i);
  EXPECT_EQ(record, expected);
}

TEST_F(FileTableTest, MisuseFailsWithItsNumber) {
  fs_.AddFile("/work/S.HB", "1\r\n");
  files_.OpenTextFile("S.HB", 1);
  std::vector<std::uint8_t> record(4);
  struct Case {
    const char* what;
    std::function<void()> operation;
    FailureNumber expected;
  };
  // The cases share one table and run in order. Number 1 stays open as a text file and number 2 is
  // never opened, so the first two rows also show that a bad position is reported before an
  // unopened number. The rows using number 4 rely on each failed open leaving it free, or the next
  // would fail with kFileAlreadyOpen.
  std::vector<Case> cases = {
      {"read at position 0", [&] { files_.ReadRecord(2, record, 0); },
       FailureNumber::kBadRecordNumber},
      {"read at a negative position", [&] { files_.ReadRecord(2, record, -5); },
       FailureNumber::kBadRecordNumber},
      {"read of a number never opened", [&] { files_.ReadRecord(2, record); },
       FailureNumber::kBadFileNameOrNumber},
      {"record read of a text file", [&] { files_.ReadRecord(1, record); },
       FailureNumber::kBadFileMode},
      {"number 0", [&] { files_.OpenReadOnlyFile("X", 0); }, FailureNumber::kBadFileNameOrNumber},
      {"number 256", [&] { files_.OpenReadOnlyFile("X", 256); },
       FailureNumber::kBadFileNameOrNumber},
      {"number already open", [&] { files_.OpenTextFile("S.HB", 1); },
       FailureNumber::kFileAlreadyOpen},
      {"empty name", [&] { files_.OpenReadOnlyFile("", 4); }, FailureNumber::kBadFileNameOrNumber},
      {"missing script", [&] { files_.OpenTextFile("NONE.HB", 4); }, FailureNumber::kFileNotFound},
      {"wildcard in a text name", [&] { files_.OpenTextFile("A*.HB", 4); },
       FailureNumber::kBadFileName},
      {"wildcard in a byte name", [&] { files_.OpenReadOnlyFile("A?.WAD", 4); },
       FailureNumber::kBadFileName},
      {"missing directory", [&] { files_.OpenTextFile("nodir/x.hb", 4); },
       FailureNumber::kPathNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureOf(c.operation), c.expected) << c.what;
  files_.CloseFile(9);  // closing a free number does nothing
  // A refused open must not create the file it was asked for.
  EXPECT_FALSE(fs_.Exists("/work/NONE.HB"));
  EXPECT_FALSE(fs_.Exists("/work/X"));
}

TEST(FileTableErrors, PlatformErrorsMapToFailureNumbers) {
  struct Case {
    FileCall call;
    IoError error;
    FailureNumber expected;
  };
  // The failure depends on the error rather than on the call that met it: kLockConflict becomes
  // kPermissionDenied when opening, reading or closing.
  const Case cases[] = {
      {FileCall::kOpen, IoError::kNoDirectory, FailureNumber::kPathNotFound},
      {FileCall::kOpen, IoError::kTooManyFiles, FailureNumber::kTooManyFiles},
      {FileCall::kOpen, IoError::kAccessDenied, FailureNumber::kPathFileAccessError},
      {FileCall::kOpen, IoError::kLockConflict, FailureNumber::kPermissionDenied},
      {FileCall::kOpen, IoError::kReadOnlyFileSystem, FailureNumber::kPermissionDenied},
      {FileCall::kOpen, IoError::kNoDevice, FailureNumber::kDeviceUnavailable},
      {FileCall::kOpen, IoError::kNoMedium, FailureNumber::kDiskNotReady},
      {FileCall::kOpen, IoError::kMediumType, FailureNumber::kDiskMediaError},
      {FileCall::kOpen, IoError::kIsDirectory, FailureNumber::kPathFileAccessError},
      {FileCall::kOpen, IoError::kOther, FailureNumber::kPathFileAccessError},
      {FileCall::kReadAt, IoError::kIo, FailureNumber::kDeviceIoError},
      {FileCall::kReadAt, IoError::kLockConflict, FailureNumber::kPermissionDenied},
      {FileCall::kReadAt, IoError::kOther, FailureNumber::kPathFileAccessError},
      {FileCall::kClose, IoError::kIo, FailureNumber::kDeviceIoError},
      {FileCall::kClose, IoError::kLockConflict, FailureNumber::kPermissionDenied},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddFile("/work/F.WAD", Counting(32));
    FileTable files(fs);
    fs.Plan(Fault{.call = c.call, .error = c.error});
    std::vector<std::uint8_t> record(4);
    // Open, read and close run in one go, so the planned fault strikes at its own step after the
    // earlier ones have succeeded, and the failure ends the sequence there.
    std::optional<FailureNumber> got = FailureOf([&] {
      files.OpenReadOnlyFile("F.WAD", 2);
      files.ReadRecord(2, record);
      files.CloseFile(2);
    });
    EXPECT_EQ(got, c.expected) << static_cast<int>(c.call) << " " << static_cast<int>(c.error);
  }
}

TEST(FileTableErrors, TextFileOpenRefusals) {
  struct Case {
    IoError error;
    FailureNumber expected;
  };
  for (const Case& c : {Case{IoError::kNoEntry, FailureNumber::kFileNotFound},
                        Case{IoError::kNoDirectory, FailureNumber::kPathNotFound},
                        Case{IoError::kTooManyFiles, FailureNumber::kTooManyFiles},
                        Case{IoError::kAccessDenied, FailureNumber::kPathFileAccessError},
                        Case{IoError::kLockConflict, FailureNumber::kPermissionDenied}}) {
    FakeFileSystem fs;
    // The file exists, so each refusal comes from the planned fault. The number must be free
    // afterwards, as a half-opened entry would block a later open.
    fs.AddFile("/work/S.HB", "1");
    FileTable files(fs);
    fs.Plan(Fault{.call = FileCall::kOpen, .error = c.error});
    EXPECT_EQ(FailureOf([&] { files.OpenTextFile("S.HB", 1); }), c.expected);
    EXPECT_FALSE(files.IsOpen(1));
  }
}

TEST(FileTableErrors, CloseAllFilesClosesEverythingThenReportsTheFirstError) {
  FakeFileSystem fs;
  fs.AddFile("/work/A", Counting(1));
  FileTable files(fs);
  files.OpenReadOnlyFile("A", 2);
  files.OpenReadOnlyFile("A", 3);
  fs.Plan(Fault{.call = FileCall::kClose, .error = IoError::kIo});
  EXPECT_EQ(FailureOf([&] { files.CloseAllFiles(); }), FailureNumber::kDeviceIoError);
  // Both handles must be given up although a close failed; stopping at the error would leave one
  // open.
  EXPECT_EQ(fs.OpenHandleCount(), 0u);
}

TEST(FileTableLetterCase, ExactNameFirstThenAUniqueMatchIgnoringCase) {
  FakeFileSystem fs;
  // Each file has a different size, so the count returned for a 4-byte record tells which one was
  // opened.
  fs.AddFile("/work/base.wad", Counting(1));
  fs.AddFile("/work/sub/Night.Wad", Counting(2));
  fs.AddFile("/work/twice.wad", Counting(3));
  fs.AddFile("/work/TWICE.WAD", Counting(4));
  FileTable files(fs);
  std::vector<std::uint8_t> record(4);
  EXPECT_TRUE(files.OpenReadOnlyFile("BASE.WAD", 2));
  EXPECT_EQ(files.ReadRecord(2, record), 1u);
  // Letter case is ignored in the folder part as well as in the file name.
  EXPECT_TRUE(files.OpenReadOnlyFile("SUB\\NIGHT.WAD", 3));
  EXPECT_EQ(files.ReadRecord(3, record), 2u);
  EXPECT_TRUE(files.OpenReadOnlyFile("TWICE.WAD", 4));  // the exact name wins
  EXPECT_EQ(files.ReadRecord(4, record), 4u);
  EXPECT_FALSE(files.OpenReadOnlyFile("Twice.wad", 5));  // two matches: none is meant
}

TEST(FileTableLetterCase, AFolderThatCannotBeListedIsAFailureNotAMissingFile) {
  struct Case {
    IoError error;
    std::optional<FailureNumber> expected;  // nothing: no match, so no such file
  };
  for (const Case& c :
       {Case{IoError::kAccessDenied, FailureNumber::kPathFileAccessError},
        Case{IoError::kIo, FailureNumber::kDeviceIoError}, Case{IoError::kNoEntry, std::nullopt}}) {
    FakeFileSystem fs;
    fs.AddFile("/work/base.wad", Counting(1));
    FileTable files(fs);
    // BASE.WAD has no exact match, so the folder has to be listed to find base.wad, and that is
    // where the fault strikes.
    fs.Plan(Fault{.call = FileCall::kListDirectory, .error = c.error});
    // Starts as true so that a false can only come from the call. When the open throws, nothing is
    // assigned, which is why the value is checked only where no failure is expected.
    bool opened = true;
    EXPECT_EQ(FailureOf([&] { opened = files.OpenReadOnlyFile("BASE.WAD", 2); }), c.expected)
        << static_cast<int>(c.error);
    if (!c.expected) {
      EXPECT_FALSE(opened);
    }
    EXPECT_FALSE(files.IsOpen(2));
  }
}

}  // namespace
}  // namespace radeziz
