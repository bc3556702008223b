// The built tool under real limits and refusals of the system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "support/child_process.h"
#include "support/location_mask.h"
#include "support/scratch_directory.h"
#include "support/wad_builder.h"

namespace radeziz {
namespace {

using testing::Child;
using testing::ChildResult;
using testing::kNobody;
using testing::MaskLocations;
using testing::PatternColormap;
using testing::RunChild;
using testing::ScratchDirectory;
using testing::WadBuilder;

// The report line as it ends a transcript, its location masked.
std::string Report(const std::string& message) {
  return message + " in module RADEZIZ  at address HHHH:HHHH\r\n";
}

// Adds a line end after the count only; names and rules must bring their own. Script(1,
// "a.wad\r\n", "0,33,0,255,1\r\n") gives a script of three lines.
std::string Script(int count, const std::string& names, const std::string& rules) {
  return std::to_string(count) + "\r\n" + names + rules;
}

TEST(Limits, TooManyOpenFilesFailsWhenTheFirstSourceDoesNotFit) {
  ScratchDirectory dir;
  std::string names;
  // Twelve sources are far more than the limit admits, and all are valid, so the open that fails
  // can be blamed on the limit alone.
  for (int i = 1; i <= 12; ++i) {
    std::string name = "s" + std::to_string(i) + ".wad";
    dir.Write(name, WadBuilder().Lump("COLORMAP", PatternColormap(i)).Build());
    names += name + "\r\n";
  }
  dir.Write("job.hb", Script(12, names, "0,33,0,255,1\r\n"));
  // Standard input, output and error, the script, and three sources fit.
  ChildResult result =
      RunChild({.directory = dir.path(), .arguments = {"job.hb"}, .open_files_limit = 7});
  EXPECT_EQ(result.status, 255);
  std::string expected =
      "Zidiradoduderizodiz COLORMAP editor 1.0\r\nWADs to open:  12 \r\n"
      "COLORMAP found in s1.wad at 12 \r\nCOLORMAP found in s2.wad at 12 \r\n"
      "COLORMAP found in s3.wad at 12 \r\n\r\n" +
      Report("Too many files");
  EXPECT_EQ(MaskLocations(result.output), expected);
  EXPECT_EQ(result.error, "radeziz: job.hb:5: cannot open source 4 's4.wad' (" +
                              dir.path().string() + "/s4.wad): Too many open files\n");
  EXPECT_FALSE(dir.Exists("RadEZIz.WAD"));
}

// The console gives the general access error, while standard error keeps the system's own reason
// and the full path.
TEST(Limits, SourceThatIsADirectoryIsRefusedAccess) {
  ScratchDirectory dir;
  std::filesystem::create_directory(dir.path() / "folder.wad");
  dir.Write("job.hb", Script(1, "folder.wad\r\n", "0,33,0,255,1\r\n"));
  ChildResult result = RunChild({.directory = dir.path(), .arguments = {"job.hb"}});
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(MaskLocations(result.output),
            "Zidiradoduderizodiz COLORMAP editor 1.0\r\nWADs to open:  1 \r\n\r\n" +
                Report("Path/File access error"));
  EXPECT_EQ(result.error, "radeziz: job.hb:2: cannot open source 1 'folder.wad' (" +
                              dir.path().string() + "/folder.wad): Is a directory\n");
}

TEST(Limits, UnreadableSourceIsRefusedAccessForAnOrdinaryUser) {
  // Only root can switch the child to another user, and root itself would read the file whatever
  // its mode.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user";
  ScratchDirectory dir;
  // The other user must be able to enter the folder and, below, to read the script; otherwise the
  // run would fail before it reached the source under test.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  dir.Write("secret.wad", WadBuilder().Lump("COLORMAP", PatternColormap(1)).Build());
  // Readable by its owner alone, which is root here because of the check above, so kNobody is
  // refused.
  std::filesystem::permissions(dir.path() / "secret.wad", std::filesystem::perms::owner_read);
  dir.Write("job.hb", Script(1, "secret.wad\r\n", "0,33,0,255,1\r\n"));
  std::filesystem::permissions(dir.path() / "job.hb", std::filesystem::perms::all);
  ChildResult result =
      RunChild({.directory = dir.path(), .arguments = {"job.hb"}, .run_as_uid = kNobody});
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(MaskLocations(result.output),
            "Zidiradoduderizodiz COLORMAP editor 1.0\r\nWADs to open:  1 \r\n\r\n" +
                Report("Path/File access error"));
  EXPECT_EQ(result.error, "radeziz: job.hb:2: cannot open source 1 'secret.wad' (" +
                              dir.path().string() + "/secret.wad): Permission denied\n");
}

TEST(Limits, ScriptOnASlowPipeSurvivesTheBreakKey) {
  ScratchDirectory dir;
  dir.Write("a.wad", WadBuilder().Lump("COLORMAP", PatternColormap(3)).Build());
  std::string fifo = (dir.path() / "job.hb").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  // The child is started before the pipe is opened for writing, because that open blocks until a
  // reader exists.
  Child child({.directory = dir.path(), .arguments = {"job.hb"}});
  // Opening the pipe waits for the tool to open it too; then the script comes in pieces,
  // with the break key pressed between them.
  int script = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(script, 0);
  // The last two pieces split one rule line in the middle, so a signal also arrives while the tool
  // holds half a line.
  for (std::string piece : {"1\r\n", "a.wad\r\n", "0,33,", "0,255,1\r\n"}) {
    child.Signal(SIGINT);
    // Gives the tool time to take the signal and go back to waiting for input before the next
    // piece arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(::write(script, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
  }
  // One more signal comes after the last rule but before the close, while the tool has not yet
  // seen the end of the script.
  child.Signal(SIGINT);
  ::close(script);
  ChildResult result = child.Wait();

  // Checked first, because a run killed by the signal has no exit status worth comparing.
  ASSERT_EQ(result.signal, 0) << "ended by signal " << result.signal;
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            "Zidiradoduderizodiz COLORMAP editor 1.0\r\nWADs to open:  1 \r\n"
            "COLORMAP found in a.wad at 12 \r\n\r\n"
            "Mapping colours 0 - 255  of table(s) 0 - 33 to COLORMAP in a.wad\r\n"
            "Reading COLORMAP data...Done.\r\nSaving WAD file RADEZIZ.WAD\r\n");
  // The file on disk has the mixed-case name, although the transcript prints it in capitals. Of
  // the 8796 bytes, 34 tables of 256 cells, 8704 bytes, are the map.
  EXPECT_EQ(dir.Read("RadEZIz.WAD").size(), 8796u);
}

// A source on a named pipe cannot be read at a position: the line says so, in place of an
// unexpected error.
TEST(Limits, SourceOnAPipeIsNoRegularFile) {
  ScratchDirectory dir;
  dir.Write("job.hb", Script(1, "pipe.wad\r\n", "0,33,0,255,1\r\n"));
  std::string fifo = (dir.path() / "pipe.wad").string();
  // The pipe must exist before the child starts, or the run would report a missing source instead.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  Child child({.directory = dir.path(), .arguments = {"job.hb"}});
  // Held open until the tool is done, so that its open does not wait and nothing is written
  // to a reader that has gone.
  int writer = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  // No byte is ever written to the pipe, so the refusal cannot depend on its contents.
  ChildResult result = child.Wait();
  ::close(writer);

  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(MaskLocations(result.output),
            "Zidiradoduderizodiz COLORMAP editor 1.0\r\nWADs to open:  1 \r\n\r\n" +
                Report("Path/File access error"));
  // Here the text is "cannot read", not "cannot open" as for a directory: the open succeeds and
  // the kind of file is what is refused.
  EXPECT_EQ(result.error,
            "radeziz: job.hb:2: cannot read source 1 'pipe.wad' (" + fifo +
                "): it cannot be read or written at a position (it is not a regular file)\n");
}

}  // namespace
}  // namespace radeziz
