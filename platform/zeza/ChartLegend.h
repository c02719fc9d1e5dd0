// The chart legend component (class CLSID_XChartLegend).
#pragma once

#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IXChartLegend.h"
#include "platform/zeza/DatasetInfo.h"

namespace kovren::zeza {

// One thread at a time.
class ChartLegend final : public com::ComObject<IXChartLegend2> {
 public:
  // The new legend is unbound, so its getters fail until Bind succeeds.
  static com::ComPtr<ChartLegend> Create();

  // May be called again for another dataset or position; nothing found by the earlier call is
  // carried over.
  HRESULT Bind(IGeoDataSet* dataSet, com::IUnknown* catalogue, const GeoPoint& position) override;
  HRESULT GetDepthUnits(std::u16string* text) override;
  HRESULT GetHeightUnits(std::u16string* text) override;
  HRESULT GetVerticalDatum(std::u16string* text) override;
  HRESULT GetSoundingDatum(std::u16string* text) override;
  HRESULT GetHorizontalDatum(std::u16string* text) override;
  HRESULT GetEditionDate(double* date) override;
  HRESULT GetUpdateDate(double* date) override;
  HRESULT GetEditionNumber(int32_t* number) override;
  HRESULT GetUpdateNumber(int32_t* number) override;
  HRESULT GetTitle(std::u16string* text) override;
  HRESULT GetDataQuality(std::u16string* text) override;
  // Gives 1e9 when no object at the position states an accuracy.
  HRESULT GetAccuracy(double* metres) override;
  HRESULT GetCompilationScale(int32_t* scale) override;
  HRESULT GetIntendedUsage(std::u16string* text) override;
  HRESULT GetProducer(std::u16string* text) override;
  HRESULT GetFileName(std::u16string* text) override;
  // All four pointers are required, including the one that only receives 0.
  HRESULT GetMagneticVariation(double* variation, double* unused, int32_t* year,
                               double* annualChange) override;

 private:
  HRESULT Text(const std::string& value, std::u16string* out) const;
  // A value of the bound dataset's legend (E_UNEXPECTED before Bind).
  template <class T, class V>
  HRESULT Value(V&& value, T* out) const {
    // The pointer is tested first, so a null one gives E_POINTER even on an unbound legend. On
    // either error the output is left untouched.
    if (!out) return E_POINTER;
    if (!s_.bound) return E_UNEXPECTED;
    *out = std::forward<V>(value);
    return S_OK;
  }

  // Bind replaces the whole struct, so these initial values are what the getters report for
  // anything the dataset does not state.
  struct State {
    bool bound = false;
    DatasetInfo info;
    std::string depthUnits = "Meters";
    std::string heightUnits = "Meters";
    std::string verticalDatum;
    std::string soundingDatum;
    std::string quality;
    double accuracy = 1e9;
    bool haveVariation = false;
    double variation = 0;
    int32_t variationYear = 0;
    double annualChange = 0;
  };
  State s_;
  // Holds a reference to the caller's object until a later Bind replaces it or the legend is
  // destroyed.
  com::ComPtr<com::IUnknown> catalogue_;
};

}  // namespace kovren::zeza
