/*
 * Holds the English wording of colour map explanations to exact strings: one table's form, its
 * count of cells off, a list of indices, and the summary of a whole map. The explanations are
 * filled in by hand and no palette or archive is read, so a failure points at the wording and not
 * at the analysis. Small builders make the forms and runs, and rows of cases pair each with its
 * full text, so a changed comma or plural fails here.
 */
#include "check/map_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace radeziz::check {
namespace {

using colour::ColormapExplanation;
using colour::MapKind;
using colour::TableExplanation;
using colour::TableForm;
using colour::TableKind;
using colour::TableRun;

// Only the kind and the count are set. A caller fills in whichever further fields its kind is
// worded from, such as index for a solid table or copy_of for a copy.
TableForm Form(TableKind kind, int cells_off = 0) {
  TableForm form;
  form.kind = kind;
  form.cells_off = cells_off;
  return form;
}

TEST(MapWordsTest, EachFormInWords) {
  TableForm solid = Form(TableKind::kSolid);
  solid.index = 109;
  TableForm copy = Form(TableKind::kCopy);
  copy.copy_of = 3;
  TableForm fade = Form(TableKind::kFade);
  fade.fade = {0x20, 0x30, 0x40};
  TableForm invuln = Form(TableKind::kInvuln);
  // The words for a luma are not its enumerator's name: kClassic is written "typo", kBt601
  // "bt601".
  invuln.luma = colour::LumaWeights::kClassic;
  TableForm ramp = Form(TableKind::kRamp);
  // Colours are written as six upper-case hex digits with leading zeros kept, so {0xFF, 0, 0x0A}
  // must give FF000A.
  ramp.ramp_from = {0xFF, 0, 0x0A};
  ramp.ramp_to = {0, 0, 0};
  ramp.luma = colour::LumaWeights::kBt601;
  const std::vector<std::pair<TableForm, std::string>> cases = {
      {Form(TableKind::kIdentity), "the identity"},
      {solid, "solid 109"},
      {copy, "a copy of table 3"},
      {Form(TableKind::kStandard), "standard"},
      {fade, "a fade to 203040"},
      {invuln, "the inverse grey by typo luma"},
      {ramp, "a ramp FF000A-000000 by bt601 luma"},
      {Form(TableKind::kCustom), "custom"},
  };
  for (const auto& [form, words] : cases) EXPECT_EQ(DescribeForm(form), words);
}

TEST(MapWordsTest, ATableWithItsCellsOff) {
  TableExplanation exact;
  exact.form = Form(TableKind::kStandard);
  TableExplanation one;
  one.form = Form(TableKind::kStandard, 1);
  TableExplanation custom;
  // A custom table is described by its distance from the nearest kind, so nearest has to be filled
  // in as well as form.
  custom.form = Form(TableKind::kCustom, 60);
  custom.nearest = Form(TableKind::kStandard, 60);
  EXPECT_EQ(TableText(exact), "standard, 0 cells off");
  // Only a count of one takes the singular; zero reads "0 cells off".
  EXPECT_EQ(TableText(one), "standard, 1 cell off");
  EXPECT_EQ(TableText(custom), "custom: 60 cells off standard, the nearest kind");
}

TEST(MapWordsTest, IndicesAsRuns) {
  EXPECT_EQ(IndexRunsText({}), "");
  EXPECT_EQ(IndexRunsText({0}), "0");
  // Neighbouring indices fold into first-last, as 176, 177, 178 do; 208 and 223 have no neighbour
  // and stand alone.
  EXPECT_EQ(IndexRunsText({0, 176, 177, 178, 208, 223}), "0, 176-178, 208, 223");
}

// The form's own count is overwritten with the least of the run. The form is taken by value, so a
// caller's form, such as solid below, can serve in several runs.
TableRun TablesOf(int first, int last, TableForm form, int least, int most, bool departs = true) {
  form.cells_off = least;
  return {first, last, form, least, most, departs};
}

struct SummaryCase {
  std::string name;
  MapKind kind;
  std::vector<int> kept;
  std::vector<TableRun> runs;
  std::string summary;
};

// The map as a whole, then the runs that depart from it; runs that do not depart say nothing.
TEST(MapWordsTest, TheSummaryNamesTheMapThenTheTablesThatDepart) {
  TableForm solid = Form(TableKind::kSolid);
  solid.index = 7;
  const TableRun standard = TablesOf(0, 31, Form(TableKind::kStandard), 0, 0, false);
  // The rows fix when a count is spoken: none for 0, one number when least equals most, "2 to 9"
  // when they differ, and none for a custom table even at 40 to 90. "(fullbright)" follows the
  // identity for tables 16-31 but not for table 32, and a custom map says "in which" and leaves
  // its kept colours out.
  const std::vector<SummaryCase> cases = {
      {"standard", MapKind::kStandard, {}, {standard}, "the standard map for this palette"},
      {"fade, kept",
       MapKind::kFade,
       {224, 225, 226, 239},
       {},
       "the map fading to 203040 for this palette with colours 224-226, 239 kept fullbright"},
      {"one kept",
       MapKind::kStandard,
       {5},
       {},
       "the standard map for this palette with colour 5 kept fullbright"},
      {"identity tables",
       MapKind::kStandard,
       {},
       {standard, TablesOf(16, 31, Form(TableKind::kIdentity), 0, 0)},
       "the standard map for this palette, except tables 16-31, which are the identity "
       "(fullbright)"},
      {"identity off, table 32 identity",
       MapKind::kStandard,
       {},
       {TablesOf(3, 4, Form(TableKind::kIdentity), 2, 9),
        TablesOf(32, 32, Form(TableKind::kIdentity), 0, 0)},
       "the standard map for this palette, except tables 3-4, which are the identity, 2 to 9 "
       "cells off; and table 32, which is the identity"},
      {"three runs",
       MapKind::kStandard,
       {},
       {TablesOf(5, 5, Form(TableKind::kStandard), 1, 1),
        TablesOf(10, 12, Form(TableKind::kCustom), 40, 90), TablesOf(33, 33, solid, 0, 0)},
       "the standard map for this palette, except table 5, which is standard, 1 cell off; "
       "tables 10-12, which are custom; and table 33, which is solid 7"},
      {"identity map",
       MapKind::kIdentity,
       {},
       {},
       "the identity map, which leaves every colour as it is"},
      {"custom", MapKind::kCustom, {0}, {}, "a custom map"},
      {"custom, in which",
       MapKind::kCustom,
       {},
       {TablesOf(0, 1, Form(TableKind::kStandard), 0, 0),
        TablesOf(31, 31, Form(TableKind::kStandard), 16, 16), TablesOf(33, 33, solid, 8, 8)},
       "a custom map, in which tables 0-1 are standard; table 31 is standard, 16 cells off; and "
       "table 33 is solid 7, 8 cells off"},
  };
  for (const SummaryCase& c : cases) {
    ColormapExplanation explanation;
    explanation.kind = c.kind;
    // The colour is set only for a fading map, whose summary names it; the other kinds get a
    // default one.
    explanation.fade = c.kind == MapKind::kFade ? Rgb{0x20, 0x30, 0x40} : Rgb{};
    for (int index : c.kept) explanation.kept.set(static_cast<std::size_t>(index));
    explanation.runs = c.runs;
    EXPECT_EQ(MapSummary(explanation), c.summary) << c.name;
  }
}

}  // namespace
}  // namespace radeziz::check
