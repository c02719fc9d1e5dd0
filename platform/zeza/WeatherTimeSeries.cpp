/*
 * Supplies the weather graph with time series and with the units to show them in. A fixed-point
 * provider takes its content from a time series source, then computes series at one position and
 * caches them; an array provider stores series handed in as byte arrays. Both count a revision up
 * when their input changes and return S_FALSE for an empty series. The unit functions and the
 * convertor share one table, kGraphUnits, whose conversions start from Pa, K, m/s, mm and m.
 */
#include "platform/zeza/WeatherTimeSeries.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/util/DebugOutput.h"
#include "platform/zeza/ComCalls.h"
#include "platform/zeza/WeatherConditions.h"
#include "platform/zeza/WeatherRouteAnalyzer.h"

namespace kovren::zeza::weather {

namespace {

// Interface calls let no exception out; the text of one that is not
// running out of memory goes to the debug output.
void ReportSeriesError(const char* what) { util::OutputDebugString(std::string("weather graph: ") + what); }

// Runs a provider's method body so that an exception, such as a failed allocation, comes back as
// an HRESULT instead of crossing the interface.
template <class F>
HRESULT SeriesCall(F&& f) {
  return NoThrowCall(std::forward<F>(f), ReportSeriesError);
}

// Carries one content snapshot across the COM interface. The snapshot is fixed at construction, so
// a later change of the data set is seen only through a new source.
class WeatherTimeSeriesSource final : public com::ComObject<IWeatherTimeSeries> {
 public:
  explicit WeatherTimeSeriesSource(std::shared_ptr<const WeatherContent> content) : content_(std::move(content)) {}
  HRESULT GetContent(std::shared_ptr<const WeatherContent>* out) override {
    if (out == nullptr) return E_POINTER;
    *out = content_;
    return S_OK;
  }

 private:
  std::shared_ptr<const WeatherContent> content_;
};

using TimeSeriesKey = std::pair<int32_t, int32_t>;

// Extent of a set of series: first time and length in days.
HRESULT TimeSeriesExtentOf(const std::map<TimeSeriesKey, std::vector<TimeSeriesValue>>& series, double* first, double* days) {
  // Relies on each series being in ascending time order, so its first and last elements are its
  // limits. Series covering days 10 to 12 and 11 to 15 give first 10 and days 5.
  if (first == nullptr || days == nullptr) return E_POINTER;
  double lo = DBL_MAX, hi = -DBL_MAX;
  for (const auto& [key, values] : series)
    if (!values.empty()) {
      lo = std::min(lo, values.front().time);
      hi = std::max(hi, values.back().time);
    }
  // The start values are still in place only when every series was empty, or there was none.
  if (lo > hi) {
    *first = *days = 0;
    return S_FALSE;
  }
  *first = lo;
  *days = hi - lo;
  return S_OK;
}

// Computes series at one position from a content snapshot. SetPosition must succeed before
// GetSeries returns anything; the alarm text may be set before or after it. Series are built on
// first request and kept until the position or, for the alarm state, the conditions change.
class FixedPointSeriesProvider final : public com::ComObject<ITimeSeriesProvider_FixedPoint> {
 public:
  HRESULT SetPosition(com::IUnknown* source, double latitude, double longitude) override {
    return SeriesCall([&] { return DoSetPosition(source, latitude, longitude); });
  }
  HRESULT SetAlarmText(const std::string& text) override {
    return SeriesCall([&] { return DoSetAlarmText(text); });
  }
  HRESULT GetSeries(int32_t cls, int32_t attribute, std::vector<TimeSeriesValue>* out) override {
    return SeriesCall([&] { return DoGetSeries(cls, attribute, out); });
  }

