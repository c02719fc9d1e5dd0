// MapManager: supplementary data sets and Supplementary.ini; tide stations,
// piracy information and object-class acronyms.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "chartview/ChartFunctions.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/ICMCLTides.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDataSetSwitch.h"
#include "platform/zeza/IGeoDatabaseDictionary.h"
#include "platform/zeza/IGeoObject.h"
#include "platform/zeza/IGeoObjectIterator.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/TidePrediction.h"

namespace kovren {

namespace {

std::string SupplementaryIni() { return util::ProgramPath(".\\Supplementary.ini"); }

void StoreSwitch(const std::string& name, int32_t type, bool on) {
  try {
    util::TIniFile(SupplementaryIni()).WriteString(name, std::to_string(type), on ? "1" : "0");
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<MapManager::SetSupplementaryVisible> ") + e.what());
  }
}

com::ComPtr<zeza::IGeoDataSetSwitch> SwitchOf(const TMapGeoDatabase* r) {
  com::ComPtr<zeza::IGeoDataSetSwitch> s;
  if (r && r->plainDatabase) r->plainDatabase.As(s);
  return s;
}

std::vector<int32_t> ListTypes(zeza::IGeoDataSetSwitch* s, bool* ok) {
  std::vector<int32_t> types(256);
  uint32_t count = 0;
  HRESULT hr = s->ListTypes(256, types.data(), &count);
  *ok = SUCCEEDED(hr);
  types.resize(*ok ? std::min<uint32_t>(count, 256) : 0);
  return types;
}

// The value of an attribute, empty when the object has none.
com::Variant Attribute(zeza::IGeoObject* object, int32_t code) {
  com::Variant v;
  com::ComPtr<zeza::IGeoAttribute> a;
  if (SUCCEEDED(object->GetAttribute(code, a.ReleaseAndGetAddressOf())) && a) a->GetValue(&v);
  return v;
}

// A point object's position; (0, 0) for other geometry or a short array.
GeoPoint PointOf(zeza::IGeoObject* object) {
  int32_t kind = 0;
  if (FAILED(object->GetGeometryKind(&kind)) || kind != zeza::GEOKIND_POINT) return {};
  com::SafeArray coordinates;
  if (object->GetCoordinates(&coordinates) != S_OK || coordinates.size() < 2 || !coordinates.data())
    return {};
  const auto* xy = static_cast<const int32_t*>(coordinates.data());
  return GeoPoint{xy[0], xy[1]};
}

// Calls `visit` for every object of class `cls` in the data sets of type
// `type`; the first failing kernel call ends the walk and is returned.
template <class Visit>
HRESULT WalkObjects(zeza::IGeoDatabase* db, int32_t type, int32_t cls, Visit visit) {
  com::ComPtr<zeza::IGeoDataSetIterator> it;
  HRESULT hr = db->GetDataSetIterator(it.ReleaseAndGetAddressOf());
  if (FAILED(hr)) return hr;
  com::ComPtr<zeza::IGeoProperties> props;
  if (SUCCEEDED(it.As(props))) props->SetProperty(4, com::Variant::Of<VT_I4>(type));
  if (FAILED(hr = it->Reset())) return hr;
  for (;;) {
    com::ComPtr<zeza::IGeoDataSet> ds;
    uint32_t fetched = 0;
    hr = it->Next(1, ds.ReleaseAndGetAddressOf(), &fetched);
    if (FAILED(hr)) return hr;
    if (fetched == 0) return S_OK;
    com::Variant dsType;
    if (FAILED(ds->GetProperty(zeza::GEODS_PROP_TYPE, &dsType)) || dsType.As<VT_I4>() != type)
      continue;
    com::ComPtr<zeza::IGeoObjectIterator> objects;
    if (FAILED(hr = ds->GetObjectIterator(objects.ReleaseAndGetAddressOf()))) return hr;
    objects->Reset();
    for (;;) {
      com::ComPtr<zeza::IGeoObject> o;
      uint32_t got = 0;
      hr = objects->Next(1, o.ReleaseAndGetAddressOf(), &got);
      if (FAILED(hr)) return hr;
      if (got == 0) break;
      int32_t code = 0;
      if (FAILED(hr = o->GetClassCode(&code))) return hr;
      if (code != cls) continue;
      if (!visit(o.get())) break;
    }
  }
}

}  // namespace

// --- supplementary data sets ------------------------------------------------------

void MapManager::GetSupplementaryData(const std::string& name,
                                      std::vector<TMapSupplementaryData>* list) {
  if (name.empty() || !list || databases_.empty()) return;
  list->clear();
  const TMapGeoDatabase* r = Find(name);
  if (!r || !r->plainDatabase) return;
  // "(S63-GB)" and "CAES" offer the information overlay, which the main
  // view draws with the overlay SDK; "(S63-GB)" offers nothing else.
  MapView* main = FindView(27);
  if (SdkLevel() > 0 && main && IsOfficialOverlayBase(name))
    list->push_back({name, "Admiralty Information Overlay (AIO)",
                     "Information on temporary and preliminary notices to mariners.",
                     kOverlayDataType, main->overlayDisplay()});
  if (name == "(S63-GB)") return;
  auto s = SwitchOf(r);
  if (!s) return;
  bool ok = false;
  for (int32_t type : ListTypes(s.get(), &ok)) {
    if (type == 0) continue;
    if (type == kHiddenDataType) {
      s->Switch(type, false, 1);
      continue;
    }
    TMapSupplementaryData entry;
    entry.database = name;
    entry.type = type;
    std::u16string text;
    if (SUCCEEDED(s->GetTitle(type, &text))) entry.title = util::Utf16ToAnsi(text);
    text.clear();
    if (SUCCEEDED(s->GetDescription(type, &text))) entry.description = util::Utf16ToAnsi(text);
    uint32_t flags = 0;
    entry.visible = SUCCEEDED(s->GetFlags(type, &flags)) && (flags & zeza::GEODS_TYPE_SHOWN);
    list->push_back(std::move(entry));
  }
}

void MapManager::SetWideScaleLimit(bool on) {
  wideScaleLimit_ = on;
  for (MapView* v : views_) v->setWideScaleLimit(on);
}

void MapManager::SetPiracyLayer(const std::string& name, bool on) {
  if (on) {
    if (std::find(piracyLayer_.begin(), piracyLayer_.end(), name) == piracyLayer_.end())
      piracyLayer_.push_back(name);
  } else {
    std::erase(piracyLayer_, name);
  }
  if (on && !piracyLayer_.empty())
    for (MapView* v : views_) v->setPiracyLayer(true);
  if (piracyLayer_.empty())
    for (MapView* v : views_) v->setPiracyLayer(false);
}

bool MapManager::SetSupplementaryVisible(const std::string& name, int32_t type, bool on, bool store) {
  if (name.empty() || type < 0 || type > 255 || databases_.empty()) return false;
  const TMapGeoDatabase* r = Find(name);
  if (!r || !r->plainDatabase) return false;
  if (MapView* main = FindView(27); main && IsOfficialOverlayBase(name) && type == kOverlayDataType) {
    main->setOverlayDisplay(on);
    if (store) StoreSwitch(name, type, on);
    return main->overlayReady() && main->overlayDisplay();
  }
  auto s = SwitchOf(r);
  if (!s) return false;
  s->Switch(type, on, 1);
  uint32_t flags = 0;
  if (FAILED(s->GetFlags(type, &flags))) return false;
  const bool shown = (flags & zeza::GEODS_TYPE_SHOWN) != 0;
  if (store) StoreSwitch(name, type, shown);
  if (type == kWideScaleDataType && IsVendorChartFamily(name)) SetWideScaleLimit(shown);
  if (type == kPiracyDataType) SetPiracyLayer(name, shown);
  return shown;
}

bool MapManager::ReadSupplementarySetting(const std::string& name, int32_t type) {
  util::TIniFile ini(SupplementaryIni());
  int32_t stored = util::StrToIntDef(ini.ReadString(name, std::to_string(type), "-1"), -1);
  if (stored == -1) return false;
  SetSupplementaryVisible(name, type, stored != 0, false);
  return stored != 0;
}

void MapManager::ApplySupplementarySettings(const std::string& name, bool) {
  // Applying the stored values keeps the file as it is: each layer is
  // written back with the value read from it.
  if (Find(name)) ApplyStoredSupplementary(name);
}

bool MapManager::HideAllSupplementaryData(const std::string& name, bool store) {
  if (name.empty() || databases_.empty()) return false;
  const TMapGeoDatabase* r = Find(name);
  if (!r || !r->plainDatabase) return false;
  if (MapView* main = FindView(27); main && IsOfficialOverlayBase(name)) {
    main->setOverlayDisplay(false);
    if (store) StoreSwitch(name, kOverlayDataType, false);
  }
  auto s = SwitchOf(r);
  if (!s) return false;
  bool ok = false;
  std::vector<int32_t> types = ListTypes(s.get(), &ok);
  if (!ok) return false;
  for (int32_t type : types) {
    if (type == 0 || FAILED(s->Switch(type, false, 1))) continue;
    if (store) StoreSwitch(name, type, false);
    if (type == kWideScaleDataType && IsVendorChartFamily(name)) SetWideScaleLimit(false);
    if (type == kPiracyDataType) SetPiracyLayer(name, false);
  }
  return true;
}

// --- tides ----------------------------------------------------------------------------

std::vector<zeza::IGeoDatabase*> MapManager::SpecialDataBases() const {
  std::vector<zeza::IGeoDatabase*> list;
  for (const auto& r : databases_)
    if ((IsVendorChartFamily(r.name) || IsImportedS57Base(r.name)) && r.plainDatabase)
      list.push_back(r.plainDatabase.get());
  return list;
}

HRESULT MapManager::LoadTidePorts(zeza::IGeoDatabase* db) {
  if (!db) return E_INVALIDARG;
  return WalkObjects(db, kTideDataType, zeza::TIDE_CLASS_STATION, [&](zeza::IGeoObject* o) {
    TMapTidePort port;
    o->GetKey(&port.id);
    port.position = PointOf(o);
    tidePorts_.push_back(port);
    return true;
  });
}

int32_t MapManager::FindNearestTideStation(GeoPoint p, ObjectKey* id, std::string* name,
                                           double* value) {
  if (tidePorts_.empty() || !id || !name || !value || !tides_ || databases_.empty()) return 0;
  const TMapTidePort* nearest = nullptr;
  double best = DBL_MAX;
  for (const auto& port : tidePorts_) {
    double d = InvPosComputation(p, port.position);
    if (d <= best) {
      best = d;
      nearest = &port;
    }
  }
  if (!nearest) return 0;
  // The viewing time: the main view's viewing date when set, else now.
  double when = viewingDateOn_ ? viewingDate_ : util::Now();
  int year, month, day;
  util::DecodeDate(when, year, month, day);
  double hours = (when - std::floor(when)) * 24.0;
  tides_->SetInputTimeGMT(1);
  tides_->SetOutputTimeGMT(1);
  if (FAILED(tides_->SetDateTime(year, month, day, hours))) return 0;
  com::ComPtr<zeza::IGeoObject> station;
  if (!GetTideObject(nearest->id, station.ReleaseAndGetAddressOf())) return 0;
  com::Variant stationName = Attribute(station.get(), zeza::TIDE_ATTR_NAME);
  const std::u16string* text = stationName.bstr();
  if (!text) return 0;
  double height = 0;
  if (FAILED(tides_->SetStation(station.get())) || FAILED(tides_->GetHeight(&height))) return 0;
  *id = nearest->id;
  *name = util::Utf16ToAnsi(*text);
  *value = height;
  return 1;
}

int32_t MapManager::GetTideObject(const ObjectKey& id, zeza::IGeoObject** out) {
  if (!out) return 0;
  *out = nullptr;
  if (tidePorts_.empty() || databases_.empty()) return 0;
  for (zeza::IGeoDatabase* db : SpecialDataBases()) {
    com::ComPtr<zeza::IGeoObject> o;
    if (FAILED(db->GetObject(id, o.ReleaseAndGetAddressOf())) || !o) continue;
    int32_t code = 0;
    if (FAILED(o->GetClassCode(&code)) || code != zeza::TIDE_CLASS_STATION) return 0;
    *out = o.Detach();
    return 1;
  }
  return 0;
}

int32_t MapManager::GetObjectById(const TMapTidePort& port, zeza::IGeoObject** out) {
  if (!out) return 0;
  *out = nullptr;
  for (zeza::IGeoDatabase* db : SpecialDataBases()) {
    com::ComPtr<zeza::IGeoObject> o;
    if (SUCCEEDED(db->GetObject(port.id, o.ReleaseAndGetAddressOf())) && o) {
      *out = o.Detach();
      return 1;
    }
  }
  return 0;
}

// --- piracy ---------------------------------------------------------------------------

HRESULT MapManager::LoadPiracyInfo(zeza::IGeoDatabase* db) {
  if (!db) return E_INVALIDARG;
  piracy_.clear();
  return WalkObjects(db, kPiracyDataType, 58601, [&](zeza::IGeoObject* o) {
    if (piracyText_.empty()) {
      com::Variant text = Attribute(o, 102);
      if (const std::u16string* t = text.bstr()) piracyText_ = util::Utf16ToAnsi(*t);
    }
    return piracy_.size() <= 1000;
  });
}

HRESULT MapManager::ReadObjectAttributes(const std::vector<ObjectKey>& ids,
                                         std::vector<TMapPiracy>* out) {
  if (!out) return E_INVALIDARG;
  const TMapGeoDatabase* r = piracyBase_.empty() ? nullptr : Find(piracyBase_);
  if (!r || !r->plainDatabase) return E_UNEXPECTED;
  for (const ObjectKey& id : ids) {
    com::ComPtr<zeza::IGeoObject> o;
    if (FAILED(r->plainDatabase->GetObject(id, o.ReleaseAndGetAddressOf())) || !o) continue;
    int32_t code = 0;
    if (FAILED(o->GetClassCode(&code)) || code != 58600) continue;
    TMapPiracy rec;
    rec.position = PointOf(o.get());
    rec.date = 1.0;
    // The start date (86), replaced by the start date and time (169), which
    // S-57 cells carry as text (CCYYMMDDThhmmss).
    for (int32_t attr : {86, 169}) {
      com::Variant v = Attribute(o.get(), attr);
      if (v.isEmpty()) continue;  // absent: an empty value would read as day 0
      if (auto text = v.text()) {
        if (auto parsed = zeza::tide::ParseS57DateTime(*text)) rec.date = parsed.value();
      } else if (auto d = v.As<VT_DATE>()) {
        rec.date = *d;
      }
    }
    if (auto t = Attribute(o.get(), 58603).As<VT_I4>()) {
      int32_t kind = *t & 0xFFFF;
      rec.incidentType = kind >= 1 && kind <= 8 ? kind : 0;
    }
    const int32_t textAttrs[5] = {58600, 58601, 111, 58602, 102};
    for (int i = 0; i < 5; ++i) {
      com::Variant v = Attribute(o.get(), textAttrs[i]);
      if (const std::u16string* t = v.bstr()) rec.texts[static_cast<size_t>(i)] = util::Utf16ToAnsi(*t);
    }
    o->GetKey(&rec.id);
    out->push_back(std::move(rec));
  }
  return out->empty() ? 1 : S_OK;
}

// --- acronyms -------------------------------------------------------------------------

bool MapManager::GetAcronyms(std::vector<TMapAcronym>* out) {
  if (!initialised_ || databases_.empty() || !out || !databases_.front().database) return false;
  com::ComPtr<zeza::IGeoDatabaseDictionary> dict;
  if (FAILED(databases_.front().database.As(dict))) return false;
  int32_t count = 0;
  if (FAILED(dict->GetClassCount(&count)) || count < 0) return false;
  std::vector<int32_t> codes(static_cast<size_t>(count));
  uint32_t fetched = 0;
  if (FAILED(dict->GetClassCodes(static_cast<uint32_t>(count), codes.data(), &fetched)) ||
      fetched < static_cast<uint32_t>(count)) {
    out->clear();
    return false;
  }
  for (int32_t code : codes) {
    char acronym[10] = {}, name[100] = {};
    uint32_t len = 0;
    if (FAILED(dict->GetClassAcronym(code, sizeof acronym, acronym, &len))) break;
    if (FAILED(dict->GetClassName(code, sizeof name, name, &len))) break;
    out->push_back({code, acronym, name});
  }
  return !out->empty();
}

}  // namespace kovren
