// The safety search behind the anti-grounding check and the route check:
// which chart objects of a database meet a zone and are dangers to the own
// ship under the safety settings.
//
// Three objects take part:
//   - the navigation object (CLSID_SafetyNavigation, ISafetyNavigation2)
//     runs the search over one selected database and one zone polygon;
//   - the contour object (CLSID_SafetyContour, ISafetyContourCM93v3) holds
//     the safety settings and rates objects by them; it answers
//     IGeoDatabaseQueryFilter (the plain per-object verdict) and
//     ISafetyNavigationFilter3 (the verdict for an object met by a zone,
//     with the soundings of a sounding object that count);
//   - the navigation object's filter: the contour object's query filter,
//     installed with SetFilter, or its ISafetyNavigationFilter3 set as the
//     navigation object's property 3 (IGeoProperties). With property 3 set
//     the navigation asks that filter; otherwise the query filter; with
//     neither, every object the zone meets is an item.
//
// What makes a danger (the contour object's rules, for an object whose
// geometry, not only its bounds, meets the zone):
//   - depth areas (DEPARE) and dredged areas (DRGARE) whose least depth
//     (DRVAL1; unknown counts as -1, drying) is shallower than the safety
//     contour drawn in the data set (the shallowest contour value charted in
//     the data set's objects met by the zone's cover at or deeper than the
//     safety contour; the safety contour itself when none is);
//   - land (LNDARE), always;
//   - the depth contour drawn as the safety contour (DEPCNT whose VALDCO is
//     that drawn value);
//   - rocks (UWTROC), wrecks (WRECKS) and obstructions (OBSTRN) whose least
//     depth (VALSOU) is shallower than the safety contour, or that are above
//     water (WATLEV 1 or 2, wrecks of CATWRK 4 or 5); an unknown VALSOU is
//     rated as the presentation rates it: 20.1 m for a wreck charted as
//     non-dangerous (CATWRK 1), else 0 m (contour parameter 6 = 1 makes
//     every one of unknown depth a danger);
//   - soundings (SOUNDG) with a point inside the zone shallower than the
//     safety depth (contour parameter 2); the item's property 1 lists those
//     points' indices in the object's geometry (contour parameter 1);
//   - objects of the hazard classes (beacons, buoys, bridges, overhead
//     cables and pipelines, conveyors, daymarks, fishing facilities, ice
//     areas, light floats and vessels, log ponds, mooring facilities,
//     offshore platforms, oil barriers, piles, pylons, new objects: S-57
//     codes 5-9, 11, 14-19, 21, 34, 39, 55, 66, 76, 77, 80, 84, 87, 89, 90,
//     93, 98, 163); the overhead ones (BRIDGE, CBLOHD, CONVYR, PIPOHD) only
//     when their clearance is below the safety height or unknown (the
//     clearance is the first present of VERCSA, VERCLR, VERCCL, VERCOP);
//   - objects of the area classes (ACHARE, CTNARE, ISTZNE, MARCUL, MIPARE,
//     OSPARE, RESARE, SPLARE, SUBTLN, TESARE, TSEZNE: codes 4, 27, 68, 82,
//     83, 88, 112, 120, 133, 135, 150), also when they hold the whole zone;
//   - with date dependency on (parameter 3), an object whose period of
//     validity lies wholly outside the period of parameters 4 and 5 (DATEND
//     before the first day, or DATSTA after the last) is no danger.
//
// Contour parameters (ISafetyContourCM93v3::SetParameter):
//
//  no.  meaning                                                  type    default
//   1   soundings rated point by point (1): property 1 of a       int     1
//       sounding item lists the points inside the zone
//       shallower than the safety depth; 0: a sounding object
//       with any such point is an item and property 1 lists all
//       its points inside the zone
//   2   safety depth, metres (soundings)                          real    30.0
//   3   date dependency on (not 0), as display parameter 50       int     0
//   4   first day of the period, OLE date (0: open)               real    0
//   5   last day of the period, OLE date (0: open)                real    0
//   6   dangers of unknown depth: 0 rated as the presentation     int     0
//       rates them, 1 always dangers
//
// Parameters 1 to 6 take any value that converts to their type
// (DISP_E_TYPEMISMATCH otherwise, the setting unchanged); other numbers
// are E_INVALIDARG. The safety contour (default 30 m, as display parameter
// 1) and the safety height (default 10 m) have methods of their own.
//
// Threads: each object is used by one thread at a time (the workers make
// their own); a contour object may be installed in several navigation
// objects of that thread.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/zeza/IEnumerators.h"
#include "platform/zeza/IGeoDatabaseQueryFilter.h"

class TGeoPolygone;

