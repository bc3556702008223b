// The companions given bad inputs, as a user gives them: each case is one command in a scratch
// folder with its whole line on standard error and its status. None may wait on an input, none
// may replace what is not a regular file, and every failure names the file and ends with the
// system's own words where the system refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_directory.h"
#include "support/wad_builder.h"

namespace radeziz {
namespace {

using testing::ChildResult;
using testing::PatternColormap;
using testing::RunChild;
using testing::ScratchDirectory;
using testing::WadBuilder;

using Bytes = std::vector<std::uint8_t>;

// A palette of its own per index: palette p gives colour c the channels (p + c + k) % 256.
Bytes Palettes(int count) {
  Bytes bytes;
  for (int p = 0; p < count; ++p) {
    for (int c = 0; c < 256; ++c) {
      for (int k = 0; k < 3; ++k) bytes.push_back(static_cast<std::uint8_t>((p * 7 + c + k) % 256));
    }
  }
  return bytes;
}

// The scratch folder every case runs in: a palette, a bare map, a FIFO without a writer, a
// folder, a loop of links, and maps of the sizes the one rule tells apart.
void SetUpInputs(const ScratchDirectory& dir) {
  dir.Write("pal.lmp", Palettes(2));
  dir.Write("bare.lmp", PatternColormap(1));
  dir.Write(
      "game.wad",
      WadBuilder("IWAD").Lump("PLAYPAL", Palettes(1)).Lump("COLORMAP", PatternColormap(2)).Build());
  dir.Write("short.lmp", Bytes(8191, 0));
  Bytes pwad = PatternColormap(3);
  pwad[0] = 'P', pwad[1] = 'W', pwad[2] = 'A', pwad[3] = 'D';
  pwad[8] = 0xFF, pwad[9] = 0xFF, pwad[10] = 0xFF, pwad[11] = 0x7F;  // a directory far outside
  dir.Write("pwad.lmp", pwad);
  ASSERT_EQ(::mkfifo((dir.path() / "f").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path() / "d");
  std::filesystem::create_symlink("loop2", dir.path() / "loop");
  std::filesystem::create_symlink("loop", dir.path() / "loop2");
}

enum class Program { kGen, kCheck, kPreview };

struct BadInput {
  Program program;
  std::vector<std::string> arguments;
  std::string error;  // the whole of standard error
  int status;
};

std::string ExecutableOf(Program program) {
  switch (program) {
    case Program::kGen:
      return RADEZIZ_GEN_EXECUTABLE;
    case Program::kCheck:
      return RADEZIZ_CHECK_EXECUTABLE;
    case Program::kPreview:
      return RADEZIZ_PREVIEW_EXECUTABLE;
  }
  return "";
}

TEST(BadInputs, EachIsOneLineWithItsStatusAndNothingWaitsOrIsReplaced) {
  const std::string long_name(300, 'y');
  const std::string refused_device =
      "will not replace '/dev/null': it is a device, not a file, and only a regular file is "
      "ever replaced (--force or not)\n";
  const std::string refused_fifo =
      "will not replace 'f': it is a FIFO, not a file, and only a regular file is ever "
      "replaced (--force or not)\n";
  const std::vector<BadInput> cases = {
      // radeziz-gen's palette and output.
      {Program::kGen, {"f"}, "radeziz-gen: 'f' is a FIFO, not a file\n", 1},
      {Program::kGen, {"d"}, "radeziz-gen: 'd' is a folder, not a file: Is a directory\n", 1},
      {Program::kGen, {"/dev/null"}, "radeziz-gen: '/dev/null' is a device, not a file\n", 1},
      {Program::kGen,
       {"loop"},
       "radeziz-gen: cannot open 'loop': Too many levels of symbolic links\n",
       1},
      {Program::kGen, {"pal.lmp", "-o", "/dev/null"}, "radeziz-gen: " + refused_device, 1},
      {Program::kGen,
       {"pal.lmp", "-o", "/dev/null", "--force"},
       "radeziz-gen: " + refused_device,
       1},
      {Program::kGen, {"pal.lmp", "-o", "f", "--force"}, "radeziz-gen: " + refused_fifo, 1},
      {Program::kGen,
       {"pal.lmp", "-o", long_name},
       "radeziz-gen: cannot write '" + long_name + "': File name too long\n",
       1},
      {Program::kGen,
       {"pal.lmp", "-o", " lead.wad"},
       "radeziz-gen: cannot write ' lead.wad': a part of a name may not begin with a blank\n",
       1},
      {Program::kGen,
       {"pal.lmp", "--palette-index", "2"},
       "radeziz-gen: 'pal.lmp' holds 2 palettes: there is no palette 2 (they count from 0)\n",
       1},
      // radeziz-check's --map and --palette.
      {Program::kCheck, {"--map", "f"}, "radeziz-check: 'f' is a FIFO, not a file\n", 3},
      {Program::kCheck,
       {"--map", "d"},
       "radeziz-check: 'd' is a folder, not a file: Is a directory\n",
       3},
      {Program::kCheck,
       {"--map", "bare.lmp", "--palette", "f"},
       "radeziz-check: 'f' is a FIFO, not a file\n",
       3},
      {Program::kCheck,
       {"--map", "bare.lmp", "--palette", "loop"},
       "radeziz-check: cannot open 'loop': Too many levels of symbolic links\n",
       3},
      {Program::kCheck,
       {"--map", "/dev/null"},
       "radeziz-check: '/dev/null' is a device, not a file\n",
       3},
      {Program::kCheck,
       {"--map", "short.lmp"},
       "radeziz-check: 'short.lmp' is neither a WAD archive nor a COLORMAP lump: its 8191 bytes "
       "hold 31 tables of 256; a colour map has at least 32 (8192 bytes)\n",
       3},
      // radeziz-preview's archive, palette and output.
      {Program::kPreview, {"f"}, "radeziz-preview: 'f' is a FIFO, not a file\n", 2},
      {Program::kPreview,
       {"d"},
       "radeziz-preview: 'd' is a folder, not a file: Is a directory\n",
       2},
      {Program::kPreview,
       {"bare.lmp", "--palette", "f"},
       "radeziz-preview: 'f' is a FIFO, not a file\n",
       2},
      {Program::kPreview,
       {"game.wad", "--compare", "loop"},
       "radeziz-preview: cannot open 'loop': Too many levels of symbolic links\n",
       2},
      {Program::kPreview,
       {"game.wad", "-o", "/dev/null", "--force"},
       "radeziz-preview: " + refused_device,
       2},
  };
  for (const BadInput& c : cases) {
    const std::string executable = ExecutableOf(c.program);
    if (executable.empty()) continue;  // a program not built
    ScratchDirectory dir;
    SetUpInputs(dir);
    const ChildResult result = RunChild({.directory = dir.path(),
                                         .program = executable,
                                         .arguments = c.arguments,
                                         .timeout = std::chrono::seconds(20)});
    const std::string what = executable + " " + c.arguments[0] + " ...";
    EXPECT_FALSE(result.timed_out) << what;
    EXPECT_EQ(result.error, c.error) << what;
    EXPECT_EQ(result.status, c.status) << what;
    EXPECT_EQ(result.output, "") << what;
    // Nothing written, nothing replaced.
    struct stat fifo {};
    ASSERT_EQ(::lstat((dir.path() / "f").c_str(), &fifo), 0);
    EXPECT_TRUE(S_ISFIFO(fifo.st_mode)) << what;
    for (const char* name : {"COLORMAP.wad", "out.wad", " lead.wad"}) {
      EXPECT_FALSE(dir.Exists(name)) << what << ": " << name;
    }
  }
}

// Standard input is read from where it stands: after a program before took the first palette
// of the file, the next one is read, as the palette itself.
TEST(BadInputs, StandardInputIsReadFromWhereItStands) {
  ScratchDirectory dir;
  SetUpInputs(dir);
  const std::string gen = RADEZIZ_GEN_EXECUTABLE;
  const ChildResult direct =
      RunChild({.directory = dir.path(),
                .program = gen,
                .arguments = {"pal.lmp", "--palette-index", "1", "-o", "direct.wad"}});
  ASSERT_EQ(direct.status, 0) << direct.error;
  const ChildResult standing = RunChild(
      {.directory = dir.path(),
       .program = "/bin/sh",
       .arguments = {"-c", "{ head -c 768 > /dev/null; \"$0\" - -o standing.wad; } < pal.lmp",
                     gen}});
  EXPECT_EQ(standing.error, "");
  EXPECT_EQ(standing.output,
            "wrote 'standing.wad' (lump COLORMAP, rgb, palette 0 of '-', read 768 bytes as 1 "
            "palette)\n");
  EXPECT_EQ(standing.status, 0);
  // The colour map, the first lump after the header; the record MAPMADE after it holds each
  // command line.
  const auto colour_map = [&](const char* name) {
    const auto bytes = dir.Read(name);
    const auto first = bytes.begin() + 12;
    return decltype(bytes)(first, first + std::min<std::ptrdiff_t>(bytes.end() - first, 8704));
  };
  ASSERT_GT(dir.Read("direct.wad").size(), 12u + 8704u);
  EXPECT_EQ(colour_map("standing.wad"), colour_map("direct.wad"));
}

// radeziz-check's script of "-" likewise: after a program before took its first bytes, the
// rest is the script, read as the same script given from its start.
TEST(BadInputs, AScriptOnStandardInputIsReadFromWhereItStands) {
  ScratchDirectory dir;
  dir.Write("base.wad", WadBuilder("IWAD").Lump("COLORMAP", PatternColormap(1)).Build());
  const std::string script = "1\r\nbase.wad\r\n0,33,0,255,1\r\n";
  dir.Write("job.hb", script);
  dir.Write("after.hb", "skipped\n" + script);
  const std::string check = RADEZIZ_CHECK_EXECUTABLE;
  const ChildResult whole = RunChild({.directory = dir.path(),
                                      .program = "/bin/sh",
                                      .arguments = {"-c", "\"$0\" - < job.hb", check}});
  const ChildResult standing =
      RunChild({.directory = dir.path(),
                .program = "/bin/sh",
                .arguments = {"-c", "{ head -c 8 > /dev/null; \"$0\" -; } < after.hb", check}});
  EXPECT_EQ(whole.status, 0) << whole.output << whole.error;
  EXPECT_EQ(standing.status, whole.status);
  EXPECT_EQ(standing.error, whole.error);
  EXPECT_EQ(standing.output, whole.output);
}

// A map's size is read by one rule, bare or in an archive: what it lacks and what is past its
// tables are said in a note, and a bare map whose first bytes spell PWAD is a map still.
TEST(BadInputs, AColourMapOfAnySizeIsReadByOneRule) {
  ScratchDirectory dir;
  SetUpInputs(dir);
  dir.Write("long.lmp", PatternColormap(4, 8705));
  dir.Write("long.wad", WadBuilder().Lump("COLORMAP", PatternColormap(4, 8705)).Build());
  struct Case {
    std::vector<std::string> arguments;
    std::string note;  // the RZ520 line of the report
  };
  const std::vector<Case> cases = {
      {{"--map", "long.lmp", "--palette", "pal.lmp"},
       "long.lmp: note: 'long.lmp' has 1 byte past its 34 tables, less than a whole table, "
       "which are not read [RZ520]"},
      {{"--map", "long.wad", "--palette", "pal.lmp"},
       "long.wad: note: the COLORMAP lump of 'long.wad' has 1 byte past its 34 tables, less "
       "than a whole table, which are not read [RZ520]"},
      {{"--map", "pwad.lmp", "--palette", "pal.lmp"},
       "pwad.lmp: note: 'pwad.lmp' begins with PWAD but is no valid WAD archive (its directory "
       "lies outside it): it is read as a bare lump [RZ520]"},
  };
  for (const Case& c : cases) {
    const ChildResult result = RunChild(
        {.directory = dir.path(), .program = RADEZIZ_CHECK_EXECUTABLE, .arguments = c.arguments});
    EXPECT_EQ(result.error, "") << c.arguments[1];
    EXPECT_NE(result.output.find("\n" + c.note + "\n"), std::string::npos) << c.arguments[1] << "\n"
                                                                           << result.output;
  }
}

}  // namespace
}  // namespace radeziz
