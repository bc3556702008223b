// A report that cannot be written is a failed check: a gate that trusts the status must not
// pass on an empty report.
#include <gtest/gtest.h>

#include <sstream>

#include "check/check_cli.h"
#include "support/child_process.h"
#include "support/fake_platform.h"
#include "support/scratch_directory.h"

namespace radeziz::check {
namespace {

using radeziz::testing::Child;
using radeziz::testing::ChildResult;
using radeziz::testing::FakeFileSystem;
using radeziz::testing::Fault;
using radeziz::testing::FileCall;
using radeziz::testing::ScratchDirectory;
using radeziz::testing::Stream;

TEST(LostReportTest, AReportOnAFullDiskIsAFailureSaidOnStandardError) {
  ScratchDirectory dir;
  dir.Write("job.hb", std::string("0\r\n"));
  for (const char* form : {"--json", "--fix"}) {
    Child child({.directory = dir.path(),
                 .program = RADEZIZ_CHECK_EXECUTABLE,
                 .arguments = {form, "job.hb"},
                 .output = Stream::kFullDisk});
    ChildResult result = child.Wait();
    EXPECT_EQ(result.signal, 0) << form;
    EXPECT_EQ(result.status, 3) << form;
    EXPECT_EQ(result.error,
              "radeziz-check: cannot write to standard output: No space left on device\n")
        << form;
  }
}

// A fix that fails and cannot remove its temporary file names it; nothing else would.
TEST(LostReportTest, AFailedFixNamesTheTemporaryFileItLeaves) {
  FakeFileSystem files;
  files.AddFile("/work/job.hb", std::string_view("0\n"));
  files.Plan(Fault{.call = FileCall::kWriteAt, .error = IoError::kNoSpace});
  files.Plan(Fault{.call = FileCall::kRemove, .error = IoError::kAccessDenied});
  std::ostringstream out, err;
  EXPECT_EQ(RunCheck({"--fix", "job.hb"}, files, out, err), 3);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "radeziz-check: --fix: \"/work/job.hb\" cannot be written: cannot write "
            "'/work/job.hb.tmp4242-0': No space left on device\n"
            "radeziz-check: the temporary file '/work/job.hb.tmp4242-0' was left behind: "
            "Permission denied\n");
  EXPECT_TRUE(files.Exists("/work/job.hb.tmp4242-0"));
}

}  // namespace
}  // namespace radeziz::check
