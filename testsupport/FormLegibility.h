// Checks what a shown form draws: for every control that shows, the colour
// most of its own area has (its background, children left out) and the
// pixel that stands out most from it (the ink of its text). A control with
// a text fails when that contrast is below the enabled (or disabled) text
// ratio; any control fails when a ceiling is given and its background is
// brighter. Used by the programs' form walks under every colour scheme;
// binaries that use it link platform_vcl.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/vcl/Legibility.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TWinControl.h"

namespace kovren::testing {

struct LegibilityLimits {
  double textContrast = 4.5;
  // Disabled text is drawn weaker on purpose (and on the style's shaded
  // face); it has to stand out, not to read as strongly as enabled text.
  double disabledContrast = 2.0;
  // Brightest background a control may show (relative luminance); 1 checks
  // nothing.
  double backgroundCeiling = 1.0;
  // Controls left out by class (the chart views draw the chart's palette).
  std::vector<std::string> skipClasses;
};

struct LegibilityFault {
  std::string form, control, text, what;
};

inline std::string DescribeFault(const LegibilityFault& f) {
  return f.form + " / " + f.control + " \"" + f.text + "\": " + f.what;
}

namespace legibility_detail {

inline COLORREF Pixel(vcl::TBitmap* b, int x, int y) {
  const uint32_t p = static_cast<const uint32_t*>(b->ScanLine[y])[x];
  // Rows hold 0x00RRGGBB; COLORREF is 0x00BBGGRR.
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

inline std::string Hex(COLORREF c) {
  char s[16];
  std::snprintf(s, sizeof s, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return s;
}

inline std::string ControlName(vcl::TControl* c) {
  const std::string name = c->Name;
  return c->ClassName() + (name.empty() ? std::string() : " " + name);
}

inline void Walk(vcl::TForm* form, vcl::TBitmap* image, vcl::TWinControl* parent, const vcl::TPoint& origin,
                 const LegibilityLimits& limits, std::vector<LegibilityFault>& faults) {
  for (int i = 0; i < parent->ControlCount; ++i) {
    vcl::TControl* c = parent->Controls[i];
    if (!c || !c->Showing) continue;
    auto* win = dynamic_cast<vcl::TWinControl*>(c);
    if (win) Walk(form, image, win, origin, limits, faults);
    if (std::find(limits.skipClasses.begin(), limits.skipClasses.end(), c->ClassName()) != limits.skipClasses.end())
      continue;
    const vcl::TPoint at = c->ClientToScreen(vcl::TPoint(0, 0));
    int left = at.x - origin.x, top = at.y - origin.y;
    int right = std::min<int>(image->Width, left + c->Width), bottom = std::min<int>(image->Height, top + c->Height);
    // Cut by the form's edge: its text may lie outside (the layout checks
    // report that).
    const bool whole = left >= 0 && top >= 0 && right == left + c->Width && bottom == top + c->Height;
    left = std::max(0, left);
    top = std::max(0, top);
    if (right - left < 2 || bottom - top < 2) continue;
    // The child controls' areas are theirs.
    std::vector<vcl::TRect> children;
    if (win)
      for (int k = 0; k < win->ControlCount; ++k) {
        vcl::TControl* ch = win->Controls[k];
        if (!ch || !ch->Showing) continue;
        const vcl::TPoint p = ch->ClientToScreen(vcl::TPoint(0, 0));
        children.emplace_back(p.x - origin.x, p.y - origin.y, p.x - origin.x + ch->Width, p.y - origin.y + ch->Height);
      }
    std::unordered_map<COLORREF, int> counts;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        bool inChild = false;
        for (const vcl::TRect& r : children)
          if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) inChild = true;
        if (!inChild) ++counts[Pixel(image, x, y)];
      }
    if (counts.empty()) continue;
    COLORREF background = 0;
    int most = -1;
    for (auto [colour, n] : counts)
      if (n > most) background = colour, most = n;
    COLORREF ink = background;
    double best = 1;
    for (auto [colour, n] : counts) {
      const double r = vcl::ContrastRatio(colour, background);
      if (r > best) best = r, ink = colour;
    }
    // A control mostly under a later sibling of itself or of one of its
    // parents does not show its own text (an overlap, which the layout
    // checks report).
    {
      long covered = 0;
      for (vcl::TControl* self = c; self && self != form;) {
        vcl::TWinControl* up = self->Parent;
        if (!up) break;
        bool later = false;
        for (int k = 0; k < up->ControlCount; ++k) {
          vcl::TControl* o = up->Controls[k];
          if (o == self) {
            later = true;
            continue;
          }
          if (!later || !o || !o->Showing) continue;
          const vcl::TPoint p = o->ClientToScreen(vcl::TPoint(0, 0));
          const int ox0 = std::max(left, p.x - origin.x), oy0 = std::max(top, p.y - origin.y);
          const int ox1 = std::min(right, p.x - origin.x + o->Width), oy1 = std::min(bottom, p.y - origin.y + o->Height);
          if (ox1 > ox0 && oy1 > oy0) covered += long(ox1 - ox0) * (oy1 - oy0);
        }
        self = up;
      }
      if (covered * 2 > long(right - left) * (bottom - top)) continue;
    }
    std::string text = c->Caption;
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    // A text is letters or digits ("*" and an empty mask's ":" are marks
    // too thin to measure); a tab sheet's caption is drawn on its page
    // control's tab bar.
    const bool hasText = std::any_of(text.begin(), text.end(), [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)); }) &&
                         c->ClassName() != "TTabSheet";
    if (hasText && whole) {
      const double want = c->Enabled ? limits.textContrast : limits.disabledContrast;
      // The ink is measured at the strongest pixel of the glyphs, which
      // anti-aliasing leaves short of the text's colour in thin strokes:
      // 15 % of the ratio are allowed for that.
      if (best < want * 0.85)
        faults.push_back({form->ClassName(), ControlName(c), text,
                          "text " + Hex(ink) + " on " + Hex(background) + " at " +
                              std::to_string(best).substr(0, 4) + ":1, wants " +
                              std::to_string(want).substr(0, 3) + ":1"});
    }
    // Styles shade faces a little lighter than their colour (tab panes,
    // raised buttons).
    if (limits.backgroundCeiling < 1 && vcl::RelativeLuminance(background) > limits.backgroundCeiling * 1.3 + 0.002)
      faults.push_back({form->ClassName(), ControlName(c), text,
                        "background " + Hex(background) + " brighter than the scheme's surfaces"});
  }
}

}  // namespace legibility_detail

// Shows `form` (when hidden), draws it and checks its controls; the form is
// hidden again when it was.
inline std::vector<LegibilityFault> CheckFormLegibility(vcl::TForm* form, const LegibilityLimits& limits) {
  std::vector<LegibilityFault> faults;
  const bool wasVisible = form->Visible;
  if (!wasVisible) form->Show();
  vcl::Application->ProcessMessages();
  std::unique_ptr<vcl::TBitmap> image(form->GetFormImage());
  if (image && image->Width > 0 && image->Height > 0)
    legibility_detail::Walk(form, image.get(), form, form->ClientOrigin, limits, faults);
  if (!wasVisible) form->Hide();
  return faults;
}

}  // namespace kovren::testing
