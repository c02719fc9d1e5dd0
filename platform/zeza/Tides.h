// The tide component CMCLTides2 (ICMCLTides.h): predictions for one station
// object of a tide data set at one moment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/util/Result.h"
#include "platform/zeza/ICMCLTides.h"
#include "platform/zeza/TidePrediction.h"

namespace kovren::zeza {

// What SetStation reads from a station object.
struct TideStation {
  enum class Kind : uint8_t {
    HarmonicTide,    // T_VAHC
    SeriesTide,      // T_TSVL
    HarmonicStream,  // T_VAHC along ORIENT
    FixedStream,     // CAT_TS, ORIENT, CURVEL
    SeriesStream,    // TS_TSV
  };
  Kind kind = Kind::HarmonicTide;
  int32_t classCode = 0;
  std::string name;
  double timeZoneHours = 0;
  tide::HarmonicModel harmonic;
  tide::Series series;              // heights; for a series stream the east component
  tide::Series north;               // a series stream's north component
  double floodDirectionDeg = 0;     // ORIENT
  double fixedKnots = 0;            // CURVEL
  uint8_t fixedState = TIDAL_STREAM_NONE;

  bool IsStream() const { return kind >= Kind::HarmonicStream; }
};

// Reads a station object (TideObjectClass classes); errors name the field
// and the reason.
util::Result<TideStation> ReadTideStation(IGeoObject* object);

class Tides final : public com::ComObject<ICMCLTidalHLW, ICMCLStreamCalculator> {
 public:
  static com::ComPtr<Tides> Create();

  // Both interfaces.
  HRESULT SetDateTime(int32_t year, int32_t month, int32_t day, double hours) override;
  HRESULT SetInputTimeGMT(int32_t gmt) override;
  HRESULT SetOutputTimeGMT(int32_t gmt) override;
  HRESULT SetStation(IGeoObject* station) override;
  // ICMCLTidalHLW
  HRESULT GetHeight(double* metres) override;
  HRESULT GetHighLowWaters(TidalHLWRecord* records, int32_t capacity, int32_t* highCount,
                           int32_t* lowCount) override;
  // ICMCLStreamCalculator
  HRESULT GetStream(double* knots, double* degrees, uint8_t* floodEbb) override;

 private:
  // The moment in UTC; nothing before SetDateTime.
  std::optional<double> MomentUtc() const;

  std::optional<TideStation> station_;
  std::optional<double> moment_;  // OLE date in the input time base
  bool inputGmt_ = true;
  bool outputGmt_ = true;
};

}  // namespace kovren::zeza
