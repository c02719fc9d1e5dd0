#include "platform/zeza/Tides.h"

#include <algorithm>
#include <cmath>

#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/zeza/IGeoAttribute.h"
#include "platform/zeza/IGeoObject.h"

namespace kovren::zeza {

namespace {

constexpr double kPi = 3.14159265358979323846;

// S-57 attribute codes the stations carry.
enum StationAttribute : int32_t {
  ATTR_CURVEL = 84,
  ATTR_ORIENT = 117,
  ATTR_TS_TSV = 160,
  ATTR_T_TINT = 165,
  ATTR_T_TSVL = 166,
  ATTR_T_VAHC = 167,
  ATTR_TIMSTA = 169,
  ATTR_CAT_TS = 188,
};

// A stream slower than this is slack water: neither flood nor ebb.
constexpr double kSlackKnots = 0.01;

std::optional<com::Variant> Attribute(IGeoObject* object, int32_t code) {
  com::ComPtr<IGeoAttribute> attribute;
  if (FAILED(object->GetAttribute(code, attribute.ReleaseAndGetAddressOf())) || !attribute)
    return std::nullopt;
  com::Variant value;
  if (FAILED(attribute->GetValue(&value)) || value.isEmpty()) return std::nullopt;
  return value;
}

std::optional<std::string> TextAttribute(IGeoObject* object, int32_t code) {
  auto v = Attribute(object, code);
  return v ? v->text() : std::nullopt;
}

std::optional<double> RealAttribute(IGeoObject* object, int32_t code) {
  auto v = Attribute(object, code);
  if (!v) return std::nullopt;
  auto r = v->As<VT_R8>();
  if (r && !std::isfinite(*r)) return std::nullopt;
  return r;
}

util::Error FieldError(const char* field, const std::string& why) {
  return util::MakeError(std::string(field) + ": " + why);
}

// TIMSTA and T_TINT: the start and the step of a series.
util::Result<void> ReadSeriesTiming(IGeoObject* object, tide::Series& series) {
  auto start = TextAttribute(object, ATTR_TIMSTA);
  if (!start) return FieldError("TIMSTA", "missing (the series has no start)");
  auto when = tide::ParseS57DateTime(*start);
  if (!when) return FieldError("TIMSTA", when.error());
  auto interval = RealAttribute(object, ATTR_T_TINT);
  if (!interval) return FieldError("T_TINT", "missing (the series has no interval)");
  if (*interval < 1 || *interval > tide::kMaxIntervalMinutes || *interval != std::floor(*interval))
    return FieldError("T_TINT", "interval of " + std::to_string(*interval) +
                                    " minutes is not a whole number from 1 to 1440");
  series.start = when.value();
  series.intervalDays = *interval / 1440.0;
  return util::Ok();
}

util::Result<void> ReadTideValues(IGeoObject* object, TideStation& station) {
  if (auto vahc = TextAttribute(object, ATTR_T_VAHC)) {
    auto model = tide::ParseHarmonicConstants(*vahc);
    if (!model) return util::MakeError(model.error());
    station.kind = TideStation::Kind::HarmonicTide;
    station.harmonic = std::move(model.value());
    return util::Ok();
  }
  auto tsvl = TextAttribute(object, ATTR_T_TSVL);
  if (!tsvl) return util::MakeError("neither T_VAHC nor T_TSVL: no heights to predict from");
  auto values = tide::ParseSeriesValues(*tsvl);
  if (!values) return util::MakeError(values.error());
  station.kind = TideStation::Kind::SeriesTide;
  station.series.values = std::move(values.value());
  return ReadSeriesTiming(object, station.series);
}

util::Result<void> ReadStreamValues(IGeoObject* object, TideStation& station) {
  auto orient = RealAttribute(object, ATTR_ORIENT);
  if (auto vahc = TextAttribute(object, ATTR_T_VAHC)) {
    auto model = tide::ParseHarmonicConstants(*vahc);
    if (!model) return util::MakeError(model.error());
    std::optional<double> flood = model->floodDirectionDeg;
    if (!flood && orient && *orient >= 0 && *orient <= 360) flood = orient;
    if (!flood) return FieldError("T_VAHC", "no DIR entry (no flood direction)");
    station.kind = TideStation::Kind::HarmonicStream;
    station.harmonic = std::move(model.value());
    station.floodDirectionDeg = *flood;
    return util::Ok();
  }
  if (auto tsv = TextAttribute(object, ATTR_TS_TSV)) {
    auto values = tide::ParseStreamSeries(*tsv);
    if (!values) return util::MakeError(values.error());
    station.kind = TideStation::Kind::SeriesStream;
    for (const tide::StreamValue& v : values.value()) {
      double a = v.directionDeg * kPi / 180.0;
      station.series.values.push_back(v.knots * std::sin(a));
      station.north.values.push_back(v.knots * std::cos(a));
    }
    auto timing = ReadSeriesTiming(object, station.series);
    if (!timing) return timing;
    station.north.start = station.series.start;
    station.north.intervalDays = station.series.intervalDays;
    return util::Ok();
  }
  auto speed = RealAttribute(object, ATTR_CURVEL);
  if (!speed)
    return util::MakeError("neither T_VAHC, TS_TSV nor CURVEL: no stream to predict from");
  if (*speed < 0 || *speed > tide::kMaxSpeed)
    return FieldError("CURVEL", "not 0 to 50 knots");
  if (!orient || *orient < 0 || *orient > 360)
    return FieldError("ORIENT", "missing or not 0 to 360 (no stream direction)");
  station.kind = TideStation::Kind::FixedStream;
  station.fixedKnots = *speed;
  station.floodDirectionDeg = *orient;
  auto category = RealAttribute(object, ATTR_CAT_TS);
  station.fixedState = !category              ? TIDAL_STREAM_NONE
                       : *category == 1       ? TIDAL_STREAM_FLOOD
                       : *category == 2       ? TIDAL_STREAM_EBB
                                              : TIDAL_STREAM_NONE;
  return util::Ok();
}

// The date and hours of the day of an OLE date.
void SplitMoment(double moment, int32_t& year, int32_t& month, int32_t& day, double& hours) {
  double date = std::floor(moment);
  int y = 0, m = 0, d = 0;
  util::DecodeDate(util::TDateTime(date), y, m, d);
  year = y;
  month = m;
  day = d;
  hours = (moment - date) * 24.0;
}

}  // namespace

util::Result<TideStation> ReadTideStation(IGeoObject* object) {
  if (!object) return util::MakeError("no station object");
  TideStation station;
  if (FAILED(object->GetClassCode(&station.classCode)))
    return util::MakeError("the object's class cannot be read");
  station.name = TextAttribute(object, TIDE_ATTR_NAME).value_or("");
  station.timeZoneHours = RealAttribute(object, TIDE_ATTR_TIME_ZONE).value_or(0.0);
  if (std::fabs(station.timeZoneHours) > 14)
    return FieldError("time zone", std::to_string(station.timeZoneHours) +
                                       " hours is outside -14 to 14");
  util::Result<void> read = util::Ok();
  switch (station.classCode) {
    case TIDE_CLASS_STATION:
      read = ReadTideValues(object, station);
      break;
    case TIDE_CLASS_STREAM_HARMONIC:
    case TIDE_CLASS_STREAM_FIXED:
    case TIDE_CLASS_STREAM_SERIES:
      read = ReadStreamValues(object, station);
      break;
    default:
      return util::MakeError("class " + std::to_string(station.classCode) +
                             " is not a tide or stream station");
  }
  if (!read) return util::MakeError(read.error());
  return station;
}

com::ComPtr<Tides> Tides::Create() { return com::MakeCom<Tides>(); }

HRESULT Tides::SetDateTime(int32_t year, int32_t month, int32_t day, double hours) {
  util::TDateTime date = 0;
  if (year < 1700 || year > 2299 || !util::TryEncodeDate(year, month, day, date) ||
      !std::isfinite(hours) || hours < 0 || hours >= 24)
    return E_INVALIDARG;
  moment_ = static_cast<double>(date) + hours / 24.0;
  return S_OK;
}

HRESULT Tides::SetInputTimeGMT(int32_t gmt) {
  inputGmt_ = gmt != 0;
  return S_OK;
}

HRESULT Tides::SetOutputTimeGMT(int32_t gmt) {
  outputGmt_ = gmt != 0;
  return S_OK;
}

HRESULT Tides::SetStation(IGeoObject* object) {
  if (!object) return E_POINTER;
  int32_t cls = -1;
  if (FAILED(object->GetClassCode(&cls))) return E_FAIL;
  if (cls != TIDE_CLASS_STATION && cls != TIDE_CLASS_STREAM_HARMONIC &&
      cls != TIDE_CLASS_STREAM_FIXED && cls != TIDE_CLASS_STREAM_SERIES)
    return E_INVALIDARG;
  auto station = ReadTideStation(object);
  if (!station) {
    std::string name = TextAttribute(object, TIDE_ATTR_NAME).value_or("");
    util::OutputDebugString("CMCLTides2: station '" + name + "' refused: " + station.error());
    return E_FAIL;
  }
  station_ = std::move(station.value());
  return S_OK;
}

std::optional<double> Tides::MomentUtc() const {
  if (!moment_ || !station_) return std::nullopt;
  return inputGmt_ ? *moment_ : *moment_ + station_->timeZoneHours / 24.0;  // UTC = station time + zone
}

HRESULT Tides::GetHeight(double* metres) {
  if (!metres) return E_POINTER;
  auto utc = MomentUtc();
  if (!utc || station_->IsStream()) return E_UNEXPECTED;
  if (station_->kind == TideStation::Kind::HarmonicTide) {
    *metres = tide::HarmonicValue(station_->harmonic, *utc);
    return S_OK;
  }
  auto h = tide::SeriesValue(station_->series, *utc);
  if (!h) return E_FAIL;  // outside the station's series
  *metres = *h;
  return S_OK;
}

HRESULT Tides::GetHighLowWaters(TidalHLWRecord* records, int32_t capacity, int32_t* highCount,
                                int32_t* lowCount) {
  if (!highCount || !lowCount || (!records && capacity > 0)) return E_POINTER;
  if (capacity < 0) return E_INVALIDARG;
  *highCount = 0;
  *lowCount = 0;
  auto utc = MomentUtc();
  if (!utc || station_->IsStream()) return E_UNEXPECTED;
  // The moment's day in the input time base, as UTC.
  const double inputOffset = inputGmt_ ? 0.0 : -station_->timeZoneHours / 24.0;
  const double dayStart = std::floor(*moment_) - inputOffset;
  const std::vector<tide::Extreme> extremes =
      station_->kind == TideStation::Kind::HarmonicTide
          ? tide::HarmonicExtremes(station_->harmonic, dayStart, dayStart + 1)
          : tide::SeriesExtremes(station_->series, dayStart, dayStart + 1);
  const double outputOffset = outputGmt_ ? 0.0 : -station_->timeZoneHours / 24.0;
  int32_t written = 0;
  for (const tide::Extreme& e : extremes) {
    if (written >= capacity) return S_FALSE;
    TidalHLWRecord& r = records[written++];
    r = TidalHLWRecord{};
    SplitMoment(e.utc + outputOffset, r.year, r.month, r.day, r.hours);
    r.height = e.value;
    r.high = e.high ? 1 : 0;
    ++(e.high ? *highCount : *lowCount);
  }
  return S_OK;
}

HRESULT Tides::GetStream(double* knots, double* degrees, uint8_t* floodEbb) {
  if (!knots || !degrees || !floodEbb) return E_POINTER;
  auto utc = MomentUtc();
  if (!utc || !station_->IsStream()) return E_UNEXPECTED;
  const TideStation& s = *station_;
  switch (s.kind) {
    case TideStation::Kind::HarmonicStream: {
      double v = tide::HarmonicValue(s.harmonic, *utc);
      *knots = std::fabs(v);
      *degrees = std::fmod(s.floodDirectionDeg + (v < 0 ? 180.0 : 0.0), 360.0);
      *floodEbb = v > kSlackKnots    ? TIDAL_STREAM_FLOOD
                  : v < -kSlackKnots ? TIDAL_STREAM_EBB
                                     : TIDAL_STREAM_NONE;
      return S_OK;
    }
    case TideStation::Kind::FixedStream:
      *knots = s.fixedKnots;
      *degrees = std::fmod(s.floodDirectionDeg, 360.0);
      *floodEbb = s.fixedState;
      return S_OK;
    case TideStation::Kind::SeriesStream: {
      auto east = tide::SeriesValue(s.series, *utc);
      auto north = tide::SeriesValue(s.north, *utc);
      if (!east || !north) return E_FAIL;  // outside the station's series
      *knots = std::hypot(*east, *north);
      double dir = std::atan2(*east, *north) * 180.0 / kPi;
      *degrees = dir < 0 ? dir + 360.0 : dir;
      *floodEbb = TIDAL_STREAM_NONE;
      return S_OK;
    }
    default:
      return E_UNEXPECTED;
  }
}

}  // namespace kovren::zeza
