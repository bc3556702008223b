// radeziz-check --fix: the repair of line ends and the byte-order mark, what it leaves alone,
// and the script read once, whole, before anything is written.
#include "check/script_fix.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/check_cli.h"
#include "support/fake_platform.h"
#include "support/wad_builder.h"

namespace radeziz::check {
namespace {

using radeziz::testing::FakeFileSystem;
using radeziz::testing::Fault;
using radeziz::testing::FileCall;
using radeziz::testing::PatternColormap;
using radeziz::testing::WadBuilder;
using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }
std::string TextOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(ScriptFixTest, EachLineEndBecomesOneCrLfUpToTheEndMark) {
  struct Case {
    std::string_view bytes;
    std::string_view fixed;
    long line_ends;
    bool byte_order_mark;
  };
  const Case cases[] = {
      {"1\r\nbase.wad\r\n", "1\r\nbase.wad\r\n", 0, false},
      {"1\nbase.wad\n", "1\r\nbase.wad\r\n", 2, false},
      {"1\rbase.wad\r", "1\r\nbase.wad\r\n", 2, false},
      {"1\n\rbase.wad\n\r", "1\r\nbase.wad\r\n", 2, false},
      {"1\r\n\r\nbase.wad", "1\r\n\r\nbase.wad", 0, false},
      {"1\n\nbase.wad", "1\r\n\r\nbase.wad", 2, false},
      {"1\r\rbase.wad", "1\r\n\r\nbase.wad", 2, false},
      {"1\n\r\nbase.wad", "1\r\n\r\nbase.wad", 2, false},
      {"\xEF\xBB\xBF"
       "1\r\n",
       "1\r\n", 0, true},
      {"1\nx\n\x1A\n\r\nleft\r", "1\r\nx\r\n\x1A\n\r\nleft\r", 2, false},
      {"\x1A\n", "\x1A\n", 0, false},
  };
  for (const Case& c : cases) {
    FixSummary summary;
    EXPECT_EQ(TextOf(FixScript(BytesOf(c.bytes), summary)), c.fixed) << c.bytes;
    EXPECT_EQ(summary.line_ends, c.line_ends) << c.bytes;
    EXPECT_EQ(summary.byte_order_mark, c.byte_order_mark) << c.bytes;
    EXPECT_EQ(summary.changed, c.line_ends > 0 || c.byte_order_mark) << c.bytes;
  }
}

struct FixRun {
  int status;
  std::string out;
  std::string err;
};

FixRun RunFix(FakeFileSystem& files, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunCheck(args, files, out, err);
  return {status, out.str(), err.str()};
}

void AddBase(FakeFileSystem& files) {
  files.AddFile("/work/base.wad", WadBuilder().Lump("COLORMAP", PatternColormap(1)).Build());
}

// The report's first lines after a --fix: the name and what the repair did.
std::string Header(const std::string& report) {
  const std::size_t end = report.find("\n\n", report.find("\n\n") + 2);
  return report.substr(0, end == std::string::npos ? report.size() : end + 2);
}

// What the user meant: the file as written, and what the check of it then says.
TEST(ScriptFixTest, FixDoesWhatTheUserMeant) {
  struct Case {
    std::string name;
    std::string script;
    std::string written;  // the file afterwards
    std::string header;   // the report's first lines
    JobOutcome outcome;   // of the check of the file afterwards
  };
  const std::string fixed = "Fixed: rewrote \"/work/job.hb\": ";
  const Case cases[] = {
      {"LF CR pairs, one line end each", "1\n\rbase.wad\n\r0,33,0,255,1\n\r",
       "1\r\nbase.wad\r\n0,33,0,255,1\r\n", fixed + "3 line ends made CR LF",
       JobOutcome::kComplete},
      {"carriage returns alone", "1\rbase.wad\r0,33,0,255,1\r", "1\r\nbase.wad\r\n0,33,0,255,1\r\n",
       fixed + "3 line ends made CR LF", JobOutcome::kComplete},
      {"nothing after the end mark", "1\nbase.wad\n0,33,0,255,1\n\x1A\n\rjunk\n",
       "1\r\nbase.wad\r\n0,33,0,255,1\r\n\x1A\n\rjunk\n", fixed + "3 line ends made CR LF",
       JobOutcome::kComplete},
      // It runs as it stands, reading "33": a line end there would make a line of "0,3".
      {"a line feed inside a line of a CR LF script", "1\r\nbase.wad\r\n0,3\n3,0,255,1\r\n",
       "1\r\nbase.wad\r\n0,3\n3,0,255,1\r\n",
       "Not fixed: the script runs to completion as it stands, and with these line ends radeziz "
       "would fail (Subscript out of range); the file was not touched",
       JobOutcome::kComplete},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    AddBase(files);
    files.AddFile("/work/job.hb", c.script);
    FixRun run = RunFix(files, {"--fix", "job.hb"});
    EXPECT_EQ(run.err, "") << c.name;
    EXPECT_EQ(TextOf(files.Find("/work/job.hb")->bytes), c.written) << c.name;
    EXPECT_EQ(Header(run.out), "radeziz-check \"job.hb\"\n\n" + c.header + "\n\n") << c.name;
    EXPECT_EQ(CheckScript(files, "job.hb").outcome.kind, c.outcome) << c.name;
    EXPECT_EQ(files.FileNames(), (std::vector<std::string>{"/work/base.wad", "/work/job.hb"}))
        << c.name;
  }
}

// A script of more than one block, refused at its first source: the job reads one block, the
// checker the rest from the same open file, and a read of the rest that fails is a failure of
// the check, never a shorter script.
TEST(ScriptFixTest, AScriptThatCannotBeReadWholeIsNeverWritten) {
  std::string script = "1\nmissing.wad\n";
  while (script.size() < 78454) script += "# a comment line, without its carriage return\n";
  struct Case {
    std::vector<std::string> args;
    std::size_t failing_read;
    std::string err;
  };
  const Case cases[] = {
      {{"--fix", "job.hb"},
       1,
       "radeziz-check: cannot read \"/work/job.hb\" whole: Input/output error after byte 65536 (a "
       "part radeziz would not read)\n"},
      {{"--json", "job.hb"},
       1,
       "radeziz-check: cannot read \"/work/job.hb\" whole: Input/output error after byte 65536 (a "
       "part radeziz would not read)\n"},
      {{"--fix", "job.hb"},
       0,
       "radeziz-check: --fix: \"/work/job.hb\" could not be read whole: Input/output error; "
       "nothing was written\n"},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    files.AddFile("/work/job.hb", script);
    files.Plan(Fault{.call = FileCall::kRead, .occurrence = c.failing_read});
    FixRun run = RunFix(files, c.args);
    EXPECT_EQ(run.status, 3) << c.err;
    EXPECT_EQ(run.out, "") << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(TextOf(files.Find("/work/job.hb")->bytes), script) << c.err;
    EXPECT_EQ(files.FileNames(), std::vector<std::string>{"/work/job.hb"}) << c.err;
    EXPECT_EQ(files.OpenHandleCount(), 0u) << c.err;
  }

  // Unfaulted, the whole script is fixed from the one open of it.
  FakeFileSystem files;
  files.AddFile("/work/job.hb", script);
  FixRun run = RunFix(files, {"--fix", "job.hb"});
  EXPECT_EQ(run.status, 2) << run.err;
  std::string expected;
  for (char byte : script) expected += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
  EXPECT_EQ(TextOf(files.Find("/work/job.hb")->bytes), expected);
  std::size_t opens = 0;
  for (const auto& call : files.log()) {
    if (call.call == FileCall::kOpen && call.path == "/work/job.hb") ++opens;
  }
  EXPECT_EQ(opens, 1u);
}

// The checker's own look at a source's palette, made before the job closes it: a read that
// fails there ends the check rather than leave the palette's findings out unsaid.
TEST(ScriptFixTest, APaletteThatCannotBeReadEndsTheCheck) {
  auto set_up = [](FakeFileSystem& files) {
    files.AddFile("/work/job.hb", "1\r\nbase.wad\r\n0,33,0,255,1\r\n");
    files.AddFile("/work/base.wad", WadBuilder("IWAD")
                                        .Lump("PLAYPAL", Bytes(768, 1))
                                        .Lump("COLORMAP", PatternColormap(1))
                                        .Build());
  };
  FakeFileSystem clean;
  set_up(clean);
  ASSERT_EQ(RunFix(clean, {"job.hb"}).status, 0);
  const std::size_t reads = clean.CountCalls(FileCall::kReadAt);
  ASSERT_GT(reads, 0u);
  FakeFileSystem files;
  set_up(files);
  files.Plan(Fault{.call = FileCall::kReadAt, .occurrence = reads - 1});
  FixRun run = RunFix(files, {"--json", "job.hb"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "radeziz-check: cannot read \"/work/base.wad\" for its palette: Input/output error\n");
}

}  // namespace
}  // namespace radeziz::check
