#include "platform/zeza/SafetyNavigation.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/com/SafeArray.h"
#include "platform/util/DebugOutput.h"
#include "platform/zeza/ComCalls.h"
#include "platform/zeza/ChartFeature_p.h"
#include "platform/zeza/GeoDataSetIterator.h"
#include "platform/zeza/GeoObject.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/Portrayal_p.h"
#include "platform/zeza/Strings_p.h"
#include "platform/zeza/ListEnumerators.h"

namespace kovren::zeza {

namespace {

// S-57 object classes and attributes the rules read.
enum : int32_t {
  kBRIDGE = 11,
  kCBLOHD = 21,
  kCONVYR = 34,
  kDEPARE = 42,
  kDEPCNT = 43,
  kDRGARE = 46,
  kLNDARE = 71,
  kOBSTRN = 86,
  kPIPOHD = 93,
  kSOUNDG = 129,
  kUWTROC = 153,
  kWRECKS = 159,
};
enum : int32_t {
  kDATEND = 85,
  kDATSTA = 86,
  kDRVAL1 = 87,
  kCATWRK = 71,
  kVALDCO = 174,
  kVALSOU = 179,
  kVERCLR = 181,
  kVERCCL = 182,
  kVERCOP = 183,
  kVERCSA = 184,
  kWATLEV = 187,
};

constexpr int32_t kHazardClasses[] = {5,  6,  7,  8,  9,  11,  14,  15,  16, 17, 18,
                                      19, 21, 34, 39, 55, 66,  76,  77,  80, 84, 86,
                                      87, 89, 90, 93, 98, 129, 153, 159, 163};
constexpr int32_t kAreaClasses[] = {4, 27, 68, 82, 83, 88, 112, 120, 133, 135, 150};
constexpr int32_t kOverheadClasses[] = {kBRIDGE, kCBLOHD, kCONVYR, kPIPOHD};
// The clearance of an overhead object: the first of these it has.
constexpr int32_t kClearanceAttributes[] = {kVERCSA, kVERCLR, kVERCCL, kVERCOP};

template <size_t N>
bool In(const int32_t (&set)[N], int32_t code) {
  return std::find(std::begin(set), std::end(set), code) != std::end(set);
}

bool UnderwaterDanger(const SafetyRules& r, const detail::ChartFeature& f) {
  int32_t watlev = f.Integer(kWATLEV).value_or(0);
  int32_t catwrk = f.Integer(kCATWRK).value_or(0);
  bool aboveWater = watlev == 1 || watlev == 2;
  if (f.classCode == kWRECKS && (catwrk == 4 || catwrk == 5)) aboveWater = true;
  if (aboveWater) return true;
  std::optional<double> valsou = f.Number(kVALSOU);
  if (!valsou) {
    if (r.unknownDepthIsDanger) return true;
    // As the presentation rates it: a wreck charted as non-dangerous is
    // taken at 20.1 m, anything else as reaching the surface.
    valsou = f.classCode == kWRECKS && catwrk == 1 ? 20.1 : 0.0;
  }
  return *valsou < r.safetyContourM;
}

bool OverheadDanger(const SafetyRules& r, const detail::ChartFeature& f) {
  for (int32_t code : kClearanceAttributes)
    if (auto clearance = f.Number(code)) return *clearance < r.safetyHeightM;
  return true;  // clearance unknown
}

bool OutsidePeriod(const SafetyRules& r, const detail::ChartFeature& f) {
  if (!r.dateDependent) return false;
  auto day = [&](int32_t code) -> std::optional<double> {
    const com::Variant* v = f.Attr(code);
    return v ? v->As<VT_R8>() : std::nullopt;
  };
  auto end = day(kDATEND), start = day(kDATSTA);
  if (end && r.dateFirst > 0 && *end < r.dateFirst) return true;
  if (start && r.dateLast > 0 && *start > r.dateLast) return true;
  return false;
}

com::Variant IndexArray(const std::vector<int32_t>& indices) {
  com::SafeArray a(VT_I4, static_cast<uint32_t>(indices.size()));
  void* data = nullptr;
  if (!indices.empty() && SUCCEEDED(a.AccessData(&data))) {
    std::copy(indices.begin(), indices.end(), static_cast<int32_t*>(data));
    a.UnaccessData();
  }
  return com::Variant::Array(std::move(a));
}

// The indices of a VT_ARRAY | VT_I4 variant; nullopt for another value.
std::optional<std::vector<int32_t>> ReadIndexArray(const com::Variant& v) {
  const com::SafeArray* a = v.array();
  if (!a || v.vt() != (VT_ARRAY | VT_I4) || a->GetDim() != 1) return std::nullopt;
  const auto* data = static_cast<const int32_t*>(a->data());
  std::vector<int32_t> out;
  if (data) out.assign(data, data + a->size());
  return out;
}

// The decoded form of one of this kernel's objects; null for another
// kernel's.
std::shared_ptr<const detail::ChartFeature> FeatureOf(IGeoObject* object) {
  auto* own = dynamic_cast<GeoObject*>(object);
  if (!own) return nullptr;
  return detail::DecodeFeature(own->row(), own->dataSetName());
}

// Whether the zone meets the feature's geometry; for soundings the indices
// of the points inside go to `inside`.
bool ZoneMeets(const detail::ZoneShape& zone, const detail::ChartFeature& f,
               std::vector<int32_t>& inside) {
  switch (f.kind) {
    case GEOKIND_POINT:
      return zone.Contains(f.point);
    case GEOKIND_LINE:
      for (const auto& part : f.lines)
        if (zone.MeetsLine(part)) return true;
      return false;
    case GEOKIND_AREA: {
      std::vector<std::span<const GeoPoint>> rings;
      rings.reserve(f.rings.size());
      for (const detail::FeatureRing& r : f.rings) rings.emplace_back(r.points);
      return zone.MeetsArea(rings);
    }
    case GEOKIND_MULTIPOINT:
      inside.clear();
      for (size_t i = 0; i < f.soundings.size(); ++i)
        if (zone.Contains(f.soundings[i].position)) inside.push_back(static_cast<int32_t>(i));
      return !inside.empty();
    default:
      return false;
  }
}

// An object found, with its sounding indices.
class SafetyItem final : public com::ComObject<ISafetyItem> {
 public:
  SafetyItem(com::ComPtr<IGeoObject> object, com::Variant soundings)
      : object_(std::move(object)), soundings_(std::move(soundings)) {}

