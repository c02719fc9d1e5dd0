// The chart kernel's class factory: its objects made by class identifier,
// as the program creates them by class identifier.
#pragma once

#include "platform/com/IUnknown.h"

namespace kovren::zeza {

inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

// A new object of class `clsid` asked for interface `iid` (one reference
// in *out): CLSID_GeoDatabase, CLSID_GeoDatabaseEnumerator,
// CLSID_GeoProjection, CLSID_MapViewport, CLSID_GeoInfo,
// CLSID_GeoPresentation, CLSID_ViewingGroupFilter, CLSID_XChartLegend,
// CLSID_CMCLTides2 (ICMCLTides.h), CLSID_GeoDatabaseCompanion
// (IGeoDatabaseCompanion.h), CLSID_SafetyNavigation and CLSID_SafetyContour
// (ISafetyNavigation.h), CLSID_RouteGenerator (IRouteGenerator.h),
// CLSID_DatasetRegionsCalculator (IDatasetRegions.h:
// the one process-wide calculator), CLSID_CatalogueManager
// (CatalogueManager.h), CLSID_XObjectInspector (IXObjectInspector.h,
// without a window), CLSID_ManualUpdate (IManualUpdate.h), CLSID_UpdateList
// and CLSID_NotifyManager (IUpdateNotices.h), the weather graph's providers
// CLSID_ZezaTimeSeriesProvider_FixedPoint and _Array (IWeatherGraph.h).
// REGDB_E_CLASSNOTREG for another class, E_NOINTERFACE when the object
// lacks the interface (nothing is kept then), E_POINTER for a null out.
// Any thread may call it.
HRESULT CreateZezaObject(const com::CLSID& clsid, const com::IID& iid, void** out);

}  // namespace kovren::zeza
