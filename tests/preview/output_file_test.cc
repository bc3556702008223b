// Where the picture goes, and the archives it must never land on, on the real file system:
// links made by the system itself, and the input left byte for byte.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/posix_platform.h"
#include "preview/picture_file.h"
#include "preview/preview_cli.h"
#include "preview/preview_test_support.h"
#include "support/scratch_directory.h"

namespace radeziz::preview {
namespace {

using radeziz::testing::ScratchDirectory;
using testing::DecodePng;
using testing::GameWad;
using testing::PreviewRun;
using testing::RunInProcess;

// Both kinds of slash end a folder name, whatever the system, and the folder goes before an
// extension is looked for, so the dots of "../mods/dark" cut nothing. Only the last extension is
// dropped: "v1.2.wad" gives "v1.2.png". A leading dot starts no extension, and "-" is named stdin.
// The flat's name comes before "-compare" when both are present.
TEST(OutputFileTest, DefaultNameSaysWhatThePictureHolds) {
  struct Case {
    const char* archive;
    PictureContents contents;
    const char* output;
  };
  const Case cases[] = {
      {"RadEZIz.WAD", {}, "RadEZIz.png"},
      {"RadEZIz.WAD", {true, ""}, "RadEZIz-compare.png"},
      {"RadEZIz.WAD", {false, "FLOOR4_8"}, "RadEZIz-FLOOR4_8.png"},
      {"RadEZIz.WAD", {true, "FLOOR4_8"}, "RadEZIz-FLOOR4_8-compare.png"},
      {"/usr/share/games/doom/doom2.wad", {}, "doom2.png"},
      {"mods\\dark.wad", {}, "dark.png"},
      {"../mods/dark", {}, "dark.png"},
      {"mods/v1.2.wad", {}, "v1.2.png"},
      {".hidden", {}, ".hidden.png"},
      {"-", {}, "stdin.png"},
      {"-", {true, "NUKAGE1"}, "stdin-NUKAGE1-compare.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultPictureName(c.archive, c.contents), c.output) << c.archive;
  }
}

// Each test gets a fixture of its own, so links and pictures made by one test are not seen by the
// next.
class RealFilesTest : public ::testing::Test {
 protected:
  RealFilesTest() : game_(GameWad()) { scratch_.Write("game.wad", game_); }

  std::string PathOf(const std::string& name) const { return (scratch_.path() / name).string(); }

  // Runs with every name given as a full path into the scratch folder.
  PreviewRun RunWith(const std::vector<std::string>& args) { return RunInProcess(files_, args); }

  ScratchDirectory scratch_;
  PosixFileSystem files_;
  // The bytes written as game.wad, kept in memory so that a test can tell whether the file on disk
  // has changed.
  const std::vector<std::uint8_t> game_;
};

TEST_F(RealFilesTest, WritesThePictureThroughTheAtomicFile) {
  const PreviewRun run = RunWith({PathOf("game.wad"), "-o", PathOf("game.png")});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "wrote '" + PathOf("game.png") + "' (2085x335 pixels)\n");
  // The full listing also shows that no temporary file is left beside the picture.
  EXPECT_EQ(scratch_.Entries(), (std::vector<std::string>{"game.png", "game.wad"}));
  EXPECT_EQ(DecodePng(scratch_.Read("game.png")).height(), 335);
}

TEST_F(RealFilesTest, NeverWritesOverAnInputThroughALink) {
  // A hard link is a second name for the same file, with no target path to follow, so comparing
  // path names cannot reveal it; a symbolic link can be resolved to the archive's path.
  std::filesystem::create_hard_link(scratch_.path() / "game.wad", scratch_.path() / "hard.png");
  std::filesystem::create_symlink(scratch_.path() / "game.wad", scratch_.path() / "soft.png");
  struct Case {
    const char* output;
    std::vector<std::string> extra;
  };
  // Even --force does not lift the refusal.
  const Case cases[] = {{"hard.png", {}}, {"soft.png", {}}, {"soft.png", {"--force"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    std::vector<std::string> args = {PathOf("game.wad"), "-o", PathOf(c.output)};
    args.insert(args.end(), c.extra.begin(), c.extra.end());

    const PreviewRun run = RunWith(args);

    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(run.err, "radeziz-preview: will not write over '" + PathOf(c.output) +
                           "': it is the archive '" + PathOf("game.wad") +
                           "', which is read here\n");
    EXPECT_EQ(scratch_.Read("game.wad"), game_);
    // Replacing the link itself would leave the archive's bytes intact, so the check above would
    // miss it. The cases share one folder, and each must leave it as it was for the next.
    EXPECT_TRUE(std::filesystem::is_symlink(scratch_.path() / "soft.png"));
    EXPECT_EQ(scratch_.Entries(), (std::vector<std::string>{"game.wad", "hard.png", "soft.png"}));
  }
}

TEST_F(RealFilesTest, AFolderIsNeitherReadNorReplaced) {
  std::filesystem::create_directory(scratch_.path() / "sub.wad");
  PreviewRun run = RunWith({PathOf("sub.wad")});
  EXPECT_EQ(run.err, "radeziz-preview: '" + PathOf("sub.wad") +
                         "' is a folder, not a file: Is a directory\n");
  // The path exists already, but --force covers replacing a file, not a folder.
  run = RunWith({PathOf("game.wad"), "--force", "-o", PathOf("sub.wad")});
  EXPECT_EQ(run.err, "radeziz-preview: cannot write '" + PathOf("sub.wad") + "': it is a folder\n");
  EXPECT_EQ(scratch_.Entries(), (std::vector<std::string>{"game.wad", "sub.wad"}));
}

}  // namespace
}  // namespace radeziz::preview
