#include "links/CRoutesManager.h"

#include <cstring>
#include <exception>

#include "chartview/KernelAccess.h"
#include "platform/com/SafeArray.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/ZezaObjects.h"

namespace kovren {

CRoutesManager* CRoutesMgr = nullptr;

namespace {

using com::Variant;

constexpr const char* kCRoutesIni = ".\\CRoutes.ini";

Variant CrField(int n) { return Variant::Of<VT_I4>(n); }

// An option key's value: -1 (unchanged) for anything that is not a number.
int32_t CrReadOption(const util::TIniFile& ini, const char* section, const std::string& key) {
  return util::StrToIntDef(ini.ReadString(section, key, "-1"), -1);
}

HRESULT CrText(zeza::IRouteTable* t, int field, std::string* out) {
  Variant v;
  if (HRESULT hr = t->GetValue(CrField(field), &v); FAILED(hr)) return hr;
  *out = v.AsText().value_or("");
  return S_OK;
}

HRESULT CrNumber(zeza::IRouteTable* t, int field, double* out) {
  Variant v;
  if (HRESULT hr = t->GetValue(CrField(field), &v); FAILED(hr)) return hr;
  *out = v.As<VT_R8>().value_or(0);
  return S_OK;
}

HRESULT CrInteger(zeza::IRouteTable* t, int field, int32_t* out) {
  Variant v;
  if (HRESULT hr = t->GetValue(CrField(field), &v); FAILED(hr)) return hr;
  *out = v.As<VT_I4>().value_or(0);
  return S_OK;
}

// Where Move ends a walk: S_FALSE ends it well, another non-zero result
// breaks it.
HRESULT CrWalkEnd(HRESULT moved) { return moved == S_FALSE ? S_OK : E_FAIL; }

}  // namespace

TCRoutesRestriction BuildRestriction(GeoPoint from, GeoPoint to) {
  TCRoutesRestriction r{};
  if (from == to) return r;
  r.from = from;
  r.to = to;
  double course = 0;
  RL_InvPosComputation(from, to, nullptr, &course);
  const double bearing = rad2deg(course);
  constexpr double kHalfWidthNm = 0.001;
  r.corner1 = RL_DirPosComputation(from, deg2rad(bearing + 90), kHalfWidthNm);
  r.corner2 = RL_DirPosComputation(from, deg2rad(bearing - 90), kHalfWidthNm);
  r.corner3 = RL_DirPosComputation(to, deg2rad(bearing - 90), kHalfWidthNm);
  r.corner4 = RL_DirPosComputation(to, deg2rad(bearing + 90), kHalfWidthNm);
  return r;
}

std::string ReadCRoutesDatabaseSetting() {
  try {
    return util::TIniFile(util::ProgramPath(kCRoutesIni)).ReadString("Config", "use_database", "");
  } catch (const std::exception&) {
    return "";
  }
}

CRoutesManager::CRoutesManager(GeneratorFactory factory) : factory_(std::move(factory)) {
  if (!factory_)
    factory_ = [](zeza::IRouteGenerator** out) {
      return zeza::CreateZezaObject(zeza::CLSID_RouteGenerator, zeza::IRouteGenerator::iid,
                                    reinterpret_cast<void**>(out));
    };
}

CRoutesManager::~CRoutesManager() {
  if (started_) Close();
}

HRESULT CRoutesManager::Start(const std::string& databaseName, zeza::IGeoDatabase* database) {
  if (started_) return S_OK;
  if (!database) return E_POINTER;
  try {
    com::ComPtr<zeza::IRouteGenerator> gen;
    HRESULT hr = factory_(gen.ReleaseAndGetAddressOf());
    if (FAILED(hr) || !gen) {
      Close();
      return FAILED(hr) ? hr : E_FAIL;
    }
    generator_ = gen;
    if (hr = generator_->Initialize(database); FAILED(hr)) {
      Close();
      return hr;
    }
    ReadSettings();
    if (hr = ApplySettings(); FAILED(hr)) {
      Close();
      return hr;
    }
  } catch (const std::exception&) {
    Close();
    return E_UNEXPECTED;
  }
  started_ = true;
  databaseName_ = databaseName;
  return S_OK;
}

void CRoutesManager::Close() {
  generator_.Reset();
  restrictions_.clear();
  passageOutline_.clear();
  previewLegs_.clear();
  passageShown_ = false;
  started_ = false;
  databaseName_.clear();
}

HRESULT CRoutesManager::ApplySettings() {
  if (!generator_) return E_POINTER;
  const std::pair<int32_t, Variant> values[] = {
      {1, Variant::Of<VT_I4>(useInshore_ ? 1 : 0)},
      {3, Variant::Of<VT_I4>(0)},
      {4, Variant::Of<VT_I4>(useRivers_ ? 1 : 0)},
      {5, Variant::Of<VT_I4>(useDeepwater_ ? 1 : 0)},
      {0, Variant::Of<VT_R8>(ignoreDraft_ ? 0.0 : draught_)},
  };
  for (const auto& [id, value] : values)
    if (HRESULT hr = generator_->SetParameter(id, value); FAILED(hr)) return hr;
  return S_OK;
}

HRESULT CRoutesManager::SetDraught(double metres) {
  draught_ = metres;
  return ApplySettings();
}

bool CRoutesManager::SetOption(bool& option, bool on, int32_t parameter) {
  if (option == on) return true;
  option = on;
  ApplySettings();
  Variant v;
  if (!generator_ || FAILED(generator_->GetParameter(parameter, &v))) return false;
  auto n = v.Get<VT_I4>();
  if (!n || (*n != 0) != on) return false;
  WriteSettings();
  return true;
}

bool CRoutesManager::SetUseInshore(bool on) { return SetOption(useInshore_, on, 1); }
bool CRoutesManager::SetUseRivers(bool on) { return SetOption(useRivers_, on, 4); }
bool CRoutesManager::SetUseDeepwater(bool on) { return SetOption(useDeepwater_, on, 5); }

bool CRoutesManager::SetUseDeviation(bool on) {
  useDeviation_ = on;
  WriteSettings();
  return true;
}

bool CRoutesManager::SetIgnoreDraft(bool on) {
  if (ignoreDraft_ != on) {
    ignoreDraft_ = on;
    ApplySettings();
    WriteSettings();
  }
  return true;
}

namespace {
// The options of [Config], in the order they are read and written (the
// fields' order in ReadSettings and WriteSettings).
const char* const kCrOptions[] = {"UseInshore", "UseRivers", "UseDeepwater", "UseDeviation", "IgnoreDraft"};
}  // namespace

void CRoutesManager::ReadSettings() {
  bool* fields[] = {&useInshore_, &useRivers_, &useDeepwater_, &useDeviation_, &ignoreDraft_};
  try {
    util::TIniFile ini(util::ProgramPath(kCRoutesIni));
    for (size_t k = 0; k < std::size(kCrOptions); ++k) {
      const int32_t v = CrReadOption(ini, "Config", kCrOptions[k]);
      if (v != -1) *fields[k] = v != 0;
    }
  } catch (const std::exception&) {
  }
}

void CRoutesManager::WriteSettings() {
  const bool fields[] = {useInshore_, useRivers_, useDeepwater_, useDeviation_, ignoreDraft_};
  try {
    util::TIniFile ini(util::ProgramPath(kCRoutesIni));
    for (size_t k = 0; k < std::size(kCrOptions); ++k) ini.WriteString("Config", kCrOptions[k], fields[k] ? "1" : "0");
  } catch (const std::exception&) {
  }
}

void CRoutesManager::WritePassageSetting(int32_t recordNumber, bool allowed) {
  try {
    util::TIniFile(util::ProgramPath(kCRoutesIni)).WriteString("Passages", std::to_string(recordNumber), allowed ? "1" : "0");
  } catch (const std::exception&) {
  }
}

// Opens a table, hands it to `walk` and releases it.
template <class Walk>
HRESULT CRoutesManager::WithTable(HRESULT (zeza::IRouteGenerator::*get)(zeza::IRouteTable**), Walk&& walk) {
  com::ComPtr<zeza::IRouteTable> table;
  if (HRESULT hr = ((*generator_).*get)(table.ReleaseAndGetAddressOf()); FAILED(hr)) return hr;
  if (!table) return E_FAIL;
  return walk(table.get());
}

HRESULT CRoutesManager::GetPorts(std::vector<TCRoutesPort>* out, const std::string& country,
                                 const std::string& namePrefix) {
  if (!started_ || !generator_) return OLE_E_BLANK;
  if (!out) return E_POINTER;
  out->clear();
  return WithTable(&zeza::IRouteGenerator::GetPortTable, [&](zeza::IRouteTable* t) -> HRESULT {
    if (!namePrefix.empty())
      if (HRESULT hr = t->SetFilter(CrField(0), Variant::Text(namePrefix)); FAILED(hr)) return hr;
    if (!country.empty())
      if (HRESULT hr = t->SetFilter(CrField(1), Variant::Text(country)); FAILED(hr)) return hr;
    int32_t count = 0;
    if (HRESULT hr = t->GetCount(&count); FAILED(hr)) return hr;
    if (count == 0) return E_FAIL;
    if (HRESULT hr = t->Sort(0, 1); FAILED(hr)) return hr;
    HRESULT moved = t->Move(zeza::ROUTE_TABLE_FIRST);
    while (moved == S_OK) {
      std::string name, recordCountry;
      int32_t flags = 0;
      double lat = 0, lon = 0;
      if (HRESULT hr = CrText(t, 1, &recordCountry); FAILED(hr)) return hr;
      if (HRESULT hr = CrInteger(t, 6, &flags); FAILED(hr)) return hr;
      const bool skip = (!country.empty() && recordCountry != country) || (ChartKernelVersion() < 406 && !(flags & 1));
      if (!skip) {
        if (HRESULT hr = CrText(t, 0, &name); FAILED(hr)) return hr;
        if (HRESULT hr = CrNumber(t, 2, &lat); FAILED(hr)) return hr;
        if (HRESULT hr = CrNumber(t, 3, &lon); FAILED(hr)) return hr;
        out->push_back(TCRoutesPort{name, GeoPoint{deg2nrm(lon), deg2nrm(lat)}});
      }
      moved = t->Move(zeza::ROUTE_TABLE_NEXT);
    }
    return CrWalkEnd(moved);
  });
}

HRESULT CRoutesManager::GetCountries(std::vector<std::string>* out) {
  if (!started_ || !generator_) return OLE_E_BLANK;
  if (!out) return E_POINTER;
  return WithTable(&zeza::IRouteGenerator::GetPortTable, [&](zeza::IRouteTable* t) -> HRESULT {
    if (HRESULT hr = t->Sort(1, 1); FAILED(hr)) return hr;
    HRESULT moved = t->Move(zeza::ROUTE_TABLE_FIRST);
    int32_t count = 0;
    if (HRESULT hr = t->GetCount(&count); FAILED(hr)) return hr;
    if (count == 0) return E_FAIL;
    std::string last;
    while (moved == S_OK) {
      std::string country;
      if (HRESULT hr = CrText(t, 1, &country); FAILED(hr)) return hr;
      if (country != last) out->push_back(country);
      last = country;
      moved = t->Move(zeza::ROUTE_TABLE_NEXT);
    }
    return CrWalkEnd(moved);
  });
}

HRESULT CRoutesManager::GetPortDetails(const std::string& name, TCRoutesPortDetails* out) {
  if (!started_ || !generator_) return OLE_E_BLANK;
  if (!out) return E_POINTER;
  if (name.empty()) return E_INVALIDARG;
  return WithTable(&zeza::IRouteGenerator::GetPortTable, [&](zeza::IRouteTable* t) -> HRESULT {
    if (HRESULT hr = t->Sort(0, 1); FAILED(hr)) return hr;
    if (HRESULT hr = t->Find(-1, CrField(0), Variant::Text(name)); hr != S_OK) return hr;
    TCRoutesPortDetails d;
    d.name = name;
    double lat = 0, lon = 0;
    int32_t flags = 0;
    if (HRESULT hr = CrText(t, 1, &d.country); FAILED(hr)) return hr;
    if (HRESULT hr = CrNumber(t, 2, &lat); FAILED(hr)) return hr;
    if (HRESULT hr = CrNumber(t, 3, &lon); FAILED(hr)) return hr;
    if (HRESULT hr = CrNumber(t, 4, &d.maxDepth); FAILED(hr)) return hr;
    if (HRESULT hr = CrInteger(t, 5, &d.sizeClass); FAILED(hr)) return hr;
    if (HRESULT hr = CrText(t, 7, &d.web); FAILED(hr)) return hr;
    if (HRESULT hr = CrText(t, 8, &d.email); FAILED(hr)) return hr;
    if (HRESULT hr = CrInteger(t, 6, &flags); FAILED(hr)) return hr;
    d.position = GeoPoint{deg2nrm(lon), deg2nrm(lat)};
    bool TCRoutesPortDetails::*facilities[] = {
        &TCRoutesPortDetails::fixedCranes,        &TCRoutesPortDetails::mobileCranes,
        &TCRoutesPortDetails::floatingCranes,     &TCRoutesPortDetails::pilotageCompulsory,
        &TCRoutesPortDetails::assistTugs,         &TCRoutesPortDetails::oilTerminal};
    for (int bit = 1; bit <= 6; ++bit) d.*facilities[bit - 1] = (flags >> bit) & 1;
    *out = d;
    return S_OK;
  });
}

HRESULT CRoutesManager::GetPassages(std::vector<TCRoutesPassage>* out) {
  if (!started_ || !generator_) return OLE_E_BLANK;
  if (!out) return E_POINTER;
  out->clear();
  try {
    util::TIniFile ini(util::ProgramPath(kCRoutesIni));
    return WithTable(&zeza::IRouteGenerator::GetPassageTable, [&](zeza::IRouteTable* t) -> HRESULT {
      if (HRESULT hr = t->Sort(0, 1); FAILED(hr)) return hr;
      HRESULT moved = t->Move(zeza::ROUTE_TABLE_FIRST);
      int32_t count = 0;
      if (HRESULT hr = t->GetCount(&count); FAILED(hr)) return hr;
      if (count == 0) return E_FAIL;
      while (moved == S_OK) {
        TCRoutesPassage p;
        int32_t closed = 0;
        if (HRESULT hr = t->GetRecordNumber(&p.recordNumber); FAILED(hr)) return hr;
        if (HRESULT hr = CrText(t, 0, &p.name); FAILED(hr)) return hr;
        if (HRESULT hr = CrInteger(t, 1, &closed); FAILED(hr)) return hr;
        p.allowed = closed == 0;
        const int32_t file = CrReadOption(ini, "Passages", std::to_string(p.recordNumber));
        if ((file == 0 && p.allowed) || (file == 1 && !p.allowed)) {
          // The file's choice wins: the table is brought into line.
          if (HRESULT hr = t->SetValue(CrField(1), Variant::Of<VT_I4>(file == 0 ? 1 : 0)); FAILED(hr)) return hr;
          if (HRESULT hr = t->Commit(); FAILED(hr)) return hr;
          p.allowed = file == 1;
        }
        out->push_back(p);
        moved = t->Move(zeza::ROUTE_TABLE_NEXT);
      }
      return CrWalkEnd(moved);
    });
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

HRESULT CRoutesManager::SetPassageAllowed(int32_t recordNumber, bool allowed) {
  if (!started_ || !generator_) return OLE_E_BLANK;
  return WithTable(&zeza::IRouteGenerator::GetPassageTable, [&](zeza::IRouteTable* t) -> HRESULT {
    int32_t count = 0;
    if (HRESULT hr = t->Sort(0, 1); FAILED(hr)) return hr;
    if (HRESULT hr = t->GetCount(&count); FAILED(hr)) return hr;
    if (count == 0 || recordNumber < 0 || recordNumber >= count) return E_FAIL;
    if (HRESULT hr = t->Move(recordNumber); hr != S_OK) return E_FAIL;
    int32_t closed = 0;
    if (HRESULT hr = CrInteger(t, 1, &closed); FAILED(hr)) return hr;
    if ((closed == 0) == allowed) return S_OK;
    if (HRESULT hr = t->SetValue(CrField(1), Variant::Of<VT_I4>(allowed ? 0 : 1)); FAILED(hr)) return hr;
    if (HRESULT hr = t->Commit(); FAILED(hr)) return hr;
    if (HRESULT hr = CrInteger(t, 1, &closed); FAILED(hr)) return hr;
    if ((closed == 0) != allowed) return E_FAIL;
    WritePassageSetting(recordNumber, allowed);
    return S_OK;
  });
}

HRESULT CRoutesManager::GetPassageGeometry(int32_t recordNumber, std::vector<GeoPoint>* out) {
  if (!started_ || !generator_) return OLE_E_BLANK;
  if (recordNumber < 0 || !out) return E_INVALIDARG;
  return WithTable(&zeza::IRouteGenerator::GetPassageTable, [&](zeza::IRouteTable* t) -> HRESULT {
    int32_t count = 0;
    if (HRESULT hr = t->Sort(0, 1); FAILED(hr)) return hr;
    if (HRESULT hr = t->GetCount(&count); FAILED(hr)) return hr;
    if (count == 0 || recordNumber >= count) return E_INVALIDARG;
    if (t->Move(recordNumber) != S_OK) return E_FAIL;
    Variant v;
    if (HRESULT hr = t->GetValue(CrField(2), &v); FAILED(hr)) return hr;
    const com::SafeArray* a = v.array();
    if (!a || a->GetElemsize() != 4 || a->size() % 2 != 0 || (a->size() && !a->data())) return E_FAIL;
    const auto* p = static_cast<const int32_t*>(a->data());
    for (size_t k = 0; k + 1 < a->size(); k += 2) out->push_back(GeoPoint{p[k], p[k + 1]});
    return S_OK;
  });
}

HRESULT CRoutesManager::ShowPassage(int32_t recordNumber) {
  if (!started_ || !generator_) return OLE_E_BLANK;
  if (recordNumber < 0) return E_INVALIDARG;
  passageOutline_.clear();
  if (SUCCEEDED(GetPassageGeometry(recordNumber, &passageOutline_))) {
    passageShown_ = true;
    return S_OK;
  }
  passageShown_ = false;
  return E_FAIL;
}

HRESULT CRoutesManager::AddRestriction(GeoPoint from, GeoPoint to) {
  if (!started_ || !generator_) return OLE_E_BLANK;
  if (from == to) return E_INVALIDARG;
  try {
    const TCRoutesRestriction r = BuildRestriction(from, to);
    HRESULT hr = WithTable(&zeza::IRouteGenerator::GetRestrictionTable, [&](zeza::IRouteTable* t) -> HRESULT {
      int32_t count = 0;
      if (FAILED(t->GetCount(&count)) || FAILED(t->AddNew())) return E_FAIL;
      com::SafeArray ring(VT_I4, 10);
      void* data = nullptr;
      if (FAILED(ring.AccessData(&data))) return E_FAIL;
      const GeoPoint corners[] = {r.corner1, r.corner2, r.corner3, r.corner4, r.corner1};
      auto* p = static_cast<int32_t*>(data);
      for (size_t k = 0; k < 5; ++k) {
        p[2 * k] = corners[k].x;
        p[2 * k + 1] = corners[k].y;
      }
      ring.UnaccessData();
      if (FAILED(t->SetValue(CrField(0), Variant::Text(std::to_string(restrictions_.size() + 1)))) ||
          FAILED(t->SetValue(CrField(1), Variant::Of<VT_I4>(1))) ||
          FAILED(t->SetValue(CrField(2), Variant::Array(std::move(ring)))) || FAILED(t->Commit()))
        return E_FAIL;
      return S_OK;
    });
    if (FAILED(hr)) return E_FAIL;
    restrictions_.push_back(r);
    return S_OK;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

bool CRoutesManager::DeleteRestriction(size_t index) {
  if (!started_ || !generator_) return false;
  HRESULT hr = WithTable(&zeza::IRouteGenerator::GetRestrictionTable, [&](zeza::IRouteTable* t) -> HRESULT {
    int32_t count = 0;
    if (FAILED(t->GetCount(&count))) return E_FAIL;
    if (count == 0) return S_OK;
    if (index >= static_cast<size_t>(count) || index >= restrictions_.size()) return E_FAIL;
    if (t->Move(static_cast<int32_t>(index)) != S_OK || FAILED(t->Delete()) || FAILED(t->Commit())) return E_FAIL;
    restrictions_.erase(restrictions_.begin() + static_cast<std::ptrdiff_t>(index));
    return S_OK;
  });
  return SUCCEEDED(hr);
}

HRESULT CRoutesManager::ClearRestrictions() {
  if (!started_ || !generator_) return OLE_E_BLANK;
  return WithTable(&zeza::IRouteGenerator::GetRestrictionTable, [&](zeza::IRouteTable* t) -> HRESULT {
    int32_t count = 0;
    if (FAILED(t->GetCount(&count))) return E_FAIL;
    while (count > 0) {
      if (FAILED(t->Delete()) || FAILED(t->Commit())) return E_FAIL;
      if (!restrictions_.empty()) restrictions_.pop_back();
      if (FAILED(t->GetCount(&count))) return E_FAIL;
    }
    return S_OK;
  });
}

HRESULT CRoutesManager::CalculateLeg(GeoPoint from, GeoPoint to, std::vector<TCRoutesWaypoint>* points) {
  if (!started_ || !generator_) return OLE_E_BLANK;
  if (!points) return E_POINTER;
  if (from == to) return E_INVALIDARG;
  Variant route;
  const HRESULT hr = generator_->CalculateRoute(nrm2deg(from.y), nrm2deg(from.x), nrm2deg(to.y), nrm2deg(to.x), &route);
  if (ChartKernelVersion() >= 406 ? FAILED(hr) : hr != S_OK) return hr;
  if (const com::SafeArray* a = route.array(); a && a->data()) {
    const size_t n = a->size() * a->GetElemsize() / 16;
    const auto* bytes = static_cast<const uint8_t*>(a->data());
    if (n >= 2) {
      for (size_t k = 0; k < n; ++k) {
        TCRoutesWaypoint w;
        uint16_t flags = 0;
        std::memcpy(&w.position.x, bytes + k * 16, 4);
        std::memcpy(&w.position.y, bytes + k * 16 + 4, 4);
        std::memcpy(&w.laneWidth, bytes + k * 16 + 8, 4);
        std::memcpy(&flags, bytes + k * 16 + 14, 2);
        w.flagA = (flags >> 2) & 1;
        w.flagB = flags & 1;
        points->push_back(w);
      }
    }
  }
  return points->empty() ? E_FAIL : S_OK;
}

HRESULT CRoutesManager::LegsOf(const std::vector<TCRoutesStop>& stops, GeoPoint vessel,
                               std::vector<std::pair<GeoPoint, GeoPoint>>* legs) const {
  if (!started_) return OLE_E_BLANK;
  if (stops.empty() || (stops.size() == 1 && stops[0].stopKind == 0)) return E_INVALIDARG;
  bool another = false;
  for (const TCRoutesStop& s : stops) another = another || !(s.position == stops[0].position);
  if (!another && !(stops.size() == 1 && stops[0].stopKind == 2)) return E_INVALIDARG;
  if (stops.size() == 1) {
    if (vessel == stops[0].position) return E_FAIL;
    legs->emplace_back(vessel, stops[0].position);
    return S_OK;
  }
  GeoPoint start = stops[0].position;
  for (size_t k = 1; k < stops.size(); ++k) {
    if (stops[k].position == start) continue;
    legs->emplace_back(start, stops[k].position);
    start = stops[k].position;
  }
  return S_OK;
}

HRESULT CRoutesManager::GeneratePreview(const std::vector<TCRoutesStop>& stops, GeoPoint vesselPosition) {
  std::vector<std::pair<GeoPoint, GeoPoint>> legs;
  if (HRESULT hr = LegsOf(stops, vesselPosition, &legs); FAILED(hr)) return hr;
  try {
    previewLegs_.clear();
    for (const auto& [from, to] : legs) {
      TCRoutesLeg leg;
      if (SUCCEEDED(CalculateLeg(from, to, &leg.points))) {
        leg.generated = true;
      } else {
        leg.points = {TCRoutesWaypoint{from, 0, 0, 1}, TCRoutesWaypoint{to, 0, 0, 1}};
      }
      previewLegs_.push_back(std::move(leg));
    }
    return S_OK;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

HRESULT CRoutesManager::GenerateWaypoints(const std::vector<TCRoutesStop>& stops, std::vector<TCRoutesWaypoint>* out,
                                          GeoPoint vesselPosition) {
  if (!started_) return OLE_E_BLANK;
  if (!out) return E_INVALIDARG;
  std::vector<std::pair<GeoPoint, GeoPoint>> legs;
  if (HRESULT hr = LegsOf(stops, vesselPosition, &legs); FAILED(hr)) return hr;
  try {
    out->clear();
    if (stops.size() == 1) return SUCCEEDED(CalculateLeg(legs[0].first, legs[0].second, out)) ? S_OK : E_FAIL;
    for (const auto& [from, to] : legs) {
      // A leg starts where the one before ended: that stop is one waypoint,
      // not two at the same place.
      const size_t before = out->size();
      if (HRESULT hr = CalculateLeg(from, to, out); FAILED(hr)) return hr;
      if (before > 0 && out->size() > before && (*out)[before].position == (*out)[before - 1].position)
        out->erase(out->begin() + static_cast<std::ptrdiff_t>(before));
    }
    return S_OK;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

}  // namespace kovren
