// The source summary is what the job opened and read: a source that gives its bytes only once
// (a pipe, a FIFO whose writer has left, /dev/fd/N) and a fault on a source's open each give
// one story, the prediction's, and no source the job came to is opened a second time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "check/check.h"
#include "check/text_report.h"
#include "platform/posix_platform.h"
#include "support/fake_platform.h"
#include "support/scratch_directory.h"
#include "support/wad_builder.h"

namespace radeziz::check {
namespace {

using radeziz::testing::FakeFileSystem;
using radeziz::testing::Fault;
using radeziz::testing::FileCall;
using radeziz::testing::PatternColormap;
using radeziz::testing::WadBuilder;
using Bytes = std::vector<std::uint8_t>;

const std::string kScript = "1\r\nbase.wad\r\n0, 33, 0, 255, 1\r\n";

Bytes BaseWad() { return WadBuilder("IWAD").Lump("COLORMAP", PatternColormap(1)).Build(); }

// The fake file system, but /work/base.wad can be opened only once, as a pipe's other end can
// be read only once; a second open fails the test, where a FIFO would make it hang.
class OpenedOnce : public FileReader {
 public:
  explicit OpenedOnce(FakeFileSystem& files) : files_(&files) {}

  OpenResult OpenForReading(const std::string& path) override {
    if (path == "/work/base.wad" && ++opens_ > 1) {
      ADD_FAILURE() << "base.wad was opened a second time";
      return OpenResult{kNoHandle, IoError::kNoEntry};
    }
    return files_->OpenForReading(path);
  }
  OpenResult OpenRegularFile(const std::string& path) override {
    return files_->OpenRegularFile(path);
  }
  OpenResult OpenStandardInput() override { return files_->OpenStandardInput(); }
  TransferResult Read(FileHandle handle, std::span<std::uint8_t> buffer) override {
    return files_->Read(handle, buffer);
  }
  TransferResult ReadAt(FileHandle handle, std::span<std::uint8_t> buffer,
                        std::int64_t offset) override {
    return files_->ReadAt(handle, buffer, offset);
  }
  IoError Close(FileHandle handle) override { return files_->Close(handle); }
  FileStatus Status(const std::string& path) override { return files_->Status(path); }
  DirectoryListing ListDirectory(const std::string& path) override {
    return files_->ListDirectory(path);
  }
  IoError CreateAccess(const std::string& directory) override {
    return files_->CreateAccess(directory);
  }
  std::string CurrentDirectory() override { return files_->CurrentDirectory(); }