 private:
  HRESULT DoSetPosition(com::IUnknown* source, double latitude, double longitude) {
    if (source == nullptr) return E_POINTER;
    // Longitudes are accepted in both the -180..180 and the 0..360 convention. NaN is refused by
    // the finite check, since the range comparisons alone would let it through.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90 || longitude < -180 ||
        longitude > 360)
      return E_INVALIDARG;
    com::ComPtr<IWeatherTimeSeries> ts;
    void* raw = nullptr;
    if (HRESULT hr = source->QueryInterface(IWeatherTimeSeries::iid, &raw); FAILED(hr)) return hr;
    // QueryInterface already added a reference, so Attach takes it over without adding another,
    // and it is released on return. The content stays alive through its own shared pointer.
    ts.Attach(static_cast<IWeatherTimeSeries*>(raw));
    std::shared_ptr<const WeatherContent> content;
    if (HRESULT hr = ts->GetContent(&content); FAILED(hr)) return hr;
    if (!content) return E_INVALIDARG;
    // Members change only from here on, after all checks, so a refused call leaves the former
    // position, content and cache in use.
    content_ = std::move(content);
    lat_ = latitude;
    // Brings the longitude into -180..180: 270 becomes -90, while 180 stays as it is.
    lon_ = longitude > 180 ? longitude - 360 : longitude;
    // Every cached series belongs to the old position or content and has to go.
    cache_.clear();
    ++revision_;
    return S_OK;
  }

  HRESULT DoSetAlarmText(const std::string& text) {
    // Refused conditions return before the cache and the revision are touched.
    if (HRESULT hr = interpreter_.SetConditions(text); FAILED(hr)) {
      util::OutputDebugString("weather graph: alarm conditions refused: " + interpreter_.LastError());
      return hr;
    }
    // The alarm state is rebuilt on the next request. Forecast values at the point do not depend
    // on the conditions and stay cached.
    cache_.erase({kAlarmZone, kValAlarmState});
    ++revision_;
    return S_OK;
  }

  HRESULT DoGetSeries(int32_t cls, int32_t attribute, std::vector<TimeSeriesValue>* out) {
    if (out == nullptr) return E_POINTER;
    out->clear();
    // No position has been set yet, which counts as an empty series and not as an error.
    if (!content_) return S_FALSE;
    const TimeSeriesKey key{cls, attribute};
    auto it = cache_.find(key);
    // Build runs before the insertion, so an exception in it leaves no half-made entry. Empty
    // results are cached too, which saves asking again for a value the forecast does not hold.
    if (it == cache_.end()) it = cache_.emplace(key, Build(cls, attribute)).first;
    *out = it->second;
    return out->empty() ? S_FALSE : S_OK;
  }

  // Spans the grid times of every class, whether or not they give a value at the position. Times
  // from 45000.0 to 45005.5 give 5.5 days. A single time gives 0 days with S_OK, which differs
  // from the S_FALSE for no times.
  HRESULT GetTimeExtentImpl(double* first, double* days) const {
    if (first == nullptr || days == nullptr) return E_POINTER;
    const std::vector<double> times = Times(0);
    if (times.empty()) {
      *first = *days = 0;
      return S_FALSE;
    }
    *first = times.front();
    *days = times.back() - times.front();
    return S_OK;
  }


 public:
  HRESULT GetTimeExtent(double* first, double* days) override {
    return SeriesCall([&] { return GetTimeExtentImpl(first, days); });
  }
  uint64_t Revision() override { return revision_; }

 private:
  // Display times of a class's grids (0: of every class), ascending.
  std::vector<double> Times(int32_t cls) const {
    std::vector<double> times;
    if (!content_ || !content_->grids) return times;
    for (const FieldSeries& f : content_->grids->fields)
      if (cls == 0 || f.cls == cls)
        for (double t : f.times) times.push_back(t + content_->timeOffset);
    std::sort(times.begin(), times.end());
    // unique removes only neighbours, hence the sort before it. Fields that share a forecast time
    // then yield one entry for it.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
  }

  // Expects content_ to be set, which DoGetSeries checks. It is not const because evaluating the
  // alarm conditions changes the interpreter's state.
  std::vector<TimeSeriesValue> Build(int32_t cls, int32_t attribute) {
    std::vector<TimeSeriesValue> values;
    if (cls == kAlarmZone) {
      // The conditions state at the point at every forecast time.
      const std::vector<double> times = Times(0);
      std::vector<RouteAnalysisRecord> records;
      records.reserve(times.size());
      // The record takes latitude before longitude, the reverse of WeatherQueryRecord below. Speed
      // and course are not used by the analysis and stay 0.
      for (double t : times) records.push_back({t, lat_, lon_, 0, 0, 0});
      WeatherRouteAnalyzer::AnalyzeRecords(*content_, interpreter_, records);
      for (const RouteAnalysisRecord& r : records) values.push_back({r.time, static_cast<double>(r.result)});
      return values;
    }
    for (double t : Times(cls)) {
      WeatherQueryRecord q{cls, attribute, -1, t, lon_, lat_, 0, {}};
      AnswerRecord(*content_, q);
      // DBL_MAX marks a time without a value, so the series keeps one entry per grid time. With
      // four times and values at two of them, it has four entries, two of them DBL_MAX.
      values.push_back({t, q.value.Get<VT_R8>().value_or(DBL_MAX)});
    }
    // A series with no value anywhere is no series.
    if (std::all_of(values.begin(), values.end(), [](const TimeSeriesValue& v) { return v.value == DBL_MAX; }))
      values.clear();
    return values;
  }