  HRESULT GetObject(IGeoObject** object) override {
    return GiveOut(object, com::ComPtr<IGeoObject>(object_).Detach());
  }
  HRESULT GetProperty(int32_t id, com::Variant* value) override {
    if (!value) return E_POINTER;
    if (id != SAFETY_ITEM_PROP_SOUNDINGS) return E_INVALIDARG;
    return value->Copy(soundings_);
  }

 private:
  com::ComPtr<IGeoObject> object_;
  com::Variant soundings_;
};

using SafetyItems = BatchList<IEnumSafetyItems, ISafetyItem>;

}  // namespace

bool IsSafetyHazardClass(int32_t classCode) { return In(kHazardClasses, classCode); }
bool IsSafetyAreaClass(int32_t classCode) { return In(kAreaClasses, classCode); }

double SafetyRules::DrawnContour(const std::vector<double>& values) const {
  double best = safetyContourM;
  bool found = false;
  for (double v : values)
    if (v >= safetyContourM - 1e-9 && (!found || v < best)) {
      best = v;
      found = true;
    }
  return best;
}

bool SafetyRules::IsDanger(const detail::ChartFeature& f, double drawnContourM,
                           const std::vector<int32_t>* inside,
                           std::vector<int32_t>* counted) const {
  if (OutsidePeriod(*this, f)) return false;
  switch (f.classCode) {
    case kDEPARE:
    case kDRGARE:
      return f.Number(kDRVAL1).value_or(-1.0) < drawnContourM;
    case kLNDARE:
      return true;
    case kDEPCNT: {
      auto v = f.Number(kVALDCO);
      return v && std::fabs(*v - drawnContourM) < 1e-6;
    }
    case kUWTROC:
    case kWRECKS:
    case kOBSTRN:
      return UnderwaterDanger(*this, f);
    case kSOUNDG: {
      std::vector<int32_t> all;
      if (!inside) {
        for (size_t i = 0; i < f.soundings.size(); ++i) all.push_back(static_cast<int32_t>(i));
        inside = &all;
      }
      std::vector<int32_t> shallow;
      for (int32_t i : *inside)
        if (i >= 0 && static_cast<size_t>(i) < f.soundings.size() &&
            f.soundings[static_cast<size_t>(i)].depthM < safetyDepthM)
          shallow.push_back(i);
      if (shallow.empty()) return false;
      if (counted) *counted = soundingsByPoint ? shallow : *inside;
      return true;
    }
    default:
      break;
  }
  if (In(kOverheadClasses, f.classCode)) return OverheadDanger(*this, f);
  return IsSafetyHazardClass(f.classCode) || IsSafetyAreaClass(f.classCode);
}

// --- The contour object ----------------------------------------------------

namespace {

// field = value, S_OK; E_INVALIDARG (the field kept) for a value that is not
// finite.
HRESULT SetFinite(double& field, double value) {
  if (!std::isfinite(value)) return E_INVALIDARG;
  field = value;
  return S_OK;
}

}  // namespace

com::ComPtr<SafetyContour> SafetyContour::Create() { return com::MakeCom<SafetyContour>(); }

HRESULT SafetyContour::SetSafetyContour(double metres) { return SetFinite(rules_.safetyContourM, metres); }

HRESULT SafetyContour::GetSafetyContour(double* metres) {
  return GiveOut(metres, rules_.safetyContourM);
}

HRESULT SafetyContour::SetSafetyHeight(double metres) { return SetFinite(rules_.safetyHeightM, metres); }

HRESULT SafetyContour::GetSafetyHeight(double* metres) {
  return GiveOut(metres, rules_.safetyHeightM);
}

namespace {

// The contour parameters: a real value or a flag of the rules.
struct ContourParam {
  int32_t id;
  double SafetyRules::*real;
  bool SafetyRules::*flag;
};
constexpr ContourParam kContourParams[] = {
    {SAFETY_PARAM_SOUNDINGS_BY_POINT, nullptr, &SafetyRules::soundingsByPoint},
    {SAFETY_PARAM_SAFETY_DEPTH, &SafetyRules::safetyDepthM, nullptr},
    {SAFETY_PARAM_DATE_DEPENDENT, nullptr, &SafetyRules::dateDependent},
    {SAFETY_PARAM_DATE_FIRST, &SafetyRules::dateFirst, nullptr},
    {SAFETY_PARAM_DATE_LAST, &SafetyRules::dateLast, nullptr},
    {SAFETY_PARAM_UNKNOWN_DEPTH, nullptr, &SafetyRules::unknownDepthIsDanger},
};

const ContourParam* FindContourParam(int32_t id) {
  for (const ContourParam& p : kContourParams)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace

HRESULT SafetyContour::SetParameter(int32_t id, const com::Variant& value) {
  const ContourParam* p = FindContourParam(id);
  if (!p) {
    util::OutputDebugString(detail::Cat({"SafetyContour: no parameter ", std::to_string(id)}));
    return E_INVALIDARG;
  }
  if (p->real) {
    auto v = value.As<VT_R8>();
    if (!v || !std::isfinite(*v)) {
      util::OutputDebugString(detail::Cat(
          {"SafetyContour: parameter ", std::to_string(id), " refused: not a finite number"}));
      return DISP_E_TYPEMISMATCH;
    }
    rules_.*(p->real) = *v;
  } else {
    auto v = value.As<VT_I4>();
    if (!v) {
      util::OutputDebugString(detail::Cat(
          {"SafetyContour: parameter ", std::to_string(id), " refused: not an integer"}));
      return DISP_E_TYPEMISMATCH;
    }
    rules_.*(p->flag) = *v != 0;
  }
  return S_OK;
}

HRESULT SafetyContour::GetParameter(int32_t id, com::Variant* value) {
  if (!value) return E_POINTER;
  const ContourParam* p = FindContourParam(id);
  if (!p) return E_INVALIDARG;
  *value = p->real ? com::Variant::Of<VT_R8>(rules_.*(p->real))
                   : com::Variant::Of<VT_I4>(rules_.*(p->flag) ? 1 : 0);
  return S_OK;
}

HRESULT SafetyContour::QueryObjectVisibility(IGeoObject* object, int32_t* verdict) {
  if (!object || !verdict) return E_POINTER;
  auto f = FeatureOf(object);
  if (!f) return E_INVALIDARG;
  *verdict = rules_.IsDanger(*f, rules_.safetyContourM, nullptr, nullptr) ? GEOFILTER_INCLUDE
                                                                          : GEOFILTER_EXCLUDE;
  return S_OK;
}

HRESULT SafetyContour::FilterZoneObject(IGeoObject* object, const TGeoPolygone* zone,
                                        com::Variant* soundings, int32_t* verdict) {
  if (!object || !zone || !verdict) return E_POINTER;
  auto f = FeatureOf(object);
  if (!f) return E_INVALIDARG;
  std::optional<std::vector<int32_t>> inside;
  if (soundings) inside = ReadIndexArray(*soundings);
  std::vector<int32_t> counted;
  bool danger = rules_.IsDanger(*f, rules_.safetyContourM, inside ? &*inside : nullptr, &counted);
  *verdict = danger ? GEOFILTER_INCLUDE : GEOFILTER_EXCLUDE;
  if (danger && soundings && f->kind == GEOKIND_MULTIPOINT) *soundings = IndexArray(counted);
  return S_OK;
}

// --- The navigation object -------------------------------------------------

com::ComPtr<SafetyNavigation> SafetyNavigation::Create() {
  return com::MakeCom<SafetyNavigation>();
}

HRESULT SafetyNavigation::SelectDatabase(IGeoDatabase* database) {
  searched_.reset();
  searchedContext_ = {};
  database_ = nullptr;
  if (!database) return S_OK;
  if (auto* own = dynamic_cast<GeoDatabase*>(database)) {
    database_ = com::ComPtr<GeoDatabase>(own);
    return S_OK;
  }
  // A database object of another implementation (a layer over one of
  // this kernel's): the installed database of its name is searched, when
  // its store is the one the other object names.
  std::u16string name;
  if (FAILED(database->GetName(&name))) {
    util::OutputDebugString("SafetyNavigation: a database of another kernel without a name");
    return E_INVALIDARG;
  }
  com::Guid wanted{};
  const bool identified = SUCCEEDED(database->GetIdentifier(&wanted));
  auto matches = [&](GeoDatabase& db) {
    std::u16string n;
    com::Guid id{};
    return SUCCEEDED(db.GetName(&n)) && n == name &&
           (!identified || (SUCCEEDED(db.GetIdentifier(&id)) && id == wanted));
  };
  if (!installed_ || !matches(*installed_)) {
    auto db = GeoDatabase::Create();
    if (FAILED(db->Open(name.c_str())) || !matches(*db)) {
      util::OutputDebugString(
          "SafetyNavigation: no installed database of this kernel behind the database given");
      return E_INVALIDARG;
    }
    installed_ = std::move(db);
  }
  database_ = installed_;
  return S_OK;
}

HRESULT SafetyNavigation::SetFilter(IGeoDatabaseQueryFilter* filter) {
  filter_ = com::ComPtr<IGeoDatabaseQueryFilter>(filter);
  return S_OK;
}

HRESULT SafetyNavigation::SetZone(const TGeoPolygone* zone) {
  if (!zone) return E_POINTER;
  std::string error;
  if (!shape_.Set(*zone, &error)) {
    zone_.clear();
    util::OutputDebugString(detail::Cat({"SafetyNavigation: zone refused: ", error}));
    return E_INVALIDARG;
  }
  zone_ = *zone;
  return S_OK;
}

util::Result<std::vector<StoredDataSet>> SafetyNavigation::DataSetsMet(
    const ChartStore& store) const {
  auto all = store.DataSets();
  if (!all) return util::MakeError(all.error());
  std::vector<StoredDataSet> met;
  std::vector<std::vector<GeoPoint>> rings;
  for (const StoredDataSet& d : *all.value()) {
    if (d.info.type != 0 && d.info.type != 189) continue;  // no chart: no coverage
    bool near = false;
    for (const GeoRect& r : shape_.coverRects())
      near = near || cross__GeoRect_GeoRect(r, d.info.bounds);
    if (!near) continue;
    std::string error;
    if (!detail::ReadCoverageRings(d.coverage, rings, &error)) {
      util::OutputDebugString(
          detail::Cat({"SafetyNavigation: data set ", d.name, ": coverage unreadable (", error,
                       "), its bounds taken"}));
      const GeoRect& b = d.info.bounds;
      rings = {{{b.west, b.south},
                {b.east, b.south},
                {b.east, b.north},
                {b.west, b.north},
                {b.west, b.south}}};
    }
    if (shape_.MeetsArea(detail::RingSpans(rings))) met.push_back(d);
  }
  return met;
}

int32_t SafetyNavigation::Verdict(const DatabaseContext& context, const StoredDataSet& dataSet,
                                  const detail::ChartFeature& f, double drawnContour,
                                  std::vector<int32_t>& soundings) {
  // The contour object of this kernel is asked directly, on the decoded
  // object; another filter gets the object through its interface.
  IUnknown* asked =
      filter3_ ? static_cast<IUnknown*>(filter3_.get()) : static_cast<IUnknown*>(filter_.get());
  if (!asked) return GEOFILTER_INCLUDE;
  if (auto* own = dynamic_cast<SafetyContour*>(asked)) {
    std::vector<int32_t> counted;
    const bool multipoint = f.kind == GEOKIND_MULTIPOINT;
    bool danger = own->rules().IsDanger(f, drawnContour, multipoint ? &soundings : nullptr,
                                        multipoint ? &counted : nullptr);
    // Without the zone-aware filter a sounding item lists all its points
    // inside the zone.
    if (danger && multipoint && filter3_) soundings = std::move(counted);
    return danger ? GEOFILTER_INCLUDE : GEOFILTER_EXCLUDE;
  }
  auto object = com::MakeCom<GeoObject>(context, dataSet.name, f.row);
  int32_t verdict = GEOFILTER_INCLUDE;
  HRESULT hr;
  if (filter3_) {
    com::Variant v = IndexArray(soundings);
    hr = filter3_->FilterZoneObject(object.get(), &zone_, &v, &verdict);
    if (SUCCEEDED(hr) && f.kind == GEOKIND_MULTIPOINT)
      if (auto indices = ReadIndexArray(v)) soundings = std::move(*indices);
  } else {
    hr = filter_->QueryObjectVisibility(object.get(), &verdict);
  }
  if (FAILED(hr) || verdict < GEOFILTER_INCLUDE || verdict > GEOFILTER_STOP)
    return GEOFILTER_INCLUDE;
  return verdict;
}

util::Result<bool> SafetyNavigation::SearchDataSet(const DatabaseContext& context,
                                                   const StoredDataSet& dataSet,
                                                   std::vector<com::ComPtr<ISafetyItem>>& items) {
  auto found = detail::FeatureCache::Of(*context.store)
                   ->ObjectsInArea(*context.store, shape_.coverRects(), dataSet.id, dataSet.name);
  if (!found) return util::MakeError(found.error());
  // The safety contour drawn here, from the contour values met.
  std::vector<double> values;
  for (const auto& f : found.value()) detail::ContourValues(*f, values);
  SafetyRules rules;
  if (auto* own = dynamic_cast<SafetyContour*>(filter3_ ? static_cast<IUnknown*>(filter3_.get())
                                                        : static_cast<IUnknown*>(filter_.get())))
    rules = own->rules();
  const double drawn = rules.DrawnContour(values);

  std::unordered_set<int64_t> seen;
  std::vector<int32_t> soundings;
  for (const auto& f : found.value()) {
    if (!seen.insert(f->row.id).second) continue;  // met twice across 180 degrees
    soundings.clear();
    if (!ZoneMeets(shape_, *f, soundings)) continue;
    int32_t verdict = Verdict(context, dataSet, *f, drawn, soundings);
    if (verdict == GEOFILTER_STOP) return false;
    if (verdict != GEOFILTER_INCLUDE) continue;
    com::Variant property;
    if (f->kind == GEOKIND_MULTIPOINT) property = IndexArray(soundings);
    auto object = com::MakeCom<GeoObject>(context, dataSet.name, f->row);
    items.push_back(com::ComPtr<ISafetyItem>(
        com::MakeCom<SafetyItem>(com::ComPtr<IGeoObject>(object.get()), std::move(property))
            .get()));
  }
  return true;
}

HRESULT SafetyNavigation::Search(IEnumSafetyItems** items) {
  if (!items) return E_POINTER;
  *items = nullptr;
  searched_.reset();
  if (!database_ || shape_.empty()) return E_UNEXPECTED;
  DatabaseContext context{database_, database_->store()};
  if (!context.store) return E_UNEXPECTED;
  auto met = DataSetsMet(*context.store);
  if (!met) {
    util::OutputDebugString(detail::Cat({"SafetyNavigation: ", met.error()}));
    return E_FAIL;
  }
  searched_ = std::move(*met);
  searchedContext_ = context;
  if (searched_->empty()) return E_NOINTERFACE;
  std::vector<com::ComPtr<ISafetyItem>> found;
  for (const StoredDataSet& d : *searched_) {
    auto more = SearchDataSet(context, d, found);
    if (!more) {
      util::OutputDebugString(
          detail::Cat({"SafetyNavigation: data set ", d.name, ": ", more.error()}));
      return E_FAIL;
    }
    if (!*more) break;
  }
  *items = com::MakeCom<SafetyItems>(std::move(found)).Detach();
  return S_OK;
}

HRESULT SafetyNavigation::EndSearch() {
  searched_.reset();
  searchedContext_ = {};
  database_ = nullptr;
  return S_OK;
}

HRESULT SafetyNavigation::GetDataSetIterator(IGeoDataSetIterator** iterator) {
  if (!iterator) return E_POINTER;
  *iterator = nullptr;
  if (!searched_) return E_UNEXPECTED;
  *iterator = com::MakeCom<GeoDataSetIterator>(searchedContext_, *searched_).Detach();
  return S_OK;
}

HRESULT SafetyNavigation::SetProperty(int32_t id, const com::Variant& value) {
  if (id != SAFETY_NAV_PROP_FILTER3) return E_INVALIDARG;
  if (value.isEmpty()) {
    filter3_ = nullptr;
    return S_OK;
  }
  com::IUnknown* unknown = value.unknown();
  if (!unknown) return DISP_E_TYPEMISMATCH;
  com::ComPtr<ISafetyNavigationFilter3> filter;
  if (FAILED(com::ComPtr<com::IUnknown>(unknown).As(filter))) return DISP_E_TYPEMISMATCH;
  filter3_ = std::move(filter);
  return S_OK;
}

HRESULT SafetyNavigation::GetProperty(int32_t id, com::Variant* value) {
  if (!value) return E_POINTER;
  if (id != SAFETY_NAV_PROP_FILTER3) return E_INVALIDARG;
  *value =
      filter3_ ? com::Variant::Unknown(com::ComPtr<com::IUnknown>(filter3_.get())) : com::Variant();
  return S_OK;
}

}  // namespace kovren::zeza
