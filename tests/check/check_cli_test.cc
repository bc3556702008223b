// The built radeziz-check on the real file system: its command line, --fix, and bad input of
// every kind, each ending with a clear message and status 2 or 3, never a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "check/program_run.h"
#include "support/child_process.h"
#include "support/scratch_directory.h"
#include "support/wad_builder.h"

namespace radeziz::check {
namespace {

namespace fs = std::filesystem;
using radeziz::testing::kNobody;
using radeziz::testing::OrdinaryUser;
using radeziz::testing::PatternColormap;
using radeziz::testing::ScratchDirectory;
using radeziz::testing::WadBuilder;
using testing::ProgramResult;
using testing::RunCheckTool;

// Stands after every message of the usage error test and at the head of the --help text, so a
// change of the tool's usage has to be made here too.
const std::string kUsage =
    "usage: radeziz-check [--json | --brief] [--fix] SCRIPT\n"
    "       radeziz-check [--json] --map FILE [--lump NAME] [--palette PALETTE]\n";

// The last lines of a report: the outcome and the counts.
std::string OutcomeOf(const std::string& report) {
  // The line feeds on both sides make the search match a whole heading line, and at + 1 drops the
  // first of them from the result. A report without an outcome comes back whole, so that a failed
  // comparison shows all of it.
  std::size_t at = report.rfind("\nOutcome\n");
  return at == std::string::npos ? report : report.substr(at + 1);
}

// GoogleTest builds a new fixture for each test, so every test has its own scratch folder and
// base.wad. The tool runs with that folder as its directory, which is why scripts and sources can
// be given by bare names.
class CheckCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ordinary user may enter the folder, for the tests that drop to one.
    fs::permissions(dir_.path(), fs::perms::all);
    // A source with both a palette and a colour map, so a script that names base.wad draws no
    // finding about its source. Tests that list the folder have to count this file as well.
    dir_.Write("base.wad", WadBuilder()
                               .Lump("PLAYPAL", std::vector<std::uint8_t>(768, 1))
                               .Lump("COLORMAP", PatternColormap(1))
                               .Build());
  }
  // Copies the bytes unchanged, so that carriage returns, line feeds and a byte-order mark all
  // take part in a comparison.
  std::string Text(const std::string& name) {
    std::vector<std::uint8_t> bytes = dir_.Read(name);
    return {bytes.begin(), bytes.end()};
  }
  ScratchDirectory dir_;
};

