#include "colour/map_rule.h"

#include <algorithm>

namespace radeziz::colour {

std::string_view LumaName(LumaWeights weights) {
  switch (weights) {
    case LumaWeights::kBt709:
      return "bt709";
    case LumaWeights::kBt601:
      return "bt601";
    case LumaWeights::kClassic:
      return "typo";
  }
  return "bt709";
}

int LumaOf(int r, int g, int b, LumaWeights weights) {
  int luma = 0;
  switch (weights) {
    case LumaWeights::kBt709:
      luma = (2126 * r + 7152 * g + 722 * b + 5000) / 10000;
      break;
    case LumaWeights::kBt601:
      luma = (299 * r + 587 * g + 114 * b + 500) / 1000;
      break;
    case LumaWeights::kClassic:
      luma = (299 * r + 587 * g + 144 * b + 500) / 1000;
      break;
  }
  return std::clamp(luma, 0, 255);
}

RgbValue LightTarget(const RgbValue& colour, const MapRule& rule, int table) {
  RgbValue base = colour;
  if (rule.tint) {
    const RgbValue& tint = rule.tint->colour;
    const double p = rule.tint->percent;
    base = {colour.r + (tint.r - colour.r) * p / 100, colour.g + (tint.g - colour.g) * p / 100,
            colour.b + (tint.b - colour.b) * p / 100};
  }
  const double near = 32 - table;
  const double far = table;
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
  if (table == kFadeTable) return rule.fade;
  if (table == kInvulnerabilityTable) {
    if (!rule.invulnerability) return std::nullopt;
    const std::size_t at = static_cast<std::size_t>(colour) * 3;
    return InvulnerabilityTarget(LumaOf(palette[at], palette[at + 1], palette[at + 2], rule.luma),
                                 *rule.invulnerability);
  }
  if (rule.keep.test(static_cast<std::size_t>(colour))) return std::nullopt;
  return LightTarget(PaletteRgb(palette, colour), rule, table);
}

}  // namespace radeziz::colour
