/*
 * Runs the source phase against an in-memory file system and a captured terminal, and checks what
 * it returns, prints and records in the WAD list. RunSourcePhase wires the fakes together and
 * turns a failure into a value, so tests can compare one PhaseResult. The later tests look at
 * FindColormapEntry, first through the log of positioned reads made during a whole phase, then by
 * direct calls on an opened file. Offsets in console lines and read logs count from 0, while
 * colormap starts and directory positions count from 1, so related numbers often differ by one.
 */
#include "job/source_phase.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "console/console.h"
#include "files/file_table.h"
#include "script/script_reader.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/memory_source.h"
#include "support/wad_builder.h"
#include "wad/wad_directory.h"

namespace radeziz {
namespace {

using testing::FailureOf;
using testing::FakeFileSystem;
using testing::FakeTerminal;
using testing::FileCall;
using testing::LoggedCall;
using testing::MemorySource;
using testing::PatternColormap;
using testing::WadBuilder;

// Encodes one raw 16-byte directory entry, for entries behind the builder's directory and for
// directories of thousands of entries without lump data.
std::vector<std::uint8_t> EntryBytes(std::int32_t data_offset, std::int32_t size,
                                     const std::string& name) {
  LumpEntry entry;
  entry.data_offset = data_offset;
  entry.lump_size = size;
  entry.name = FieldOf<kLumpNameSize>(name);
  auto bytes = entry.Encode();
  return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// What the source phase did: its outcome or its failure, and the console lines it printed.
struct PhaseResult {
  // Stays empty when OpenSourceArchives fails, since the assignment in RunSourcePhase is then
  // never reached.
  std::optional<SourcePhaseOutcome> outcome;
  std::optional<FailureNumber> failure;
  std::string output;
  // Filled in place through a reference, so it also shows what was recorded before a failure: with
  // two names announced and one given, entry 1 holds start 113 and entry 2 holds 0.
  WadList wad_list;
};

PhaseResult RunSourcePhase(FakeFileSystem& fake, std::int16_t count, const std::string& names) {
  FakeTerminal terminal;
  PhaseResult result;
  {
    // The block ends the life of the file table before the function returns, so a caller that
    // counts open handles sees the state after its cleanup. The terminal stands outside because
    // its output is read afterwards.
    Console console(terminal, OutputTarget::kByteStream, kDefaultConsoleWidth);
    FileTable files(fake);
    MemorySource source(names);
    ScriptReader script(source);
    result.failure = FailureOf([&] {
      result.outcome = OpenSourceArchives(count, script, files, console, result.wad_list);
    });
  }
  result.output = terminal.output;
  return result;
}

constexpr auto kLocated = SourcePhaseOutcome::kLocated;
constexpr auto kRefused = SourcePhaseOutcome::kRefused;

// In each row just one of outcome and failure is set. The test compares both, so a row also states
// that the other is absent.
struct SourceCase {
  std::string name;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;  // in /work
  std::int16_t count;
  std::string names;  // the script lines after the count
  std::optional<SourcePhaseOutcome> outcome;
  std::optional<FailureNumber> failure;
  std::string output;
  // A start is the entry's data offset plus 1. A source whose COLORMAP was not located has 0, but
  // so has one whose entry gives data offset -1.
  std::vector<std::int32_t> starts;  // colormap_start of WadList entries 1, 2, ...
};

void PrintTo(const SourceCase& test_case, std::ostream* out) { *out << test_case.name; }

// The 12-byte header and 100 bytes of PLAYPAL put COLORMAP at offset 112, hence the 112 in the
// expected lines and the starts of 113.
std::vector<std::uint8_t> Typical() {
  return WadBuilder()
      .Lump("PLAYPAL", std::vector<std::uint8_t>(100, 7))
      .Lump("COLORMAP", PatternColormap(1))
      .Build();
}

std::vector<std::uint8_t> WithDirectoryOffset(std::int32_t offset) {
  return WadBuilder().Lump("COLORMAP", PatternColormap(1)).DirectoryOffset(offset).Build();
}

// Refusal and failure are different ends. A missing, empty or too short file, a wrong
// identification or an absent COLORMAP prints a line and gives kRefused; a position below 1, a bad
// count, a blank name or a script that runs out gives a failure number. Sources handled before
// either end keep their lines and starts: SecondSourceRefused keeps 113 for A.WAD and prints
// nothing for C.WAD, yet its list has room for all three.
std::vector<SourceCase> SourceCases() {
  using namespace std::string_literals;
  // Despite the name, this means that no failure is expected.
  const auto failed = std::nullopt;
  std::vector<std::uint8_t> typical = Typical();
  // Losing 4 bytes cuts into the 8-character name of the directory entry, so 12 bytes remain of 16
  // and the scan must not match them.
  std::vector<std::uint8_t> cut_entry = WadBuilder().Lump("COLORMAP", PatternColormap(1)).Build();
  cut_entry.resize(cut_entry.size() - 4);
  // The archive is built twice because its size must be known before the offset can be set to it.
  std::vector<std::uint8_t> directory_at_end = WithDirectoryOffset(0);
  directory_at_end = WithDirectoryOffset(static_cast<std::int32_t>(directory_at_end.size()));
  // Positions are offset + 1 in 32 bits. A data offset of 2147483647 wraps to -2147483648 and is
  // recorded like that, but a directory offset of that size gives a position below 1 and ends in
  // kBadRecordNumber, as does -1, which gives position 0. A directory offset past the end of the
  // file is a valid position with nothing to read, so it ends in refusal. In the console line a
  // minus sign takes the place of the blank before the number, hence "at-1".
  return {
      {"FoundAtItsOffset",
       {{"/work/A.WAD", typical}},
       1,
       "A.WAD\r\n",
       kLocated,
       failed,
       "COLORMAP found in A.WAD at 112 \r\n",
       {113}},
      {"MainArchive",
       {{"/work/A.WAD", WadBuilder("IWAD").Lump("COLORMAP", PatternColormap(1)).Build()}},
       1,
       "A.WAD\r\n",
       kLocated,
       failed,
       "COLORMAP found in A.WAD at 12 \r\n",
       {13}},
      {"TwoSources",
       {{"/work/A.WAD", typical},
        {"/work/B.WAD", WadBuilder().Lump("COLORMAP", PatternColormap(2)).Build()}},
       2,
       "A.WAD\r\nB.WAD\r\n",
       kLocated,
       failed,
       "COLORMAP found in A.WAD at 112 \r\nCOLORMAP found in B.WAD at 12 \r\n",
       {113, 13}},
      {"SameFileTwice",
       {{"/work/A.WAD", typical}},
       2,
       "A.WAD\r\nA.WAD\r\n",
       kLocated,
       failed,
       "COLORMAP found in A.WAD at 112 \r\nCOLORMAP found in A.WAD at 112 \r\n",
       {113, 113}},
      {"NameInOtherLetterCase",
       {{"/work/A.WAD", typical}},
       1,
       "a.wad\r\n",
       kLocated,
       failed,
       "COLORMAP found in a.wad at 112 \r\n",
       {113}},
      {"LumpCountIgnored",
       {{"/work/A.WAD",
         WadBuilder().Lump("PLAYPAL", {1}).Lump("COLORMAP", {2}).LumpCount(0).Build()}},
       1,
       "A.WAD\r\n",
       kLocated,
       failed,
       "COLORMAP found in A.WAD at 13 \r\n",
       {14}},
      {"EntryAfterTheDirectoryWithAnySize",
       {{"/work/A.WAD",
         WadBuilder().Lump("PLAYPAL", {1}).Trailer(EntryBytes(500, -1, "COLORMAP")).Build()}},
       1,
       "A.WAD\r\n",
       kLocated,
       failed,
       "COLORMAP found in A.WAD at 500 \r\n",
       {501}},
      {"FirstOfTwoWins",
       {{"/work/A.WAD", WadBuilder().Lump("COLORMAP", {1}).Lump("COLORMAP", {2}).Build()}},
       1,
       "A.WAD\r\n",
       kLocated,
       failed,
       "COLORMAP found in A.WAD at 12 \r\n",
       {13}},
      {"NegativeDataOffset",
       {{"/work/A.WAD", WadBuilder().Lump("COLORMAP", {1}).EntryOffset(0, -1).Build()}},
       1,
       "A.WAD\r\n",
       kLocated,
       failed,
       "COLORMAP found in A.WAD at-1 \r\n",
       {0}},
      {"LargestDataOffsetWraps",
       {{"/work/A.WAD", WadBuilder().Lump("COLORMAP", {1}).EntryOffset(0, 2147483647).Build()}},
       1,
       "A.WAD\r\n",
       kLocated,
       failed,
       "COLORMAP found in A.WAD at 2147483647 \r\n",
       {-2147483647 - 1}},
      {"LowerCaseIdentification",
       {{"/work/A.WAD", WadBuilder("pwad").Lump("COLORMAP", PatternColormap(1)).Build()}},
       1,
       "A.WAD\r\n",
       kRefused,
       failed,
       "File A.WAD is not a WAD file.\r\n",
       {0}},
      {"EmptyFile",
       {{"/work/A.WAD", {}}},
       1,
       "A.WAD\r\n",
       kRefused,
       failed,
       "File A.WAD is not a WAD file.\r\n",
       {0}},
      {"ThreeByteFile",
       {{"/work/A.WAD", Bytes("PWA")}},
       1,
       "A.WAD\r\n",
       kRefused,
       failed,
       "File A.WAD is not a WAD file.\r\n",
       {0}},
      {"MissingFile",
       {},
       1,
       "A.WAD\r\n",
       kRefused,
       failed,
       "File A.WAD is not a WAD file.\r\n",
       {0}},
      {"SecondSourceRefused",
       {{"/work/A.WAD", typical}},
       3,
       "A.WAD\r\nB.WAD\r\nC.WAD\r\n",
       kRefused,
       failed,
       "COLORMAP found in A.WAD at 112 \r\nFile B.WAD is not a WAD file.\r\n",
       {113, 0, 0}},
      {"NoColormap",
       {{"/work/A.WAD", WadBuilder().Lump("PLAYPAL", {1}).Lump("CLRMAP", {2}).Build()}},
       1,
       "A.WAD\r\n",
       kRefused,
       failed,
       "COLORMAP not found in A.WAD\r\n",
       {0}},
      {"SevenLetterName",
       {{"/work/A.WAD", WadBuilder().Lump("COLORMA", {1}).Lump("colormap", {2}).Build()}},
       1,
       "A.WAD\r\n",
       kRefused,
       failed,
       "COLORMAP not found in A.WAD\r\n",
       {0}},
      {"EntryCutByTheEndOfTheFile",
       {{"/work/A.WAD", cut_entry}},
       1,
       "A.WAD\r\n",
       kRefused,
       failed,
       "COLORMAP not found in A.WAD\r\n",
       {0}},
      {"DirectoryAtTheEnd",
       {{"/work/A.WAD", directory_at_end}},
       1,
       "A.WAD\r\n",
       kRefused,
       failed,
       "COLORMAP not found in A.WAD\r\n",
       {0}},
      {"DirectoryPastTheEnd",
       {{"/work/A.WAD", WithDirectoryOffset(1000000)}},
       1,
       "A.WAD\r\n",
       kRefused,
       failed,
       "COLORMAP not found in A.WAD\r\n",
       {0}},
      {"DirectoryOffsetMinusOne",
       {{"/work/A.WAD", WithDirectoryOffset(-1)}},
       1,
       "A.WAD\r\n",
       std::nullopt,
       FailureNumber::kBadRecordNumber,
       "",
       {0}},
      {"LowestDirectoryOffset",
       {{"/work/A.WAD", WithDirectoryOffset(-2147483647 - 1)}},
       1,
       "A.WAD\r\n",
       std::nullopt,
       FailureNumber::kBadRecordNumber,
       "",
       {0}},
      {"LargestDirectoryOffsetWraps",
       {{"/work/A.WAD", WithDirectoryOffset(2147483647)}},
       1,
       "A.WAD\r\n",
       std::nullopt,
       FailureNumber::kBadRecordNumber,
       "",
       {0}},
      {"NoSources", {}, 0, "", kLocated, failed, "", {}},
      {"NegativeCount", {}, -1, "", std::nullopt, FailureNumber::kSubscriptOutOfRange, "", {}},
      {"LowestCount", {}, -32768, "", std::nullopt, FailureNumber::kSubscriptOutOfRange, "", {}},
      {"CountTooLarge", {}, 16383, "", std::nullopt, FailureNumber::kSubscriptOutOfRange, "", {}},
      {"BlankName",
       {{"/work/A.WAD", typical}},
       1,
       "\r\n",
       std::nullopt,
       FailureNumber::kBadFileNameOrNumber,
       "",
       {0}},
      {"ScriptEndsBeforeTheLastName",
       {{"/work/A.WAD", typical}},
       2,
       "A.WAD\r\n",
       std::nullopt,
       FailureNumber::kInputPastEndOfFile,
       "COLORMAP found in A.WAD at 112 \r\n",
       {113, 0}},
  };
}

class SourcePhaseTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourcePhaseTest, OpensChecksAndLocates) {
  const SourceCase& test_case = GetParam();
  FakeFileSystem fake;
  for (const auto& [path, bytes] : test_case.files) fake.AddFile(path, bytes);
  std::vector<std::string> names_before = fake.FileNames();

