// The weather graph's interfaces: the graph control (IWeatherGraph), its
// unit convertor, the time-series providers it draws from, and the weather
// data set's time-series source that the fixed-point provider reads.
//
// Series are named by (class, attribute): the weather class (WeatherTypes.h)
// and the value identifier of the value. Times are automation dates
// (display times: the data set's time offset applied); values reach the
// graph in the data's units (Pa, K, m/s, mm, m, degrees, s, per cent) and
// are converted for display by the unit convertor.
//
// Threads: main thread (the graph is a control).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/Guid.h"
#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/gdi/GdiTypes.h"

namespace kovren::zeza::weather {

struct WeatherContent;

// One value of a series as the array provider receives it (16 bytes).
struct TimeSeriesValue {
  double time;   // automation date
  double value;  // the largest double where there is no value
};
static_assert(sizeof(TimeSeriesValue) == 16);

// The series attribute of the alarm zone row: its values are the
// conditions states (0 unknown, 1 none, 2 alarm, 3 cyclone).
inline constexpr int32_t kValAlarmState = 38;

// The weather data set's time-series source: the content a provider reads
// (a counted snapshot, so a later load does not change a drawn graph).
class IWeatherTimeSeries : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{57891B9D-28B2-4846-8827-82A570C9DB6E}");
  virtual HRESULT GetContent(std::shared_ptr<const WeatherContent>* out) = 0;

 protected:
  ~IWeatherTimeSeries() = default;
};

// What the graph reads of a provider.
class ITimeSeriesProvider : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{6C1A3E20-5B7D-4F21-9C84-2E7A51D03B11}");
  // The series of (cls, attribute), ascending in time; S_FALSE and an
  // empty vector when the provider has none.
  virtual HRESULT GetSeries(int32_t cls, int32_t attribute, std::vector<TimeSeriesValue>* out) = 0;
  // First time and length in days of everything the provider holds;
  // S_FALSE with both 0 when it holds nothing.
  virtual HRESULT GetTimeExtent(double* first, double* days) = 0;
  // Counts every change of the provider's content.
  virtual uint64_t Revision() = 0;

 protected:
  ~ITimeSeriesProvider() = default;
};

// The forecast at one position (class CLSID_ZezaTimeSeriesProvider_FixedPoint).
class ITimeSeriesProvider_FixedPoint : public ITimeSeriesProvider {
 public:
  using Base = ITimeSeriesProvider;
  static constexpr com::IID iid = com::Guid::Literal("{6C1A3E21-5B7D-4F21-9C84-2E7A51D03B11}");
  // source: an object answering IWeatherTimeSeries (E_NOINTERFACE
  // otherwise); latitude and longitude in degrees (E_INVALIDARG outside
  // -90..90 and -180..360 or not finite).
  virtual HRESULT SetPosition(com::IUnknown* source, double latitude, double longitude) = 0;
  // The alarm conditions of the "Alarm Zone" series (E_INVALIDARG for a
  // malformed text: the conditions held before stay).
  virtual HRESULT SetAlarmText(const std::string& text) = 0;

 protected:
  ~ITimeSeriesProvider_FixedPoint() = default;
};

// Series handed over as arrays (class CLSID_ZezaTimeSeriesProvider_Array).
class ITimeSeriesProvider_Array : public ITimeSeriesProvider {
 public:
  using Base = ITimeSeriesProvider;
  static constexpr com::IID iid = com::Guid::Literal("{6C1A3E22-5B7D-4F21-9C84-2E7A51D03B11}");
  virtual HRESULT Clear() = 0;
  // data: VT_ARRAY | VT_BYREF | VT_UI1 (or VT_ARRAY | VT_UI1) holding a
  // one-dimensional array of 16-byte TimeSeriesValue elements, times
  // ascending. E_INVALIDARG for another shape, descending times or a time
  // that is no date (years 100 to 9999).
  virtual HRESULT SetSeries(int32_t cls, int32_t attribute, const com::Variant& data) = 0;

 protected:
  ~ITimeSeriesProvider_Array() = default;
};

// Display units by attribute. Names: "hPa", "mmHg" (attribute 5); "celsius",
// "fahrenheit", "kelvin" (11); "kt", "mph", "m_s", "beaufort" (15); "mm",
// "inch" (18); "m", "ft" (25, 35).
class IUnitConvertor : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{6C1A3E23-5B7D-4F21-9C84-2E7A51D03B11}");
  // attribute: a 32-bit integer variant. E_INVALIDARG for another variant,
  // an unknown name or a name of another quantity.
  virtual HRESULT SetUnit(const com::Variant& attribute, const std::string& unit) = 0;
  // The unit name of an attribute ("" and S_FALSE when it has none).
  virtual HRESULT GetUnit(int32_t attribute, std::string* unit) = 0;
  // A data value of the attribute in its display unit.
  virtual HRESULT Convert(int32_t attribute, double value, double* out) = 0;

 protected:
  ~IUnitConvertor() = default;
};

// The graph control's interface. Property numbers are documented at
// WeatherGraph.h (WeatherGraphProperty, WeatherSeriesProperty).
class IWeatherGraph : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{B2358511-8B14-44BC-BECB-3D39967F923A}");

  // An object answering IFontDisp (platform/vcl/OleFont.h); the graph
  // keeps the description, not the object.
  virtual HRESULT put_Font(com::IUnknown* font) = 0;
  virtual HRESULT set_TimeSeriesEnabled(int32_t cls, int32_t attribute, bool enabled) = 0;
  virtual HRESULT set_GraphProperty(int32_t property, const com::Variant& value) = 0;
  virtual HRESULT get_GraphProperty(int32_t property, com::Variant* value) = 0;
  virtual HRESULT put_CurrentTime(double date) = 0;
  virtual HRESULT get_CurrentTime(double* date) = 0;
  // E_INVALIDARG for a series not enabled or an unknown property.
  virtual HRESULT set_TimeSeriesProperty(int32_t cls, int32_t attribute, int32_t property,
                                         const com::Variant& value) = 0;
  virtual HRESULT get_TimeSeriesProperty(int32_t cls, int32_t attribute, int32_t property,
                                         com::Variant* value) = 0;
  // The series' value (display unit) at the graph cursor; S_FALSE when the
  // cursor is off the plot or the series has no value there (value then
  // the largest double); negative for a series not enabled.
  virtual HRESULT get_ValueUnderCursor(int32_t cls, int32_t attribute, double* value) = 0;
  virtual HRESULT get_UnitConvertor(IUnitConvertor** out) = 0;
  virtual HRESULT set_UnitConvertor(IUnitConvertor* convertor) = 0;
  // An object answering ITimeSeriesProvider (E_NOINTERFACE otherwise);
  // null drops the provider.
  virtual HRESULT set_DataProvider(com::IUnknown* provider) = 0;
  // The series' legend sample (its line, arrow or band) into rect of dc.
  virtual HRESULT DrawLegend(int32_t cls, int32_t attribute, const RECT& rect, HDC dc) = 0;

 protected:
  ~IWeatherGraph() = default;
};

inline constexpr com::CLSID CLSID_ZezaTimeSeriesProvider_FixedPoint =
    com::Guid::Literal("{6C1A3E30-5B7D-4F21-9C84-2E7A51D03B11}");
inline constexpr com::CLSID CLSID_ZezaTimeSeriesProvider_Array =
    com::Guid::Literal("{6C1A3E31-5B7D-4F21-9C84-2E7A51D03B11}");

}  // namespace kovren::zeza::weather