  std::shared_ptr<const WeatherContent> content_;
  double lat_ = 0, lon_ = 0;
  WeatherConditionsInterpreter interpreter_;
  // Finished series by class and attribute, valid for the present content_, lat_ and lon_.
  std::map<TimeSeriesKey, std::vector<TimeSeriesValue>> cache_;
  // Counts accepted positions and alarm texts. Filling the cache on a read leaves it alone.
  uint64_t revision_ = 0;
};

// Holds series supplied by the caller, by class and attribute. Data is checked and copied on the
// way in, so reading needs no further checks and the caller's array is not referenced afterwards.
class ArraySeriesProvider final : public com::ComObject<ITimeSeriesProvider_Array> {
 public:
  HRESULT Clear() override {
    series_.clear();
    ++revision_;
    return S_OK;
  }

  HRESULT SetSeries(int32_t cls, int32_t attribute, const com::Variant& data) override {
    return SeriesCall([&] { return DoSetSeries(cls, attribute, data); });
  }
  HRESULT GetSeries(int32_t cls, int32_t attribute, std::vector<TimeSeriesValue>* out) override {
    return SeriesCall([&] { return DoGetSeries(cls, attribute, out); });
  }
  HRESULT GetTimeExtent(double* first, double* days) override {
    return SeriesCall([&] { return TimeSeriesExtentOf(series_, first, days); });
  }
  uint64_t Revision() override { return revision_; }

 private:
  // Checks the whole array before storing it, so a refused one leaves the former series and the
  // revision unchanged.
  HRESULT DoSetSeries(int32_t cls, int32_t attribute, const com::Variant& data) {
    const com::SafeArray* array = nullptr;
    // The array may come by reference or by value. Any other type leaves the pointer null and is
    // refused below.
    if (data.vt() == (VT_ARRAY | VT_BYREF | VT_UI1)) array = data.refArray();
    else if (data.vt() == (VT_ARRAY | VT_UI1)) array = data.array();
    if (array == nullptr || array->isNone() || array->GetDim() != 1) {
      util::OutputDebugString("weather graph: series " + std::to_string(cls) + "," + std::to_string(attribute) +
                              " refused: not a one-dimensional byte array");
      return E_INVALIDARG;
    }
    // The elements may be whole 16-byte values or single bytes, as long as the total divides by
    // 16: 48 bytes make three values, 40 bytes are refused.
    const size_t bytes = array->size() * array->GetElemsize();
    if ((array->GetElemsize() != sizeof(TimeSeriesValue) && array->GetElemsize() != 1) ||
        bytes % sizeof(TimeSeriesValue) != 0) {
      util::OutputDebugString("weather graph: series " + std::to_string(cls) + "," + std::to_string(attribute) +
                              " refused: elements of " + std::to_string(array->GetElemsize()) + " bytes, not 16");
      return E_INVALIDARG;
    }
    std::vector<TimeSeriesValue> values(bytes / sizeof(TimeSeriesValue));
    // An empty array is accepted and stored as an empty series. The copy is skipped for it because
    // memcpy must not be given a null pointer, even for zero bytes.
    if (bytes > 0) std::memcpy(values.data(), array->data(), bytes);
    // TimeSeriesExtentOf depends on this order. Equal neighbouring times pass, since only a step
    // back is refused. The values themselves are not checked.
    for (size_t i = 0; i < values.size(); ++i)
      if (!std::isfinite(values[i].time) || std::fabs(values[i].time) > 2958466 ||
          (i > 0 && values[i].time < values[i - 1].time)) {
        util::OutputDebugString("weather graph: series " + std::to_string(cls) + "," + std::to_string(attribute) +
                                " refused: time of element " + std::to_string(i) +
                                " not a date or not ascending");
        return E_INVALIDARG;
      }
    // Replaces a series already stored under the same key.
    series_[{cls, attribute}] = std::move(values);
    ++revision_;
    return S_OK;
  }

