// The one input of colour maps, palettes and flats: its three ways in (a file of the file
// table, standard input, a handle the job holds), what it tells of the file, how its reads
// fail, and the colour-map and palette readers over it.
#include "wad/map_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "support/fake_platform.h"
#include "support/wad_builder.h"
#include "wad/colormap_file.h"
#include "wad/palette_file.h"

namespace radeziz {
namespace {

using testing::FakeFileSystem;
using testing::Fault;
using testing::FileCall;
using testing::WadBuilder;

using Bytes = std::vector<std::uint8_t>;

// A failure as the programs see it: its number, explanation and action.
std::string FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RunFailure& failure) {
    return std::string(FailureMessage(failure.number)) + " [" + failure.detail.action + "] " +
           failure.detail.explanation;
  }
  return "";
}

TEST(MapInputTest, EachWayInKeepsTheNameAsWrittenAndTellsTheFile) {
  FakeFileSystem files;
  files.AddFile("/work/Maps/Base.WAD", Bytes(100, 1));
  Bytes numbered(30);
  for (std::size_t i = 0; i < numbered.size(); ++i) numbered[i] = static_cast<std::uint8_t>(i);
  files.AddFile(kStandardInputPath, numbered);
  files.SetStandardInputPosition(10);  // a program before it read 10 bytes
  FileTable table(files);

  MapInput opened = MapInput::Open(table, 1, "maps/base.wad");
  EXPECT_EQ(opened.name(), "maps/base.wad");
  EXPECT_EQ(opened.path(), "/work/maps/base.wad");  // as resolved, before the letter case
  EXPECT_EQ(opened.size(), 100);
  EXPECT_EQ(opened.identity(), table.Identity(1));
  EXPECT_NE(opened.identity(), FileIdentity{});
  opened.Close();
  EXPECT_FALSE(table.IsOpen(1));

  MapInput input = MapInput::ReadStandardInput(table, 2);
  EXPECT_EQ(input.name(), "-");
  EXPECT_EQ(input.path(), "");
  EXPECT_EQ(input.size(), 20) << "read from where it stands";
  EXPECT_NE(input.identity(), FileIdentity{});  // of the file behind it
  EXPECT_TRUE(table.IsOpen(2)) << "a regular file is read at positions, only what is needed";
  Bytes bytes(4);
  input.Read(16, bytes);
  EXPECT_EQ(bytes, (Bytes{26, 27, 28, 29}));
  input.Close();
  EXPECT_FALSE(table.IsOpen(2));
  EXPECT_EQ(files.CountCalls(FileCall::kOpenStandardInput), 1u);
  EXPECT_EQ(files.CountCalls(FileCall::kOpen), 0u) << "never opened again by name";

  // A pipe has no positions: read in order from where it stands, kept and closed.
  files.Find(kStandardInputPath)->node = FakeFileSystem::File::Node::kFifo;
  MapInput piped = MapInput::ReadStandardInput(table, 2);
  EXPECT_EQ(piped.size(), 20);
  EXPECT_FALSE(table.IsOpen(2));
  piped.Read(0, bytes);
  EXPECT_EQ(bytes, (Bytes{10, 11, 12, 13}));

  const OpenResult held = files.OpenForReading("/work/Maps/Base.WAD");
  MapInput job = MapInput::OverHandle(files, held.handle, held.size, "/work/Maps/Base.WAD");
  EXPECT_EQ(job.name(), "/work/Maps/Base.WAD");
  job.Read(96, bytes);
  EXPECT_EQ(bytes, Bytes(4, 1));
  job.Close();  // not its own: stays open
  EXPECT_EQ(files.Close(held.handle), IoError::kNone);

  EXPECT_EQ(FailureOf([&] { MapInput::Open(table, 1, "gone.wad"); }),
            "File not found [] cannot open 'gone.wad': no such file");
}

