// Translucency tables pictured: the chart's every cell and the flat over a flat beside the exact
// blend, checked pixel by pixel in the PNG, and radeziz-preview's reading of a table.
#include "preview/tranmap_chart.h"

#include <array>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "preview/png_encoder.h"
#include "preview/preview_cli.h"
#include "preview/preview_test_support.h"
#include "support/wad_builder.h"

namespace radeziz::preview {
namespace {

using radeziz::testing::FakeFileSystem;
using radeziz::testing::WadBuilder;
using testing::Bytes;
using testing::DecodePng;
using testing::GameWad;
using testing::PreviewRun;
using testing::RunInProcess;
using testing::SyntheticFlat;
using testing::SyntheticPalette;

// Cell (b, f) is (3b + 5f + 1) mod 256: every row and column holds every index.
std::vector<std::uint8_t> SyntheticTable() {
  std::vector<std::uint8_t> table(kTranslucencySize);
  for (int b = 0; b < 256; ++b) {
    // Row b is the colour behind and column f the one in front. Cell (1, 2) is 14 and cell (2, 1)
    // is 12, so a reader that swaps the two gets other values.
    for (int f = 0; f < 256; ++f) table[b * 256 + f] = static_cast<std::uint8_t>(3 * b + 5 * f + 1);
  }
  return table;
}

TranslucencyView View(const std::vector<std::uint8_t>& table) {
  return TranslucencyView(table.data(), kTranslucencySize);
}

TEST(TranmapChartTest, EveryCellInItsColour) {
  const std::vector<std::uint8_t> table = SyntheticTable();
  const Palette palette = SyntheticPalette();
  // These scales give cells of 1, 2 and 4 pixels, so the smallest case has no room for an error of
  // even one pixel.
  for (int scale : {4, 8, 16}) {
    const RgbImage image =
        DecodePng(EncodePng(DrawTranslucencyChart({View(table), palette, scale, {"a", "b"}})));
    // Scale and line count must match the drawing call above, where {"a", "b"} makes two lines;
    // otherwise the grid would be looked for in the wrong place.
    const TranslucencyChartLayout layout = LayoutTranslucencyChart(scale, 2);
    EXPECT_EQ(layout.cell, scale / 4);
    for (int b = 0; b < 256; ++b) {
      for (int f = 0; f < 256; ++f) {
        const Rgb expected = PaletteColour(palette, table[b * 256 + f]);
        const int x = layout.grid_left + f * layout.cell;
        const int y = layout.grid_top + b * layout.cell;
        ASSERT_EQ(image.At(x, y), expected) << scale << ": " << b << ", " << f;
        // The opposite corner of the cell. Together with the first pixel it catches a wrong cell
        // size or a shifted grid; at scale 4 both are the same pixel.
        ASSERT_EQ(image.At(x + layout.cell - 1, y + layout.cell - 1), expected);
      }
    }
  }
}

TEST(TranmapChartTest, AFlatOverAFlatThroughTheTableBesideTheExactBlend) {
  const std::vector<std::uint8_t> table = SyntheticTable();
  const Palette palette = SyntheticPalette();
  const Flat front = SyntheticFlat();
  Flat back{};
  // Runs from 255 down to 0 and starts again, opposite to the front flat, so mixing up front and
  // back changes the expected colours.
  for (std::size_t i = 0; i < back.size(); ++i) back[i] = static_cast<std::uint8_t>(255 - i % 256);
  const FlatOverInput input{
      front, back, View(table), palette,
      30,    16,   {"header"},  {"back", "through the table", "exact 30 % blend"}};
  const RgbImage image = DecodePng(EncodePng(DrawFlatOverFlat(input)));
  // Each flat pixel is drawn as a square of k by k picture pixels.
  const int k = 2;
  // The 16 and the single header line repeat what `input` holds, and have to change with it.
  const int top = FlatOverTilesTop(16, 1);
  for (int y = 0; y < kFlatSide; ++y) {
    for (int x = 0; x < kFlatSide; ++x) {
      const int b = back[y * 64 + x];
      const int f = front[y * 64 + x];
      const Rgb pb = PaletteColour(palette, b);
      const Rgb pf = PaletteColour(palette, f);
      const auto blend = [](int fv, int bv) {
        // The 50 rounds to the nearest whole number: 10 over 5 gives (300 + 350 + 50) / 100 = 7,
        // where the exact value is 6.5. The largest result is 25550 / 100 = 255, so the cast loses
        // nothing.
        return static_cast<std::uint8_t>((30 * fv + 70 * bv + 50) / 100);
      };
      // In tile order: the back flat alone, the table's answer, and the blend computed from the
      // RGB values without the table.
      const Rgb expected[3] = {pb,
                               PaletteColour(palette, table[b * 256 + f]),
                               {blend(pf.r, pb.r), blend(pf.g, pb.g), blend(pf.b, pb.b)}};
      for (int tile = 0; tile < 3; ++tile) {
        // The + 1 picks the lower right pixel of the 2 by 2 square, so a tile that is drawn too
        // small or one pixel off is noticed.
        ASSERT_EQ(image.At(FlatOverTileLeft(input, tile) + x * k + 1, top + y * k + 1),
                  expected[tile])
            << tile << ": " << x << ", " << y;
      }
    }
  }
}

TEST(TranmapChartTest, ThePreviewDrawsATableAndRefusesWhatDoesNotGoWithOne) {
  FakeFileSystem files;
  files.AddFile("/work/game.wad", GameWad());
  files.AddFile("/work/t.lmp", SyntheticTable());
  // The same table in its other form, as a TRANMAP lump in an archive; t.lmp is the bare bytes.
  files.AddFile("/work/t.wad", WadBuilder().Lump("TRANMAP", SyntheticTable()).Build());
  const PreviewRun chart = RunInProcess(files, {"t.lmp", "--palette", "game.wad"});
  EXPECT_EQ(chart.err, "");
  // The output name comes from the input's: t.lmp becomes t.png, and with --flat the flat's name
  // is added, as in t-FLOOR0_1.png.
  EXPECT_EQ(chart.out, "wrote 't.png' (549x560 pixels)\n");
  // --over is given in lower case on purpose of matching: the lump is stored as FLOOR0_1 and must
  // still be found.
  const PreviewRun flats = RunInProcess(
      files, {"t.wad", "--palette", "game.wad", "--flat", "FLOOR0_1", "--over", "floor0_1"});
  EXPECT_EQ(flats.err, "");
  EXPECT_EQ(flats.out, "wrote 't-FLOOR0_1.png' (497x102 pixels)\n");
  struct Refusal {
    std::vector<std::string> args;
    std::string message;
  };
  // Each case is a command line that must be refused, with the full message expected. The palette
  // is missing in the first, and --over appears without --flat in the fifth. In the last the
  // options fit together, but 101 is just past the allowed range.
  const Refusal refusals[] = {
      {{"t.lmp"},
       "'t.lmp' is a bare translucency table; a palette archive is needed, e.g. the game's "
       "IWAD: use --palette IWAD"},
      {{"t.lmp", "--palette", "game.wad", "--flat", "FLOOR0_1"},
       "a translucency table draws one flat over another: give --over FLAT2 with --flat"},
      {{"t.lmp", "--palette", "game.wad", "--compare", "game.wad"},
       "--compare compares colour maps, not translucency tables"},
      {{"game.wad", "--flat", "FLOOR0_1", "--over", "FLOOR0_1"},
       "--over draws through a translucency table, not a colour map"},
      {{"t.lmp", "--palette", "game.wad", "--over", "FLOOR0_1"},
       "--over goes with --flat: the flat drawn over it (see radeziz-preview --help)"},
      {{"t.lmp", "--palette", "game.wad", "--flat", "FLOOR0_1", "--over", "FLOOR0_1", "--percent",
        "101"},
       "--percent takes a whole number from 0 to 100, not '101' (see radeziz-preview --help)"},
  };
  for (const Refusal& r : refusals) {
    const PreviewRun run = RunInProcess(files, r.args);
    EXPECT_EQ(run.status, kExitFailure) << r.message;
    // The whole error text is compared, prefix and newline included, so an extra line or a changed
    // wording in the program fails here.
    EXPECT_EQ(run.err, "radeziz-preview: " + r.message + "\n");
  }
}

}  // namespace
}  // namespace radeziz::preview