  HRESULT DoGetSeries(int32_t cls, int32_t attribute, std::vector<TimeSeriesValue>* out) {
    if (out == nullptr) return E_POINTER;
    auto it = series_.find({cls, attribute});
    if (it == series_.end()) {
      out->clear();
      return S_FALSE;
    }
    *out = it->second;
    return out->empty() ? S_FALSE : S_OK;
  }

  std::map<TimeSeriesKey, std::vector<TimeSeriesValue>> series_;
  uint64_t revision_ = 0;
};

// ---- units ----

enum class GraphQuantity { None, Pressure, Temperature, Speed, Precipitation, Length };

// Decides which units an attribute accepts. Wave height and water level share Length, so both take
// m and ft; attributes that end in None have no selectable unit.
GraphQuantity GraphQuantityOf(int32_t attribute) {
  switch (attribute) {
    case kValPressure: return GraphQuantity::Pressure;
    case kValTemperature: return GraphQuantity::Temperature;
    case kValSpeed: return GraphQuantity::Speed;
    case kValPrecipitation: return GraphQuantity::Precipitation;
    case kValWaveHeight: case kValWaterLevel: return GraphQuantity::Length;
    default: return GraphQuantity::None;
  }
}

// Upper limits in m/s of forces 0 to 11, each exclusive: 8.0 is not below 7.95 but is below 10.75,
// so it gives force 5. From 32.65 on the force is 12.
constexpr double kGraphBeaufortUpper[] = {0.25, 1.55, 3.35, 5.45, 7.95, 10.75, 13.85,
                                           17.15, 20.75, 24.45, 28.45, 32.65};

struct GraphUnitRow {
  const char* name;
  GraphQuantity quantity;
  double (*convert)(double);
  const char* format;
  const char* label;
};

// The degree sign is a literal of its own because a hex escape takes in every hex digit after it,
// and C and F are hex digits. The lambdas capture nothing, which lets them convert to plain
// function pointers. As an example, 101325 Pa becomes 1013.25 hPa and is shown as 1013.
const GraphUnitRow kGraphUnits[] = {
    {"hPa", GraphQuantity::Pressure, [](double v) { return v / 100; }, "%.0f", "hPa"},
    {"mmHg", GraphQuantity::Pressure, [](double v) { return v * 0.00750062; }, "%.0f", "mmHg"},
    {"celsius", GraphQuantity::Temperature, [](double v) { return v - 273.15; }, "%.1f", "\xB0" "C"},
    {"fahrenheit", GraphQuantity::Temperature, [](double v) { return (v - 273.15) * 9 / 5 + 32; }, "%.1f", "\xB0" "F"},
    {"kelvin", GraphQuantity::Temperature, [](double v) { return v; }, "%.1f", "K"},
    {"kt", GraphQuantity::Speed, [](double v) { return v * 1.94254; }, "%.1f", "kn"},
    {"mph", GraphQuantity::Speed, [](double v) { return v * 2.23694; }, "%.1f", "mph"},
    {"m_s", GraphQuantity::Speed, [](double v) { return v; }, "%.1f", "m/s"},
    {"beaufort", GraphQuantity::Speed,
     [](double v) {
       for (int n = 0; n < 12; ++n)
         if (v < kGraphBeaufortUpper[n]) return static_cast<double>(n);
       return 12.0;
     },
     "%.0f", "Bft"},
    {"mm", GraphQuantity::Precipitation, [](double v) { return v; }, "%.1f", "mm"},
    {"inch", GraphQuantity::Precipitation, [](double v) { return v / 25.4; }, "%.2f", "in"},
    {"m", GraphQuantity::Length, [](double v) { return v; }, "%.1f", "m"},
    {"ft", GraphQuantity::Length, [](double v) { return v / 0.3048; }, "%.1f", "ft"},
};

// The unit must fit the attribute's quantity as well as exist, so "kt" is found for speed but not
// for pressure. The returned row lies in the static table and stays valid.
const GraphUnitRow* FindGraphUnit(int32_t attribute, const std::string& unit) {
  const GraphQuantity q = GraphQuantityOf(attribute);
  for (const GraphUnitRow& row : kGraphUnits)
    if (unit == row.name && row.quantity == q && q != GraphQuantity::None) return &row;
  return nullptr;
}

// Remembers one unit per attribute. SetUnit stores only pairs that FindGraphUnit knows, so a
// stored unit has a conversion.
class GraphUnitConvertor final : public com::ComObject<IUnitConvertor> {
 public:
  HRESULT SetUnit(const com::Variant& attribute, const std::string& unit) override {
    // The attribute has to arrive as a VT_I4 variant; anything else is refused and logged.
    const std::optional<int32_t> attr = attribute.Get<VT_I4>();
    if (!attr || FindGraphUnit(*attr, unit) == nullptr) {
      util::OutputDebugString("weather graph: unit \"" + unit + "\" refused for attribute " +
                              (attr ? std::to_string(*attr) : std::string("(not an integer)")));
      return E_INVALIDARG;
    }
    units_[*attr] = unit;
    return S_OK;
  }
  HRESULT GetUnit(int32_t attribute, std::string* unit) override {
    if (unit == nullptr) return E_POINTER;
    auto it = units_.find(attribute);
    *unit = it == units_.end() ? std::string() : it->second;
    return unit->empty() ? S_FALSE : S_OK;
  }
  HRESULT Convert(int32_t attribute, double value, double* out) override {
    if (out == nullptr) return E_POINTER;
    auto it = units_.find(attribute);
    *out = value;
    if (it != units_.end()) ConvertWeatherUnit(attribute, it->second, value, out);
    return S_OK;
  }