TEST_F(CheckCliTest, UsageErrorsGoToStandardErrorWithStatusThree) {
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  // A name of blanks alone counts as empty, and the message for -q speaks of --brief, its long
  // name. None of the scripts named here exists in the folder, so each complaint has to come from
  // the command line itself.
  const Case kCases[] = {
      {{}, "radeziz-check: no SCRIPT given\n" + kUsage},
      {{"--jsn", "mix.hb"}, "radeziz-check: unknown option --jsn\n" + kUsage},
      {{"a.hb", "b.hb"},
       "radeziz-check: one SCRIPT only (radeziz takes one name; quote a name with blanks)\n" +
           kUsage},
      {{"   "}, "radeziz-check: the SCRIPT name is empty\n" + kUsage},
      {{"--json=yes", "mix.hb"}, "radeziz-check: option --json takes no value\n" + kUsage},
      {{"--json", "-q", "mix.hb"},
       "radeziz-check: --brief shortens the text report; --json gives the whole document\n" +
           kUsage},
      {{"--fix", "-"},
       "radeziz-check: --fix rewrites a file: it cannot take standard input (-)\n" + kUsage},
  };
  for (const Case& c : kCases) {
    ProgramResult result = RunCheckTool(dir_.path(), c.arguments);
    EXPECT_EQ(result.status, 3);
    // A usage error leaves standard output empty, so a caller that reads the report from there
    // never gets an error text in its place.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(CheckCliTest, HelpAndVersion) {
  ProgramResult version = RunCheckTool(dir_.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "radeziz-check 1.0\n");
  ProgramResult help = RunCheckTool(dir_.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  // Help that was asked for goes to standard output with status 0, unlike the same usage text
  // after an error.
  EXPECT_TRUE(help.out.starts_with(kUsage + "\nReads a radeziz control script")) << help.out;
  EXPECT_NE(help.out.find("  --fix        write SCRIPT again with CR LF line ends"),
            std::string::npos);
  EXPECT_NE(help.out.find("  --brief, -q  only the findings and the outcome of a SCRIPT\n"),
            std::string::npos);
  EXPECT_EQ(help.err, "");
  // It fits a terminal of 80 columns.
  std::size_t begin = 0;
  while (begin < help.out.size()) {
    const std::size_t end = help.out.find('\n', begin);
    // The width is counted in bytes from the start of the line to its line feed, which is left
    // out; a line of exactly 80 still passes.
    EXPECT_LE(end - begin, 80u) << help.out.substr(begin, end - begin);
    begin = end + 1;
  }
}

// --brief (or -q) is the report without the script, the sources, the rules and the grid: the
// heading, the findings and the outcome, as the whole report has them.
TEST_F(CheckCliTest, BriefIsTheFindingsAndTheOutcome) {
  // The bare line feeds give the checker something to find, so the brief report is compared with a
  // real finding and not with an empty list.
  dir_.Write("mix.hb", std::string("1\nbase.wad\n0, 33, 0, 255, 1\n"));
  const ProgramResult whole = RunCheckTool(dir_.path(), {"mix.hb"});
  const std::string heading = "radeziz-check \"mix.hb\"\n\n";
  ASSERT_TRUE(whole.out.starts_with(heading));
  // Takes everything from the Findings heading to the end of the report. The + 1 skips the line
  // feed before the heading, because the heading text above already ends with the blank line.
  const std::string findings = whole.out.substr(whole.out.find("\nFindings\n") + 1);
  for (const char* option : {"--brief", "-q"}) {
    const ProgramResult brief = RunCheckTool(dir_.path(), {option, "mix.hb"});
    EXPECT_EQ(brief.status, whole.status) << option;
    EXPECT_EQ(brief.out, heading + findings) << option;
    EXPECT_EQ(brief.err, "") << option;
  }
}

// SCRIPT - is standard input, read as radeziz reads /dev/stdin: a pipe gives the report that
// the same bytes in a file give.
TEST_F(CheckCliTest, StandardInputIsCheckedAsAFile) {
  // The 0xFF draws a finding, and findings begin with the script's name, so the name occurs in the
  // report beyond its heading.
  const std::string script = "1\r\nbase.wad\r\n0, 33, 0, 0xFF, 1\r\n";
  dir_.Write("mix.hb", script);
  const ProgramResult from_file = RunCheckTool(dir_.path(), {"mix.hb"});
  // Calls RunChild directly because this run needs its script fed through a pipe on standard
  // input.
  const radeziz::testing::ChildResult from_pipe =
      radeziz::testing::RunChild({.directory = dir_.path(),
                                  .program = RADEZIZ_CHECK_EXECUTABLE,
                                  .arguments = {"-"},
                                  .input = radeziz::testing::Stream::kPipe,
                                  .error = radeziz::testing::Stream::kPipe,
                                  .input_bytes = script});
  std::string expected = from_file.out;
  // Puts the name that the piped run reports in place of every mix.hb, 6 characters long. The
  // search resumes at the replacement, which does not contain mix.hb, so the loop moves on and
  // ends.
  for (std::size_t at = expected.find("mix.hb"); at != std::string::npos;
       at = expected.find("mix.hb", at)) {
    expected.replace(at, 6, "/dev/stdin");
  }
  EXPECT_EQ(from_pipe.output, expected);
  EXPECT_EQ(from_pipe.error, "");
  EXPECT_EQ(from_pipe.status, from_file.status);
}

TEST_F(CheckCliTest, ExitStatusFollowsTheOutcomeAndTheFindings) {
  dir_.Write("clean.hb", std::string("1\r\nbase.wad\r\n0, 33, 0, 255, 1\r\n"));
  // First table 5 and last table 4 make an empty rule: a warning, but no obstacle to the run,
  // hence status 1 and not 2.
  dir_.Write("warned.hb", std::string("1\r\nbase.wad\r\n5, 4, 0, 255, 1\r\n"));
  dir_.Write("refused.hb", std::string("1\r\nnone.wad\r\n0, 33, 0, 255, 1\r\n"));
  // The leading dashes would make this name an option; only after "--" is it taken as the SCRIPT.
  dir_.Write("--odd.hb", std::string("0\r\n0, 0, 0, 0, 0\r\n"));
  EXPECT_EQ(RunCheckTool(dir_.path(), {"clean.hb"}).status, 0);
  EXPECT_EQ(RunCheckTool(dir_.path(), {"warned.hb"}).status, 1);
  ProgramResult refused = RunCheckTool(dir_.path(), {"refused.hb"});
  EXPECT_EQ(refused.status, 2);
  // Two statuses meet here: the "exit status 1" in the text is the one foretold for radeziz, while
  // the checker itself ends with 2.
  EXPECT_EQ(OutcomeOf(refused.out),
            "Outcome\n  refused at line 2: \"File none.wad is not a WAD file.\"; nothing is "
            "written; exit status 1\n  1 error, 0 warnings, 0 notes\n");
  EXPECT_EQ(RunCheckTool(dir_.path(), {"--", "--odd.hb"}).status, 0);
  // Nothing was written beside the script.
  EXPECT_FALSE(dir_.Exists("RadEZIz.WAD"));
}

TEST_F(CheckCliTest, BadScriptsGiveAClearReportAndStatusTwo) {
  dir_.Write("binary.hb",
             std::vector<std::uint8_t>{0x00, 0xFF, 0x1B, 0x80, 0x0D, 0x0A, 0x9F, 0x00});
  dir_.Write("long.hb", "1\r\n" + std::string(100000, 'x') + "\r\n");
  dir_.Write("secret.hb", std::string("0\r\n0, 0, 0, 0, 0\r\n"));
  // Root can read a file whatever its permission bits say, so this script is only unreadable when
  // the tool runs as an ordinary user.
  fs::permissions(dir_.path() / "secret.hb", fs::perms::none);
  fs::create_directory(dir_.path() / "folder.hb");
  struct Case {
    std::vector<std::string> arguments;
    // The user id handed to RunCheckTool: OrdinaryUser() where the permission bits have to count,
    // -1 in the other cases.
    int uid;
    std::string finding;
  };
  const Case kCases[] = {
      {{"missing.hb"},
       -1,
       "missing.hb:1:1: error: the script \"missing.hb\" cannot be opened: radeziz fails with "
       "File not found [RZ001]"},
      {{"secret.hb"},
       OrdinaryUser(),
       "secret.hb:1:1: error: the script \"secret.hb\" cannot be opened: radeziz fails with "
       "Path/File access error [RZ001]"},
      {{"folder.hb"},
       -1,
       "folder.hb:1:1: error: the script \"folder.hb\" cannot be opened: radeziz fails with "
       "Path/File access error [RZ001]"},
      {{"long.hb"},
       -1,
       "long.hb:2:1: error: a script line longer than 32767 characters: radeziz fails with "
       "Illegal function call [RZ011]"},
      {{"binary.hb"},
       -1,
       "binary.hb:1:2: warning: \"\\xFF\\x1B\\x80\" holds no number and reads as 0 (the WAD "
       "count) [RZ110]"},
  };
  for (const Case& c : kCases) {
    ProgramResult result = RunCheckTool(dir_.path(), c.arguments, c.uid);
    EXPECT_EQ(result.status, 2) << c.arguments[0];
    // The line feeds around the finding demand a complete line, so extra words before or after it
    // fail. For binary.hb that line is only a warning, yet the status must still be 2.
    EXPECT_NE(result.out.find("\n" + c.finding + "\n"), std::string::npos) << c.arguments[0] << "\n"
                                                                           << result.out;
    EXPECT_EQ(result.err, "") << c.arguments[0];
  }
}

TEST_F(CheckCliTest, AScriptWithoutEndIsReadOnlyToTheLimit) {
  // /dev/zero never reports an end of file, so only the tool's own limit can end this run. It
  // gives status 3 and no report, not a report on the part already read.
  ProgramResult result = RunCheckTool(dir_.path(), {"/dev/zero"});
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "radeziz-check: \"/dev/zero\" holds more than 16 MiB; radeziz-check reads no more "
            "than that\n");
}

TEST_F(CheckCliTest, FixMakesLineEndsCrLfAndDropsTheByteOrderMark) {
  // Three of the four line ends are bare line feeds and the one after "# note" is already CR LF,
  // so the report must count 3. The literal is split after \xBF because a hexadecimal escape takes
  // in every hexadecimal digit that follows, and the 1 would become part of it.
  dir_.Write("unix.hb", std::string("\xEF\xBB\xBF"
                                    "1\nbase.wad\n# note\r\n0, 33, 0, 255, 1\n"));
  ::chmod((dir_.path() / "unix.hb").c_str(), 0640);
  ProgramResult result = RunCheckTool(dir_.path(), {"--fix", "unix.hb"});
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(Text("unix.hb"), "1\r\nbase.wad\r\n# note\r\n0, 33, 0, 255, 1\r\n");
  // The heading repeats the name as given, while the line about the repair gives the full path.
  // The report that follows is on the repaired script, which is why its findings are "none".
  EXPECT_TRUE(result.out.starts_with("radeziz-check \"unix.hb\"\n\nFixed: rewrote \"" +
                                     (dir_.path() / "unix.hb").string() +
                                     "\": 3 line ends made CR LF, byte-order mark removed\n\n"
                                     "Script as read\n"))
      << result.out;
  EXPECT_NE(result.out.find("\nFindings\n  none\n"), std::string::npos);
  struct stat info {};
  ::stat((dir_.path() / "unix.hb").c_str(), &info);
  // The mask removes the file type and leaves the permission bits, which must still be the 0640
  // set before the run.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // The listing also proves that no temporary or backup file stays behind.
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"base.wad", "unix.hb"}));
}

