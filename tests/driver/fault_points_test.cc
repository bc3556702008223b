// Every platform call of a complete run, made to fail in every way it can fail: the run must
// end with the right report after everything printed before it, close every file, leave the
// earlier archive as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <regex>

#include "base/failure.h"
#include "driver/run.h"
#include "files/file_table.h"
#include "files/platform_errors.h"
#include "support/fake_platform.h"
#include "support/wad_builder.h"
#include "wad/colormap_file.h"
#include "wad/map_input.h"
#include "wad/palette_file.h"

namespace radeziz {
namespace {

using testing::FakeFileSystem;
using testing::FakePlatform;
using testing::Fault;
using testing::FileCall;
using testing::LoggedCall;
using testing::PatternColormap;
using testing::WadBuilder;

const std::vector<std::uint8_t> kEarlierArchive(8796, 0x5A);

void SetUpJob(FakePlatform& fake, bool earlier_archive = true) {
  fake.files.AddFile("/work/job.hb",
                     "2\r\na.wad\r\nb.wad\r\n0,33,0,255,1\r\n0,15,0,255,2\r\n"
                     "32,32,0,255,0\r\n5,5,7,7,2\r\n");
  fake.files.AddFile("/work/a.wad", WadBuilder("IWAD")
                                        .Lump("PLAYPAL", std::vector<std::uint8_t>(768, 1))
                                        .Lump("COLORMAP", PatternColormap(1))
                                        .Build());
  fake.files.AddFile("/work/b.wad", WadBuilder().Lump("COLORMAP", PatternColormap(2)).Build());
  if (earlier_archive) fake.files.AddFile("/work/RadEZIz.WAD", kEarlierArchive);
}

struct Outcome {
  int status;
  std::string output;
  std::string error_output;
};

Outcome RunJob(FakePlatform& fake) {
  Platform platform = fake.platform();
  int status = Run(platform, {"job.hb"});
  return {status, fake.terminal.output, fake.terminal.error_output};
}

// The ways a call of each kind can fail; a positioned read or a write may also be cut short.
std::vector<Fault> FaultsFor(const LoggedCall& call, std::size_t index) {
  std::vector<IoError> errors;
  bool short_transfer = false;
  switch (call.call) {
    case FileCall::kOpen:
    case FileCall::kOpenRegularFile:
    case FileCall::kOpenStandardInput:
    case FileCall::kCreateNew:
      errors = {IoError::kNoEntry, IoError::kNoDirectory, IoError::kTooManyFiles,
                IoError::kAccessDenied, IoError::kLockConflict};
      break;
    case FileCall::kWriteAt:
    case FileCall::kReadAt:
      short_transfer = call.size > 1;
      [[fallthrough]];
    case FileCall::kRead:
      errors = {IoError::kIo, IoError::kNoSpace};
      break;
    case FileCall::kClose:
    case FileCall::kRename:
    case FileCall::kRenameNoReplace:
    case FileCall::kSync:
    case FileCall::kSetPermissions:
      errors = {IoError::kIo};
      break;
    case FileCall::kSetOwner:
    case FileCall::kRemove:  // in a complete run, only the old name after a link
      errors = {IoError::kIo, IoError::kAccessDenied};
      break;
    default:
      break;  // these calls report no error
  }
  std::vector<Fault> faults;
  for (IoError error : errors) faults.push_back(Fault{.index = index, .error = error});
  if (short_transfer) faults.push_back(Fault{.index = index, .short_count = call.size / 2});
  return faults;
}

// With an earlier archive and without one: the name is then taken only while it is free, by a
// rename or, where the file system cannot rename so, by a hard link.
enum class Target { kEarlierArchive, kFreeName, kFreeNameByLink };

class FaultPointsTest : public ::testing::TestWithParam<Target> {};

TEST_P(FaultPointsTest, EveryCallOfACompleteRunFailsCleanly) {
  const bool earlier = GetParam() == Target::kEarlierArchive;
  FakePlatform reference;
  SetUpJob(reference, earlier);
  if (GetParam() == Target::kFreeNameByLink) reference.files.RenameByLink();
  Outcome complete = RunJob(reference);
  ASSERT_EQ(complete.status, 0) << complete.output;
  std::vector<std::uint8_t> new_archive = reference.files.Find("/work/RadEZIz.WAD")->bytes;
  ASSERT_EQ(new_archive.size(), 8796u);
  const std::regex report_line(
      R"(\r\n([A-Za-z/ -]+) in module RADEZIZ  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$)");

  std::size_t fault_points = 0;
  const std::vector<LoggedCall> calls = reference.files.log();
  for (std::size_t index = 0; index < calls.size(); ++index) {
    for (const Fault& fault : FaultsFor(calls[index], index)) {
      ++fault_points;
      FakePlatform fake;
      SetUpJob(fake, earlier);
      if (GetParam() == Target::kFreeNameByLink) fake.files.RenameByLink();
      fake.files.Plan(fault);
      Outcome outcome = RunJob(fake);
      std::string what = "call " + std::to_string(index) + " (" +
                         std::to_string(static_cast<int>(calls[index].call)) + " " +
                         calls[index].path + ") error " +
                         std::to_string(static_cast<int>(fault.error)) +
                         (fault.short_count ? " short" : "");
      EXPECT_EQ(fake.files.OpenHandleCount(), 0u) << what;
      if (calls[index].call == FileCall::kRemove) {
        // The archive is saved; its temporary name stays as a second name, and the run says so
        // on standard error only.
        const std::string temporary = "/work/RadEZIz.WAD.tmp4242-0";
        EXPECT_EQ(outcome.status, 0) << what;
        EXPECT_EQ(outcome.output, complete.output) << what;
        EXPECT_EQ(outcome.error_output,
                  "radeziz: warning: the temporary file '" + temporary +
                      "' stays as a second name of '/work/RadEZIz.WAD': it could not be removed (" +
                      SystemErrorText(fault.error) + ")\n")
            << what;
        EXPECT_EQ(fake.files.Find("/work/RadEZIz.WAD")->bytes, new_archive) << what;
        EXPECT_EQ(fake.files.Find(temporary)->bytes, new_archive) << what;
        continue;
      }
      std::vector<std::string> names = {"/work/RadEZIz.WAD", "/work/a.wad", "/work/b.wad",
                                        "/work/job.hb"};
      const bool written = fake.files.Exists("/work/RadEZIz.WAD");
      if (!earlier && !written) names.erase(names.begin());
      EXPECT_EQ(fake.files.FileNames(), names) << what;
      // The earlier archive byte for byte, or none where there was none.
      auto earlier_kept = [&] {
        return earlier ? fake.files.Find("/work/RadEZIz.WAD")->bytes == kEarlierArchive : !written;
      };

      // Every line about a source names the script line that named it, whatever the phase.
      const std::string source_place = calls[index].path == "/work/a.wad"   ? "job.hb:2: "
                                       : calls[index].path == "/work/b.wad" ? "job.hb:3: "
                                                                            : "";
      EXPECT_TRUE(outcome.error_output.empty() ||
                  outcome.error_output.starts_with("radeziz: " + source_place))
          << what << "\n"
          << outcome.error_output;
      bool missing_source = calls[index].call == FileCall::kOpen &&
                            calls[index].path != "/work/job.hb" && fault.error == IoError::kNoEntry;
      if (missing_source) {
        // A source that is not there is refused, not a failure.
        EXPECT_EQ(outcome.status, 1) << what;
        EXPECT_TRUE(outcome.output.ends_with(" is not a WAD file.\r\n")) << what;
        EXPECT_TRUE(outcome.error_output.starts_with("radeziz: job.hb:")) << what;
        EXPECT_TRUE(earlier_kept()) << what;
        continue;
      }
      bool read_on = calls[index].call == FileCall::kReadAt && fault.short_count;
      if (read_on) {
        // A read cut short is read on: the run is the complete one.
        EXPECT_EQ(outcome.status, 0) << what;
        EXPECT_EQ(outcome.output, complete.output) << what;
        EXPECT_EQ(outcome.error_output, "") << what;
        EXPECT_EQ(fake.files.Find("/work/RadEZIz.WAD")->bytes, new_archive) << what;
        continue;
      }
      const bool owner_kept_out =
          calls[index].call == FileCall::kSetOwner && fault.error == IoError::kAccessDenied;
      if (owner_kept_out || (earlier && calls[index].call == FileCall::kCreateNew &&
                             fault.error == IoError::kAccessDenied)) {
        // No temporary file can be made, but the archive may be written: rewritten in place.
        // A process that may not give the file the old owner leaves it its own.
        EXPECT_EQ(outcome.status, 0) << what;
        EXPECT_EQ(outcome.output, complete.output) << what;
        EXPECT_EQ(outcome.error_output, "") << what;
        EXPECT_EQ(fake.files.Find("/work/RadEZIz.WAD")->bytes, new_archive) << what;
        continue;
      }

      EXPECT_EQ(outcome.status, 255) << what;
      EXPECT_TRUE(earlier_kept()) << what;
      std::smatch match;
      ASSERT_TRUE(std::regex_search(outcome.output, match, report_line)) << what << "\n"
                                                                         << outcome.output;
      FailureNumber expected =
          fault.short_count ? FailureNumber::kDiskFull
          : calls[index].call == FileCall::kCreateNew && fault.error == IoError::kNoEntry
              ? FailureNumber::kFileNotFound
              : FailureFor(fault.error);
      EXPECT_EQ(match[1].str(), FailureMessage(static_cast<int>(expected))) << what;
      // One line on standard error says what failed, in the system's own words.
      EXPECT_TRUE(outcome.error_output.starts_with("radeziz: ")) << what;
      EXPECT_EQ(std::count(outcome.error_output.begin(), outcome.error_output.end(), '\n'), 1)
          << what << "\n"
          << outcome.error_output;
      std::string system_text =
          SystemErrorText(fault.short_count ? IoError::kNoSpace : fault.error);
      EXPECT_TRUE(outcome.error_output.ends_with(": " + system_text + "\n"))
          << what << "\n"
          << outcome.error_output;
      // Everything printed before the failure is what a complete run prints up to there.
      std::string before = outcome.output.substr(0, static_cast<std::size_t>(match.position(0)));
      EXPECT_TRUE(complete.output.starts_with(before)) << what << "\n" << outcome.output;
    }
  }
  std::cout << "fault points covered: " << fault_points << " (" << calls.size()
            << " platform calls)\n";
  EXPECT_GT(fault_points, 30u);
  // Only a name seen to be free is taken without replacing.
  EXPECT_EQ(reference.files.CountCalls(FileCall::kRenameNoReplace), earlier ? 0u : 1u);
  EXPECT_EQ(reference.files.CountCalls(FileCall::kRename), earlier ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Archive, FaultPointsTest,
                         ::testing::Values(Target::kEarlierArchive, Target::kFreeName,
                                           Target::kFreeNameByLink),
                         [](const auto& info) {
                           switch (info.param) {
                             case Target::kEarlierArchive:
                               return "WithEarlierArchive";
                             case Target::kFreeName:
                               return "WithoutEarlierArchive";
                             case Target::kFreeNameByLink:
                               return "WithoutEarlierArchiveRenamedByALink";
                           }
                           return "";
                         });

TEST(FaultPoints, PartialScriptReadsAreNoFault) {
  // A script on a pipe arrives in pieces; every piece is taken as it comes.
  FakePlatform reference;
  SetUpJob(reference);
  std::string complete = RunJob(reference).output;
  for (std::size_t piece : {1u, 7u}) {
    FakePlatform fake;
    SetUpJob(fake);
    for (std::size_t occurrence = 0; occurrence < 200; ++occurrence) {
      fake.files.Plan(
          Fault{.call = FileCall::kRead, .occurrence = occurrence, .short_count = piece});
    }
    Outcome outcome = RunJob(fake);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, complete);
  }
}

// A temporary file that cannot be removed after a failure is named on standard error; the
// report itself is the one the failure gives alone.
TEST(FaultPoints, TemporaryFileThatCannotBeRemovedIsNamed) {
  const std::string temporary = "/work/RadEZIz.WAD.tmp4242-0";
  struct Case {
    std::string what;
    Fault fault;
  };
  const Case failing_steps[] = {
      {"permissions", {.call = FileCall::kSetPermissions, .error = IoError::kIo}},
      {"write", {.call = FileCall::kWriteAt, .error = IoError::kNoSpace}},
      {"short write", {.call = FileCall::kWriteAt, .short_count = 4096}},
      {"flush", {.call = FileCall::kSync, .error = IoError::kIo}},
      {"rename", {.call = FileCall::kRename, .error = IoError::kAccessDenied}},
  };
  for (const Case& step : failing_steps) {
    FakePlatform alone;
    SetUpJob(alone);
    alone.files.Plan(step.fault);
    Outcome reported = RunJob(alone);
    ASSERT_EQ(reported.status, 255) << step.what;
    ASSERT_FALSE(alone.files.Exists(temporary)) << step.what;

    for (IoError removal : {IoError::kIo, IoError::kAccessDenied, IoError::kNoEntry}) {
      FakePlatform fake;
      SetUpJob(fake);
      fake.files.Plan(step.fault);
      fake.files.Plan(Fault{.call = FileCall::kRemove, .error = removal});
      Outcome outcome = RunJob(fake);
      std::string what = step.what + " " + std::to_string(static_cast<int>(removal));
      EXPECT_EQ(outcome.status, 255) << what;
      EXPECT_EQ(outcome.output, reported.output) << what;
      EXPECT_EQ(fake.files.Find("/work/RadEZIz.WAD")->bytes, kEarlierArchive) << what;
      EXPECT_EQ(fake.files.OpenHandleCount(), 0u) << what;
      // The file stays in every case; only one that the system says is gone goes unnamed.
      EXPECT_TRUE(fake.files.Exists(temporary)) << what;
      std::string named = removal == IoError::kNoEntry
                              ? ""
                              : "radeziz: the temporary file '" + temporary +
                                    "' was left behind: " + SystemErrorText(removal) + "\n";
      EXPECT_EQ(outcome.error_output, reported.error_output + named) << what;
    }
  }
}

// Without the current directory, relative names have nothing to be resolved against: the run
// fails before it opens anything, rather than take them from "/".
TEST(FaultPoints, UnknownCurrentDirectoryFailsBeforeAnyFileIsOpened) {
  FakePlatform fake;
  SetUpJob(fake);
  fake.files.AddFile("/job.hb", "0\r\n");
  fake.files.SetCurrentDirectory("");
  Outcome outcome = RunJob(fake);
  EXPECT_EQ(outcome.status, 255);
  const std::regex expected(
      "Zidiradoduderizodiz COLORMAP editor 1\\.0\r\n\r\nPath not found in module RADEZIZ  at "
      "address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
  EXPECT_TRUE(std::regex_match(outcome.output, expected)) << outcome.output;
  EXPECT_EQ(outcome.error_output,
            "radeziz: script 'job.hb': the current directory cannot be found (it was removed, "
            "lies outside the root, or below a directory you may not read)\n");
  EXPECT_EQ(fake.files.CountCalls(FileCall::kOpen), 0u);
  EXPECT_EQ(fake.files.CountCalls(FileCall::kCreateNew), 0u);
  EXPECT_EQ(fake.files.Find("/work/RadEZIz.WAD")->bytes, kEarlierArchive);
}

// The companions' reading of an input, by name and from standard input, each of its calls
// failed in every way it can fail: one failure that names the file and gives the system's
// words, and no file left open.
TEST(FaultPoints, EveryCallOfACompanionsReadingFailsCleanly) {
  const std::vector<std::uint8_t> archive = WadBuilder("IWAD")
                                                .Lump("PLAYPAL", std::vector<std::uint8_t>(768, 1))
                                                .Lump("COLORMAP", PatternColormap(1))
                                                .Build();
  struct Way {
    std::string name;  // as the user gives it
    bool standard_input;
  };
  for (const Way& way : {Way{"a.wad", false}, Way{"-", true}}) {
    const auto read = [&](FakeFileSystem& files) {
      FileTable table(files);
      MapInput input = way.standard_input ? MapInput::ReadStandardInput(table, 1)
                                          : MapInput::Open(table, 1, way.name);
      const ColormapFile file(input);
      const ColormapLump lump = file.ReadColormap();
      const PaletteFile palette = *ReadPalette(file, 0, PaletteRule::kPaletteFile);
      input.Close();
      return lump.map[5] + palette.palette[5];
    };
    FakeFileSystem reference;
    reference.AddFile(way.standard_input ? kStandardInputPath : "/work/a.wad", archive);
    const int complete = read(reference);
    std::size_t fault_points = 0;
    const std::vector<LoggedCall> calls = reference.log();
    for (std::size_t index = 0; index < calls.size(); ++index) {
      for (const Fault& fault : FaultsFor(calls[index], index)) {
        ++fault_points;
        FakeFileSystem files;
        files.AddFile(way.standard_input ? kStandardInputPath : "/work/a.wad", archive);
        files.Plan(fault);
        const std::string what = way.name + " call " + std::to_string(index) + " error " +
                                 std::to_string(static_cast<int>(fault.error)) +
                                 (fault.short_count ? " short" : "");
        try {
          EXPECT_EQ(read(files), complete) << what << ": only a short read is read on";
          EXPECT_TRUE(fault.short_count.has_value()) << what;
        } catch (const RunFailure& failure) {
          const std::string text = InputFailureText(failure, way.name);
          EXPECT_NE(text.find("'" + way.name + "'"), std::string::npos) << what << ": " << text;
          if (!fault.short_count && fault.error != IoError::kNoEntry) {
            EXPECT_TRUE(text.ends_with(": " + SystemErrorText(fault.error)))
                << what << ": " << text;
          }
        }
        EXPECT_EQ(files.OpenHandleCount(), 0u) << what;
      }
    }
    EXPECT_GT(fault_points, 5u) << way.name;
    EXPECT_EQ(reference.CountCalls(way.standard_input ? FileCall::kOpenStandardInput
                                                      : FileCall::kOpenRegularFile),
              1u);
    EXPECT_EQ(reference.CountCalls(FileCall::kOpen), 0u) << "never an open that might wait";
  }
}

}  // namespace
}  // namespace radeziz
