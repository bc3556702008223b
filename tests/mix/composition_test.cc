/*
 * Checks how ComposeColormap fills a map from several archives: which byte a cell gets, which
 * positioned reads are made and in what order, and where composing fails. Composer puts the
 * archives in a fake file system, opens them under file numbers from 2 on, and enters the rules of
 * one call into a fresh grid, where the later rule wins if two overlap. Cell k is table * 256 +
 * colour and takes the byte at position start + k, counted from 1, so a lump at offset 12 has
 * start 13. Source 0 means the identity value, the colour itself.
 */
#include "mix/composition.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "files/file_table.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/grid_cells.h"
#include "support/wad_builder.h"

namespace radeziz {
namespace {

using testing::ColormapFrom;
using testing::FailureOf;
using testing::FakeFileSystem;
using testing::FileCall;
using testing::IdentityColormap;
using testing::LoggedCall;
using testing::PatternColormap;
using testing::Rule;
using testing::WadBuilder;

using Bytes = std::vector<std::uint8_t>;

struct Source {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::int32_t colormap_start;
};

// One composition over sources in /work, opened as file numbers 2, 3, ... like in a run.
class Composer {
 public:
  explicit Composer(const std::vector<Source>& sources) {
    // Entry 0 is a filler, so that a rule's source number indexes the list directly.
    sources_.push_back({});
    for (const Source& source : sources) {
      // A source named twice is one file, opened under two numbers.
      if (!fake_.Exists("/work/" + source.name))
        fake_.AddFile("/work/" + source.name, source.bytes);
    }
    for (std::size_t w = 1; w <= sources.size(); ++w) {
      const Source& source = sources[w - 1];
      const int file_number = static_cast<int>(w) + 1;
      EXPECT_TRUE(files_.OpenReadOnlyFile(source.name, file_number));
      sources_.push_back({source.colormap_start, file_number});
    }
  }

  // Composes from the rules; returns the failure, if any.
  std::optional<FailureNumber> Compose(const std::vector<MappingRule>& rules) {
    // The grid is new for each call, but the map, the open files and the read log carry over.
    SourceGrid grid;
    for (const MappingRule& rule : rules) grid.Enter(rule);
    return FailureOf([&] { ComposeColormap(grid, sources_, files_, map_); });
  }

  // (byte offset, size) of every positioned read.
  std::vector<std::pair<std::int64_t, std::size_t>> Reads() const {
    std::vector<std::pair<std::int64_t, std::size_t>> reads;
    for (const LoggedCall& call : fake_.log()) {
      if (call.call == FileCall::kReadAt) reads.emplace_back(call.offset, call.size);
    }
    return reads;
  }

  FakeFileSystem& fake() { return fake_; }
  Bytes map() const { return {map_.begin(), map_.end()}; }

