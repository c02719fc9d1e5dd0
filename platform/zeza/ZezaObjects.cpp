#include "platform/zeza/ZezaObjects.h"

#include "platform/com/ComPtr.h"
#include "platform/zeza/CatalogueManager.h"
#include "platform/zeza/ChartLegend.h"
#include "platform/zeza/DatasetRegions.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoDatabaseCompanion.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/GeoInfo.h"
#include "platform/zeza/GeoPresentation.h"
#include "platform/zeza/GeoProjection.h"
#include "platform/zeza/ManualUpdate.h"
#include "platform/zeza/MapViewport.h"
#include "platform/zeza/SafetyNavigation.h"
#include "platform/zeza/RouteGenerator.h"
#include "platform/zeza/ObjectInspectorText.h"
#include "platform/zeza/Tides.h"
#include "platform/zeza/UpdateNotices.h"
#include "platform/zeza/ViewingGroupFilter.h"
#include "platform/zeza/WeatherTimeSeries.h"

namespace kovren::zeza {

HRESULT CreateZezaObject(const com::CLSID& clsid, const com::IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  com::ComPtr<com::IUnknown> object;
  auto take = [&](auto p) { object = com::ComPtr<com::IUnknown>(p.template As<com::IUnknown>()); };
  if (clsid == CLSID_GeoDatabase)
    take(GeoDatabase::Create());
  else if (clsid == CLSID_GeoDatabaseEnumerator)
    take(com::MakeCom<GeoDatabaseEnumerator>());
  else if (clsid == CLSID_GeoProjection)
    take(GeoProjection::Create());
  else if (clsid == CLSID_MapViewport)
    take(MapViewport::Create());
  else if (clsid == CLSID_GeoInfo)
    take(GeoInfo::Create());
  else if (clsid == CLSID_GeoPresentation)
    take(GeoPresentation::Create());
  else if (clsid == CLSID_ViewingGroupFilter)
    take(ViewingGroupFilter::Create());
  else if (clsid == CLSID_XChartLegend)
    take(ChartLegend::Create());
  else if (clsid == CLSID_CMCLTides2)
    take(Tides::Create());
  else if (clsid == CLSID_GeoDatabaseCompanion)
    take(GeoDatabaseCompanion::Create());
  else if (clsid == CLSID_SafetyNavigation)
    take(SafetyNavigation::Create());
  else if (clsid == CLSID_SafetyContour)
    take(SafetyContour::Create());
  else if (clsid == CLSID_RouteGenerator)
    take(RouteGenerator::Create());
  else if (clsid == CLSID_DatasetRegionsCalculator)
    take(DatasetRegionsCalculator::Shared());
  else if (clsid == CLSID_CatalogueManager)
    take(com::MakeCom<CatalogueManager>());
  else if (clsid == CLSID_XObjectInspector)
    take(com::MakeCom<XObjectInspector>());
  else if (clsid == CLSID_ManualUpdate)
    take(ManualUpdate::Create());
  else if (clsid == CLSID_UpdateList)
    take(com::MakeCom<UpdateList>());
  else if (clsid == CLSID_NotifyManager)
    take(com::MakeCom<NotifyManager>());
  else if (clsid == weather::CLSID_ZezaTimeSeriesProvider_FixedPoint)
    take(weather::MakeFixedPointProvider());
  else if (clsid == weather::CLSID_ZezaTimeSeriesProvider_Array)
    take(weather::MakeArrayProvider());
  else
    return REGDB_E_CLASSNOTREG;
  if (!object) return E_NOINTERFACE;
  return object->QueryInterface(iid, out);
}

}  // namespace kovren::zeza
