// The safety search objects (ISafetyNavigation.h): the contour object with
// its rules and the navigation object.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/ISafetyNavigation.h"
#include "platform/zeza/SafetyGeometry_p.h"
#include "platform/zeza/TGeoPolygone.h"

namespace kovren::zeza {

namespace detail {
struct ChartFeature;
}

// The settings of a contour object; a plain value.
struct SafetyRules {
  double safetyContourM = 30.0;
  double safetyHeightM = 10.0;
  double safetyDepthM = 30.0;         // parameter 2
  bool soundingsByPoint = true;       // parameter 1
  bool dateDependent = false;         // parameter 3
  double dateFirst = 0;               // parameter 4
  double dateLast = 0;                // parameter 5
  bool unknownDepthIsDanger = false;  // parameter 6

  // Whether `f` is a danger. `drawnContourM` is the safety contour drawn in
  // the object's data set (ISafetyNavigation.h). For a sounding object
  // `inside` holds the indices of its points that the zone meets and
  // `counted` receives those that count (see parameter 1); both may be null
  // for other objects, and a null `inside` means all points.
  bool IsDanger(const detail::ChartFeature& f, double drawnContourM,
                const std::vector<int32_t>* inside, std::vector<int32_t>* counted) const;
  // The safety contour drawn among the contour values `values`.
  double DrawnContour(const std::vector<double>& values) const;
};

// The S-57 class codes of the hazard set and the area set.
bool IsSafetyHazardClass(int32_t classCode);
bool IsSafetyAreaClass(int32_t classCode);

// The contour object (CLSID_SafetyContour). One thread at a time.
class SafetyContour final : public com::ComObject<ISafetyContourCM93v3, IGeoDatabaseQueryFilter,
                                                  ISafetyNavigationFilter3> {
 public:
  SafetyContour() = default;
  static com::ComPtr<SafetyContour> Create();

  const SafetyRules& rules() const { return rules_; }

  // ISafetyContourCM93v3
  HRESULT SetSafetyContour(double metres) override;
  HRESULT GetSafetyContour(double* metres) override;
  HRESULT SetSafetyHeight(double metres) override;
  HRESULT GetSafetyHeight(double* metres) override;
  HRESULT SetParameter(int32_t id, const com::Variant& value) override;
  HRESULT GetParameter(int32_t id, com::Variant* value) override;
  // IGeoDatabaseQueryFilter: the rules without a zone (soundings by all
  // their points, the drawn contour taken as the safety contour). Objects
  // of another kernel: E_INVALIDARG (the query then includes them).
  HRESULT QueryObjectVisibility(IGeoObject* object, int32_t* verdict) override;
  // ISafetyNavigationFilter3
  HRESULT FilterZoneObject(IGeoObject* object, const TGeoPolygone* zone, com::Variant* soundings,
                           int32_t* verdict) override;

 private:
  SafetyRules rules_;
};

// The navigation object (CLSID_SafetyNavigation). One thread at a time.
class SafetyNavigation final : public com::ComObject<ISafetyNavigation2, IGeoProperties> {
 public:
  SafetyNavigation() = default;
  static com::ComPtr<SafetyNavigation> Create();

  // ISafetyNavigation2
  HRESULT SelectDatabase(IGeoDatabase* database) override;
  HRESULT SetFilter(IGeoDatabaseQueryFilter* filter) override;
  HRESULT SetZone(const TGeoPolygone* zone) override;
  HRESULT Search(IEnumSafetyItems** items) override;
  HRESULT EndSearch() override;
  HRESULT GetDataSetIterator(IGeoDataSetIterator** iterator) override;
  // IGeoProperties: SAFETY_NAV_PROP_FILTER3.
  HRESULT SetProperty(int32_t id, const com::Variant& value) override;
  HRESULT GetProperty(int32_t id, com::Variant* value) override;

 private:
  // The chart data sets whose coverage meets the zone.
  util::Result<std::vector<StoredDataSet>> DataSetsMet(const ChartStore& store) const;
  // The items of one data set, appended to `items`; false when a filter
  // answered GEOFILTER_STOP.
  util::Result<bool> SearchDataSet(const DatabaseContext& context, const StoredDataSet& dataSet,
                                   std::vector<com::ComPtr<ISafetyItem>>& items);
  // The verdict of the installed filters on one object the zone meets.
  int32_t Verdict(const DatabaseContext& context, const StoredDataSet& dataSet,
                  const detail::ChartFeature& f, double drawnContour,
                  std::vector<int32_t>& soundings);

  com::ComPtr<GeoDatabase> database_;
  // The installed database opened for a database object of another
  // implementation, kept for the next selection of it.
  com::ComPtr<GeoDatabase> installed_;
  com::ComPtr<IGeoDatabaseQueryFilter> filter_;
  com::ComPtr<ISafetyNavigationFilter3> filter3_;
  TGeoPolygone zone_;
  detail::ZoneShape shape_;
  std::optional<std::vector<StoredDataSet>> searched_;
  DatabaseContext searchedContext_;
};

}  // namespace kovren::zeza
