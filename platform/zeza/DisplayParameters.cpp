#include "platform/zeza/DisplayParameters.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/com/SafeArray.h"

namespace kovren::zeza {

namespace {

std::optional<double> Real(const com::DISPPARAMS* p, int32_t id) {
  const com::Variant* v = com::FindDispParam(p, id);
  if (!v) return std::nullopt;
  auto d = v->As<VT_R8>();
  if (!d || !std::isfinite(*d)) return std::nullopt;
  return d;
}

std::optional<int32_t> Int(const com::DISPPARAMS* p, int32_t id) {
  const com::Variant* v = com::FindDispParam(p, id);
  if (!v) return std::nullopt;
  if (auto u = v->Get<VT_UI4>()) return static_cast<int32_t>(*u);
  return v->As<VT_I4>();
}

bool Flag(const com::DISPPARAMS* p, int32_t id, bool def) {
  auto v = Int(p, id);
  return v ? *v != 0 : def;
}

}  // namespace

DisplaySettings DisplaySettings::From(const com::DISPPARAMS* params) {
  DisplaySettings s;
  if (!params) return s;
  s.shallowContourM = Real(params, GEODP_SHALLOW_CONTOUR).value_or(s.shallowContourM);
  s.safetyDepthM = Real(params, GEODP_SAFETY_DEPTH).value_or(s.safetyDepthM);
  s.deepContourM = Real(params, GEODP_DEEP_CONTOUR).value_or(s.deepContourM);
  s.safetyContourM = Real(params, GEODP_SAFETY_CONTOUR).value_or(s.safetyContourM);
  s.twoShades = Flag(params, GEODP_TWO_SHADES, s.twoShades);
  s.shallowPattern = Flag(params, GEODP_SHALLOW_PATTERN, s.shallowPattern);
  s.simplifiedPoints = Flag(params, GEODP_SIMPLIFIED_POINTS, s.simplifiedPoints);
  s.plainBoundaries = Flag(params, GEODP_PLAIN_BOUNDARIES, s.plainBoundaries);
  s.importantText = Flag(params, GEODP_IMPORTANT_TEXT, s.importantText);
  s.otherText = Flag(params, GEODP_OTHER_TEXT, s.otherText);
  s.lightText = Flag(params, GEODP_LIGHT_TEXT, s.lightText);
  s.seabedText = Flag(params, GEODP_SEABED_TEXT, s.seabedText);
  s.nationalText = Flag(params, GEODP_NATIONAL_TEXT, s.nationalText);
  s.ignoreScamin = Flag(params, GEODP_IGNORE_SCAMIN, s.ignoreScamin);
  s.shallowDangers = Flag(params, GEODP_SHALLOW_DANGERS, s.shallowDangers);
  s.dateDependent = Flag(params, GEODP_DATE_DEPENDENT, s.dateDependent);
  s.dateFirst = Real(params, GEODP_DATE_FIRST).value_or(s.dateFirst);
  s.dateLast = Real(params, GEODP_DATE_LAST).value_or(s.dateLast);
  s.dateHighlight = Flag(params, GEODP_DATE_HIGHLIGHT, s.dateHighlight);
  s.updateReview = Flag(params, GEODP_UPDATE_REVIEW, s.updateReview);
  s.reviewFirst = Real(params, GEODP_REVIEW_FIRST).value_or(s.reviewFirst);
  s.reviewLast = Real(params, GEODP_REVIEW_LAST).value_or(s.reviewLast);
  if (auto p = Int(params, GEODP_PALETTE); p && *p >= 0 && *p <= 4) s.palette = *p;
  if (auto m = Int(params, GEODP_TEXT_GROUPS)) s.textMask = static_cast<uint32_t>(*m);
  if (auto c = Int(params, GEODP_DISPLAY_CATEGORY))
    s.displayCategory = std::clamp(*c, static_cast<int32_t>(GEOCAT_BASE),
                                   static_cast<int32_t>(GEOCAT_ALL));
  if (auto d = Int(params, GEODP_PIXELS_PER_METRE); d && *d > 0) s.pixelsPerMetre = *d;
  if (const com::Variant* v = com::FindDispParam(params, GEODP_GROUPS_OFF)) {
    const com::SafeArray* a = v->array();
    if (!a) a = v->refArray();
    if (a && a->GetDim() == 1) {
      int32_t lb = 0;
      a->GetLBound(0, lb);
      for (size_t i = 0; i < a->size(); ++i) {
        com::Variant e;
        int32_t idx = lb + static_cast<int32_t>(i);
        if (a->vt() == VT_I4 || a->vt() == VT_UI4 || a->vt() == VT_INT) {
          int32_t value = 0;
          if (SUCCEEDED(a->GetElement(std::span<const int32_t>(&idx, 1), &value)))
            s.groupsOff.push_back(value);
        } else if (a->vt() == VT_VARIANT &&
                   SUCCEEDED(a->GetElement(std::span<const int32_t>(&idx, 1), e))) {
          if (auto g = e.As<VT_I4>()) s.groupsOff.push_back(*g);
        }
      }
      std::sort(s.groupsOff.begin(), s.groupsOff.end());
    }
  }
  return s;
}

bool DisplaySettings::TextGroupOn(int32_t group) const {
  if (textMask & 1u) {
    uint32_t bit = 0x8;
    switch (group) {
      case 10:
      case 11: bit = 0x2; break;
      case 21: bit = 0x4; break;
      case 23: bit = 0x10; break;
      case 24: bit = 0x20; break;
      case 25: bit = 0x40; break;
      case 26: bit = 0x80; break;
      case 27: bit = 0x100; break;
      case 28: bit = 0x200; break;
      case 29: bit = 0x400; break;
      case 30: bit = 0x800; break;
      default: break;
    }
    return (textMask & bit) != 0;
  }
  if (group < 20) return importantText;
  if (group == 23) return lightText;
  if (group == 25) return seabedText;
  return otherText;
}

bool DisplaySettings::GroupOff(int32_t group) const {
  return std::binary_search(groupsOff.begin(), groupsOff.end(), group);
}

}  // namespace kovren::zeza
