// The element classes of the RTZ 1.0 binding (namespace RTZ): the route
// root and its route information, the waypoints with their positions and
// legs, the schedules. Every attribute value is held as the raw text found
// between its quotes (no decoding, no conversion, no check; validation and
// the route conversions do that), except the leg's geometry type, which is a
// code. Attributes a class does not know are skipped and lost, except the
// root's further namespace declarations; the content of an "extensions"
// element is kept as one raw text.
//
// Element names are compared literally, without namespace prefixes. The two
// names whose program spelling differs from the schema's are in
// RtzSpellings.h.
#pragma once

#include "xmlbinding/xmlBElement.h"

namespace RTZ {

// What the package a document was read from held (RTZManager.h).
struct PackageContents;

// "extensions": the raw text between the tags, not set when empty. The
// namespace declarations on its own tag are kept, raw, for the prefixes the
// content may use.
class ExtensionsType : public xmlBElement {
 public:
  ExtensionsType();
  XMLB_TEXT(content, SetContent)
  std::vector<std::string> otherNamespaces;
};

// "position" (type name "GM_PointType"): degrees as text.
class GM_PointType : public xmlBElement {
 public:
  GM_PointType();
  XMLB_TEXT(lat, SetLat)  // required
  XMLB_TEXT(lon, SetLon)  // required
};

// Geometry type codes of a leg.
enum GeometryType : int32_t { kGeometryNone = 0, kLoxodrome = 1, kOrthodrome = 2 };

// "leg": every attribute optional; printed as an empty element unless it
// holds extensions (RTZ 1.2 gives a leg some).
class LegType : public xmlBElement {
 public:
  LegType();
  XMLB_TEXT(starboardXTD, SetStarboardXTD)
  XMLB_TEXT(portsideXTD, SetPortsideXTD)
  XMLB_TEXT(safetyContour, SetSafetyContour)
  XMLB_TEXT(safetyDepth, SetSafetyDepth)
  int32_t geometryType = kGeometryNone;  // no setter: assigned directly
  XMLB_TEXT(speedMin, SetSpeedMin)
  XMLB_TEXT(speedMax, SetSpeedMax)
  XMLB_TEXT(draughtForward, SetDraughtForward)
  XMLB_TEXT(draughtAft, SetDraughtAft)
  XMLB_TEXT(staticUKC, SetStaticUKC)
  XMLB_TEXT(dynamicUKC, SetDynamicUKC)
  XMLB_TEXT(masthead, SetMasthead)
  XMLB_TEXT(legReport, SetLegReport)
  XMLB_TEXT(legInfo, SetLegInfo)
  XMLB_TEXT(legNote1, SetLegNote1)
  XMLB_TEXT(legNote2, SetLegNote2)
  XMLB_CHILD(ExtensionsType, extensions, SetExtensions)
};

// "defaultWaypoint".
class DefaultWaypointType : public xmlBElement {
 public:
  DefaultWaypointType();
  XMLB_TEXT(radius, SetRadius)
  XMLB_CHILD(LegType, leg, SetLeg)
  XMLB_CHILD(ExtensionsType, extensions, SetExtensions)
};

// "waypoint" (type name "WaypointType").
class WaypointType : public xmlBElement {
 public:
  WaypointType();
  XMLB_TEXT(id, SetId)  // required
  XMLB_TEXT(revision, SetRevision)
  XMLB_TEXT(name, SetName)
  XMLB_TEXT(radius, SetRadius)
  XMLB_CHILD(GM_PointType, position, SetPosition)  // required, first
  XMLB_CHILD(LegType, leg, SetLeg)
  XMLB_CHILD(ExtensionsType, extensions, SetExtensions)
};

// "waypoints": an optional default waypoint, one or more waypoints.
class WaypointsType : public xmlBElement {
 public:
  WaypointsType();
  XMLB_CHILD(DefaultWaypointType, defaultWaypoint, SetDefaultWaypoint)
  XMLB_LIST(WaypointType, waypointList, AddWaypoint, WaypointCount, GetWaypoint)
  XMLB_CHILD(ExtensionsType, extensions, SetExtensions)
};

// "sheduleElement" (type name "ScheduleElementType"): times, speeds and
// voyage values for the waypoint named by waypointId.
class ScheduleElementType : public xmlBElement {
 public:
  ScheduleElementType();
  XMLB_TEXT(waypointId, SetWaypointId)  // required
  XMLB_TEXT(etd, SetEtd)
  XMLB_TEXT(etdWindowBefore, SetEtdWindowBefore)
  XMLB_TEXT(etdWindowAfter, SetEtdWindowAfter)
  XMLB_TEXT(eta, SetEta)
  XMLB_TEXT(etaWindowBefore, SetEtaWindowBefore)
  XMLB_TEXT(etaWindowAfter, SetEtaWindowAfter)
  XMLB_TEXT(stay, SetStay)
  XMLB_TEXT(speed, SetSpeed)
  XMLB_TEXT(speedWindow, SetSpeedWindow)
  XMLB_TEXT(windSpeed, SetWindSpeed)
  XMLB_TEXT(windDirection, SetWindDirection)
  XMLB_TEXT(currentSpeed, SetCurrentSpeed)
  XMLB_TEXT(currentDirection, SetCurrentDirection)
  XMLB_TEXT(windLoss, SetWindLoss)
  XMLB_TEXT(waveLoss, SetWaveLoss)
  XMLB_TEXT(totalLoss, SetTotalLoss)
  XMLB_TEXT(rpm, SetRpm)
  XMLB_TEXT(pitch, SetPitch)
  XMLB_TEXT(fuel, SetFuel)
  XMLB_TEXT(relFuelSave, SetRelFuelSave)
  XMLB_TEXT(absFuelSace, SetAbsFuelSace)
  XMLB_TEXT(Note, SetNote)
  XMLB_CHILD(ExtensionsType, extensions, SetExtensions)
};

// "manual": one or more items.
class ManualType : public xmlBElement {
 public:
  ManualType();
  XMLB_LIST(ScheduleElementType, scheduleElementList, AddScheduleElement, ScheduleElementCount,
            GetScheduleElement)
  XMLB_CHILD(ExtensionsType, extensions, SetExtensions)
};

// "calculated": zero or more items.
class CalculatedType : public xmlBElement {
 public:
  CalculatedType();
  XMLB_LIST(ScheduleElementType, scheduleElementList, AddScheduleElement, ScheduleElementCount,
            GetScheduleElement)
  XMLB_CHILD(ExtensionsType, extensions, SetExtensions)
};

// "schedule" (type name "ScheduleType").
class ScheduleType : public xmlBElement {
 public:
  ScheduleType();
  XMLB_TEXT(id, SetId)  // required
  XMLB_TEXT(name, SetName)
  XMLB_CHILD(ManualType, manual, SetManual)
  XMLB_CHILD(CalculatedType, calculated, SetCalculated)
  XMLB_CHILD(ExtensionsType, extensions, SetExtensions)
};

// "schedules".
class SchedulesType : public xmlBElement {
 public:
  SchedulesType();
  XMLB_LIST(ScheduleType, scheduleList, AddSchedule, ScheduleCount, GetSchedule)
  XMLB_CHILD(ExtensionsType, extensions, SetExtensions)
};

// "routeInfo" (type name "RouteInfoType").
class RouteInfoType : public xmlBElement {
 public:
  RouteInfoType();
  XMLB_TEXT(routeName, SetRouteName)  // required
  XMLB_TEXT(routeAuthor, SetRouteAuthor)
  XMLB_TEXT(routeStatus, SetRouteStatus)
  XMLB_TEXT(validityPeriodStart, SetValidityPeriodStart)
  XMLB_TEXT(validityPeriodStop, SetValidityPeriodStop)
  XMLB_TEXT(vesselName, SetVesselName)
  XMLB_TEXT(vesselMMSI, SetVesselMMSI)
  XMLB_TEXT(vesselIMO, SetVesselIMO)
  XMLB_TEXT(vesselVoyage, SetVesselVoyage)
  XMLB_TEXT(vesselDisplacement, SetVesselDisplacement)
  XMLB_TEXT(vesselCargo, SetVesselCargo)
  XMLB_TEXT(vesselGM, SetVesselGM)
  XMLB_TEXT(optimizationMethod, SetOptimizationMethod)
  XMLB_TEXT(vesselMaxRoll, SetVesselMaxRoll)
  XMLB_TEXT(vesselMaxWave, SetVesselMaxWave)
  XMLB_TEXT(vesselMaxWind, SetVesselMaxWind)
  XMLB_TEXT(vesselSpeedMax, SetVesselSpeedMax)
  XMLB_TEXT(vesselServiceMin, SetVesselServiceMin)
  XMLB_TEXT(vesselServiceMax, SetVesselServiceMax)
  XMLB_TEXT(routeChangesHistory, SetRouteChangesHistory)
  XMLB_CHILD(ExtensionsType, extensions, SetExtensions)
};

// The root "route" (type name "route"). Print honours a replacement end
// text (then the start text replaces "<route") and a type flag that adds
// xsi:type; Parse honours a replacement end text.
class route : public xmlBElement {
 public:
  route();
  XMLB_TEXT(header, SetHeader)  // the text before the root element
  XMLB_TEXT(xmlnsXsi, SetXmlnsXsi)
  XMLB_TEXT(xmlnsXsd, SetXmlnsXsd)
  XMLB_TEXT(xmlns, SetXmlns)
  XMLB_TEXT(version, SetVersion)  // required
  // Further namespace declarations of the root, raw ("xmlns:p=\"uri\""):
  // the extensions may use their prefixes.
  std::vector<std::string> otherNamespaces;
  XMLB_CHILD(RouteInfoType, routeInfo, SetRouteInfo)    // required, first
  XMLB_CHILD(WaypointsType, waypoints, SetWaypoints)    // required, second
  XMLB_CHILD(SchedulesType, schedules, SetSchedules)
  XMLB_CHILD(ExtensionsType, extensions, SetExtensions)
  // Set by the loader for a document read from a package (.rtzp): the
  // package's members, so that it is packed again as it came. Not part of
  // the XML tree (copies do not carry it).
  std::shared_ptr<const PackageContents> package;

 protected:
  explicit route(const xmlb::ElementSpec& spec) : xmlBElement(spec) {}
};

// The root "Route" (type name "RouteType"): a route under another element
// name, printed without its header.
class RouteType : public route {
 public:
  RouteType();
};

}  // namespace RTZ
