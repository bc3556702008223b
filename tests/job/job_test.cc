// The job's result: what happened, as the programs read it, for each way a job ends.
#include "job/job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "support/wad_builder.h"

namespace radeziz {
namespace {

using testing::FakeFileSystem;
using testing::FakeTerminal;
using testing::Fault;
using testing::FileCall;
using testing::PatternColormap;
using testing::WadBuilder;

// One rule, written in the order the script is read: first table, last table, first colour, last
// colour, source number. It gives tables 0 to 33, colours 0 to 255, to source 1.
const std::string kRule = "0\r\n33\r\n0\r\n255\r\n1\r\n";

// The defaults stand for "does not apply", so a case names only what its ending sets. In NoScript
// the failure's file is 1, the script itself; in ColourMapOutsideTheFile it is 2, the archive
// whose cells cannot be read.
struct JobCase {
  std::string name;
  std::string command_line;
  std::string script;  // /work/job.hb; none when empty
  JobOutcome outcome;
  JobPhase phase;
  int refused_source = 0;
  std::optional<FailureNumber> failure = std::nullopt;
  int failure_file = 0;            // the failure's file number
  std::uint64_t failure_line = 0;  // the script line it pins
};

// GoogleTest finds this overload through the namespace of JobCase and prints the case's name
// instead of the struct's bytes.
void PrintTo(const JobCase& c, std::ostream* out) { *out << c.name; }

class JobTest : public ::testing::TestWithParam<JobCase> {};

TEST_P(JobTest, ResultTellsHowTheJobEnded) {
  const JobCase& c = GetParam();
  FakeFileSystem files;
  // An empty script text leaves the file out altogether, which is how NoScript comes to
  // kFileNotFound. A script that exists but holds nothing cannot be stated in this table.
  if (!c.script.empty()) files.AddFile("/work/job.hb", c.script);
  files.AddFile("/work/night.wad", WadBuilder().Lump("COLORMAP", PatternColormap(5)).Build());
  // The directory entry points to 2147483647 - 100 = 2147483547, while the rule asks for 34 * 256
  // = 8704 cells. The lump is still found by its name, so the job passes the rules and fails only
  // in composition.
  files.AddFile(
      "/work/late.wad",
      WadBuilder().Lump("COLORMAP", PatternColormap(5)).EntryOffset(0, 2147483647 - 100).Build());
  // The file can be opened but is no WAD. Named second, it ends the job as kRefused with
  // refused_source 2, and no FailureNumber goes with that.
  files.AddFile("/work/plain.txt", std::string("no archive"));
  FakeTerminal terminal;
  Console console(terminal, OutputTarget::kByteStream, kDefaultConsoleWidth);
  Job job(files, console);
  KeptArchiveSink sink;
  JobObserver observer;
  const JobResult& result = job.Run(c.command_line, sink, observer);

  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_EQ(result.phase, c.phase);
  EXPECT_EQ(result.refused_source, c.refused_source);
  // ASSERT stops the test here on a mismatch; going on would dereference an empty result.failure
  // below.
  ASSERT_EQ(result.failure.has_value(), c.failure.has_value());
  if (c.failure) {
    EXPECT_EQ(result.failure->number, *c.failure);
    EXPECT_EQ(result.failure->detail.file_number, c.failure_file);
    EXPECT_EQ(result.failure->detail.script_line, c.failure_line);
  }
  const std::vector<std::uint8_t> map = PatternColormap(5);
  // kRule takes the whole map from night.wad, so a complete job must give back that same map in
  // the output archive. For the other outcomes the sink must have received nothing, even when the
  // job fails as late as composition.
  EXPECT_EQ(sink.bytes(), c.outcome == JobOutcome::kComplete ? testing::ExpectedOutputArchive(map)
                                                             : std::vector<std::uint8_t>{});
  // Every way out but a failure leaves no file open.
  if (c.outcome != JobOutcome::kFailed) {
    // The job is still alive at this point, so the count shows what Run closed and not what a
    // destructor would close later.
    EXPECT_EQ(files.OpenHandleCount(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, JobTest,
    ::testing::Values(JobCase{"Complete", "job.hb", "1\r\nnight.wad\r\n" + kRule,
                              JobOutcome::kComplete, JobPhase::kDone},
                      JobCase{"Usage", "", "", JobOutcome::kUsage, JobPhase::kOpeningScript},
                      JobCase{"NoScript", "job.hb", "", JobOutcome::kFailed,
                              JobPhase::kOpeningScript, 0, FailureNumber::kFileNotFound, 1},
                      JobCase{"SecondSourceRefused", "job.hb",
                              "2\r\nnight.wad\r\nplain.txt\r\n" + kRule, JobOutcome::kRefused,
                              JobPhase::kDone, 2},
                      JobCase{"RuleOutsideTheMap", "job.hb",
                              "1\r\nnight.wad\r\n0\r\n35\r\n0\r\n255\r\n1\r\n", JobOutcome::kFailed,
                              JobPhase::kRules, 0, FailureNumber::kSubscriptOutOfRange, 0, 3},
                      JobCase{"ColourMapOutsideTheFile", "job.hb", "1\r\nlate.wad\r\n" + kRule,
                              JobOutcome::kFailed, JobPhase::kComposition, 0,
                              FailureNumber::kBadRecordNumber, 2}),
    [](const ::testing::TestParamInfo<JobCase>& info) { return info.param.name; });

// The job frames composition with its two lines; "Done." follows only once every cell is read.
TEST(JobTranscriptTest, CompositionStandsBetweenItsTwoLines) {
  struct Case {
    const char* name;
    std::string script;
    std::optional<Fault> fault;
    std::string transcript;
  };
  const std::string kBannerLine = "Zidiradoduderizodiz COLORMAP editor 1.0\r\n";
  // The name is left off because the cases share this text and add their own source: "built." for
  // source 0, or the archive's name.
  const std::string kNightRule = "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in ";
  const Case kCases[] = {
      {"IdentityWithoutSources", "0\r\n0\r\n33\r\n0\r\n255\r\n0\r\n", std::nullopt,
       kBannerLine + "WADs to open:  0 \r\n\r\n" + kNightRule + "built.\r\n" +
           "Reading COLORMAP data...Done.\r\nSaving WAD file RADEZIZ.WAD\r\n"},
      {"Complete", "1\r\nnight.wad\r\n" + kRule, std::nullopt,
       kBannerLine + "WADs to open:  1 \r\nCOLORMAP found in night.wad at 12 \r\n\r\n" +
           kNightRule + "night.wad\r\nReading COLORMAP data...Done.\r\n" +
           "Saving WAD file RADEZIZ.WAD\r\n"},
      {"CellOutsideTheFile", "1\r\nlate.wad\r\n" + kRule, std::nullopt,
       kBannerLine + "WADs to open:  1 \r\nCOLORMAP found in late.wad at 2147483547 \r\n\r\n" +
           kNightRule + "late.wad\r\nReading COLORMAP data..."},
      // The third positioned read is the colour map's; the first two read the header and the
      // directory.
      {"ReadFails", "1\r\nnight.wad\r\n" + kRule,
       Fault{.call = FileCall::kReadAt, .occurrence = 2, .error = IoError::kIo},
       kBannerLine + "WADs to open:  1 \r\nCOLORMAP found in night.wad at 12 \r\n\r\n" +
           kNightRule + "night.wad\r\nReading COLORMAP data..."},
  };
  for (const Case& c : kCases) {
    FakeFileSystem files;
    files.AddFile("/work/job.hb", c.script);
    files.AddFile("/work/night.wad", WadBuilder().Lump("COLORMAP", PatternColormap(5)).Build());
    files.AddFile(
        "/work/late.wad",
        WadBuilder().Lump("COLORMAP", PatternColormap(5)).EntryOffset(0, 2147483647 - 100).Build());
    // The fault has to be planned before Run makes its reads. Occurrences count from zero, so 2
    // means the third kReadAt.
    if (c.fault) files.Plan(*c.fault);
    FakeTerminal terminal;
    Console console(terminal, OutputTarget::kByteStream, kDefaultConsoleWidth);
    Job job(files, console);
    KeptArchiveSink sink;
    JobObserver observer;
    job.Run("job.hb", sink, observer);
    // Text the console may still hold has to reach the terminal before the comparison, above all
    // for the two cases that stop in the middle of a line after "data...".
    console.Flush();
    EXPECT_EQ(terminal.output, c.transcript) << c.name;
  }
}

}  // namespace
}  // namespace radeziz
