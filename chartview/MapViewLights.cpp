// Lights of a chart view: descriptions, sector records and the collection
// of the lights around the window.
#include <algorithm>
#include "chartview/MapViewLights.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "chartview/MapView.h"
#include "platform/util/Text.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/ObjectEntry.h"

namespace kovren {

namespace {

// Characteristic texts by LITCHR; composite ones take the two groups.
struct Characteristic {
  int32_t code;
  const char* text;
};
constexpr Characteristic kCharacteristics[] = {
    {1, "F"},       {2, "Fl"},     {3, "LFl"},   {4, "Q"},     {5, "VQ"},     {6, "UQ"},
    {7, "Iso"},     {8, "Oc"},     {9, "IQ"},    {10, "IVQ"},  {11, "IUQ"},   {12, "Mo"},
    {13, "FFl"},    {15, "OcFl"},  {16, "FLFl"}, {17, "AlOc"}, {18, "AlLFl"}, {19, "AlFl"},
    {20, "Al"},     {28, "Al"},    {29, "AlF Fl"},
};
struct Composite {
  int32_t code;
  const char* first;
};
constexpr Composite kComposites[] = {{14, "Fl"}, {25, "Q"}, {26, "VQ"}, {27, "UQ"}};

struct FlagText {
  uint16_t bit;
  const char* text;
};
constexpr FlagText kPrefixes[] = {{LF_DIRECTIONAL, "Dir "}, {LF_AERO, "Aero "}, {LF_FOG_DETECTOR, "Fog Det Lt "}};
constexpr FlagText kColours[] = {{LF_WHITE, "W"}, {LF_RED, "R"},   {LF_GREEN, "G"},  {LF_BLUE, "B"},
                                 {LF_YELLOW, "Y"}, {LF_AMBER, "A"}, {LF_VIOLET, "V"}, {LF_ORANGE, "O"}};
constexpr FlagText kStatus[] = {{LF_OCCASIONAL, "(occas)"}, {LF_TEMPORARY, "(temp)"}, {LF_PRIVATE, "(priv)"},
                                {LF_EXTINGUISHED, "(exting)"}, {LF_UNWATCHED, "(U)"}};

// S-57 colour code 0..11 -> sector colour index.
constexpr uint8_t kColourIndex[12] = {5, 4, 5, 1, 3, 5, 4, 5, 5, 5, 5, 4};

// COLOUR values -> flag bits; CATLIT and STATUS likewise.
constexpr struct { int32_t value; uint16_t bit; } kColourFlags[] = {
    {1, LF_WHITE}, {3, LF_RED}, {4, LF_GREEN}, {5, LF_BLUE}, {6, LF_YELLOW}, {9, LF_AMBER}, {10, LF_VIOLET}, {11, LF_ORANGE}};
constexpr struct { int32_t value; uint16_t bit; } kCatlitFlags[] = {{1, LF_DIRECTIONAL}, {5, LF_AERO}, {7, LF_FOG_DETECTOR}};
constexpr struct { int32_t value; uint16_t bit; } kStatusFlags[] = {
    {2, LF_OCCASIONAL}, {7, LF_TEMPORARY}, {8, LF_PRIVATE}, {11, LF_EXTINGUISHED}, {17, LF_UNWATCHED}};

// Period class limits: the first limit the period is below gives the class.
constexpr struct { double below; uint8_t cls; } kPeriodClasses[] = {
    {1, 9}, {2.6, 0}, {3.6, 1}, {4.6, 2}, {5.6, 3}, {7, 4}, {9, 5}, {11, 6}, {15, 7}};

std::string Tenths(double x, const char* unit) {
  char text[32];
  std::snprintf(text, sizeof text, "%g%s", std::floor(x * 10 + 0.5) * 0.1, unit);
  return text;
}

bool Given(double v) { return v != kLightNotGiven; }

}  // namespace

std::string BuildLightDescription(int32_t litchr, const std::string& group, double period,
                                  double height, double range, uint16_t flags) {
  std::string out;
  for (const auto& p : kPrefixes)
    if (flags & p.bit) out += p.text;
  std::string g1 = group, g2;
  const Composite* composite = nullptr;
  for (const auto& c : kComposites)
    if (c.code == litchr) composite = &c;
  if (composite) {
    size_t split = group.find(")(");
    if (split != std::string::npos) {
      g1 = group.substr(0, split + 1);
      g2 = group.substr(split + 1);
    }
    if (g2 == "()" || g2 == "(1)") g2.clear();
  }
  if (g1 == "()" || g1 == "(1)") g1.clear();
  if (composite) {
    out += std::string(composite->first) + g1 + "+LFl" + g2;
    if (g2.empty()) out += " ";
  } else {
    for (const auto& c : kCharacteristics)
      if (c.code == litchr) out += c.text;
    out += g1;
    if (g1.empty()) out += " ";
  }
  bool anyColour = false;
  for (const auto& c : kColours)
    if (flags & c.bit) {
      out += c.text;
      anyColour = true;
    }
  if (anyColour) out += " ";
  if (Given(period)) out += Tenths(period, "s");
  if (Given(height)) out += Tenths(height, "m");
  if (Given(range)) out += Tenths(range, "M");
  for (const auto& s : kStatus)
    if (flags & s.bit) out += s.text;
  return out;
}

int32_t GroupCountOf(const std::string& group) {
  if (group.size() < 3) return 9999;
  if (group.starts_with("(A)")) return 165;
  if (group.starts_with("(U)")) return 185;
  size_t open = group.find('('), close = group.find(')');
  if (open != std::string::npos && close != std::string::npos && close > open + 1) {
    if (auto n = util::ParseInt32(group.substr(open + 1, close - open - 1))) return *n;
  }
  return 195;
}

namespace {

// Rhythm class and pattern by characteristic (E: the group count, 0 when
// not given).
void Rhythm(const TMapLightSector& l, uint8_t& cls, uint8_t& pattern) {
  const bool noPeriod = !Given(l.period);
  const int32_t e = l.groupCount == 9999 ? 0 : l.groupCount;
  auto fromQuick = [&](uint8_t noPeriodThree) {
    if (e == 2) {
      pattern = 32;
      if (noPeriod) cls = 9;
      if (cls == 7) cls = 6;
    } else if (e == 3) {
      pattern = 64;
      if (noPeriod) cls = noPeriodThree;
      if (cls == 7) cls = 6;
    } else if (e == 4) {
      pattern = 128;
      if (noPeriod) cls = 9;
      if (cls == 6) cls = 5;
    } else {
      return false;
    }
    return true;
  };
  switch (l.litchr) {
    case 2:
    case 3:
      pattern = e == 2 ? 32 : e == 3 ? 64 : e == 4 ? 128 : 16;
      if (noPeriod || e > 4 || cls >= 8) cls = 9;
      break;
    case 4:
      if (!fromQuick(6)) {
        pattern = e == 9 ? 128 : 2;
        cls = 8;
      }
      break;
    case 5:
    case 6:
      if (!fromQuick(3)) {
        pattern = 1;
        cls = e == 9 ? 6 : 8;
      }
      break;
    case 7:
      pattern = 1;
      if (cls > 5) cls = 5;
      if (noPeriod) cls = 9;
      break;
    case 8:
      pattern = e == 2 ? 4 : e == 3 ? 8 : 2;
      if (noPeriod || e > 3) cls = 9;
      break;
    case 9:
      cls = 8;
      pattern = 4;
      break;
    case 10:
    case 11:
      cls = 8;
      pattern = 8;
      break;
    case 12:
      pattern = e == 165 ? 16 : e == 185 ? 32 : (noPeriod ? 32 : 16);
      cls = 8;
      break;
    case 25:
      pattern = 64;
      cls = 8;
      break;
    case 26:
    case 27:
      pattern = 128;
      cls = 6;
      break;
    default:
      cls = 9;
  }
}

int32_t Limit(double sectr) {
  int32_t v = static_cast<int32_t>(sectr * 10) + 1800;
  return v > 3600 ? v - 3600 : v;
}

}  // namespace

LightSectorRecord MakeLightRecord(const TMapLightSector& l) {
  LightSectorRecord r;
  r.rhythmClass = 9;
  if (Given(l.period)) {
    for (const auto& pc : kPeriodClasses)
      if (l.period < pc.below) {
        r.rhythmClass = pc.cls;
        break;
      }
  }
  Rhythm(l, r.rhythmClass, r.rhythmPattern);
  r.colourIndex = (l.colourCode >= 0 && l.colourCode < 12) ? kColourIndex[l.colourCode] : 5;
  r.rangeTenths = Given(l.range) ? static_cast<int16_t>(l.range * 10) : 90;
  r.periodSec = Given(l.period) ? static_cast<uint8_t>(l.period) : 255;
  r.litchrByte = l.litchr == 9999 ? 255 : static_cast<uint8_t>(l.litchr & 0xFF);
  r.groupByte = l.groupCount == 9999 ? 255 : static_cast<uint8_t>(l.groupCount & 0xFF);
  if (r.groupByte == 195) r.rhythmClass = 9;
  r.heightTenths = Given(l.height) ? static_cast<int16_t>(l.height * 10) : 30;
  const bool s1 = Given(l.sectr1);
  r.limit1 = Limit(s1 ? l.sectr1 : 0);
  r.limit2 = Limit(s1 && Given(l.sectr2) ? l.sectr2 : 0);
  r.screenX = l.screenX;
  r.screenY = l.screenY;
  r.pos = l.pos;
  std::memcpy(r.description, l.description, sizeof r.description);
  return r;
}

namespace {

// Integer values of an attribute: a list ("1,3") or one number.
std::vector<int32_t> IntList(zeza::IGeoObject* o, int32_t code) {
  std::vector<int32_t> values;
  com::ComPtr<zeza::IGeoAttribute> a;
  com::Variant v;
  if (FAILED(o->GetAttribute(code, a.ReleaseAndGetAddressOf())) || !a || FAILED(a->GetValue(&v)))
    return values;
  if (const std::u16string* text = v.bstr()) {
    std::string s = util::Utf16ToAnsi(*text);
    size_t start = 0;
    while (start <= s.size()) {
      size_t end = s.find(',', start);
      if (auto n = util::ParseInt32(util::Trim(s.substr(start, end - start)))) values.push_back(*n);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  } else if (const com::SafeArray* arr = v.array(); arr && arr->data()) {
    // A list of integers of the element size the dictionary gives.
    const auto* raw = static_cast<const uint8_t*>(arr->data());
    const uint32_t size = arr->GetElemsize();
    const bool isSigned = arr->vt() == VT_I1 || arr->vt() == VT_I2 || arr->vt() == VT_I4;
    for (size_t i = 0; i < arr->size(); ++i) {
      const uint8_t* e = raw + i * size;
      if (size == 1) values.push_back(isSigned ? static_cast<int8_t>(*e) : *e);
      else if (size == 2) { int16_t x; std::memcpy(&x, e, 2); values.push_back(isSigned ? x : static_cast<uint16_t>(x)); }
      else if (size == 4) { int32_t x; std::memcpy(&x, e, 4); values.push_back(x); }
    }
  } else if (auto n = v.As<VT_I4>()) {
    values.push_back(*n);
  }
  return values;
}

double Real(zeza::IGeoObject* o, int32_t code) {
  com::ComPtr<zeza::IGeoAttribute> a;
  com::Variant v;
  if (FAILED(o->GetAttribute(code, a.ReleaseAndGetAddressOf())) || !a || FAILED(a->GetValue(&v)))
    return kLightNotGiven;
  auto d = v.As<VT_R8>();
  return d ? *d : kLightNotGiven;
}

std::string Text(zeza::IGeoObject* o, int32_t code) {
  com::ComPtr<zeza::IGeoAttribute> a;
  com::Variant v;
  if (FAILED(o->GetAttribute(code, a.ReleaseAndGetAddressOf())) || !a || FAILED(a->GetValue(&v)))
    return {};
  const std::u16string* s = v.bstr();
  return s ? util::Utf16ToAnsi(*s) : std::string();
}

}  // namespace

// Reads one LIGHTS object.
TMapLightSector MapView::ReadLight(zeza::IGeoObject* o, const GeoRect* restriction, std::string* name) {
  TMapLightSector l;
  int32_t kind = 0;
  com::SafeArray xy;
  if (SUCCEEDED(o->GetGeometryKind(&kind)) && kind == zeza::GEOKIND_POINT &&
      o->GetCoordinates(&xy) == S_OK && xy.size() >= 2 && xy.data()) {
    const auto* p = static_cast<const int32_t*>(xy.data());
    l.pos = GeoPoint{p[0], p[1]};
    l.inArea = !restriction || (l.pos.y >= restriction->south && l.pos.y <= restriction->north &&
                                static_cast<uint32_t>(l.pos.x - restriction->west) <=
                                    static_cast<uint32_t>(restriction->east - restriction->west));
    POINT s;
    if (kovren::GeoToScreen(this, l.pos, &s)) {
      l.screenX = s.x;
      l.screenY = s.y;
    }
  } else {
    l.inArea = 0;
  }
  uint16_t flags = 0;
  std::vector<int32_t> colours = IntList(o, 75);
  for (int32_t c : colours)
    for (const auto& f : kColourFlags)
      if (f.value == c) flags |= f.bit;
  if (colours.empty())
    l.colourCode = 9999;
  else if (colours.size() > 1 || colours[0] == 9 || colours[0] == 10)
    l.colourCode = 5;
  else
    l.colourCode = colours[0];
  if (auto litchr = IntList(o, 107); !litchr.empty()) l.litchr = litchr[0];
  std::vector<int32_t> catlit = IntList(o, 37);
  if (!catlit.empty() && catlit[0] == 8) l.litchr = 301;
  for (int32_t c : catlit)
    for (const auto& f : kCatlitFlags)
      if (f.value == c) flags |= f.bit;
  l.sectr1 = Real(o, 136);
  l.sectr2 = Real(o, 137);
  l.period = Real(o, 142);
  l.range = Real(o, 178);
  l.height = Real(o, 95);
  std::string group = Text(o, 141);
  l.groupCount = GroupCountOf(group);
  for (int32_t s : IntList(o, 149))
    for (const auto& f : kStatusFlags)
      if (f.value == s) flags |= f.bit;
  std::string d = BuildLightDescription(l.litchr, group, l.period, l.height, l.range, flags);
  std::strncpy(l.description, d.c_str(), 63);
  if (name) {
    *name = Text(o, 116);
    if (name->empty()) {
      com::ComPtr<zeza::IGeoObject> master;
      if (SUCCEEDED(o->GetMaster(master.ReleaseAndGetAddressOf())) && master) *name = Text(master.get(), 116);
    }
  }
  return l;
}

bool MapView::GetLights(LightSectorRecord* records, int* count, std::vector<std::string>* names,
                        GeoPoint* positions, int* nameCount, double rangeFactor) {
  if (!window_ || !records || !count || !names || !positions || !nameCount) return false;
  *count = 0;
  *nameCount = 0;
  names->clear();
  if (!initialised_ || !viewingGroups_.IsOn(27070, false) || databases_.empty()) return false;
  RECT client = ClientRect();
  std::optional<GeoRect> restriction;
  if (rangeFactor != 1.0) {
    GeoRect r;
    if (ScreenRectToGeo(&client, &r)) restriction = r;
  }
  // The area searched: the window, enlarged by the range factor around its
  // centre.
  int w = client.right - client.left, h = client.bottom - client.top;
  double f = rangeFactor > 1.0 ? rangeFactor : 1.0;
  int radius = static_cast<int>(std::max(w, h) * f / 2) + 1;
  std::vector<zeza::ObjectEntry> found;
  try {
    if (FAILED(SearchObjects(centre, radius, &found, nullptr, nullptr, false, "<MapView->GetLights>"))) return false;
    std::vector<TMapLightSector> lights;
    lights.reserve(kLightCapacity);
    GeoPoint lastNamed{0, 0};
    int m = 0;
    for (size_t i = 0; i < found.size() && i < 10000; ++i) {
      if (m != 0 && m % kLightCapacity == 0 && m >= 2 * kLightCapacity) break;
      com::ComPtr<zeza::IGeoDatabase> db = zeza::GeoDatabaseHandles::Lookup(found[i].database);
      com::ComPtr<zeza::IGeoObject> o;
      if (!db || FAILED(db->GetObject(found[i].key, o.ReleaseAndGetAddressOf())) || !o) continue;
      int32_t code = 0;
      if (FAILED(o->GetClassCode(&code)) || code != 75) continue;
      std::string name;
      TMapLightSector l = ReadLight(o.get(), restriction ? &*restriction : nullptr, &name);
      if (*nameCount < kLightCapacity && l.pos.x != lastNamed.x && l.pos.y != lastNamed.y &&
          !name.empty()) {
        positions[*nameCount] = l.pos;
        lastNamed = l.pos;
        if (l.inArea) {
          names->push_back(name);
          ++*nameCount;
        }
      }
      if (m < kLightCapacity || l.inArea) lights.push_back(l);
      ++m;
    }
    for (const auto& l : lights) {
      if (*count >= kLightCapacity) break;
      if (l.litchr == 301) continue;
      records[(*count)++] = MakeLightRecord(l);
    }
  } catch (const std::exception&) {
    *count = 0;
    return false;
  }
  // A full array means more lights than the display takes: none are
  // given (nor names, when their array filled).
  if (*count == kLightCapacity) *count = 0;
  if (*nameCount == kLightCapacity) {
    *nameCount = 0;
    names->clear();
  }
  return true;
}

}  // namespace kovren
