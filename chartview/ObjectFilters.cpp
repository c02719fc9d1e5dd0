// MapView object filters: the view's answer to the chart kernel's
// per-object question while it queries or draws (class display settings
// and the piracy filter), and the table of area-alert categories.
//
// The kernel asks from whatever thread queries or draws (the drawing
// thread, the workers), so the piracy counter is atomic.
#include <algorithm>

#include "chartview/MapView.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoObject.h"

namespace kovren {

namespace {
constexpr int32_t kPiracyClass = 58600;
constexpr int32_t kAttrCatrea = 56;
constexpr int32_t kAttrDatsta = 86;
constexpr int32_t kAttrRestrn = 131;
constexpr int32_t kAttrPiracyType = 58603;
constexpr int32_t kResare = 112;

// Area-alert category bit of each class (RESARE is decided by its lists).
struct AlertAreaClass {
  int32_t code;
  int bit;
};
constexpr AlertAreaClass kAlertAreaClasses[] = {
    {150, 1}, {68, 2},  {27, 4},  {88, 5},  {83, 7},  {120, 8}, {133, 9}, {4, 10}, {82, 11},
    {42, 17}, {46, 17}, {57, 17}, {65, 17}, {71, 17}, {95, 17}, {122, 17}, {154, 17},
};
constexpr int kOtherClassBit = 16;

std::optional<com::Variant> AttributeValue(zeza::IGeoObject* object, int32_t code) {
  if (!object) return std::nullopt;
  com::ComPtr<zeza::IGeoAttribute> attribute;
  if (FAILED(object->GetAttribute(code, attribute.ReleaseAndGetAddressOf())) || !attribute) return std::nullopt;
  com::Variant value;
  if (FAILED(attribute->GetValue(&value))) return std::nullopt;
  return value;
}
}  // namespace

bool AttributeListContains(const com::Variant& value, uint16_t wanted) {
  const com::SafeArray* array = value.array();
  if (!array || array->GetElemsize() != 2 || !array->data()) return false;
  const auto* elements = static_cast<const uint16_t*>(array->data());
  // Every element of the list, not only the first.
  return std::find(elements, elements + array->size(), wanted) != elements + array->size();
}

bool AttributeListContains(zeza::IGeoObject* object, int32_t attribute, uint16_t wanted) {
  auto value = AttributeValue(object, attribute);
  return value && AttributeListContains(*value, wanted);
}

bool IsAlertAreaClass(zeza::IGeoObject* object, uint32_t categories, int32_t code) {
  if (code == 0) {
    if (!object || FAILED(object->GetClassCode(&code))) return true;
  }
  int bit = kOtherClassBit;
  if (code == kResare) {
    if (!object) return true;
    bit = AttributeListContains(object, kAttrRestrn, 14)   ? 6
          : AttributeListContains(object, kAttrCatrea, 28) ? 12
                                                            : 3;
  } else {
    for (const AlertAreaClass& c : kAlertAreaClasses)
      if (c.code == code) bit = c.bit;
  }
  return (categories >> bit) & 1u;
}

bool MapView::PiracyTest(zeza::IGeoObject* object) {
  if (auto date = AttributeValue(object, kAttrDatsta)) {
    com::Variant d = *date;
    if (SUCCEEDED(d.ChangeType(VT_DATE))) {
      if (auto day = d.Get<VT_DATE>(); day && (*day < piracyFrom_.load() || *day > piracyTo_.load())) return false;
    }
  }
  if (auto type = AttributeValue(object, kAttrPiracyType)) {
    com::Variant t = *type;
    if (SUCCEEDED(t.ChangeType(VT_I4))) {
      if (auto v = t.Get<VT_I4>()) {
        int32_t n = static_cast<int16_t>(*v & 0xFFFF);
        if (n < 1 || n > 8 || !((piracyTypeBits_.load() >> (n - 1)) & 1u)) return false;
      }
    }
  }
  NotePiracyPassed();
  return true;
}

void MapView::SetPiracyFilter(bool on, double from, double to, const std::array<bool, 8>& types) {
  piracyLayer_ = on;
  piracyFrom_ = from;
  piracyTo_ = to;
  uint8_t bits = 0;
  for (size_t i = 0; i < types.size(); ++i)
    if (types[i]) bits |= static_cast<uint8_t>(1u << i);
  piracyTypeBits_ = bits;
}

HRESULT MapView::QueryObjectVisibility(zeza::IGeoObject* object, int32_t* verdict) {
  if (!verdict) return E_POINTER;
  if (!object) return E_INVALIDARG;
  if (stopping_.load()) {
    *verdict = zeza::GEOFILTER_STOP;
    return S_OK;
  }
  const bool classSettings = anyDisplayParameter_.load();
  const bool piracy = piracyLayer_.load();
  if (!classSettings && !piracy) return S_OK;
  int32_t code = 0;
  if (FAILED(object->GetClassCode(&code))) return S_OK;
  if (classSettings) {
    int32_t setting = displayParameters_.Get(code);
    if (setting == 1) {
      *verdict = zeza::GEOFILTER_INCLUDE;
    } else if (setting == -1) {
      int32_t kind = 0;
      const bool control = code == 38 || code == 61 || code == 80;
      if (control && SUCCEEDED(object->GetGeometryKind(&kind)) && kind != zeza::GEOKIND_POINT)
        *verdict = zeza::GEOFILTER_INCLUDE;
      else
        *verdict = zeza::GEOFILTER_EXCLUDE;
    }
  }
  if (code == kPiracyClass && *verdict == zeza::GEOFILTER_INCLUDE && piracy)
    *verdict = PiracyTest(object) ? zeza::GEOFILTER_INCLUDE : zeza::GEOFILTER_EXCLUDE;
  return S_OK;
}

namespace {
struct DefaultParam {
  com::DISPID id;
  int32_t value;
};
constexpr DefaultParam kDefaultDisplayParams[] = {
    {14, 1},  {18, 1},  {22, 1},  {65, 1},  {72, 1},  {75, 1}, {110, 1}, {111, 1}, {112, 1}, {113, 1},
    {114, 1}, {115, 1}, {116, 1}, {122, 1}, {8, 0},   {9, 0},  {17, 0},  {64, 0},  {100, 0}, {10, 2},
};
}  // namespace

void MakeDefaultDisplayParams(CMDispParams* list) {
  if (!list) return;
  for (const DefaultParam& p : kDefaultDisplayParams) {
    const com::Variant v = com::Variant::Of<VT_I4>(p.value);
    AddDispParam(list, p.id, &v);
  }
}

}  // namespace kovren