TEST_F(CheckCliTest, FixLeavesAGoodScriptUntouched) {
  dir_.Write("good.hb", std::string("1\r\nbase.wad\r\n0, 33, 0, 255, 1\r\n"));
  struct stat before {};
  ::stat((dir_.path() / "good.hb").c_str(), &before);
  ProgramResult result = RunCheckTool(dir_.path(), {"--json", "--fix", "good.hb"});
  EXPECT_EQ(result.status, 0);
  // With nothing to repair, the fix object is still present and says so, with false and zero
  // counts.
  EXPECT_NE(result.out.find("\n  \"fix\": {\"changed\": false, \"line_ends\": 0, "
                            "\"byte_order_mark\": false, \"kept_because\": null},\n"),
            std::string::npos)
      << result.out;
  struct stat after {};
  ::stat((dir_.path() / "good.hb").c_str(), &after);
  // The same inode shows that no new file took the script's place, and the same modification time,
  // down to the nanosecond, that the old one was not written again.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(CheckCliTest, FixRefusesWhatItCannotRewrite) {
  // The bare line feeds matter: a script that needs no repair is left alone anyway, and the
  // refusals would not be reached.
  dir_.Write("target.hb", std::string("0\n0, 0, 0, 0, 0\n"));
  // Read-only for everyone. Root could write it all the same, so the second run below is made as
  // an ordinary user.
  fs::permissions(dir_.path() / "target.hb", fs::perms(0444));
  // The link's target is relative and is resolved from the folder that holds the link.
  fs::create_symlink("target.hb", dir_.path() / "link.hb");
  ProgramResult link = RunCheckTool(dir_.path(), {"--fix", "link.hb"});
  EXPECT_EQ(link.status, 3);
  EXPECT_EQ(link.out, "");
  EXPECT_EQ(link.err, "radeziz-check: --fix: \"" + (dir_.path() / "link.hb").string() +
                          "\" is no plain file (a symbolic link, a pipe or a device); nothing was "
                          "written\n");
  // A script the user may read but not write.
  ProgramResult locked = RunCheckTool(dir_.path(), {"--fix", "target.hb"}, OrdinaryUser());
  EXPECT_EQ(locked.status, 3);
  EXPECT_EQ(locked.err, "radeziz-check: --fix: \"" + (dir_.path() / "target.hb").string() +
                            "\" cannot be written: cannot replace '" +
                            (dir_.path() / "target.hb").string() +
                            "': you may not write it (it is left as it is)\n");
  // Checked after both runs, so neither the way through the link nor the direct one may have
  // changed the text.
  EXPECT_EQ(Text("target.hb"), "0\n0, 0, 0, 0, 0\n");
  // Replacing the link by a repaired copy would leave the target intact but turn link.hb into a
  // plain file.
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "link.hb"));
}

