/*
 * Turns the data of a map's explanation into the English of the reports. MapSummary takes its
 * opening words from MapBase and adds a clause for each run of tables that departs, worded by
 * RunPhrase, which leans on DescribeForm. TableText words a single table from the same
 * DescribeForm, so a form reads alike in both places. Nothing is kept between calls; each function
 * only builds a string from its arguments.
 */
#include "check/map_words.h"

#include <cstddef>
#include <cstdio>

#include "base/words.h"

namespace radeziz::check {
namespace {

using colour::ColormapExplanation;
using colour::MapKind;
using colour::TableForm;
using colour::TableKind;
using colour::TableRun;

// A number as short as it is exact: "40", "37.5", "0.6".
std::string Number(double value) {
  // %g keeps up to six significant digits and drops trailing zeros, so 40.0 gives "40"; its
  // longest result fits easily in 32 characters.
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// How a light rule's targets are made whole: "" for the reference's unrounded ones.
std::string LightRoundingWords(colour::LightRounding rounding) {
  // The texts begin with their own space, so callers append them directly and the empty one leaves
  // no gap.
  switch (rounding) {
    case colour::LightRounding::kExact:
      break;
    case colour::LightRounding::kRound:
      return " with rounded targets";
    case colour::LightRounding::kTrunc:
      return " with truncated targets";
  }
  return "";
}

// "bt709 luma", "mean luma, truncated", "bt601 luma, each channel over 256, truncated".
std::string LumaWords(const colour::LumaRule& luma) {
  std::string text = std::string(colour::LumaName(luma.weights)) + " luma";
  switch (luma.rounding) {
    // Rounding goes unsaid: a text that ends at "luma" means rounded values.
    case colour::LumaRounding::kRound:
      break;
    case colour::LumaRounding::kTrunc:
      text += ", truncated";
      break;
    case colour::LumaRounding::kScale256:
      text += ", each channel over 256, truncated";
      break;
  }
  return text;
}

// A run of tables alike in words, with its least and its most cells off.
std::string RunPhrase(const TableRun& run) {
  // This must come before the count below, or a custom run with cells off would gain one.
  if (run.form.kind == TableKind::kCustom) return "custom";
  // Only an exact identity among the light tables is called fullbright. With cells off, or from
  // kLightTableCount on, it is plainly "the identity".
  if (run.form.kind == TableKind::kIdentity && run.most_off == 0 && run.first < kLightTableCount) {
    return "the identity (fullbright)";
  }
  std::string text = DescribeForm(run.form);
  // An exact run gets no count. Least and most both 2 give ", 2 cells off"; 1 and 3 give ", 1 to 3
  // cells off".
  if (run.most_off > 0) {
    text += run.least_off == run.most_off ? ", " + CellsText(run.most_off) + " off"
                                          : ", " + std::to_string(run.least_off) + " to " +
                                                std::to_string(run.most_off) + " cells off";
  }
  return text;
}

// What the map is as a whole, before the tables that depart from it.
std::string MapBase(const ColormapExplanation& explanation) {
  // Custom and identity maps return here, so colours kept fullbright are named only for the other
  // kinds.
  switch (explanation.kind) {
    case MapKind::kCustom:
      return "a custom map";
    case MapKind::kIdentity:
      return "the identity map, which leaves every colour as it is";
    case MapKind::kStandard:
    case MapKind::kFade:
      break;
  }
  const TableForm& light = explanation.light;
  // DescribeForm already names the tint and the colour it fades to, so this branch returns before
  // the words for fade, order and rounding.
  if (light.kind == TableKind::kTint) {
    std::string base = "the map of " + DescribeForm(light) + " for this palette";
    if (explanation.kept.any()) {
      std::vector<int> kept;
      for (int i = 0; i < kColourCount; ++i) {
        if (explanation.kept.test(static_cast<std::size_t>(i))) kept.push_back(i);
      }
      base += " with " + std::string(kept.size() == 1 ? "colour " : "colours ") +
              IndexRunsText(kept) + " kept fullbright";
    }
    return base;
  }
  std::string base = explanation.kind == MapKind::kFade
                         ? "the map fading to " + RgbText(explanation.fade)
                         : std::string("the standard map");
  if (light.kind == TableKind::kReversed) base += " in reversed order";
  base += LightRoundingWords(light.rounding) + " for this palette";
  if (explanation.kept.any()) {
    std::vector<int> kept;
    // Counting upwards gives IndexRunsText the ascending order it needs to join neighbours.
    for (int i = 0; i < kColourCount; ++i) {
      if (explanation.kept.test(static_cast<std::size_t>(i))) kept.push_back(i);
    }
    base += " with " + std::string(kept.size() == 1 ? "colour " : "colours ") +
            IndexRunsText(kept) + " kept fullbright";
  }
  return base;
}

}  // namespace

std::string DigestText(const std::string& sha256) {
  return "SHA-256 " + sha256.substr(0, 12) + "...";
}

std::string RgbText(const Rgb& colour) {
  char text[8];
  // Six digits and the terminator take seven of the eight characters, as long as no channel
  // exceeds 255.
  std::snprintf(text, sizeof text, "%02X%02X%02X", colour.r, colour.g, colour.b);
  return text;
}

std::string IndexRunsText(const std::vector<int>& indices) {
  std::string text;
  // Each pass takes one run: end moves on while the next index is exactly one higher. So 0, 176,
  // 177, 178 gives "0, 176-178". The indices must ascend; a duplicate or a step back starts a new
  // run.
  for (std::size_t i = 0; i < indices.size();) {
    std::size_t end = i + 1;
    while (end < indices.size() && indices[end] == indices[end - 1] + 1) ++end;
    if (!text.empty()) text += ", ";
    text += std::to_string(indices[i]);
    if (end - 1 > i) text += "-" + std::to_string(indices[end - 1]);
    i = end;
  }
  return text;
}

std::string CellsText(int count) { return Plural(count, "cell", "cells"); }

std::string TablesText(int first, int last) {
  return first == last ? "table " + std::to_string(first)
                       : "tables " + std::to_string(first) + "-" + std::to_string(last);
}

std::string DescribeForm(const TableForm& form) {
  switch (form.kind) {
    case TableKind::kIdentity:
      return "the identity";
    case TableKind::kSolid:
      return "solid " + std::to_string(form.index);
    case TableKind::kCopy:
      return "a copy of table " + std::to_string(form.copy_of);
    case TableKind::kStandard:
      return "standard" + LightRoundingWords(form.rounding);
    case TableKind::kFade:
      return "a fade to " + RgbText(form.fade) + LightRoundingWords(form.rounding);
    case TableKind::kReversed:
      return "a reversed fade to " + RgbText(form.fade) + LightRoundingWords(form.rounding);
    case TableKind::kTint:
      // An intensity tint alone also states its brightness, as in "an intensity tint FF0000 at 50%
      // (brightness 0.6) fading to 000000".
      return (form.tint_rule == colour::TintRule::kIntensity ? "an intensity tint " : "a tint ") +
             RgbText(form.tint) + " at " + Number(form.tint_percent) + "%" +
             (form.tint_rule == colour::TintRule::kIntensity
                  ? " (brightness " + Number(form.tint_bright) + ")"
                  : "") +
             " fading to " + RgbText(form.fade);
    case TableKind::kInvuln:
      return "the inverse grey by " + LumaWords(form.luma);
    case TableKind::kRamp:
      return "a ramp " + RgbText(form.ramp_from) + "-" + RgbText(form.ramp_to) + " by " +
             LumaWords(form.luma);
    case TableKind::kCustom:
      break;
  }
  return "custom";
}

std::string TableText(const colour::TableExplanation& table) {
  // With a nearest form set, the cells off are worded as the distance from that form, and the
  // table itself is called custom.
  if (table.nearest) {
    return "custom: " + CellsText(table.form.cells_off) + " off " + DescribeForm(*table.nearest) +
           ", the nearest kind";
  }
  // Unlike RunPhrase, this states the count even when it is 0.
  return DescribeForm(table.form) + ", " + CellsText(table.form.cells_off) + " off";
}

std::string MapSummary(const ColormapExplanation& explanation) {
  const bool custom = explanation.kind == MapKind::kCustom;
  std::vector<std::string> runs;
  for (const TableRun& run : explanation.runs) {
    if (!run.departs) continue;
    const bool one = run.first == run.last;
    // The verb depends on the map's kind and the run's length: "table 33 is solid 0" in a custom
    // map, "tables 3-4, which are solid 0" in another.
    runs.push_back(TablesText(run.first, run.last) + (custom ? "" : ",") +
                   (custom ? (one ? " is " : " are ") : (one ? " which is " : " which are ")) +
                   RunPhrase(run));
  }
  std::string summary = MapBase(explanation);
  if (runs.empty()) return summary;
  summary += custom ? ", in which " : ", except ";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Clauses may hold commas themselves, so semicolons part them, with "and" before the last: "A;
    // B; and C".
    if (i > 0) summary += i + 1 == runs.size() ? "; and " : "; ";
    summary += runs[i];
  }
  return summary;
}

}  // namespace radeziz::check