TEST(MapInputTest, AReadThatFailsSaysItWasAReadAndNamesTheFile) {
  struct Case {
    std::string what;
    std::optional<Fault> fault;
    std::size_t shrink_to;  // the file's size at the read
    std::string failure;
  };
  const Case cases[] = {
      {"shrunk since it was opened", std::nullopt, 10,
       "Input past end of file [read] 'a.wad' ended while it was read"},
      {"the system's read fails",
       Fault{.call = FileCall::kReadAt, .occurrence = 0, .error = IoError::kIo}, 100,
       "Device I/O error [read] "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem files;
    files.AddFile("/work/a.wad", Bytes(100, 1));
    FileTable table(files);
    MapInput input = MapInput::Open(table, 1, "a.wad");
    files.Find("/work/a.wad")->bytes.resize(c.shrink_to);
    if (c.fault) files.Plan(*c.fault);
    Bytes bytes(20);
    EXPECT_EQ(FailureOf([&] { input.Read(50, bytes); }), c.failure);
  }

  // Over the job's handle every failed read is one answer, and the error is kept.
  FakeFileSystem files;
  files.AddFile("/work/a.wad", Bytes(100, 1));
  const OpenResult held = files.OpenForReading("/work/a.wad");
  files.Plan(Fault{.call = FileCall::kReadAt, .occurrence = 0, .error = IoError::kIo});
  MapInput job = MapInput::OverHandle(files, held.handle, held.size, "/work/a.wad");
  Bytes bytes(20);
  EXPECT_EQ(FailureOf([&] { job.Read(0, bytes); }),
            "Input past end of file [read] '/work/a.wad' could not be read");
  EXPECT_EQ(job.read_error(), IoError::kIo);
}

TEST(MapInputTest, TheReadersTellTheFormsAndTakeAnArchivesOwnPaletteAsTheGameDoes) {
  struct Case {
    std::string what;
    Bytes file;
    ColormapFile::Form form;
    std::optional<std::uint8_t> own_palette;  // its first byte, where there is one
    std::string palette_file;                 // ReadPaletteFile's failure; "" for none
  };
  const Case cases[] = {
      {"an archive with both",
       WadBuilder()
           .Lump("PLAYPAL", Bytes(2 * kPaletteSize, 5))
           .Lump("COLORMAP", Bytes(kColormapSize, 7))
           .Build(),
       ColormapFile::Form::kArchive, 5, ""},
      {"a PLAYPAL of no whole number of palettes",
       WadBuilder()
           .Lump("PLAYPAL", Bytes(800, 6))
           .Lump("COLORMAP", Bytes(kColormapSize, 7))
           .Build(),
       ColormapFile::Form::kArchive, 6,
       "Bad record number [] the PLAYPAL lump of 'f' has 800 bytes, not a whole number of "
       "768-byte palettes"},
      {"an archive without PLAYPAL", WadBuilder().Lump("COLORMAP", Bytes(8704, 7)).Build(),
       ColormapFile::Form::kArchive, std::nullopt, "File not found [] 'f' has no PLAYPAL lump"},
      {"a bare lump", Bytes(kColormapSize, 7), ColormapFile::Form::kBareColormap, std::nullopt,
       "Bad file mode [] 'f' is neither a WAD archive nor a palette file: its 8704 bytes are not "
       "a whole number of 768-byte palettes"},
      {"a raw palette", Bytes(kPaletteSize, 8), ColormapFile::Form::kNeither, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapInput input = MapInput::InMemory(c.file, "f");
    const ColormapFile file(input);
    EXPECT_EQ(file.form(), c.form);
    if (c.form != ColormapFile::Form::kNeither) {
      EXPECT_EQ(file.ReadColormap().map[0], 7);
    }
    const std::optional<PaletteFile> own = ReadPalette(file, 0, PaletteRule::kArchivesOwn);
    ASSERT_EQ(own.has_value(), c.own_palette.has_value());
    if (own) {
      EXPECT_EQ(own->palette[0], *c.own_palette);
    }
    EXPECT_EQ(FailureOf([&] { ReadPaletteFile(input, 0); }), c.palette_file);
  }

  FakeFileSystem files;
  MapInput pipe = MapInput::OverHandle(files, kNoHandle, -1, "p");
  EXPECT_EQ(FailureOf([&] { ColormapFile file(pipe); }),
            "Bad file mode [] cannot read 'p': not a plain file");
}

// A table is read from a bare 65,536-byte file or from a lump of an archive, by its name; an
// archive with a COLORMAP is a colour map unless a lump is named, and a map or a table given
// where the other is read is named for what it is.
TEST(MapInputTest, ATranslucencyTableIsABareFileOrANamedLumpOfItsSize) {
  struct Case {
    std::string what;
    Bytes file;
    ColormapFile::Form form;
    bool holds_table;  // read as a table where no lump is named
    std::string lump;
    std::string failure;  // ReadTranslucencyTable's; "" where it reads cell 0 as 9
  };
  const Bytes table(kTranslucencySize, 9);
  const Case cases[] = {
      {"a bare table", table, ColormapFile::Form::kBareTable, true, "TRANMAP", ""},
      {"an archive's TRANMAP", WadBuilder().Lump("TRANMAP", table).Build(),
       ColormapFile::Form::kArchive, true, "TRANMAP", ""},
      {"a named lump beside a COLORMAP",
       WadBuilder().Lump("COLORMAP", Bytes(kColormapSize, 7)).Lump("XLATAB", table).Build(),
       ColormapFile::Form::kArchive, false, "XLATAB", ""},
      {"a name not in the archive", WadBuilder().Lump("TRANMAP", table).Build(),
       ColormapFile::Form::kArchive, true, "TINTTAB", "File not found [] 'f' has no TINTTAB lump"},
      {"a lump of a colour map's size",
       WadBuilder().Lump("TRANMAP", Bytes(kColormapSize, 7)).Build(), ColormapFile::Form::kArchive,
       true, "TRANMAP",
       "Bad record number [] the TRANMAP lump of 'f' has 8704 bytes, not the 65536 of a "
       "translucency table (it is a colour map's size)"},
      {"a bare colour map", Bytes(kColormapSize, 7), ColormapFile::Form::kBareColormap, false,
       "TRANMAP",
       "Bad file mode [] 'f' is no WAD archive, so it holds no lump TRANMAP: it is a bare colour "
       "map lump"},
      {"neither", Bytes(100, 7), ColormapFile::Form::kNeither, false, "TRANMAP",
       "Bad file mode [] 'f' is no WAD archive, so it holds no lump TRANMAP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapInput input = MapInput::InMemory(c.file, "f");
    const ColormapFile file(input);
    EXPECT_EQ(file.form(), c.form);
    EXPECT_EQ(file.HoldsTranslucencyTable(), c.holds_table);
    EXPECT_EQ(FailureOf([&] { EXPECT_EQ(file.ReadTranslucencyTable(c.lump)[0], 9); }), c.failure);
  }
  MapInput bare = MapInput::InMemory(table, "t.lmp");
  EXPECT_EQ(FailureOf([&] { ColormapFile(bare).ReadColormap(); }),
            "Bad file mode [] 't.lmp' is a bare translucency table (65536 bytes), not a colour "
            "map");
}

// One size rule for a colour-map lump, bare or in an archive: its whole tables, 32 to 34, read
// as they are; what it lacks and what lies past its tables said in notes; fewer than 32 refused.
TEST(MapInputTest, AColourMapLumpIsItsWholeTablesWhereverItStands) {
  struct Case {
    std::size_t size;
    int tables;                      // 0: refused
    std::vector<std::string> notes;  // of the bare lump; the archive's say "the COLORMAP lump of"
  };
  const std::vector<Case> cases = {
      {8191, 0, {}},
      {8192,
       32,
       {"F holds 32 tables (8192 bytes): it has neither table 32, the invulnerability table, nor "
        "table 33, the all-dark one"}},
      {8448,
       33,
       {"F holds 33 tables (8448 bytes), as older maps do: it has no table 33, the all-dark "
        "one"}},
      {8703,
       33,
       {"F holds 33 tables (8703 bytes), as older maps do: it has no table 33, the all-dark one",
        "F has 255 bytes past its 33 tables, less than a whole table, which are not read"}},
      {8704, 34, {}},
      {8705, 34, {"F has 1 byte past its 34 tables, less than a whole table, which are not read"}},
      {8960,
       34,
       {"F has 256 bytes past its 34 tables (1 table more than a colour map has), which are not "
        "read"}},
  };
  const auto with = [](const std::vector<std::string>& notes, const std::string& what) {
    std::vector<std::string> named;
    for (std::string note : notes) named.push_back(what + note.substr(1));
    return named;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Bytes map(c.size);
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i / 256 + 1);
    for (const bool in_archive : {false, true}) {
      MapInput input =
          MapInput::InMemory(in_archive ? WadBuilder().Lump("COLORMAP", map).Build() : map, "f");
      const ColormapFile file(input);
      if (c.tables == 0) {
        if (!in_archive) {
          EXPECT_EQ(file.form(), ColormapFile::Form::kNeither);
        } else {
          EXPECT_EQ(FailureOf([&] { file.ReadColormap(); }),
                    "Input past end of file [] the COLORMAP lump of 'f' has 8191 bytes, 31 "
                    "tables of 256 bytes; a colour map has at least 32 (8192 bytes)");
        }
        continue;
      }
      const ColormapLump lump = file.ReadColormap();
      EXPECT_EQ(lump.tables, c.tables);
      EXPECT_EQ(lump.map[0], 1);
      EXPECT_EQ(lump.map[static_cast<std::size_t>(c.tables) * 256 - 1], c.tables);
      if (c.tables < kTableCount) {
        EXPECT_EQ(lump.map[kColormapSize - 1], 0) << "a table it lacks";
      }
      EXPECT_EQ(file.Notes(lump), with(c.notes, in_archive ? "the COLORMAP lump of 'f'" : "'f'"));
    }
  }

  // A bare map whose first bytes happen to spell PWAD is no broken archive but a map.
  Bytes pwad(kColormapSize, 9);
  pwad[0] = 'P', pwad[1] = 'W', pwad[2] = 'A', pwad[3] = 'D';
  MapInput input = MapInput::InMemory(pwad, "f");
  const ColormapFile file(input);
  EXPECT_EQ(file.form(), ColormapFile::Form::kBareColormap);
  EXPECT_EQ(file.Notes(file.ReadColormap()),
            std::vector<std::string>{"'f' begins with PWAD but is no valid WAD archive (its "
                                     "directory lies outside it): it is read as a bare lump"});
  // Of another size it is the broken archive it looks like.
  pwad.push_back(0);
  MapInput longer = MapInput::InMemory(pwad, "f");
  EXPECT_NE(FailureOf([&] { ColormapFile broken(longer); }).find("points outside the file"),
            std::string::npos);
}

// Which colour maps a reader of any colour map takes: the lump named, else COLORMAP, else
// every lump between C_START and C_END; and the lump read by its name.
TEST(MapInputTest, TheColourMapsChosenByNameOrByTheirPlaceBetweenMarkers) {
  Bytes fog(kColormapSize, 2);
  Bytes water(kColormapSize, 3);
  const Bytes set = WadBuilder()
                        .Lump("PLAYPAL", Bytes(768, 1))
                        .Lump("C_START", {})
                        .Lump("FOGMAP", fog)
                        .Lump("WATERMAP", water)
                        .Lump("C_END", {})
                        .Build();
  const Bytes both = WadBuilder()
                         .Lump("C_START", {})
                         .Lump("FOGMAP", fog)
                         .Lump("C_END", {})
                         .Lump("COLORMAP", Bytes(kColormapSize, 4))
                         .Build();
  struct Case {
    std::string name;
    Bytes file;
    std::optional<std::string> lump;
    std::vector<std::string> lumps;
    bool marked;
  };
  const Case cases[] = {
      {"a set without COLORMAP", set, std::nullopt, {"FOGMAP", "WATERMAP"}, true},
      {"a lump of the set by name", set, "watermap", {"WATERMAP"}, false},
      {"a name it does not hold", set, "LAVAMAP", {}, false},
      {"COLORMAP before the set", both, std::nullopt, {"COLORMAP"}, false},
      {"a set's lump beside COLORMAP", both, "FOGMAP", {"FOGMAP"}, false},
      {"a bare lump", Bytes(kColormapSize, 5), std::nullopt, {"COLORMAP"}, false},
      {"a name in a bare lump", Bytes(kColormapSize, 5), "COLORMAP", {}, false},
      {"neither", WadBuilder().Lump("PLAYPAL", Bytes(768, 1)).Build(), std::nullopt, {}, true},
  };
  for (const Case& c : cases) {
    MapInput input = MapInput::InMemory(c.file, "m.wad");
    const ColormapFile file(input);
    const ColormapFile::Choice choice = file.ChooseColormaps(c.lump);
    EXPECT_EQ(choice.lumps, c.lumps) << c.name;
    EXPECT_EQ(choice.marked, c.marked) << c.name;
  }
  MapInput input = MapInput::InMemory(set, "set.wad");
  const ColormapFile file(input);
  EXPECT_EQ(file.MarkedColormaps(), (std::vector<std::string>{"FOGMAP", "WATERMAP"}));
  const ColormapLump read = file.ReadColormap("WATERMAP");
  EXPECT_EQ(read.name, "WATERMAP");
  EXPECT_EQ(Bytes(read.map.begin(), read.map.end()), water);
  EXPECT_EQ(FailureOf([&] { file.ReadColormap(); }),
            "File not found [] 'set.wad' has no COLORMAP lump");

  // A lump read by its name is held to the one size rule, and its notes name it.
  MapInput older = MapInput::InMemory(
      WadBuilder().Lump("C_START", {}).Lump("FOGMAP", Bytes(8448, 6)).Lump("C_END", {}).Build(),
      "old.wad");
  const ColormapFile older_file(older);
  const ColormapLump fog_read = older_file.ReadColormap("FOGMAP");
  EXPECT_EQ(fog_read.tables, 33);
  EXPECT_EQ(older_file.Notes(fog_read),
            std::vector<std::string>{"the FOGMAP lump of 'old.wad' holds 33 tables (8448 bytes), "
                                     "as older maps do: it has no table 33, the all-dark one"});
}

}  // namespace
}  // namespace radeziz
