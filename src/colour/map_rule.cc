/*
 * Works out the colour that a map cell aims at, in doubles except for the luma, which stays in
 * integers. CellTarget chooses the path by table: the light tables blend in the tint and then the
 * fade, table 32 takes the colour's luma to a point on the ramp, and table 33 has one colour
 * throughout. Targets are left unmatched here, save that LastTableIndex asks the MatchSpace for
 * its nearest index.
 */
#include "colour/map_rule.h"

#include <algorithm>
#include <cmath>

namespace radeziz::colour {

std::vector<LumaRule> AllLumaRules() {
  std::vector<LumaRule> rules;
  // Rounding is the outer loop, so all four weightings rounded to nearest come before the first
  // truncated one.
  for (LumaRounding rounding :
       {LumaRounding::kRound, LumaRounding::kTrunc, LumaRounding::kScale256}) {
    for (LumaWeights weights :
         {LumaWeights::kBt709, LumaWeights::kBt601, LumaWeights::kClassic, LumaWeights::kMean}) {
      rules.emplace_back(weights, rounding);
    }
  }
  return rules;
}

std::string_view LumaName(LumaWeights weights) {
  switch (weights) {
    case LumaWeights::kBt709:
      return "bt709";
    case LumaWeights::kBt601:
      return "bt601";
    case LumaWeights::kClassic:
      return "typo";
    case LumaWeights::kMean:
      return "mean";
  }
  // Reached only by a value outside the enumeration, which gets the reference's name.
  return "bt709";
}

std::string_view LumaRoundingName(LumaRounding rounding) {
  switch (rounding) {
    case LumaRounding::kRound:
      return "round";
    case LumaRounding::kTrunc:
      return "trunc";
    case LumaRounding::kScale256:
      return "scale256";
  }
  return "round";
}

std::string_view LightRoundingName(LightRounding rounding) {
  switch (rounding) {
    case LightRounding::kExact:
      return "exact";
    case LightRounding::kRound:
      return "round";
    case LightRounding::kTrunc:
      return "trunc";
  }
  return "exact";
}

int LumaOf(int r, int g, int b, LumaRule rule) {
  // The weighted sum over its divisor, in integers.
  long sum = 0;
  long divisor = 1;
  switch (rule.weights) {
    case LumaWeights::kBt709:
      sum = 2126L * r + 7152L * g + 722L * b;
      divisor = 10000;
      break;
    case LumaWeights::kBt601:
      sum = 299L * r + 587L * g + 114L * b;
      divisor = 1000;
      break;
    case LumaWeights::kClassic:
      sum = 299L * r + 587L * g + 144L * b;
      divisor = 1000;
      break;
    case LumaWeights::kMean:
      sum = static_cast<long>(r) + g + b;
      divisor = 3;
      break;
  }
  long luma = 0;
  switch (rule.rounding) {
    case LumaRounding::kRound:
      // Half the divisor turns the cut into rounding. For kMean it is 1, which is enough as thirds
      // have no halves: a sum of 2 gives 3 / 3 = 1, a sum of 1 gives 2 / 3 = 0.
      luma = (sum + divisor / 2) / divisor;
      break;
    case LumaRounding::kTrunc:
      luma = sum / divisor;
      break;
    case LumaRounding::kScale256: {
      // grey = floor(255 (1 - sum / (256 divisor))), held to 0 above
      const long grey = std::max(0L, 255 * (256 * divisor - sum)) / (256 * divisor);
      // Cutting the grey pushes the luma up: three channels of 128 under kMean give 255 * 384 /
      // 768 = 127.5, so grey 127 and luma 128.
      luma = 255 - grey;
      break;
    }
  }
  // The classic weights add up to 1030 over 1000, so white rounds to 263 before it is held to 255.
  return static_cast<int>(std::clamp(luma, 0L, 255L));
}

std::string_view TintRuleName(TintRule rule) {
  return rule == TintRule::kIntensity ? "intensity" : "plain";
}

RgbValue TintedColour(const RgbValue& colour, const MapRule& rule) {
  if (!rule.tint) return colour;
  const RgbValue& tint = rule.tint->colour;
  const double p = rule.tint->percent;
  // The tint is scaled by the colour's own intensity, so black stays black, where the plain rule
  // would lift it towards the tint.
  if (rule.tint->rule == TintRule::kIntensity) {
    const double grey = std::min((colour.r + colour.g + colour.b) * rule.tint->bright, 255.0) / 255;
    return {colour.r * (1 - p / 100) + tint.r * grey * p / 100,
            colour.g * (1 - p / 100) + tint.g * grey * p / 100,
            colour.b * (1 - p / 100) + tint.b * grey * p / 100};
  }
  return {colour.r + (tint.r - colour.r) * p / 100, colour.g + (tint.g - colour.g) * p / 100,
          colour.b + (tint.b - colour.b) * p / 100};
}

RgbValue LightTarget(const RgbValue& colour, const MapRule& rule, int table) {
  const RgbValue base = TintedColour(colour, rule);
  // The two weights add up to 32. Table 0 has the base colour alone (the fade alone when
  // reversed), and table 31 still keeps 1/32 of it.
  const double near = rule.reversed ? table : 32 - table;
  const double far = 32 - near;
  switch (rule.light_rounding) {
    case LightRounding::kExact:
      break;
    case LightRounding::kRound:
    case LightRounding::kTrunc: {
      // For channel 101, a black fade and table 8 the sum is 2424: with the half 2440 / 32 gives
      // 76, without it 75. A tinted base may be fractional, and only the finished blend is made
      // whole.
      const double half = rule.light_rounding == LightRounding::kRound ? 16 : 0;
      const auto whole = [&](double c, double f) {
        return std::floor((c * near + f * far + half) / 32);
      };
      return {whole(base.r, rule.fade.r), whole(base.g, rule.fade.g), whole(base.b, rule.fade.b)};
    }
  }
  return {base.r * near / 32 + rule.fade.r * far / 32, base.g * near / 32 + rule.fade.g * far / 32,
          base.b * near / 32 + rule.fade.b * far / 32};
}

RgbValue InvulnerabilityTarget(int luma, const InvulnerabilityRamp& ramp) {
  const double y = luma;
  return {ramp.a.r + (ramp.b.r - ramp.a.r) * y / 255, ramp.a.g + (ramp.b.g - ramp.a.g) * y / 255,
          ramp.a.b + (ramp.b.b - ramp.a.b) * y / 255};
}

std::optional<RgbValue> CellTarget(PaletteView palette, const MapRule& rule, int table,
                                   int colour) {
  // Tables 33 and 32 are settled before the keep test, so a kept colour gets no exemption in them.
  // A last_index plays no part here, having no target colour; LastTableIndex deals with it.
  if (table == kFadeTable) return rule.last_colour ? *rule.last_colour : rule.fade;
  if (table == kInvulnerabilityTable) {
    if (!rule.invulnerability) return std::nullopt;
    const std::size_t at = static_cast<std::size_t>(colour) * 3;
    return InvulnerabilityTarget(LumaOf(palette[at], palette[at + 1], palette[at + 2], rule.luma),
                                 *rule.invulnerability);
  }
  if (rule.keep.test(static_cast<std::size_t>(colour))) return std::nullopt;
  return LightTarget(PaletteRgb(palette, colour), rule, table);
}

int LastTableIndex(const MatchSpace& space, const MapRule& rule) {
  // A given index wins over last_colour and the fade, and is returned without any search.
  if (rule.last_index) return *rule.last_index;
  return space.Nearest(space.PointOf(rule.last_colour ? *rule.last_colour : rule.fade));
}

}  // namespace radeziz::colour
