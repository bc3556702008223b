// The built radeziz-preview program: its arguments, messages, exit status and output file.
#include "preview/preview_cli.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "preview/preview_image.h"
#include "preview_fixtures.h"

namespace radeziz::preview {
namespace {

using testing::Bytes;
using testing::PaletteColor;
using testing::ProgramRun;
using testing::ReadRgbPng;
using testing::RunProgram;
using testing::ScratchDir;
using testing::SyntheticMap;
using testing::SyntheticPalette;
using testing::WadImage;

// Entry 0 is PLAYPAL, entry 1 COLORMAP.
WadImage FullWad() {
  return WadImage({{"PLAYPAL", Bytes(SyntheticPalette())}, {"COLORMAP", Bytes(SyntheticMap())}});
}
// Like RadEZIz.WAD: a colour map and nothing else.
WadImage MapOnlyWad(const ColorMap& map = SyntheticMap()) {
  return WadImage({{"COLORMAP", Bytes(map)}});
}
WadImage PaletteOnlyWad() { return WadImage({{"PLAYPAL", Bytes(SyntheticPalette())}}); }

std::string Written(const std::filesystem::path& path) { return path.string(); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

Rgb MapColor(int table, int column) {
  return PaletteColor(SyntheticPalette(), SyntheticMap()[table * kColumns + column]);
}

int TableTop(int table) {
  return table < kLightTables ? kLightTablesTop + table * kCellSize
                              : kExtraTablesTop + (table - kLightTables) * kCellSize;
}

struct BadInput {
  const char* name;
  // Lays out the files in the folder and returns the arguments.
  std::function<std::vector<std::string>(const ScratchDir&)> setup;
  std::vector<std::string> message_parts;  // all must appear in the message line
  const char* named_file;                  // the file the message must name, or nullptr
  bool usage;                              // the usage line follows the message
};

// A WadImage variant written as "archive.wad", passed as the only argument.
std::function<std::vector<std::string>(const ScratchDir&)> Archive(
    std::function<void(WadImage&)> damage) {
  return [damage](const ScratchDir& dir) {
    WadImage wad = FullWad();
    damage(wad);
    wad.WriteTo(dir.Path("archive.wad"));
    return std::vector<std::string>{Written(dir.Path("archive.wad"))};
  };
}

std::function<std::vector<std::string>(const ScratchDir&)> RawFile(std::string bytes) {
  return [bytes](const ScratchDir& dir) {
    std::ofstream(dir.Path("archive.wad"), std::ios::binary) << bytes;
    return std::vector<std::string>{Written(dir.Path("archive.wad"))};
  };
}

// FullWad as "good.wad", the given lumps as "other.wad", and these arguments, in which
// GOOD and OTHER stand for the two paths.
std::function<std::vector<std::string>(const ScratchDir&)> TwoArchives(
    std::function<WadImage()> other, std::vector<std::string> args) {
  return [other, args](const ScratchDir& dir) {
    FullWad().WriteTo(dir.Path("good.wad"));
    if (other) other().WriteTo(dir.Path("other.wad"));
    std::vector<std::string> resolved;
    for (const std::string& arg : args) {
      if (arg == "GOOD") {
        resolved.push_back(Written(dir.Path("good.wad")));
      } else if (arg == "OTHER") {
        resolved.push_back(Written(dir.Path("other.wad")));
      } else {
        resolved.push_back(arg);
      }
    }
    return resolved;
  };
}

constexpr std::int32_t kHuge = std::numeric_limits<std::int32_t>::max();

TEST(PreviewCliTest, BadInputFailsWithOneMessageAndStatusTwo) {
  const BadInput cases[] = {
      {"missing archive",
       [](const ScratchDir& dir) {
         return std::vector<std::string>{Written(dir.Path("absent.wad"))};
       },
       {"cannot open", "No such file or directory"},
       "absent.wad",
       false},
      {"archive is a folder",
       [](const ScratchDir& dir) {
         std::filesystem::create_directory(dir.Path("folder.wad"));
         return std::vector<std::string>{Written(dir.Path("folder.wad"))};
       },
       {"cannot read", "not a regular file"},
       "folder.wad",
       false},
      {"not a WAD archive",
       RawFile("This is a text file, not an archive.\n"),
       {"is not a WAD archive", "PWAD or IWAD"},
       "archive.wad",
       false},
      {"shorter than a header",
       RawFile(std::string("PWAD\0", 5)),
       {"is not a WAD archive", "has 5 bytes, a header needs 12"},
       "archive.wad",
       false},
      {"negative lump count",
       Archive([](WadImage& w) { w.SetLumpCount(-1); }),
       {"negative lump count (-1)"},
       "archive.wad",
       false},
      {"huge lump count",
       Archive([](WadImage& w) { w.SetLumpCount(kHuge); }),
       {"directory of", "points outside the file"},
       "archive.wad",
       false},
      {"negative directory offset",
       Archive([](WadImage& w) { w.SetDirectoryOffset(-16); }),
       {"directory of", "offset -16", "points outside the file"},
       "archive.wad",
       false},
      {"directory offset past the end",
       Archive([](WadImage& w) { w.SetDirectoryOffset(kHuge); }),
       {"directory of", "points outside the file"},
       "archive.wad",
       false},
      {"file cut inside the directory",
       Archive([](WadImage& w) { w.Truncate(1); }),
       {"directory of", "points outside the file"},
       "archive.wad",
       false},
      {"no COLORMAP",
       TwoArchives(PaletteOnlyWad, {"OTHER"}),
       {"has no COLORMAP lump"},
       "other.wad",
       false},
      {"COLORMAP too short",
       TwoArchives(
           [] {
             return WadImage({{"COLORMAP", std::vector<std::uint8_t>(100)}});
           },
           {"OTHER", "--palette", "GOOD"}),
       {"COLORMAP lump", "has 100 bytes, 8704 are needed"},
       "other.wad",
       false},
      {"COLORMAP at a negative offset",
       Archive([](WadImage& w) { w.SetEntryOffset(1, -1); }),
       {"COLORMAP lump", "offset -1", "points outside the file"},
       "archive.wad",
       false},
      {"COLORMAP of negative size",
       Archive([](WadImage& w) { w.SetEntrySize(1, -8704); }),
       {"COLORMAP lump", "size -8704", "points outside the file"},
       "archive.wad",
       false},
      {"COLORMAP running past the end",
       Archive([](WadImage& w) { w.SetEntrySize(1, 20000); }),
       {"COLORMAP lump", "size 20000", "points outside the file"},
       "archive.wad",
       false},
      {"COLORMAP offset plus size beyond 32 bits",
       Archive([](WadImage& w) {
         w.SetEntryOffset(1, kHuge - 100);
         w.SetEntrySize(1, kHuge - 100);
       }),
       {"COLORMAP lump", "points outside the file"},
       "archive.wad",
       false},
      {"no PLAYPAL and no --palette",
       TwoArchives([] { return MapOnlyWad(); }, {"OTHER"}),
       {"has no PLAYPAL lump", "palette archive is needed", "IWAD", "--palette"},
       "other.wad",
       false},
      {"--palette archive without PLAYPAL",
       TwoArchives([] { return MapOnlyWad(); }, {"GOOD", "--palette", "OTHER"}),
       {"has no PLAYPAL lump", "--palette"},
       "other.wad",
       false},
      {"PLAYPAL too short",
       TwoArchives(
           [] {
             return WadImage({{"PLAYPAL", std::vector<std::uint8_t>(767)}});
           },
           {"GOOD", "--palette", "OTHER"}),
       {"PLAYPAL lump", "has 767 bytes, 768 are needed"},
       "other.wad",
       false},
      {"missing --palette archive",
       TwoArchives(nullptr, {"GOOD", "--palette", "OTHER"}),
       {"cannot open"},
       "other.wad",
       false},
      {"missing --compare archive",
       TwoArchives(nullptr, {"GOOD", "--compare", "OTHER"}),
       {"cannot open"},
       "other.wad",
       false},
      {"--compare archive without COLORMAP",
       TwoArchives(PaletteOnlyWad, {"GOOD", "--compare", "OTHER"}),
       {"has no COLORMAP lump"},
       "other.wad",
       false},
      {"output folder missing",
       [](const ScratchDir& dir) {
         FullWad().WriteTo(dir.Path("good.wad"));
         return std::vector<std::string>{Written(dir.Path("good.wad")), "-o",
                                         Written(dir.Path("nowhere/out.png"))};
       },
       {"cannot write", "No such file or directory"},
       "nowhere/out.png",
       false},
      {"output is a folder",
       [](const ScratchDir& dir) {
         FullWad().WriteTo(dir.Path("good.wad"));
         std::filesystem::create_directory(dir.Path("out.png"));
         return std::vector<std::string>{Written(dir.Path("good.wad")), "-o",
                                         Written(dir.Path("out.png"))};
       },
       {"cannot write", "Is a directory"},
       "out.png",
       false},
      {"unknown option",
       TwoArchives(nullptr, {"GOOD", "--frobnicate"}),
       {"unknown option '--frobnicate'"},
       nullptr,
       true},
      {"-o without a value",
       TwoArchives(nullptr, {"GOOD", "-o"}),
       {"option -o needs a value"},
       nullptr,
       true},
      {"--palette without a value",
       TwoArchives(nullptr, {"GOOD", "--palette"}),
       {"option --palette needs a value"},
       nullptr,
       true},
      {"--compare given twice",
       TwoArchives(nullptr, {"GOOD", "--compare", "GOOD", "--compare", "GOOD"}),
       {"option --compare given twice"},
       nullptr,
       true},
      {"no ARCHIVE",
       [](const ScratchDir&) { return std::vector<std::string>{}; },
       {"no ARCHIVE given"},
       nullptr,
       true},
      {"two ARCHIVEs",
       TwoArchives(nullptr, {"GOOD", "GOOD"}),
       {"more than one ARCHIVE"},
       nullptr,
       true},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::vector<std::string> args = c.setup(dir);
    const std::vector<std::string> before = dir.Entries();

    const ProgramRun run = RunProgram(args);

    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), c.usage ? 2u : 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("radeziz-preview: ", 0), 0u) << lines[0];
    for (const std::string& part : c.message_parts) {
      EXPECT_NE(lines[0].find(part), std::string::npos) << "no '" << part << "' in: " << lines[0];
    }
    if (c.named_file != nullptr) {
      const std::string quoted = "'" + Written(dir.Path(c.named_file)) + "'";
      EXPECT_NE(lines[0].find(quoted), std::string::npos) << "no " << quoted << " in: " << lines[0];
    }
    if (c.usage) {
      EXPECT_EQ(lines[1], kUsageLine);
    }
    // Nothing written, not even a temporary file.
    EXPECT_EQ(dir.Entries(), before);
  }
}

TEST(PreviewCliTest, DefaultOutputIsTheArchiveNameWithPng) {
  EXPECT_EQ(DefaultOutputName("RadEZIz.WAD"), "RadEZIz.WAD.png");
  EXPECT_EQ(DefaultOutputName("mods/dark.wad"), "mods/dark.wad.png");
}

TEST(PreviewCliTest, DrawsBesideTheArchiveWithPaletteFromAnotherArchive) {
  ScratchDir dir;
  MapOnlyWad().WriteTo(dir.Path("RadEZIz.WAD"));
  PaletteOnlyWad().WriteTo(dir.Path("game.wad"));

  const ProgramRun run =
      RunProgram({Written(dir.Path("RadEZIz.WAD")), "--palette", Written(dir.Path("game.wad"))});

  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "wrote '" + Written(dir.Path("RadEZIz.WAD.png")) + "' (1024x148 pixels)\n");
  EXPECT_EQ(dir.Entries(),
            (std::vector<std::string>{"RadEZIz.WAD", "RadEZIz.WAD.png", "game.wad"}));
  const RgbImage image = ReadRgbPng(dir.Path("RadEZIz.WAD.png"));
  ASSERT_EQ(image.width, kImageWidth);
  ASSERT_EQ(image.height, kImageHeight);
  EXPECT_EQ(image.At(7 * kCellSize + 1, TableTop(3) + 2), MapColor(3, 7));
  EXPECT_EQ(image.At(200 * kCellSize, TableTop(33)), MapColor(33, 200));
}

