// The chart legend component: the S-52 chart legend of one dataset at a
// position (units, datums, editions, scale, quality, magnetic variation).
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/IUnknown.h"
#include "platform/util/SharedTypes.h"

namespace kovren::zeza {

class IGeoDataSet;

inline constexpr com::CLSID CLSID_XChartLegend =
    com::Guid::Literal("{EFABCAFE-8148-424C-AA60-EEE3428F554E}");

// Texts are UTF-16; dates OLE dates (days since 30 December 1899, UTC); a
// value that is not known is an empty text, 0 for dates and numbers, and
// above 1e8 for the accuracy and the variation. One thread at a time.
class IXChartLegend2 : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{85137F36-2D6F-4783-B068-D144F876B60C}");

  // 1: the dataset and the position the legend is for; `catalogue` (the
  // view's projection or another object) is kept and not used. E_POINTER
  // for a null dataset, E_FAIL when its objects cannot be read.
  virtual HRESULT Bind(IGeoDataSet* dataSet, com::IUnknown* catalogue, const GeoPoint& position) = 0;
  // 2, 3: units of depth and of height ("Meters", "Feet", ...).
  virtual HRESULT GetDepthUnits(std::u16string* text) = 0;
  virtual HRESULT GetHeightUnits(std::u16string* text) = 0;
  // 4: vertical datum; 5: sounding datum; 6: horizontal datum.
  virtual HRESULT GetVerticalDatum(std::u16string* text) = 0;
  virtual HRESULT GetSoundingDatum(std::u16string* text) = 0;
  virtual HRESULT GetHorizontalDatum(std::u16string* text) = 0;
  // 7, 8: edition date, date of the last update.
  virtual HRESULT GetEditionDate(double* date) = 0;
  virtual HRESULT GetUpdateDate(double* date) = 0;
  // 9, 10: edition number, number of the last update.
  virtual HRESULT GetEditionNumber(int32_t* number) = 0;
  virtual HRESULT GetUpdateNumber(int32_t* number) = 0;
  // 11: the chart's title (the dataset name).
  virtual HRESULT GetTitle(std::u16string* text) = 0;
  // 12: data quality at the position (zone of confidence).
  virtual HRESULT GetDataQuality(std::u16string* text) = 0;
  // 13: positional accuracy at the position, metres.
  virtual HRESULT GetAccuracy(double* metres) = 0;
  // 14: compilation scale (1:n).
  virtual HRESULT GetCompilationScale(int32_t* scale) = 0;
  // 15: navigational purpose ("Approach").
  virtual HRESULT GetIntendedUsage(std::u16string* text) = 0;
  // 16: producing agency code as text.
  virtual HRESULT GetProducer(std::u16string* text) = 0;
  // 17: the data set file name ("US4MD81M.000").
  virtual HRESULT GetFileName(std::u16string* text) = 0;
  // 18: magnetic variation at the position: degrees (east positive), a
  // value not used (0), the year it refers to and its annual change in
  // minutes (east positive).
  virtual HRESULT GetMagneticVariation(double* variation, double* unused, int32_t* year,
                                       double* annualChange) = 0;

 protected:
  ~IXChartLegend2() = default;
};

}  // namespace kovren::zeza