 private:
  std::map<int32_t, std::string> units_;
};

}  // namespace

// On false, out is left untouched, which lets Convert set the raw value beforehand.
bool ConvertWeatherUnit(int32_t attribute, const std::string& unit, double value, double* out) {
  const GraphUnitRow* row = FindGraphUnit(attribute, unit);
  if (row == nullptr || out == nullptr) return false;
  *out = row->convert(value);
  return true;
}

// Without a matching unit the format suits the raw value, as the label of WeatherUnitLabel does:
// pressure then reads as whole Pa. Both functions must be given the same attribute and unit for
// number and label to agree.
const char* WeatherUnitFormat(int32_t attribute, const std::string& unit) {
  if (const GraphUnitRow* row = FindGraphUnit(attribute, unit)) return row->format;
  switch (attribute) {
    case kValPressure: return "%.0f";  // Pa
    case kValDirection: case kValWaveDirection: case kValCloud: return "%.0f";
    case kValAlarmState: return "%.0f";
    default: return "%.1f";
  }
}

std::string WeatherUnitLabel(int32_t attribute, const std::string& unit) {
  if (const GraphUnitRow* row = FindGraphUnit(attribute, unit)) return row->label;
  switch (attribute) {
    case kValPressure: return "Pa";
    case kValTemperature: return "K";
    case kValSpeed: return "m/s";
    case kValPrecipitation: return "mm";
    case kValWaveHeight: case kValWaterLevel: return "m";
    case kValWavePeriod: return "s";
    // The degree sign is the single byte 0xB0, as in the unit table, and not its UTF-8 form.
    case kValDirection: case kValWaveDirection: return "\xB0";
    case kValCloud: return "%";
    default: return "";
  }
}

// The snapshot is taken here, once; a provider keeps using it until SetPosition is called with
// another source.
com::ComPtr<IWeatherTimeSeries> MakeTimeSeriesSource(const WeatherDataSet& data) {
  return com::MakeCom<WeatherTimeSeriesSource>(data.Snapshot());
}

com::ComPtr<ITimeSeriesProvider_FixedPoint> MakeFixedPointProvider() { return com::MakeCom<FixedPointSeriesProvider>(); }
com::ComPtr<ITimeSeriesProvider_Array> MakeArrayProvider() { return com::MakeCom<ArraySeriesProvider>(); }
com::ComPtr<IUnitConvertor> MakeUnitConvertor() { return com::MakeCom<GraphUnitConvertor>(); }

}  // namespace kovren::zeza::weather