// Root fixing another user's script keeps its owner and group; a script with a second name
// is rewritten where it stands, so that both names see the repair.
TEST_F(CheckCliTest, FixKeepsTheOwnerAndEveryName) {
  const std::string lf = "1\nbase.wad\n0, 33, 0, 255, 1\n";
  const std::string crlf = "1\r\nbase.wad\r\n0, 33, 0, 255, 1\r\n";
  dir_.Write("theirs.hb", lf);
  // Giving a file to another user takes root's rights. Under any other user the script stays the
  // caller's own, and the checks below expect the caller's ids instead.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown((dir_.path() / "theirs.hb").c_str(), kNobody, kNobody), 0);
  }
  ProgramResult owned = RunCheckTool(dir_.path(), {"--fix", "theirs.hb"});
  EXPECT_EQ(owned.status, 0) << owned.err;
  EXPECT_EQ(Text("theirs.hb"), crlf);
  struct stat info {};
  ASSERT_EQ(::stat((dir_.path() / "theirs.hb").c_str(), &info), 0);
  // A replacement file made by root would belong to root unless the owner is set again, so this
  // comparison catches a lost owner.
  EXPECT_EQ(info.st_uid, root ? static_cast<uid_t>(kNobody) : ::geteuid());
  EXPECT_EQ(info.st_gid, root ? static_cast<gid_t>(kNobody) : ::getegid());

  dir_.Write("linked.hb", lf);
  fs::create_hard_link(dir_.path() / "linked.hb", dir_.path() / "other-name.hb");
  struct stat before {};
  ASSERT_EQ(::stat((dir_.path() / "linked.hb").c_str(), &before), 0);
  ProgramResult linked = RunCheckTool(dir_.path(), {"--fix", "linked.hb"});
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_EQ(Text("linked.hb"), crlf);
  EXPECT_EQ(Text("other-name.hb"), crlf);
  struct stat after {};
  ASSERT_EQ(::stat((dir_.path() / "linked.hb").c_str(), &after), 0);
  // Both names must still lead to the inode from before. Renaming a new file over linked.hb would
  // cut the tie and leave other-name.hb with the old line ends.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(dir_.Entries(),
            (std::vector<std::string>{"base.wad", "linked.hb", "other-name.hb", "theirs.hb"}));
}

