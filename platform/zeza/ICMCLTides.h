// Tide and tidal stream predictions for the stations of a chart database's
// tide data sets (type 183): the tide component CMCLTides2 with its two
// calculator interfaces.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"

namespace kovren::zeza {

class IGeoObject;

inline constexpr com::CLSID CLSID_CMCLTides2 =
    com::Guid::Literal("{F275EFD7-1F93-4B88-8C16-F89D822F54E9}");

// The data-set type of tide information: an S-57 import puts a cell's tide
// and tidal stream stations into a data set of this type beside the cell.
inline constexpr int32_t GEODS_TYPE_TIDE = 183;

// Object classes of a tide data set.
enum TideObjectClass : int32_t {
  TIDE_CLASS_STREAM_HARMONIC = 53360,  // TS_PRH: stream from harmonic constituents
  TIDE_CLASS_STREAM_FIXED = 53361,     // TS_PNH, TS_FEB: flood/ebb rates and directions
  TIDE_CLASS_STATION = 53362,          // T_HMON, T_NHMN, T_TIMS: tide station
  TIDE_CLASS_STREAM_SERIES = 53363,    // TS_TIS: stream from a time series
};

// Attributes every station object of a tide data set has, besides the
// S-57 attributes of its cell (T_VAHC, T_TSVL, TS_TSV, T_TINT, ...).
inline constexpr int32_t TIDE_ATTR_NAME = 116;         // VT_BSTR: the station's name
inline constexpr int32_t TIDE_ATTR_TIME_ZONE = 54017;  // VT_R8: the zone description in hours (UTC = station time + zone; 0 = UTC)

// One high or low water (40 bytes, as the tide window reads it).
struct TidalHLWRecord {
  int32_t year = 0;
  int32_t month = 0;  // 1..12
  int32_t day = 0;
  int32_t reserved0 = 0;
  double hours = 0;   // time of day in the output time base
  double height = 0;  // metres above the station's datum
  uint8_t reserved1 = 0;
  uint8_t high = 0;  // 1 high water, 0 low water
  uint8_t reserved2[6] = {};
};
static_assert(sizeof(TidalHLWRecord) == 40);

// Both calculators of one CMCLTides2 object share its station, moment and
// time bases: either interface takes a tide or a stream station, and each
// answers E_UNEXPECTED for a value the station does not have (a height of
// a stream station). Times are taken (input) and given (output) in UTC while the
// matching GMT flag is 1 (the start value), in the station's time zone
// (TIDE_ATTR_TIME_ZONE) while it is 0. A calculator without a station or
// a moment answers E_UNEXPECTED. One thread at a time per object.

// What both calculators take: the moment, the time bases and the station.
class ITideCalculator : public com::IUnknown {
 public:
  // The moment later calls refer to: a calendar date and the hours of the
  // day (0 <= hours < 24), in the input time base. E_INVALIDARG for a date
  // that does not exist or a year outside 1700..2299.
  virtual HRESULT SetDateTime(int32_t year, int32_t month, int32_t day, double hours) = 0;
  // 1: input times are UTC; 0: station time.
  virtual HRESULT SetInputTimeGMT(int32_t gmt) = 0;
  // 1: output times are UTC; 0: station time.
  virtual HRESULT SetOutputTimeGMT(int32_t gmt) = 0;
  // The station the calculator predicts for (what it reads of it: at each
  // calculator below): E_POINTER for null, E_INVALIDARG for an object of a
  // class that is no station (TideObjectClass), E_FAIL (the field and the
  // reason in the debug output) when neither can be read; the station set
  // before stays.
  virtual HRESULT SetStation(IGeoObject* station) = 0;

 protected:
  ~ITideCalculator() = default;
};

// Tide heights and the day's high and low waters of a tide station (class
// TIDE_CLASS_STATION). SetStation reads the station's harmonic constants
// (T_VAHC, with the mean level as the pseudo-constituent Z0) or else its
// time series (T_TSVL from TIMSTA every T_TINT minutes).
class ICMCLTidalHLW : public ITideCalculator {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{3417D29C-782A-4D0E-B1DA-1A4D2199B184}");

  // The height in metres at the moment.
  virtual HRESULT GetHeight(double* metres) = 0;
  // The high and low waters of the moment's day (midnight to midnight in
  // the input time base), in time order, at most `capacity` into records
  // (the rest are left out); *highCount and *lowCount receive how many of
  // each were written. S_FALSE when some did not fit.
  virtual HRESULT GetHighLowWaters(TidalHLWRecord* records, int32_t capacity, int32_t* highCount,
                                   int32_t* lowCount) = 0;

 protected:
  ~ICMCLTidalHLW() = default;
};

// Flood/ebb state of a stream.
enum TidalStreamState : uint8_t {
  TIDAL_STREAM_EBB = 0,
  TIDAL_STREAM_FLOOD = 1,
  TIDAL_STREAM_NONE = 255,  // slack water, or a stream that is neither
};

// Tidal stream of a stream station (classes TIDE_CLASS_STREAM_*).
// SetStation reads TS_PRH (harmonic constituents of the stream along its
// flood direction, the T_VAHC entry "DIR,degrees,0"), TS_PNH/TS_FEB
// (CAT_TS, ORIENT, CURVEL) or TS_TIS (TS_TSV with T_TINT).
class ICMCLStreamCalculator : public ITideCalculator {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{72FF1F4C-176D-49F8-B3B9-AF42730AE64E}");

  // The stream at the moment: speed in knots, the direction it runs to in
  // degrees true, and its TidalStreamState.
  virtual HRESULT GetStream(double* knots, double* degrees, uint8_t* floodEbb) = 0;

 protected:
  ~ICMCLStreamCalculator() = default;
};

}  // namespace kovren::zeza