namespace kovren::zeza {

class IGeoDatabase;
class IGeoDataSetIterator;
class IGeoObject;

inline constexpr com::CLSID CLSID_SafetyNavigation =
    com::Guid::Literal("{4DFC3F59-8239-11D3-9101-00105A1FEC4B}");
inline constexpr com::CLSID CLSID_SafetyContour =
    com::Guid::Literal("{ACFF4482-905F-11D3-B13C-00105A1FEC02}");

enum SafetyContourParam : int32_t {
  SAFETY_PARAM_SOUNDINGS_BY_POINT = 1,
  SAFETY_PARAM_SAFETY_DEPTH = 2,
  SAFETY_PARAM_DATE_DEPENDENT = 3,
  SAFETY_PARAM_DATE_FIRST = 4,
  SAFETY_PARAM_DATE_LAST = 5,
  SAFETY_PARAM_UNKNOWN_DEPTH = 6,
};

// Navigation object property (IGeoProperties): 3 = the
// ISafetyNavigationFilter3 asked instead of the query filter (VT_UNKNOWN;
// VT_EMPTY removes it).
inline constexpr int32_t SAFETY_NAV_PROP_FILTER3 = 3;

// Item property 1: VT_ARRAY | VT_I4 of sounding indices (sounding items);
// VT_EMPTY for other items.
inline constexpr int32_t SAFETY_ITEM_PROP_SOUNDINGS = 1;

// One object found by a search.
class ISafetyItem : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{4DFC3F52-8239-11D3-9101-00105A1FEC4B}");

  // The object, one reference.
  virtual HRESULT GetObject(IGeoObject** object) = 0;
  // SAFETY_ITEM_PROP_SOUNDINGS; E_INVALIDARG for another number, E_POINTER
  // for a null value.
  virtual HRESULT GetProperty(int32_t id, com::Variant* value) = 0;

 protected:
  ~ISafetyItem() = default;
};

// The items of one search, in the order found: data set by data set (by
// name), objects in store order; in batches (IEnumerators.h).
class IEnumSafetyItems : public IEnumBatches<ISafetyItem> {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{4DFC3F53-8239-11D3-9101-00105A1FEC4B}");

 protected:
  ~IEnumSafetyItems() = default;
};

class ISafetyNavigation2 : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{D62A8E65-201B-4454-A2B3-3ECC6031B70D}");

  // Selects the database searched (one reference kept); null releases it
  // and the data sets of the last search. A database object of another
  // implementation (a layer over one of this kernel's databases) is
  // searched through the installed database of its name and identifier;
  // E_INVALIDARG when there is none.
  virtual HRESULT SelectDatabase(IGeoDatabase* database) = 0;
  // Installs the query filter asked about each object met (null: none).
  virtual HRESULT SetFilter(IGeoDatabaseQueryFilter* filter) = 0;
  // Installs the zone (a copy). E_INVALIDARG for fewer than 3 points, or
  // an outline wider than 180 degrees of longitude; the zone is then
  // removed.
  virtual HRESULT SetZone(const TGeoPolygone* zone) = 0;
  // Searches the selected database for the objects the zone meets that the
  // filter keeps. E_NOINTERFACE when no chart data set's coverage meets
  // the zone (nothing to search); E_UNEXPECTED without a database or zone;
  // E_FAIL when the store cannot be read (the cause in the debug output).
  virtual HRESULT Search(IEnumSafetyItems** items) = 0;
  // Ends a check: releases the database and the data sets searched; the
  // zone and the filters stay installed.
  virtual HRESULT EndSearch() = 0;
  // An iterator over the data sets the last search went through (their
  // coverage met the zone), ordered by name. E_UNEXPECTED before a search
  // of the selected database.
  virtual HRESULT GetDataSetIterator(IGeoDataSetIterator** iterator) = 0;

 protected:
  ~ISafetyNavigation2() = default;
};

class ISafetyContourCM93v3 : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{ACFF447F-905F-11D3-B13C-00105A1FEC02}");

  // The safety contour, metres. E_INVALIDARG for a value that is not finite.
  virtual HRESULT SetSafetyContour(double metres) = 0;
  virtual HRESULT GetSafetyContour(double* metres) = 0;
  // The safety height (overhead clearance), metres. E_INVALIDARG for a
  // value that is not finite.
  virtual HRESULT SetSafetyHeight(double metres) = 0;
  virtual HRESULT GetSafetyHeight(double* metres) = 0;
  // Contour parameters 1 to 6 (table above).
  virtual HRESULT SetParameter(int32_t id, const com::Variant& value) = 0;
  virtual HRESULT GetParameter(int32_t id, com::Variant* value) = 0;

 protected:
  ~ISafetyContourCM93v3() = default;
};

// The zone-aware verdict of the contour object.
class ISafetyNavigationFilter3 : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{4DFC3F50-8239-11D3-9101-00105A1FEC4B}");

  // The verdict (GeoFilterVerdict) on `object`, which `zone` meets. For a
  // sounding object `soundings` holds on entry the indices of its points
  // inside the zone (VT_ARRAY | VT_I4) and on return those that count;
  // for other objects it is left as it is. E_POINTER for a null object,
  // zone or verdict.
  virtual HRESULT FilterZoneObject(IGeoObject* object, const TGeoPolygone* zone,
                                   com::Variant* soundings, int32_t* verdict) = 0;

 protected:
  ~ISafetyNavigationFilter3() = default;
};

}  // namespace kovren::zeza