 private:
  FakeFileSystem* files_;
  int opens_ = 0;
};

TEST(SourceSummaryTest, ASourceReadableOnceTellsTheStoryOfAPlainFile) {
  FakeFileSystem plain;
  plain.AddFile("/work/job.hb", kScript);
  plain.AddFile("/work/base.wad", BaseWad());
  const std::string expected = TextReport(CheckScript(plain, "job.hb"));

  FakeFileSystem files;
  files.AddFile("/work/job.hb", kScript);
  files.AddFile("/work/base.wad", BaseWad());
  OpenedOnce once(files);
  const CheckReport report = CheckScript(once, "job.hb");
  EXPECT_EQ(TextReport(report), expected);
  EXPECT_EQ(report.outcome.kind, JobOutcome::kComplete);
}

TEST(SourceSummaryTest, AFaultOnASourcesOpenIsOneStory) {
  FakeFileSystem files;
  files.AddFile("/work/job.hb", kScript);
  files.AddFile("/work/base.wad", BaseWad());
  // The script is the first open, the source the second; a later open would succeed.
  files.Plan(Fault{.call = FileCall::kOpen, .occurrence = 1, .error = IoError::kIo});
  const CheckReport report = CheckScript(files, "job.hb");
  EXPECT_EQ(TextReport(report),
            "radeziz-check \"job.hb\"\n"
            "\n"
            "Script as read\n"
            "     1:1   \"1\\r\\n\"                             the WAD count: 1\n"
            "     2:1   \"base.wad\\r\\n\"                      WAD 1's name: \"base.wad\"\n"
            "     3:1   \"0,\"                                rule 1's first table: 0\n"
            "     3:4   \"33,\"                               rule 1's last table: 33\n"
            "     3:8   \"0,\"                                rule 1's first colour: 0\n"
            "     3:11  \"255,\"                              rule 1's last colour: 255\n"
            "     3:16  \"1\\r\\n\"                             rule 1's source: 1\n"
            "\n"
            "Sources\n"
            "  WAD 1 \"base.wad\", line 2\n"
            "    fails with Device I/O error\n"
            "\n"
            "Rules\n"
            "  rule 1, line 3: tables 0-33, colours 0-255 from WAD 1 \"base.wad\"; sets 8,704 "
            "cells; all 8,704 come from it\n"
            "\n"
            "Where each cell comes from (rows: tables; columns: 16 colours from the one named; *: "
            "mixed)\n"
            "        0  16  32  48  64  80  96 112 128 144 160 176 192 208 224 240\n"
            "    0   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "    1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "    2   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "    3   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "    4   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "    5   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "    6   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "    7   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "    8   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "    9   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   10   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   11   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   12   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   13   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   14   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   15   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   16   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   17   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   18   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   19   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   20   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   21   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   22   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   23   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   24   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   25   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   26   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   27   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   28   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   29   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   30   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   31   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   32   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "   33   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"
            "\n"
            "Findings\n"
            "job.hb:2:1: error: \"base.wad\" (WAD 1) cannot be opened or read: radeziz fails with "
            "Device I/O error [RZ032]\n"
            "\n"
            "Outcome\n"
            "  fails at line 2: Device I/O error; nothing is written; exit status 255\n"
            "  1 error, 0 warnings, 0 notes\n");
  int source_opens = 0;
  for (const auto& call : files.log()) {
    source_opens += call.call == FileCall::kOpen && call.path == "/work/base.wad" ? 1 : 0;
  }
  EXPECT_EQ(source_opens, 1);
}

// A real FIFO: its writer comes and leaves (writing nothing, so that it never meets a closed
// reader). radeziz fails on it (a FIFO has no positions to read at); the checker must tell the
// same, not open it again and wait for a writer that never comes.
TEST(SourceSummaryTest, AFifoWhoseWriterLeavesDoesNotHangTheChecker) {
  radeziz::testing::ScratchDirectory scratch;
  scratch.Write("job.hb", kScript);
  const std::string fifo = (scratch.path() / "base.wad").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&fifo] {
    std::ofstream out(fifo, std::ios::binary);  // waits for the checker to open it
  });
  PosixFileSystem posix;
  const std::string current = std::filesystem::current_path().string();
  std::filesystem::current_path(scratch.path());
  const CheckReport report = CheckScript(posix, "job.hb");
  std::filesystem::current_path(current);
  writer.join();

  ASSERT_EQ(report.sources.size(), 1u);
  const SourceSurvey& found = report.sources[0].survey;
  EXPECT_EQ(report.outcome.kind, JobOutcome::kFailed);
  EXPECT_EQ(found.state, SourceState::kFailed);
  EXPECT_EQ(found.failure, report.outcome.failure);
}

// /dev/fd/N for the read end of a pipe whose writer has left: opening the name again gives the
// same emptied pipe. radeziz fails on it; the checker tells that one story, not a second one
// read from the emptied pipe.
TEST(SourceSummaryTest, DevFdOfAPipeIsOneStory) {
  radeziz::testing::ScratchDirectory scratch;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const Bytes wad = BaseWad();
  // The archive fits in the pipe's buffer; the writer leaves before the checker starts.
  ASSERT_EQ(write(ends[1], wad.data(), 4096), 4096);
  close(ends[1]);
  const std::string source = "/dev/fd/" + std::to_string(ends[0]);
  scratch.Write("job.hb", "1\r\n" + source + "\r\n0, 33, 0, 255, 1\r\n");
  PosixFileSystem posix;
  const std::string current = std::filesystem::current_path().string();
  std::filesystem::current_path(scratch.path());
  const CheckReport report = CheckScript(posix, "job.hb");
  std::filesystem::current_path(current);
  close(ends[0]);

  ASSERT_EQ(report.sources.size(), 1u);
  const SourceSurvey& found = report.sources[0].survey;
  EXPECT_EQ(report.outcome.kind, JobOutcome::kFailed);
  EXPECT_EQ(found.state, SourceState::kFailed);
  EXPECT_EQ(found.failure, report.outcome.failure);
  ASSERT_TRUE(report.outcome.diagnostic.has_value());
  EXPECT_EQ(report.diagnostics[*report.outcome.diagnostic].code, Code::kSourceUnopenable);
}

}  // namespace
}  // namespace radeziz::check