 private:
  FakeFileSystem fake_;
  // Must be declared after fake_, which it is built on: members are made in this order and
  // destroyed in reverse.
  FileTable files_{fake_};
  std::vector<ComposedSource> sources_;
  Colormap map_{};
};

TEST(CompositionTest, IdentityWithoutSources) {
  Composer composer({});
  EXPECT_EQ(composer.Compose({}), std::nullopt);
  EXPECT_EQ(composer.map(), IdentityColormap());
}

// The map spans tables 0 to 33 and colours 0 to 255. The grid takes rules for table 34 and colour
// 256 as well, but these change no cell of the map and cause no read at all.
TEST(CompositionTest, CellsBeyondTheMapAreNeverRead) {
  std::vector<std::uint8_t> wad = WadBuilder().Lump("COLORMAP", PatternColormap(1)).Build();
  Composer composer({{"A.WAD", wad, 13}});
  EXPECT_EQ(composer.Compose({Rule(34, 34, 0, 256, 1), Rule(0, 34, 256, 256, 1)}), std::nullopt);
  EXPECT_EQ(composer.map(), IdentityColormap());
  EXPECT_EQ(composer.Reads(), (std::vector<std::pair<std::int64_t, std::size_t>>{}));
}

TEST(CompositionTest, WholeLumpIsCopiedUnchanged) {
  // The pattern holds every byte value, 128 to 255 among them.
  std::vector<std::uint8_t> wad = WadBuilder()
                                      .Lump("PLAYPAL", std::vector<std::uint8_t>(300, 0xAA))
                                      .Lump("COLORMAP", PatternColormap(200))
                                      .Build();
  // 12 header bytes and 300 of PLAYPAL put the lump at offset 312, hence start 313. The 8704 bytes
  // read below are 34 tables of 256, fetched in one call.
  Composer composer({{"A.WAD", wad, 313}});
  EXPECT_EQ(composer.Compose({Rule(0, 33, 0, 255, 1)}), std::nullopt);
  Bytes expected(kColormapSize);
  std::vector<std::uint8_t> pattern = PatternColormap(200);
  std::copy(pattern.begin(), pattern.end(), expected.begin());
  EXPECT_EQ(composer.map(), expected);
  EXPECT_EQ(composer.Reads(), (std::vector<std::pair<std::int64_t, std::size_t>>{{312, 8704}}));
}

TEST(CompositionTest, RulesMixSourcesAndIdentity) {
  std::vector<std::uint8_t> a = WadBuilder().Lump("COLORMAP", PatternColormap(1)).Build();
  std::vector<std::uint8_t> b = WadBuilder()
                                    .Lump("PLAYPAL", std::vector<std::uint8_t>(20, 0))
                                    .Lump("COLORMAP", PatternColormap(99))
                                    .Build();
  Composer composer({{"A.WAD", a, 13}, {"B.WAD", b, 33}});
  EXPECT_EQ(composer.Compose({Rule(0, 33, 0, 255, 1), Rule(32, 32, 0, 255, 2),
                              Rule(5, 6, 100, 200, 0), Rule(6, 9, 150, 255, 2)}),
            std::nullopt);
  Bytes expected = IdentityColormap();
  for (int t = 0; t < 34; ++t) {
    for (int c = 0; c < 256; ++c) {
      int k = t * 256 + c;
      bool identity = t >= 5 && t <= 6 && c >= 100 && c <= 200;
      // At table 6, colours 150 to 200, the identity rule and the last rule for B overlap. B is
      // tested first because its rule came later. For colour 150, k is 1686, which is byte 1718 of
      // B.
      bool from_b = t == 32 || (t >= 6 && t <= 9 && c >= 150);
      if (from_b) {
        expected[k] = b[32 + k];
      } else if (!identity) {
        expected[k] = a[12 + k];
      }
    }
  }
  EXPECT_EQ(composer.map(), expected);
}

TEST(CompositionTest, ShortLumpGivesTheBytesAfterIt) {
  // A lump of 1000 bytes, then another lump and the directory; the file ends inside the map.
  std::vector<std::uint8_t> wad = WadBuilder()
                                      .Lump("COLORMAP", std::vector<std::uint8_t>(1000, 0xF0))
                                      .Lump("ENDOOM", PatternColormap(3, 4000))
                                      .Build();
  Composer composer({{"A.WAD", wad, 13}});
  EXPECT_EQ(composer.Compose({Rule(0, 33, 0, 255, 1)}), std::nullopt);
  Bytes expected = ColormapFrom(wad, 12);
  // These three lines check the expected map itself: cell 999 is the last byte of the lump, 1000
  // the first of ENDOOM, and 8703 lies past the end of the file.
  EXPECT_EQ(expected[999], 0xF0);
  EXPECT_EQ(expected[1000], PatternColormap(3, 4000)[0]);
  EXPECT_EQ(expected[8703], 0);
  EXPECT_EQ(composer.map(), expected);
}

TEST(CompositionTest, FileEndingInsideTheLumpGivesZeros) {
  std::vector<std::uint8_t> wad = WadBuilder().Lump("COLORMAP", PatternColormap(7)).Build();
  wad.resize(12 + 3000);  // the lump and its directory cut off
  Composer composer({{"A.WAD", wad, 13}});
  EXPECT_EQ(composer.Compose({Rule(0, 33, 0, 255, 1)}), std::nullopt);
  // Starts as zeros, so cells 3000 to 8703 expect 0 and not the identity value.
  Bytes expected(kColormapSize);
  std::vector<std::uint8_t> pattern = PatternColormap(7);
  std::copy_n(pattern.begin(), 3000, expected.begin());
  EXPECT_EQ(composer.map(), expected);
}

// Cells that a rule gives to a source become 0 when their positions lie past the end of the file.
// Tables 1 to 33, which no rule names, keep the identity.
TEST(CompositionTest, PositionsBeyondTheFileGiveZeros) {
  std::vector<std::uint8_t> wad = WadBuilder().Lump("COLORMAP", PatternColormap(7)).Build();
  Composer composer({{"A.WAD", wad, 1000000}});
  EXPECT_EQ(composer.Compose({Rule(0, 0, 0, 255, 1)}), std::nullopt);
  Bytes expected = IdentityColormap();
  std::fill_n(expected.begin(), 256, 0);
  EXPECT_EQ(composer.map(), expected);
}

TEST(CompositionTest, SameArchiveTwiceGivesTheSameValues) {
  std::vector<std::uint8_t> wad = WadBuilder().Lump("COLORMAP", PatternColormap(5)).Build();
  Composer composer({{"A.WAD", wad, 13}, {"A.WAD", wad, 13}});
  // The last cell of source 1 is table 25, colour 255, at k = 6655, yet its read covers 8704 bytes
  // like that of source 2: the length does not shrink to the cells in use. A file opened under two
  // numbers is read once for each.
  EXPECT_EQ(composer.Compose({Rule(0, 16, 0, 255, 1), Rule(17, 33, 0, 255, 2), Rule(0, 33, 0, 9, 2),
                              Rule(20, 25, 0, 255, 1)}),
            std::nullopt);
  EXPECT_EQ(composer.map(), ColormapFrom(wad, 12));
  EXPECT_EQ(composer.Reads(),
            (std::vector<std::pair<std::int64_t, std::size_t>>{{12, 8704}, {12, 8704}}));
}

TEST(CompositionTest, OneReadPerSourceInOrderOfFirstUse) {
  std::vector<std::uint8_t> a = WadBuilder().Lump("COLORMAP", PatternColormap(1)).Build();
  std::vector<std::uint8_t> b = WadBuilder()
                                    .Lump("PLAYPAL", std::vector<std::uint8_t>(768, 1))
                                    .Lump("COLORMAP", PatternColormap(2))
                                    .Build();
  std::vector<std::uint8_t> c = WadBuilder().Lump("COLORMAP", PatternColormap(3, 100)).Build();
  Composer composer({{"A.WAD", a, 13}, {"B.WAD", b, 781}, {"C.WAD", c, 13}});
  // Cell by cell the sources take turns: 3, 2, 1, 0, 3, 2, ... in every table.
  std::vector<MappingRule> rules;
  for (int colour = 0; colour < 256; ++colour) {
    // Colour 0 comes from C, 1 from B, 2 from A, and 3 is identity. First use thus runs C, B, A,
    // which is the order of the reads below, and the constant switching must not lead to further
    // reads.
    rules.push_back(Rule(0, 33, colour, colour, 3 - colour % 4));
  }
  EXPECT_EQ(composer.Compose(rules), std::nullopt);
  Bytes expected(kColormapSize);
  Bytes from_a = ColormapFrom(a, 12);
  Bytes from_b = ColormapFrom(b, 780);
  Bytes from_c = ColormapFrom(c, 12);
  for (int k = 0; k < kColormapSize; ++k) {
    // The null stands for source 0 and is not followed, because the identity value is chosen
    // first.
    const Bytes* maps[] = {nullptr, &from_a, &from_b, &from_c};
    int source = 3 - (k % 256) % 4;
    expected[k] = source == 0 ? static_cast<std::uint8_t>(k % 256) : (*maps[source])[k];
  }
  EXPECT_EQ(composer.map(), expected);
  EXPECT_EQ(composer.Reads(), (std::vector<std::pair<std::int64_t, std::size_t>>{
                                  {12, 8704}, {780, 8704}, {12, 8704}}));
}

TEST(CompositionTest, NegativeStartServesTheCellsAtValidPositions) {
  // A data offset of -100: cell k stands at byte offset k - 100.
  std::vector<std::uint8_t> wad = WadBuilder().Lump("COLORMAP", PatternColormap(9)).Build();
  // Start -99 puts cell 100 at position 1. The read begins there, at byte 0, and is 100 short of
  // the full map, so 8604 bytes. The rules leave cells 0 to 99 to the identity, since their
  // positions are below 1, and cell 100 gets the first byte of the archive's header.
  Composer composer({{"A.WAD", wad, -99}});
  EXPECT_EQ(composer.Compose({Rule(0, 0, 100, 255, 1), Rule(1, 1, 0, 255, 1)}), std::nullopt);
  Bytes expected = IdentityColormap();
  for (int k = 100; k < 512; ++k) expected[k] = wad[k - 100];
  EXPECT_EQ(composer.map(), expected);
  EXPECT_EQ(composer.Reads(), (std::vector<std::pair<std::int64_t, std::size_t>>{{0, 8604}}));
}

TEST(CompositionTest, CellBelowPositionOneFails) {
  std::vector<std::uint8_t> wad = WadBuilder().Lump("COLORMAP", PatternColormap(9)).Build();
  Composer composer({{"A.WAD", wad, 13}, {"B.WAD", wad, -99}});
  // Cell 50 of B would stand at position -99 + 50 = -49. Such a cell fails the whole composition,
  // even though A can serve the others.
  EXPECT_EQ(composer.Compose({Rule(0, 33, 0, 255, 1), Rule(0, 0, 50, 60, 2)}),
            FailureNumber::kBadRecordNumber);
}

TEST(CompositionTest, PositionsWrappingPastTheLargestFail) {
  // Start 2147483000: cells up to k = 647 lie beyond the file (zero); k = 648 wraps below 1.
  std::vector<std::uint8_t> wad = WadBuilder().Lump("COLORMAP", PatternColormap(9)).Build();
  {
    Composer composer({{"A.WAD", wad, 2147483000}});
    // Cell 647 is table 2, colour 135, and stands at 2147483647, the largest position. Colour 136
    // is cell 648 and wraps to -2147483648.
    EXPECT_EQ(composer.Compose({Rule(0, 1, 0, 255, 1), Rule(2, 2, 0, 135, 1)}), std::nullopt);
    Bytes expected = IdentityColormap();
    std::fill_n(expected.begin(), 648, 0);
    EXPECT_EQ(composer.map(), expected);
  }
  {
    Composer composer({{"A.WAD", wad, 2147483000}});
    EXPECT_EQ(composer.Compose({Rule(2, 2, 136, 136, 1)}), FailureNumber::kBadRecordNumber);
  }
}

TEST(CompositionTest, ACellOutsideTheFileFailsAfterTheReadsOfTheCellsBeforeIt) {
  // A's cells from k = 648 on wrap below position 1; B is read only when its first cell in
  // table order comes before A's cell at k = 768.
  std::vector<std::uint8_t> wad = WadBuilder().Lump("COLORMAP", PatternColormap(9)).Build();
  struct Case {
    const char* name;
    // Table 2 starts at k = 512, before A's failing cell 768, and table 4 at k = 1024, after it.
    int b_table;
    // A's read stops at the largest position, so it is 2147483647 - 2147483000 + 1 = 648 bytes
    // long.
    std::vector<std::pair<std::int64_t, std::size_t>> reads;
  };
  const Case kCases[] = {
      {"B's first cell before the failing one", 2, {{2147482999, 648}, {12, 8704}}},
      {"B's first cell after the failing one", 4, {{2147482999, 648}}},
  };
  for (const Case& c : kCases) {
    Composer composer({{"A.WAD", wad, 2147483000}, {"B.WAD", wad, 13}});
    EXPECT_EQ(composer.Compose({Rule(0, 1, 0, 255, 1), Rule(3, 3, 0, 0, 1),
                                Rule(static_cast<std::int16_t>(c.b_table),
                                     static_cast<std::int16_t>(c.b_table), 0, 255, 2)}),
              FailureNumber::kBadRecordNumber)
        << c.name;
    EXPECT_EQ(composer.Reads(), c.reads) << c.name;
  }
}

TEST(CompositionTest, ReadErrorFails) {
  std::vector<std::uint8_t> wad = WadBuilder().Lump("COLORMAP", PatternColormap(9)).Build();
  Composer composer({{"A.WAD", wad, 13}});
  composer.fake().Plan({.call = FileCall::kReadAt, .error = IoError::kIo});
  EXPECT_EQ(composer.Compose({Rule(0, 33, 0, 255, 1)}), FailureNumber::kDeviceIoError);
}

}  // namespace
}  // namespace radeziz
