#include "platform/vcl/Legibility.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/vcl/Controls_p.h"

namespace kovren::vcl {

namespace {

LegibilityRule g_rule;

// The layer aims its text colours this far beyond the rule's ratios: the
// anti-aliased stems of small glyphs (thinner still in a caption condensed
// to its room) and the shaded faces of buttons take some contrast away
// from what is drawn.
constexpr double kDrawingMargin = 2.5;

// The linear light of an sRGB channel, taken from a table made once (the
// contrast searches ask for thousands a recolouring).
double Linear(int channel) {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      t[static_cast<size_t>(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table[static_cast<size_t>(channel & 0xFF)];
}

COLORREF Mix(COLORREF from, COLORREF to, double k, bool roundUp) {
  auto ch = [&](int a, int b) {
    const double v = a + (b - a) * k;
    const int i = static_cast<int>(roundUp ? std::ceil(v - 1e-9) : std::floor(v + 1e-9));
    return std::clamp(i, 0, 255);
  };
  return RGB(ch(GetRValue(from), GetRValue(to)), ch(GetGValue(from), GetGValue(to)),
             ch(GetBValue(from), GetBValue(to)));
}

// The point nearest `from` on the way from `from` to `to` where `good`
// holds (which it does at `to`), by bisection.
template <class Good>
COLORREF FirstOnTheWay(COLORREF from, COLORREF to, bool roundUp, Good good) {
  if (good(from)) return from;
  double lo = 0, hi = 1;
  for (int i = 0; i < 24; ++i) {
    const double mid = (lo + hi) / 2;
    if (good(Mix(from, to, mid, roundUp)))
      hi = mid;
    else
      lo = mid;
  }
  const COLORREF c = Mix(from, to, hi, roundUp);
  return good(c) ? c : to;
}

}  // namespace

const LegibilityRule& CurrentLegibilityRule() { return g_rule; }

void SetLegibilityRule(const LegibilityRule& rule, bool recolour) {
  g_rule = rule;
  g_rule.surfaceCeiling = std::clamp(g_rule.surfaceCeiling, 0.0, 1.0);
  if (recolour) TControl::Impl::SystemColoursChanged();
}

double RelativeLuminance(COLORREF c) {
  return 0.2126 * Linear(GetRValue(c)) + 0.7152 * Linear(GetGValue(c)) + 0.0722 * Linear(GetBValue(c));
}

double ContrastRatio(COLORREF a, COLORREF b) {
  double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

COLORREF DimToLuminance(COLORREF c, double ceiling) {
  c &= 0x00FFFFFF;
  if (RelativeLuminance(c) <= ceiling) return c;
  return FirstOnTheWay(c, RGB(0, 0, 0), false, [&](COLORREF x) { return RelativeLuminance(x) <= ceiling; });
}

COLORREF WithContrast(COLORREF text, COLORREF background, double ratio) {
  text &= 0x00FFFFFF;
  background &= 0x00FFFFFF;
  const auto good = [&](COLORREF x) { return ContrastRatio(x, background) >= ratio; };
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  const bool lighter = RelativeLuminance(text) >= RelativeLuminance(background);
  const COLORREF first = lighter ? white : black, second = lighter ? black : white;
  if (good(first)) return FirstOnTheWay(text, first, lighter, good);
  if (good(second)) return FirstOnTheWay(text, second, !lighter, good);
  return ContrastRatio(white, background) >= ContrastRatio(black, background) ? white : black;
}

COLORREF SurfaceRGB(TColor color) {
  const COLORREF c = ColorToRGB(color) & 0x00FFFFFF;
  if (color < 0 || g_rule.surfaceCeiling >= 1.0) return c;
  return DimToLuminance(c, g_rule.surfaceCeiling);
}

COLORREF TextRGB(TColor color, COLORREF background, bool enabled) {
  if (!enabled) return DisabledTextRGB(color, background);
  COLORREF c = ColorToRGB(color) & 0x00FFFFFF;
  if (g_rule.textContrast <= 0) return c;
  // In a dark scheme an explicit text colour is no brighter than text
  // needs to be on the brightest surface the scheme allows (white digits
  // on a black cell would glare).
  if (color >= 0 && g_rule.surfaceCeiling < 1.0)
    c = DimToLuminance(c, g_rule.textContrast * (g_rule.surfaceCeiling + 0.05) - 0.05);
  return WithContrast(c, background, g_rule.textContrast + kDrawingMargin);
}

COLORREF DisabledTextRGB(TColor enabledColor, COLORREF background) {
  if (g_rule.disabledContrast <= 0) return ColorToRGB(clGrayText) & 0x00FFFFFF;
  const COLORREF enabled = TextRGB(enabledColor, background, true);
  const double enabledContrast = ContrastRatio(enabled, background);
  COLORREF grey = WithContrast(ColorToRGB(clGrayText), background, g_rule.disabledContrast + kDrawingMargin / 2);
  if (ContrastRatio(grey, background) < enabledContrast) return grey;
  // The system's grey text reads as strongly as the enabled text here: the
  // disabled text goes part of the way from the enabled text towards the
  // surface instead.
  const double target = std::max(g_rule.disabledContrast + kDrawingMargin / 2, 1 + (enabledContrast - 1) * 0.6);
  if (target >= enabledContrast) return enabled;
  return FirstOnTheWay(background, enabled, RelativeLuminance(enabled) >= RelativeLuminance(background),
                       [&](COLORREF x) { return ContrastRatio(x, background) >= target; });
}

}  // namespace kovren::vcl
