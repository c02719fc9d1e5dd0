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

namespace {

template <class P>
com::ComPtr<com::IUnknown> AsUnknown(P p) {
  return com::ComPtr<com::IUnknown>(p.template As<com::IUnknown>());
}

// The kernel's classes and how each makes its object.
struct ZezaClass {
  const com::CLSID* clsid;
  com::ComPtr<com::IUnknown> (*make)();
};
const ZezaClass kZezaClasses[] = {
    {&CLSID_GeoDatabase, [] { return AsUnknown(GeoDatabase::Create()); }},
    {&CLSID_GeoDatabaseEnumerator, [] { return AsUnknown(com::MakeCom<GeoDatabaseEnumerator>()); }},
    {&CLSID_GeoProjection, [] { return AsUnknown(GeoProjection::Create()); }},
    {&CLSID_MapViewport, [] { return AsUnknown(MapViewport::Create()); }},
    {&CLSID_GeoInfo, [] { return AsUnknown(GeoInfo::Create()); }},
    {&CLSID_GeoPresentation, [] { return AsUnknown(GeoPresentation::Create()); }},
    {&CLSID_ViewingGroupFilter, [] { return AsUnknown(ViewingGroupFilter::Create()); }},
    {&CLSID_XChartLegend, [] { return AsUnknown(ChartLegend::Create()); }},
    {&CLSID_CMCLTides2, [] { return AsUnknown(Tides::Create()); }},
    {&CLSID_GeoDatabaseCompanion, [] { return AsUnknown(GeoDatabaseCompanion::Create()); }},
    {&CLSID_SafetyNavigation, [] { return AsUnknown(SafetyNavigation::Create()); }},
    {&CLSID_SafetyContour, [] { return AsUnknown(SafetyContour::Create()); }},
    {&CLSID_RouteGenerator, [] { return AsUnknown(RouteGenerator::Create()); }},
    {&CLSID_DatasetRegionsCalculator, [] { return AsUnknown(DatasetRegionsCalculator::Shared()); }},
    {&CLSID_CatalogueManager, [] { return AsUnknown(com::MakeCom<CatalogueManager>()); }},
    {&CLSID_XObjectInspector, [] { return AsUnknown(com::MakeCom<XObjectInspector>()); }},
    {&CLSID_ManualUpdate, [] { return AsUnknown(ManualUpdate::Create()); }},
    {&CLSID_UpdateList, [] { return AsUnknown(com::MakeCom<UpdateList>()); }},
    {&CLSID_NotifyManager, [] { return AsUnknown(com::MakeCom<NotifyManager>()); }},
    {&weather::CLSID_ZezaTimeSeriesProvider_FixedPoint, [] { return AsUnknown(weather::MakeFixedPointProvider()); }},
    {&weather::CLSID_ZezaTimeSeriesProvider_Array, [] { return AsUnknown(weather::MakeArrayProvider()); }},
};

}  // namespace

HRESULT CreateZezaObject(const com::CLSID& clsid, const com::IID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (const ZezaClass& c : kZezaClasses) {
    if (*c.clsid != clsid) continue;
    com::ComPtr<com::IUnknown> object = c.make();
    if (!object) return E_NOINTERFACE;
    return object->QueryInterface(iid, out);
  }
  return REGDB_E_CLASSNOTREG;
}

}  // namespace kovren::zeza
