// radeziz-gen's main, run as a program: a message that cannot be written is a failure that
// the status tells, as for the other programs.
#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"
#include "support/scratch_directory.h"

namespace radeziz::gen {
namespace {

using radeziz::testing::Child;
using radeziz::testing::ChildResult;
using radeziz::testing::ScratchDirectory;
using radeziz::testing::Stream;

TEST(GenMainTest, AMessageOnAFullDiskIsAFailureSaidOnStandardError) {
  ScratchDirectory dir;
  dir.Write("PLAYPAL.lmp", std::string(768, '\x01'));
  Child child({.directory = dir.path(),
               .program = RADEZIZ_GEN_EXECUTABLE,
               .arguments = {"PLAYPAL.lmp", "-o", "out.lmp"},
               .output = Stream::kFullDisk});
  ChildResult result = child.Wait();
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.error,
            "radeziz-gen: cannot write to standard output: No space left on device\n");
}

}  // namespace
}  // namespace radeziz::gen
