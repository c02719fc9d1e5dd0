#include "weather/WeatherManager2.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <thread>
#include <limits>

#include "platform/util/DebugOutput.h"
#include "platform/util/MainThread.h"

namespace kovren {

namespace wx = zeza::weather;

namespace {

struct ClassDefault {
  int32_t cls, pointSymbol, units;
};
constexpr ClassDefault kClassDefaults[] = {
    {1, 1, 1},      {2, 2, 1},      {3, 1, 4},   {4, 2, 128},   {5, 2, 128},    {6, 1, 4096},
    {7, 1, 16384},  {8, 2, 1024},   {9, 2, 1024}, {10, 2, 1024}, {11, 1, 4},    {12, 1, 16384},
    {13, 1, 4},     {14, 1, 1024},  {15, 2, 0},  {16, 2, 128},  {17, 2, 128},
};

// The view parameter carrying a class's unit, and the value of each code.
struct UnitParam {
  std::vector<int32_t> classes;
  int32_t param;
  std::vector<std::pair<int32_t, int32_t>> values;  // code -> value
};
const std::vector<UnitParam>& UnitParams() {
  static const std::vector<UnitParam> rows = {
      {{1, 2}, 1023, {{1, 0}, {2, 1}}},
      {{3, 11, 13}, 1021, {{4, 0}, {8, 1}, {16, 2}}},
      {{4}, 1020, {{32, 0}, {64, 1}, {128, 2}, {256, 3}}},
      {{5}, 1022, {{32, 0}, {128, 1}, {512, 2}}},
      {{6}, 1025, {{4096, 0}, {8192, 1}}},
      {{8, 9, 10}, 1024, {{1024, 0}, {2048, 1}}},
      {{14}, 1026, {{1024, 0}, {2048, 1}}},
      {{16, 17}, 1027, {{32, 0}, {64, 1}, {128, 2}}},
  };
  return rows;
}

// The view parameter carrying a class's point symbol choice.
constexpr std::pair<int32_t, int32_t> kPointSymbolParams[] = {
    {1, 1004}, {2, 1005}, {3, 1006},  {4, 1000},  {5, 1001},  {6, 1007},  {7, 1012},
    {8, 1002}, {9, 1008}, {10, 1003}, {11, 1009}, {12, 1013}, {13, 1010}, {14, 1011}, {17, 1014},
};

struct ErrorText {
  HRESULT hr;
  const char* text;
};
constexpr ErrorText kErrorTexts[] = {
    {wx::kWxFileNotFound, "File is not found."},
    {wx::kWxCorruptFile, "Corrupted or wrong format file."},
    {wx::kWxCannotAccess, "The file data cannot be accessed."},
    {wx::kWxNoComponent, "The internal component processing the weather data cannot be created."},
    {wx::kWxCycloneFormat, "Wrong format of cyclones data."},
    {wx::kWxCyclonePoints, "Wrong point values in cyclones."},
};

bool IsCycloneType(int32_t t) { return t == wx::kCycloneTrack || t == wx::kCyclone; }

// Reads items, types and times from the data set into a new state.
void ReadItems(const wx::WeatherDataSet& data, WeatherLoadState& s) {
  com::Variant count;
  s.itemCount = 0;
  s.result = data.GetProperty(wx::kPropItemCount, count);
  if (s.result != S_OK) return;
  s.itemsRead = true;
  if (auto n = count.Get<VT_I4>()) s.itemCount = *n;
  for (int32_t i = 0; i < s.itemCount; ++i) {
    com::Variant type;
    int32_t t = 0;
    if (data.GetItemProperty(i, wx::kItemPropType, type) >= 0)
      if (auto v = type.Get<VT_I4>()) t = *v;
    s.itemTypes.push_back(t);
  }
  WeatherTimeRange(data, s.firstTime, s.lastTime);
}

}  // namespace

const char* WeatherLoadErrorText(HRESULT hr) {
  if (hr >= 0) return "";
  for (const ErrorText& e : kErrorTexts)
    if (e.hr == hr) return e.text;
  return nullptr;
}

void WeatherTimeRange(const wx::WeatherDataSet& data, double& first, double& last) {
  struct Group {
    double first = DBL_MAX, last = DBL_MIN;
    bool Empty() const { return first == DBL_MAX || last == DBL_MIN; }
  } cyclones, others;
  com::Variant count;
  data.GetProperty(wx::kPropItemCount, count);
  const int32_t n = count.Get<VT_I4>().value_or(0);
  for (int32_t i = 0; i < n; ++i) {
    com::Variant f, l, t;
    if (data.GetItemProperty(i, wx::kItemPropFirstTime, f) < 0 || !f.Get<VT_DATE>()) continue;
    if (data.GetItemProperty(i, wx::kItemPropType, t) < 0) continue;
    Group& g = IsCycloneType(t.Get<VT_I4>().value_or(0)) ? cyclones : others;
    g.first = std::min(g.first, *f.Get<VT_DATE>());
    if (data.GetItemProperty(i, wx::kItemPropLastTime, l) < 0 || !l.Get<VT_DATE>()) continue;
    g.last = std::max(g.last, *l.Get<VT_DATE>());
  }
  Group range;
  if (cyclones.Empty()) range = others;
  else if (others.Empty()) range = cyclones;
  else if (cyclones.last < others.first) range = others;
  else if (others.last < cyclones.first) range = cyclones;
  else range = {std::min(cyclones.first, others.first), std::max(cyclones.last, others.last)};
  first = range.first;
  last = range.last;
}

WeatherManager2::WeatherManager2(std::string iniPath) : iniPath_(std::move(iniPath)) {
  for (size_t i = 0; i < classes_.size(); ++i)
    classes_[i] = {kClassDefaults[i].cls, 0, kClassDefaults[i].pointSymbol, kClassDefaults[i].units, 0};
  alarms.LoadFromIni(iniPath_);
  DrawOverlay();
}

WeatherManager2::~WeatherManager2() {
  // A running load thread still hands its state to this manager on the main
  // thread: let it finish first.
  if (util::MainThread::IsCurrent()) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (loading_ && std::chrono::steady_clock::now() < end) {
      util::MainThread::Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (loading_) util::OutputDebugString("<WeatherManager2> destroyed while a forecast load still runs");
  }
  SaveSettings();
  alarms.SaveToIni(iniPath_);
}

WeatherManager2* WeatherManagerInstance = nullptr;

HRESULT WeatherManager2::CreateComponents(WeatherHooks hooks) {
  hooks_ = std::move(hooks);
  try {
    auto data = std::make_unique<wx::WeatherDataSet>();
    if (hooks_.registerTopics) {
      const HRESULT hr = hooks_.registerTopics(kWeatherDataSetId);
      if (hr != S_OK) {
        char text[96];
        std::snprintf(text, sizeof text, "<WeatherManager2::CreateComponents> topics not registered: 0x%08X",
                      static_cast<unsigned>(hr));
        util::OutputDebugString(text);
        return hr;
      }
    }
    data_ = std::move(data);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<WeatherManager2::CreateComponents> ") + e.what());
    data_.reset();
    return E_UNEXPECTED;
  }
  LoadSettings();
  DrawOverlay();
  return S_OK;
}

void WeatherManager2::ShowOverlay() {
  const bool changed = !overlayVisible_;
  SetOverlayVisible(true);
  if (changed && hooks_.refreshView) hooks_.refreshView();
}

void WeatherManager2::HideOverlay() {
  const bool changed = overlayVisible_;
  SetOverlayVisible(false);
  if (changed && hooks_.refreshView) hooks_.refreshView();
}

bool WeatherManager2::TakeNoCyclonesFlag() {
  const bool was = noCyclonesInEffect_;
  noCyclonesInEffect_ = false;
  return was;
}

void WeatherManager2::ClearLoadErrors() {
  forecastError_.clear();
  cycloneError_.clear();
}

HRESULT WeatherManager2::GetDataSetId(com::Guid* out) const {
  if (out == nullptr || !Initialized()) return E_FAIL;
  *out = kWeatherDataSetId;
  return S_OK;
}

bool WeatherManager2::GetMapCentre(GeoPoint* out) const {
  return out != nullptr && hooks_.mapCentre && hooks_.mapCentre(out);
}

bool WeatherManager2::GetVesselPosition(GeoPoint* out) const {
  return out != nullptr && hooks_.vesselPosition && hooks_.vesselPosition(out);
}

bool WeatherManager2::BeginLoad() {
  bool expected = false;
  return loading_.compare_exchange_strong(expected, true);
}

WeatherLoadState WeatherManager2::ReadForecast(const std::string& path) {
  WeatherLoadState s;
  s.file = path;
  if (!data_) {
    s.result = E_ABORT;
    return s;
  }
  s.result = data_->Open();
  if (s.result < 0) return s;
  const int32_t prop = hooks_.chartKernelVersion >= 500 ? wx::kPropForecastPath500 : wx::kPropForecastPath;
  const HRESULT loaded = data_->SetProperty(prop, com::Variant::Text(path));
  s.fileResult = loaded;
  if (loaded < 0) util::OutputDebugString("<WeatherManager2::LoadForecast> " + data_->LastError());
  ReadItems(*data_, s);
  if (s.result == S_OK) s.result = loaded;
  // Every parameter of a loaded type becomes available.
  for (int32_t type : s.itemTypes)
    for (const TWAttribute& p : alarms.Parameters)
      if (p.Type == type) s.availableParameters.push_back(p);
  return s;
}

void WeatherManager2::ApplyLoad(const WeatherLoadState& s, bool redraw) {
  std::string& error = s.cyclones ? cycloneError_ : forecastError_;
  // The file property's result decides the text; a failed count read leaves it.
  const HRESULT fileResult = s.fileResult;
  if (const char* text = WeatherLoadErrorText(fileResult)) error = text;
  if (s.cyclones && fileResult >= 0) noCyclonesInEffect_ = fileResult == wx::kWxNoCyclonesInEffect;
  if (!s.cyclones) forecastFile_.clear();
  else cycloneFile_.clear();
  itemCount_ = s.itemCount;
  if (s.itemsRead) {
    itemTypes_ = s.itemTypes;
    firstTime_ = s.firstTime;
    lastTime_ = s.lastTime;
    if (displayTime_ < firstTime_) displayTime_ = firstTime_;
    if (displayTime_ > lastTime_) displayTime_ = lastTime_;
    alarms.AvailableParameters = s.availableParameters;
    if (!s.cyclones) {
      alarms.CheckAvailable();
      UpdateAlarmText(false);
    }
    dataLoaded_ = itemCount_ != 0;
    if (dataLoaded_) (s.cyclones ? cycloneFile_ : forecastFile_) = s.file;
  }
  DrawOverlay();
  loading_ = false;
  if (redraw) Redraw();
}

HRESULT WeatherManager2::LoadForecast(const std::string& path) {
  if (!data_) return E_ABORT;
  if (!BeginLoad()) return E_ACCESSDENIED;
  forecastFile_.clear();
  WeatherLoadState s = ReadForecast(path);
  ApplyLoad(s, true);
  return s.result;
}

HRESULT WeatherManager2::LoadCyclones(const std::string& path) {
  if (!data_) return E_ABORT;
  if (!BeginLoad()) return E_ACCESSDENIED;
  cycloneFile_.clear();
  WeatherLoadState s;
  s.cyclones = true;
  s.file = path;
  const HRESULT loaded = data_->SetProperty(wx::kPropCyclonePath, com::Variant::Text(path));
  s.fileResult = loaded;
  ReadItems(*data_, s);
  if (s.result == S_OK) s.result = loaded;
  for (int32_t type : s.itemTypes)
    for (const TWAttribute& p : alarms.Parameters)
      if (p.Type == type) s.availableParameters.push_back(p);
  ApplyLoad(s, true);
  return s.result;
}

HRESULT WeatherManager2::GetItemType(int32_t index, int32_t* type) const {
  if (type == nullptr || index < 0 || index >= itemCount_) return E_INVALIDARG;
  *type = 0;
  if (static_cast<size_t>(index) < itemTypes_.size()) *type = itemTypes_[static_cast<size_t>(index)];
  return S_OK;
}

HRESULT WeatherManager2::GetDisplayTime(TDateTime* out) const {
  if (!data_ || !dataLoaded_) return E_ABORT;
  if (out == nullptr) return E_INVALIDARG;
  *out = displayTime_;
  return S_OK;
}

HRESULT WeatherManager2::GetFirstTime(TDateTime* out) const {
  if (!data_ || !dataLoaded_) return E_ABORT;
  if (out == nullptr) return E_INVALIDARG;
  *out = firstTime_;
  return S_OK;
}

HRESULT WeatherManager2::GetLastTime(TDateTime* out) const {
  if (!data_ || !dataLoaded_) return E_ABORT;
  if (out == nullptr) return E_INVALIDARG;
  *out = lastTime_;
  return S_OK;
}

HRESULT WeatherManager2::SetDisplayTime(TDateTime time, bool redraw) {
  if (!data_ || !dataLoaded_) return E_ABORT;
  if (time < firstTime_ || time > lastTime_) return E_INVALIDARG;
  displayTime_ = time;
  DrawOverlay();
  if (redraw) Redraw();
  return S_OK;
}

HRESULT WeatherManager2::SetTimeOffset(double days, bool redraw) {
  if (!data_) return E_ABORT;
  const HRESULT hr = data_->SetProperty(wx::kPropTimeOffset, com::Variant::Of<VT_R8>(days));
  if (hr < 0) return hr;
  WeatherTimeRange(*data_, firstTime_, lastTime_);
  if (displayTime_ < firstTime_) displayTime_ = firstTime_;
  if (displayTime_ > lastTime_) displayTime_ = lastTime_;
  SetDisplayTime(displayTime_ + days - timeOffset_, false);
  timeOffset_ = days;
  DrawOverlay();
  if (redraw) Redraw();
  return S_OK;
}

// ---- classes ----------------------------------------------------------------

WeatherObjectClass* WeatherManager2::Row(int32_t cls) {
  for (WeatherObjectClass& r : classes_)
    if (r.Class == cls) return &r;
  return nullptr;
}

const WeatherObjectClass* WeatherManager2::Row(int32_t cls) const {
  for (const WeatherObjectClass& r : classes_)
    if (r.Class == cls) return &r;
  return nullptr;
}

HRESULT WeatherManager2::GetClassActive(int32_t cls, int32_t* active, int32_t* row) const {
  const WeatherObjectClass* r = Row(cls);
  if (active != nullptr) *active = r != nullptr ? r->Active : 0;
  if (row != nullptr) *row = r != nullptr ? static_cast<int32_t>(r - classes_.data()) : 17;
  return S_OK;
}

HRESULT WeatherManager2::SetClassActive(int32_t cls, int32_t value) {
  if (WeatherObjectClass* r = Row(cls)) r->Active = value;
  DrawOverlay();
  return S_OK;
}

HRESULT WeatherManager2::GetClassMetrics(int32_t cls, int32_t* out) const {
  if (out == nullptr) return E_INVALIDARG;
  *out = 0;
  if (const WeatherObjectClass* r = Row(cls)) *out = r->Metrics;
  return S_OK;
}

HRESULT WeatherManager2::SetClassMetrics(int32_t cls, int32_t bits) {
  if (WeatherObjectClass* r = Row(cls)) r->Metrics = bits;
  DrawOverlay();
  return S_OK;
}

HRESULT WeatherManager2::GetClassPointSymbol(int32_t cls, int32_t* out) const {
  if (out == nullptr) return E_INVALIDARG;
  *out = 0;
  if (const WeatherObjectClass* r = Row(cls)) *out = r->PointSymbol;
  return S_OK;
}

HRESULT WeatherManager2::SetClassPointSymbol(int32_t cls, int32_t choice) {
  if (!hooks_.setDisplayParam) return E_FAIL;
  if (WeatherObjectClass* r = Row(cls)) {
    r->PointSymbol = choice;
    SendPointSymbol(*r);
  }
  DrawOverlay();
  return S_OK;
}

HRESULT WeatherManager2::GetClassUnits(int32_t cls, int32_t* out) const {
  if (out == nullptr) return E_INVALIDARG;
  *out = 0;
  if (const WeatherObjectClass* r = Row(cls)) *out = r->Units;
  return S_OK;
}

HRESULT WeatherManager2::SetClassUnits(int32_t cls, int32_t code) {
  if (!hooks_.setDisplayParam) return E_FAIL;
  if (WeatherObjectClass* r = Row(cls)) {
    r->Units = code;
    SendUnits(*r);
  }
  DrawOverlay();
  return S_OK;
}

void WeatherManager2::SendUnits(const WeatherObjectClass& row) {
  const int32_t code = row.Class == wx::kWind && windInKnots_ ? 32 : row.Units;
  for (const UnitParam& p : UnitParams()) {
    if (std::find(p.classes.begin(), p.classes.end(), row.Class) == p.classes.end()) continue;
    int32_t value = -1;
    for (auto [c, v] : p.values)
      if (c == code) value = v;
    hooks_.setDisplayParam(p.param, value);
    return;
  }
}

void WeatherManager2::SendPointSymbol(const WeatherObjectClass& row) {
  for (auto [cls, param] : kPointSymbolParams)
    if (cls == row.Class) hooks_.setDisplayParam(param, row.PointSymbol == 1 ? 0 : 1);
}

// ---- overlay ----------------------------------------------------------------

void WeatherManager2::Redraw() {
  if (hooks_.refreshView && (!hooks_.overlayShown || hooks_.overlayShown())) hooks_.refreshView();
}

void WeatherManager2::SetOverlayVisible(bool visible) {
  overlayVisible_ = visible;
  DrawOverlay();
}

void WeatherManager2::UpdateAlarmText(bool redraw) {
  alarmText_ = alarms.GetConditionText();
  DrawOverlay();
  if (redraw) Redraw();
}

HRESULT WeatherManager2::CountOverlayParams(int32_t* count) const {
  if (count == nullptr) return E_INVALIDARG;
  int32_t n = 0;
  auto bits = [](int32_t metrics, std::initializer_list<int32_t> layers) {
    int32_t k = 0;
    for (int32_t b : layers)
      if ((metrics & b) != 0) ++k;
    return k;
  };
  for (int32_t type : itemTypes_)
    if (const WeatherObjectClass* r = Row(type); r != nullptr && r->Active != 0) n += bits(r->Metrics, {4, 2, 1});
  if (!alarmText_.empty())
    if (const WeatherObjectClass* r = Row(wx::kAlarmZone)) n += bits(r->Metrics, {4, 1});
  *count = n;
  return S_OK;
}

void WeatherManager2::BuildOverlayParams() {
  overlayParams_.clear();
  int32_t n = 0;
  CountOverlayParams(&n);
  if (n == 0 && alarmText_.empty()) return;
  overlayParams_.reserve(static_cast<size_t>(n) + 2);
  overlayParams_.push_back({kOverlayKeyTime, com::Variant::Of<VT_DATE>(displayTime_)});
  auto layers = [this](int32_t cls, int32_t metrics, bool lines) {
    const auto v = com::Variant::Of<VT_UI2>(static_cast<uint16_t>(cls));
    if ((metrics & 1) != 0) overlayParams_.push_back({kOverlayKeyPoints, v});
    if (lines && (metrics & 2) != 0) overlayParams_.push_back({kOverlayKeyLines, v});
    if ((metrics & 4) != 0) overlayParams_.push_back({kOverlayKeyAreas, v});
  };
  for (int32_t type : itemTypes_) {
    if (type == 0) continue;
    const WeatherObjectClass* r = Row(type);
    if (r == nullptr || r->Active == 0) continue;
    layers(type, r->Metrics, true);
  }
  if (alarmText_.empty()) return;
  if (const WeatherObjectClass* r = Row(wx::kAlarmZone); r != nullptr && r->Active != 0)
    layers(wx::kAlarmZone, r->Metrics, false);  // alarm zones have no lines
  overlayParams_.push_back({kOverlayKeyAlarmText, com::Variant::Text(alarmText_)});
}

void WeatherManager2::DrawOverlay() {
  BuildOverlayParams();
  auto s = std::make_shared<WeatherOverlaySnapshot>();
  s->visible = overlayVisible_ && dataLoaded_;
  s->displayTime = displayTime_;
  s->alarmText = alarmText_;
  s->classes = classes_;
  s->windInKnots = windInKnots_;
  if (data_) s->content = data_->Snapshot();
  std::lock_guard lock(snapshotMutex_);
  s->generation = ++generation_;
  snapshot_ = std::move(s);
}

std::shared_ptr<const WeatherOverlaySnapshot> WeatherManager2::OverlaySnapshot() const {
  std::lock_guard lock(snapshotMutex_);
  return snapshot_;
}

}  // namespace kovren
