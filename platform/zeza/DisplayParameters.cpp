#include "platform/zeza/DisplayParameters.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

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

// The parameters that set one number or one flag of the settings, the
// value kept when the parameter is absent or unusable.
struct ParamField {
  int32_t id;
  std::variant<double DisplaySettings::*, bool DisplaySettings::*> field;
};
constexpr ParamField kParamFields[] = {
    {GEODP_SHALLOW_CONTOUR, &DisplaySettings::shallowContourM},
    {GEODP_SAFETY_DEPTH, &DisplaySettings::safetyDepthM},
    {GEODP_DEEP_CONTOUR, &DisplaySettings::deepContourM},
    {GEODP_SAFETY_CONTOUR, &DisplaySettings::safetyContourM},
    {GEODP_DATE_FIRST, &DisplaySettings::dateFirst},
    {GEODP_DATE_LAST, &DisplaySettings::dateLast},
    {GEODP_REVIEW_FIRST, &DisplaySettings::reviewFirst},
    {GEODP_REVIEW_LAST, &DisplaySettings::reviewLast},
    {GEODP_TWO_SHADES, &DisplaySettings::twoShades},
    {GEODP_SHALLOW_PATTERN, &DisplaySettings::shallowPattern},
    {GEODP_SIMPLIFIED_POINTS, &DisplaySettings::simplifiedPoints},
    {GEODP_PLAIN_BOUNDARIES, &DisplaySettings::plainBoundaries},
    {GEODP_IMPORTANT_TEXT, &DisplaySettings::importantText},
    {GEODP_OTHER_TEXT, &DisplaySettings::otherText},
    {GEODP_LIGHT_TEXT, &DisplaySettings::lightText},
    {GEODP_SEABED_TEXT, &DisplaySettings::seabedText},
    {GEODP_NATIONAL_TEXT, &DisplaySettings::nationalText},
    {GEODP_IGNORE_SCAMIN, &DisplaySettings::ignoreScamin},
    {GEODP_SHALLOW_DANGERS, &DisplaySettings::shallowDangers},
    {GEODP_DATE_DEPENDENT, &DisplaySettings::dateDependent},
    {GEODP_DATE_HIGHLIGHT, &DisplaySettings::dateHighlight},
    {GEODP_UPDATE_REVIEW, &DisplaySettings::updateReview},
    {GEODP_REVIEW_CURRENT, &DisplaySettings::reviewCurrent},
    {GEODP_REVIEW_SUPERSEDED, &DisplaySettings::reviewSuperseded},
};

void Read(const com::DISPPARAMS* p, int32_t id, double& field) { field = Real(p, id).value_or(field); }
void Read(const com::DISPPARAMS* p, int32_t id, bool& field) { field = Flag(p, id, field); }

// The bit of the text-group mask (parameter 131) of each text group; other
// groups have bit 0x8.
struct TextGroupBit {
  int32_t group;
  uint32_t bit;
};
constexpr TextGroupBit kTextGroupBits[] = {
    {10, 0x2},   {11, 0x2},   {21, 0x4},   {23, 0x10},  {24, 0x20},  {25, 0x40},
    {26, 0x80},  {27, 0x100}, {28, 0x200}, {29, 0x400}, {30, 0x800},
};

}  // namespace

DisplaySettings DisplaySettings::From(const com::DISPPARAMS* params) {
  DisplaySettings s;
  if (!params) return s;
  for (const ParamField& p : kParamFields) std::visit([&](auto field) { Read(params, p.id, s.*field); }, p.field);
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
    for (const TextGroupBit& g : kTextGroupBits)
      if (g.group == group) bit = g.bit;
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
