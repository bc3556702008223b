// The platform calls a run makes grow with the blocks of data it moves, not with its lines,
// rules or cells.
#include <gtest/gtest.h>

#include "driver/run.h"
#include "support/fake_platform.h"
#include "support/wad_builder.h"

namespace radeziz {
namespace {

using testing::FakePlatform;
using testing::FileCall;
using testing::PatternColormap;
using testing::WadBuilder;

TEST(CallCounts, ALongRunMovesItsDataInBlocks) {
  FakePlatform fake;
  std::string script = "2\r\na.wad\r\nb.wad\r\n";
  for (int rule = 0; rule < 5000; ++rule) {
    int table = rule % 34;
    script += "# rule " + std::to_string(rule) + "\r\n" + std::to_string(table) + "," +
              std::to_string(table) + "," + std::to_string(rule % 200) + ",255," +
              std::to_string(1 + rule % 2) + "\r\n";
  }
  fake.files.AddFile("/work/job.hb", script);
  fake.files.AddFile("/work/a.wad", WadBuilder().Lump("COLORMAP", PatternColormap(1)).Build());
  fake.files.AddFile("/work/b.wad", WadBuilder().Lump("COLORMAP", PatternColormap(2)).Build());
  Platform platform = fake.platform();
  ASSERT_EQ(radeziz::Run(platform, {"job.hb"}), 0);

  constexpr std::size_t kBlock = 64 * 1024;
  std::size_t output_size = fake.terminal.output.size();
  ASSERT_GT(output_size, 5000u * 60);
  EXPECT_LE(fake.terminal.write_calls, output_size / kBlock + 2);
  // One read per block of the script and one for its end.
  EXPECT_LE(fake.files.CountCalls(FileCall::kRead), script.size() / kBlock + 2);
  // Per source: the header, one block of directory, and the COLORMAP region.
  EXPECT_EQ(fake.files.CountCalls(FileCall::kReadAt), 6u);
  // The whole archive in one write.
  EXPECT_EQ(fake.files.CountCalls(FileCall::kWriteAt), 1u);
}

}  // namespace
}  // namespace radeziz