  PhaseResult result = RunSourcePhase(fake, test_case.count, test_case.names);

  EXPECT_EQ(result.outcome, test_case.outcome);
  EXPECT_EQ(result.failure, test_case.failure);
  EXPECT_EQ(result.output, test_case.output);
  // A row that expects a failure and lists no starts says nothing about the list, as with a count
  // that is rejected. The other rows pin its length even when the phase stopped early.
  if (!test_case.failure || !test_case.starts.empty()) {
    // One more than the sources, because entry 0 is the built-in one. It is an ASSERT because the
    // lines below index the list.
    ASSERT_EQ(result.wad_list.size(), test_case.starts.size() + 1);
    EXPECT_EQ(result.wad_list[0].name, "built.");
    EXPECT_EQ(result.wad_list[0].colormap_start, 0);
    for (std::size_t w = 1; w < result.wad_list.size(); ++w) {
      EXPECT_EQ(result.wad_list[w].colormap_start, test_case.starts[w - 1]) << "WAD " << w;
    }
  }
  // Sources are only read: nothing is created, nothing written.
  EXPECT_EQ(fake.FileNames(), names_before);
  // The list of names would not show a write into an existing file, so the calls are counted too.
  EXPECT_EQ(fake.CountCalls(FileCall::kCreateNew), 0u);
  EXPECT_EQ(fake.CountCalls(FileCall::kWriteAt), 0u);
  EXPECT_EQ(fake.OpenHandleCount(), 0u);  // the file table closed what it opened
}

// The row name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores. The prefix Sources/ keeps these tests apart from the plain ones below with the same
// suite name.
INSTANTIATE_TEST_SUITE_P(Sources, SourcePhaseTest, ::testing::ValuesIn(SourceCases()),
                         [](const auto& info) { return info.param.name; });

TEST(SourcePhaseTest, NamesAreKeptAsRead) {
  FakeFileSystem fake;
  fake.AddFile("/work/A.WAD", Typical());
  fake.AddFile("/work/sub/b.wad", Typical());
  PhaseResult result = RunSourcePhase(fake, 2, "  a.wad  \r\n\"sub\\B.WAD\"\r\n");
  ASSERT_EQ(result.outcome, kLocated);
  ASSERT_EQ(result.wad_list.size(), 3u);
  EXPECT_EQ(result.wad_list[1].name, "a.wad");
  EXPECT_EQ(result.wad_list[2].name, "sub\\B.WAD");
  EXPECT_EQ(result.output,
            "COLORMAP found in a.wad at 112 \r\nCOLORMAP found in sub\\B.WAD at 112 \r\n");
}

TEST(SourcePhaseTest, ReadOnlySourceIsOpened) {
  FakeFileSystem fake;
  fake.AddFile("/work/A.WAD", Typical());
  fake.Find("/work/A.WAD")->may_write = false;
  PhaseResult result = RunSourcePhase(fake, 1, "A.WAD\r\n");
  EXPECT_EQ(result.outcome, kLocated);
  EXPECT_EQ(result.output, "COLORMAP found in A.WAD at 112 \r\n");
}

// A file that exists but may not be read is a failure, unlike a missing one, which is refused with
// a console line.
TEST(SourcePhaseTest, UnreadableSourceFails) {
  FakeFileSystem fake;
  fake.AddFile("/work/A.WAD", Typical());
  fake.Find("/work/A.WAD")->may_read = false;
  PhaseResult result = RunSourcePhase(fake, 1, "A.WAD\r\n");
  EXPECT_EQ(result.failure, FailureNumber::kPathFileAccessError);
  EXPECT_EQ(result.output, "");
}

TEST(SourcePhaseTest, ReadErrorFails) {
  FakeFileSystem fake;
  fake.AddFile("/work/A.WAD", Typical());
  // The first positioned read is the one of the header, so the failure comes before any line is
  // printed.
  fake.Plan({.call = FileCall::kReadAt, .occurrence = 1, .error = IoError::kIo});
  PhaseResult result = RunSourcePhase(fake, 1, "A.WAD\r\n");
  EXPECT_EQ(result.failure, FailureNumber::kDeviceIoError);
  EXPECT_EQ(result.output, "");
}

TEST(SourcePhaseTest, FileNumbersEndAt255) {
  // WAD w is file number w + 1; the 255th WAD would need file number 256.
  FakeFileSystem fake;
  fake.AddFile("/work/A.WAD", Typical());
  std::string names;
  std::string expected;
  for (int w = 1; w <= 255; ++w) names += "A.WAD\r\n";
  for (int w = 1; w <= 254; ++w) expected += "COLORMAP found in A.WAD at 112 \r\n";
  // The count of 255 is itself accepted: 254 sources are opened and reported under numbers 2 to
  // 255 before the last one fails.
  PhaseResult result = RunSourcePhase(fake, 255, names);
  EXPECT_EQ(result.failure, FailureNumber::kBadFileNameOrNumber);
  EXPECT_EQ(result.output, expected);
}

// The directory scan reads blocks of up to 1 MiB, one call each, from the directory on, each
// no larger than what the file holds from there, and stops at the end of the file without a
// further read.
struct ScanCase {
  std::string name;
  int entries_before;  // filler entries before COLORMAP
  bool has_colormap;
  int entries_after;
  std::vector<std::pair<std::int64_t, std::size_t>> reads;  // offset and size of each read
};

void PrintTo(const ScanCase& test_case, std::ostream* out) { *out << test_case.name; }

class DirectoryScanTest : public ::testing::TestWithParam<ScanCase> {};

// The archive is a header followed by nothing but directory entries, so its size is 12 + 16 *
// entries and the expected read sizes follow from the entry counts.
TEST_P(DirectoryScanTest, ReadsOneBlockAtATime) {
  const ScanCase& test_case = GetParam();
  // The header says one lump, which the scan pays no heed to.
  WadHeader header;
  header.identification = FieldOf<4>("PWAD");
  header.lump_count = 1;
  header.directory_offset = 12;
  auto header_bytes = header.Encode();
  std::vector<std::uint8_t> bytes(header_bytes.begin(), header_bytes.end());
  auto add_entries = [&bytes](int count, const std::string& name) {
    for (int i = 0; i < count; ++i) {
      // The entries point at offset 12 with size 0, because the scan goes by names and needs no
      // lump data.
      std::vector<std::uint8_t> entry = EntryBytes(12, 0, name);
      bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
  };
  add_entries(test_case.entries_before, "FILLER");
  add_entries(test_case.has_colormap ? 1 : 0, "COLORMAP");
  add_entries(test_case.entries_after, "FILLER");
  FakeFileSystem fake;
  fake.AddFile("/work/A.WAD", bytes);

  PhaseResult result = RunSourcePhase(fake, 1, "A.WAD\r\n");

  EXPECT_EQ(result.outcome, test_case.has_colormap ? kLocated : kRefused);
  std::vector<std::pair<std::int64_t, std::size_t>> reads;
  for (const LoggedCall& call : fake.log()) {
    if (call.call == FileCall::kReadAt) reads.emplace_back(call.offset, call.size);
  }
  std::vector<std::pair<std::int64_t, std::size_t>> expected = {{0, kWadHeaderSize}};
  expected.insert(expected.end(), test_case.reads.begin(), test_case.reads.end());
  EXPECT_EQ(reads, expected);
}

constexpr std::size_t kBlock = 1024 * 1024;
// Entries of 16 bytes divide the block evenly into 65536, so a block that starts on an entry also
// ends on one and no name is split between two reads.
constexpr int kEntriesPerBlock = kBlock / 16;

// With 65535 fillers COLORMAP is the last entry of the first block, and the 5000 entries after it
// are not read. With 65536 it opens the second block, at offset 12 + 1048576 = 1048588, where 16
// bytes remain. The last row fills two blocks exactly and must not cause a third, empty read.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DirectoryScanTest,
    ::testing::ValuesIn(std::vector<ScanCase>{
        {"FoundInFirstEntry", 0, true, 5000, {{12, 5001 * 16}}},
        {"FoundInLastEntryOfFirstBlock", kEntriesPerBlock - 1, true, 5000, {{12, kBlock}}},
        {"FoundInFirstEntryOfSecondBlock",
         kEntriesPerBlock,
         true,
         0,
         {{12, kBlock}, {12 + kBlock, 16}}},
        {"NotFoundInSmallDirectory", 3, false, 0, {{12, 3 * 16}}},
        {"NotFoundEndingInsideTheSecondBlock",
         kEntriesPerBlock + 100,
         false,
         0,
         {{12, kBlock}, {12 + kBlock, 100 * 16}}},
        {"NotFoundEndingAtABlockEnd",
         2 * kEntriesPerBlock,
         false,
         0,
         {{12, kBlock}, {12 + kBlock, kBlock}}},
    }),
    [](const auto& info) { return info.param.name; });

TEST(DirectoryScanTest, FindColormapEntryGivesTheWholeEntry) {
  FakeFileSystem fake;
  fake.AddFile("/work/A.WAD",
               WadBuilder().Lump("PLAYPAL", {1, 2, 3}).Lump("COLORMAP", {4, 5}).Build());
  FileTable files(fake);
  ASSERT_TRUE(files.OpenReadOnlyFile("A.WAD", 2));
  // The last argument is the directory's position counted from 1: 12 header bytes and 3 + 2 bytes
  // of lumps put it at offset 17, position 18.
  std::optional<LumpEntry> entry = FindColormapEntry(files, 2, 18);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->data_offset, 15);
  EXPECT_EQ(entry->lump_size, 2);
  EXPECT_TRUE(entry->HasName("COLORMAP"));
  // Started after the COLORMAP entry, the scan finds nothing.
  EXPECT_FALSE(FindColormapEntry(files, 2, 18 + 32).has_value());
}

// Where no COLORMAP is found, the walk has passed every entry: it keeps the names between
// C_START and C_END, and only those.
TEST(DirectoryScanTest, WithoutColormapTheScanKeepsTheNamesOfABoomSet) {
  struct Case {
    std::string name;
    std::vector<std::uint8_t> archive;
    std::vector<std::string> marked;
  };
  // Markers count in capitals only, and a later set adds to an earlier one: B, which stands
  // between two sets, is left out while A and C are kept.
  const Case cases[] = {
      {"a set",
       WadBuilder()
           .Lump("PLAYPAL", {1})
           .Lump("C_START", {})
           .Lump("FOGMAP", {2})
           .Lump("WATERMAP", {3})
           .Lump("C_END", {})
           .Lump("ENDOOM", {4})
           .Build(),
       {"FOGMAP", "WATERMAP"}},
      {"two sets",
       WadBuilder()
           .Lump("C_START", {})
           .Lump("A", {})
           .Lump("C_END", {})
           .Lump("B", {})
           .Lump("C_START", {})
           .Lump("C", {})
           .Lump("C_END", {})
           .Build(),
       {"A", "C"}},
      {"markers in other letter case",
       WadBuilder().Lump("c_start", {}).Lump("FOGMAP", {2}).Lump("c_end", {}).Build(),
       {}},
      {"no set", WadBuilder().Lump("PLAYPAL", {1}).Build(), {}},
  };
  for (const Case& c : cases) {
    FakeFileSystem fake;
    fake.AddFile("/work/A.WAD", c.archive);
    FileTable files(fake);
    ASSERT_TRUE(files.OpenReadOnlyFile("A.WAD", 2));
    // Takes the directory offset from the header, low byte first, and adds 1 to make it a
    // position. The top byte at index 11 is left out, which holds while these archives stay below
    // 16 MiB.
    const std::int32_t directory =
        static_cast<std::int32_t>(c.archive[8] | c.archive[9] << 8 | c.archive[10] << 16) + 1;
    // The stale name must be gone afterwards, so the call has to replace the contents and not
    // append to them.
    std::vector<std::string> marked = {"left over"};
    EXPECT_FALSE(FindColormapEntry(files, 2, directory, &marked).has_value()) << c.name;
    EXPECT_EQ(marked, c.marked) << c.name;
  }
  // Where COLORMAP is found, nothing is said of a set.
  FakeFileSystem fake;
  // The set is complete before COLORMAP comes, so the walk has already passed FOGMAP and must
  // still leave the list empty.
  fake.AddFile("/work/A.WAD", WadBuilder()
                                  .Lump("C_START", {})
                                  .Lump("FOGMAP", {2})
                                  .Lump("C_END", {})
                                  .Lump("COLORMAP", {4, 5})
                                  .Build());
  FileTable files(fake);
  ASSERT_TRUE(files.OpenReadOnlyFile("A.WAD", 2));
  std::vector<std::string> marked;
  // FOGMAP's 1 byte and COLORMAP's 2 follow the 12-byte header, so the directory is at offset 15,
  // position 16.
  EXPECT_TRUE(FindColormapEntry(files, 2, 12 + 3 + 1, &marked).has_value());
  EXPECT_TRUE(marked.empty());
}

}  // namespace
}  // namespace radeziz