TEST(PreviewCliTest, PaletteDefaultsToTheArchiveAndOutputReplacesAnOldFile) {
  ScratchDir dir;
  FullWad().WriteTo(dir.Path("full.wad"));
  std::ofstream(dir.Path("old.png")) << "not a picture";

  const ProgramRun run =
      RunProgram({Written(dir.Path("full.wad")), "-o", Written(dir.Path("old.png"))});

  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"full.wad", "old.png"}));
  const RgbImage image = ReadRgbPng(dir.Path("old.png"));
  ASSERT_EQ(image.height, kImageHeight);
  EXPECT_EQ(image.At(kImageWidth - 1, kPaletteRowTop), PaletteColor(SyntheticPalette(), 255));
  EXPECT_EQ(image.At(0, TableTop(0)), MapColor(0, 0));
}

TEST(PreviewCliTest, CompareCountsAndOutlinesDifferences) {
  ScratchDir dir;
  FullWad().WriteTo(dir.Path("game.wad"));
  ColorMap mixed = SyntheticMap();
  mixed[12 * kColumns + 40] ^= 1;
  mixed[32 * kColumns + 3] ^= 1;
  MapOnlyWad(mixed).WriteTo(dir.Path("mix.wad"));

  const ProgramRun run =
      RunProgram({Written(dir.Path("mix.wad")), "--palette", Written(dir.Path("game.wad")),
                  "--compare", Written(dir.Path("game.wad")), "-o", Written(dir.Path("c.png"))});

  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_NE(run.out.find(", 2 of 8704 cells differ from '" + Written(dir.Path("game.wad")) + "'"),
            std::string::npos)
      << run.out;
  const RgbImage image = ReadRgbPng(dir.Path("c.png"));
  ASSERT_EQ(image.height, kImageHeight);
  const int left = 40 * kCellSize;
  const int top = TableTop(12);
  const Rgb inside = PaletteColor(SyntheticPalette(), mixed[12 * kColumns + 40]);
  EXPECT_EQ(image.At(left, top), kOutline);
  EXPECT_EQ(image.At(left + kCellSize - 1, top + kCellSize - 1), kOutline);
  EXPECT_EQ(image.At(left + 1, top + 1), inside);
  EXPECT_EQ(image.At(left + kCellSize, top), MapColor(12, 41));
  EXPECT_EQ(image.At(3 * kCellSize, TableTop(32)), kOutline);
}

TEST(PreviewCliTest, HelpDescribesTheOutline) {
  const ProgramRun run = RunProgram({"--help"});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Lines(run.out).at(0), kUsageLine);
  EXPECT_NE(run.out.find("magenta"), std::string::npos);
}

}  // namespace
}  // namespace radeziz::preview