// A source named /dev/fd/3 is, in radeziz and in the checker's job alike, the script itself,
// open at the lowest free descriptor: both refuse it as no WAD file, and the summary tells of
// the file the job opened, not of another opening made later.
TEST_F(CheckCliTest, DevFdSourceIsWhatTheJobOpened) {
  // The script is 3 + 11 + 18 = 32 bytes long, the size that the summary must give for its source;
  // this shows that descriptor 3 was the script itself.
  dir_.Write("job.hb", std::string("1\r\n/dev/fd/3\r\n0, 33, 0, 255, 1\r\n"));
  // Runs radeziz first, to establish that it does refuse this script with status 1, as the
  // checker's outcome then foretells.
  ProgramResult radeziz = testing::RunProgram(RADEZIZ_EXECUTABLE, dir_.path(), {"job.hb"});
  ASSERT_EQ(radeziz.status, 1) << radeziz.out;
  ProgramResult check = RunCheckTool(dir_.path(), {"job.hb"});
  EXPECT_EQ(check.status, 2);
  const std::size_t sources = check.out.find("\nSources\n");
  const std::size_t rules = check.out.find("\nRules\n");
  ASSERT_NE(sources, std::string::npos);
  // The slice ends before the line feed that opens the Rules heading, so the blank line between
  // the sections is not part of it. The four bytes quoted are the first of the script, where a WAD
  // file has its identification.
  EXPECT_EQ(check.out.substr(sources, rules - sources),
            "\nSources\n"
            "  WAD 1 \"/dev/fd/3\", line 2\n"
            "    \"/dev/fd/3\", 32 bytes, begins with \"1\\r\\n/\": no WAD file\n");
  EXPECT_EQ(OutcomeOf(check.out),
            "Outcome\n"
            "  refused at line 2: \"File /dev/fd/3 is not a WAD file.\"; nothing is written; "
            "exit status 1\n"
            "  1 error, 0 warnings, 0 notes\n");
}

}  // namespace
}  // namespace radeziz::check
