#include "routes/RtzElements.h"

#include "routes/RtzSpellings.h"
#include "routes/Rtz_p.h"

namespace RTZ {

using namespace xmlb;

namespace {
constexpr Use R = Use::Required;
constexpr Use O = Use::Optional;
constexpr const Binding* B = &kRtzBinding;

// Class indexes of the binding (RTZFactory's order).
enum : int {
  kRoute = 0, kRouteInfo, kExtensions, kWaypoints, kDefaultWaypoint, kWaypoint, kLeg, kPosition,
  kSchedules, kSchedule, kManual, kCalculated, kScheduleElement, kRouteType
};

constexpr ChildSpec kExtensionsContent[] = {RawContent<&ExtensionsType::content>("extensions")};
constexpr ElementSpec kExtensionsSpec{B,     kExtensions, "extensions", "ExtensionsType", "ExtensionsType",
                                      {},    {},          kExtensionsContent, true, nullptr, true, nullptr,
                                      true,  false,       nullptr, &MemberOf<&ExtensionsType::otherNamespaces>};

constexpr AttrSpec kPositionAttrs[] = {Text<&GM_PointType::lat>("lat", R),
                                       Text<&GM_PointType::lon>("lon", R)};
constexpr ElementSpec kPositionSpec{B, kPosition, "position", "GM_PointType", "GM_PointType",
                                    kPositionAttrs, {}, {}, true};

using L = LegType;
constexpr AttrSpec kLegAttrs[] = {
    Text<&L::starboardXTD>("starboardXTD"), Text<&L::portsideXTD>("portsideXTD"),
    Text<&L::safetyContour>("safetyContour"), Text<&L::safetyDepth>("safetyDepth"),
    Enum<&L::geometryType>("geometryType", 0), Text<&L::speedMin>("speedMin"),
    Text<&L::speedMax>("speedMax"), Text<&L::draughtForward>("draughtForward"),
    Text<&L::draughtAft>("draughtAft"), Text<&L::staticUKC>("staticUKC"),
    Text<&L::dynamicUKC>("dynamicUKC"), Text<&L::masthead>("masthead"),
    Text<&L::legReport>("legReport"), Text<&L::legInfo>("legInfo"),
    Text<&L::legNote1>("legNote1"), Text<&L::legNote2>("legNote2"),
};
constexpr ChildSpec kLegChildren[] = {Single<&L::extensions>("extensions", kExtensions, O)};
constexpr ElementSpec kLegSpec{B,    kLeg,  "leg",    "LegType", "LegType", kLegAttrs, {}, kLegChildren, true,
                               nullptr, true, nullptr, true,   false,     nullptr,   nullptr, true};

using DW = DefaultWaypointType;
constexpr AttrSpec kDefaultWaypointAttrs[] = {Text<&DW::radius>("radius")};
constexpr ChildSpec kDefaultWaypointChildren[] = {
    Single<&DW::leg>("leg", kLeg, O), Single<&DW::extensions>("extensions", kExtensions, O)};
constexpr ElementSpec kDefaultWaypointSpec{B, kDefaultWaypoint, "defaultWaypoint",
                                           "DefaultWaypointType", "DefaultWaypointType",
                                           kDefaultWaypointAttrs, {}, kDefaultWaypointChildren, true};

using WP = WaypointType;
constexpr AttrSpec kWaypointAttrs[] = {Text<&WP::id>("id", R), Text<&WP::revision>("revision"),
                                       Text<&WP::name>("name"), Text<&WP::radius>("radius")};
constexpr ChildSpec kWaypointChildren[] = {
    Single<&WP::position>("position", kPosition, R), Single<&WP::leg>("leg", kLeg, O),
    Single<&WP::extensions>("extensions", kExtensions, O)};
constexpr ElementSpec kWaypointSpec{B, kWaypoint, "waypoint", "WaypointType", "WaypointType",
                                    kWaypointAttrs, {}, kWaypointChildren, false};

using WS = WaypointsType;
constexpr ChildSpec kWaypointsChildren[] = {
    Single<&WS::defaultWaypoint>("defaultWaypoint", kDefaultWaypoint, O),
    List<&WS::waypointList>("waypoint", kWaypoint, R),
    Single<&WS::extensions>("extensions", kExtensions, O)};
constexpr ElementSpec kWaypointsSpec{B, kWaypoints, "waypoints", "WaypointsType", "WaypointsType",
                                     {}, {}, kWaypointsChildren, false};

using SE = ScheduleElementType;
constexpr AttrSpec kScheduleElementAttrs[] = {
    Text<&SE::waypointId>("waypointId", R),
    Text<&SE::etd>("etd"),
    Text<&SE::etdWindowBefore>("etdWindowBefore"),
    Text<&SE::etdWindowAfter>("etdWindowAfter"),
    Text<&SE::eta>("eta"),
    Text<&SE::etaWindowBefore>("etaWindowBefore"),
    Text<&SE::etaWindowAfter>("etaWindowAfter"),
    Text<&SE::stay>("stay"),
    Text<&SE::speed>("speed"),
    Text<&SE::speedWindow>("speedWindow"),
    Text<&SE::windSpeed>("windSpeed"),
    Text<&SE::windDirection>("windDirection"),
    Text<&SE::currentSpeed>("currentSpeed"),
    Text<&SE::currentDirection>("currentDirection"),
    Text<&SE::windLoss>("windLoss"),
    Text<&SE::waveLoss>("waveLoss"),
    Text<&SE::totalLoss>("totalLoss"),
    Text<&SE::rpm>("rpm"),
    Text<&SE::pitch>("pitch"),
    Text<&SE::fuel>("fuel"),
    Text<&SE::relFuelSave>("relFuelSave"),
    WithAlias(Text<&SE::absFuelSace>(Spelling::kAbsFuelSave), Spelling::kAbsFuelSaveSchema),
    Text<&SE::Note>("Note"),
};
constexpr ChildSpec kScheduleElementChildren[] = {
    Single<&SE::extensions>("extensions", kExtensions, O)};
constexpr ElementSpec kScheduleElementSpec{B, kScheduleElement, Spelling::kScheduleElement,
                                           "ScheduleElementType", "ScheduleElementType",
                                           kScheduleElementAttrs, {}, kScheduleElementChildren, true};

constexpr ChildSpec kManualChildren[] = {
    List<&ManualType::scheduleElementList>(Spelling::kScheduleElement, kScheduleElement, R,
                                           Spelling::kScheduleElementSchema),
    Single<&ManualType::extensions>("extensions", kExtensions, O)};
constexpr ElementSpec kManualSpec{B, kManual, "manual", "ManualType", "ManualType", {}, {},
                                  kManualChildren, false};

constexpr ChildSpec kCalculatedChildren[] = {
    List<&CalculatedType::scheduleElementList>(Spelling::kScheduleElement, kScheduleElement, O,
                                               Spelling::kScheduleElementSchema),
    Single<&CalculatedType::extensions>("extensions", kExtensions, O)};
constexpr ElementSpec kCalculatedSpec{B, kCalculated, "calculated", "CalculatedType",
                                      "CalculatedType", {}, {}, kCalculatedChildren, true};

using S = ScheduleType;
constexpr AttrSpec kScheduleAttrs[] = {Text<&S::id>("id", R), Text<&S::name>("name")};
constexpr ChildSpec kScheduleChildren[] = {Single<&S::manual>("manual", kManual, O),
                                           Single<&S::calculated>("calculated", kCalculated, O),
                                           Single<&S::extensions>("extensions", kExtensions, O)};
constexpr ElementSpec kScheduleSpec{B, kSchedule, "schedule", "ScheduleType", "ScheduleType",
                                    kScheduleAttrs, {}, kScheduleChildren, true};

constexpr ChildSpec kSchedulesChildren[] = {
    List<&SchedulesType::scheduleList>("schedule", kSchedule, O),
    Single<&SchedulesType::extensions>("extensions", kExtensions, O)};
constexpr ElementSpec kSchedulesSpec{B, kSchedules, "schedules", "SchedulesType", "SchedulesType",
                                     {}, {}, kSchedulesChildren, true};

using RI = RouteInfoType;
constexpr AttrSpec kRouteInfoAttrs[] = {
    Text<&RI::routeName>("routeName", R),
    Text<&RI::routeAuthor>("routeAuthor"),
    Text<&RI::routeStatus>("routeStatus"),
    Text<&RI::validityPeriodStart>("validityPeriodStart"),
    Text<&RI::validityPeriodStop>("validityPeriodStop"),
    Text<&RI::vesselName>("vesselName"),
    Text<&RI::vesselMMSI>("vesselMMSI"),
    Text<&RI::vesselIMO>("vesselIMO"),
    Text<&RI::vesselVoyage>("vesselVoyage"),
    Text<&RI::vesselDisplacement>("vesselDisplacement"),
    Text<&RI::vesselCargo>("vesselCargo"),
    Text<&RI::vesselGM>("vesselGM"),
    Text<&RI::optimizationMethod>("optimizationMethod"),
    Text<&RI::vesselMaxRoll>("vesselMaxRoll"),
    Text<&RI::vesselMaxWave>("vesselMaxWave"),
    Text<&RI::vesselMaxWind>("vesselMaxWind"),
    Text<&RI::vesselSpeedMax>("vesselSpeedMax"),
    Text<&RI::vesselServiceMin>("vesselServiceMin"),
    Text<&RI::vesselServiceMax>("vesselServiceMax"),
    Text<&RI::routeChangesHistory>("routeChangesHistory"),
};
constexpr ChildSpec kRouteInfoChildren[] = {Single<&RI::extensions>("extensions", kExtensions, O)};
constexpr ElementSpec kRouteInfoSpec{B, kRouteInfo, "routeInfo", "RouteInfoType", "RouteInfoType",
                                     kRouteInfoAttrs, {}, kRouteInfoChildren, true};

constexpr AttrSpec kRouteAttrs[] = {
    Text<&route::xmlnsXsi>("xmlns:xsi"), Text<&route::xmlnsXsd>("xmlns:xsd"),
    Text<&route::version>("version", R), Text<&route::xmlns>("xmlns")};
constexpr ChildSpec kRouteChildren[] = {
    Single<&route::routeInfo>("routeInfo", kRouteInfo, R),
    Single<&route::waypoints>("waypoints", kWaypoints, R),
    Single<&route::schedules>("schedules", kSchedules, O),
    Single<&route::extensions>("extensions", kExtensions, O)};
constexpr ElementSpec kRouteSpec{B,           kRoute,      "route",         "route", "route",
                                 kRouteAttrs, {},          kRouteChildren,  false,
                                 &MemberOf<&route::header>, true, "route", false, false, nullptr,
                                 &MemberOf<&route::otherNamespaces>};
constexpr ElementSpec kRouteTypeSpec{B,           kRouteType,  "Route",        "RouteType", "RouteType",
                                     kRouteAttrs, {},          kRouteChildren, false,
                                     &MemberOf<&route::header>, false, "Route", false, true, nullptr,
                                     &MemberOf<&route::otherNamespaces>};
}  // namespace

ExtensionsType::ExtensionsType() : xmlBElement(kExtensionsSpec) {}
GM_PointType::GM_PointType() : xmlBElement(kPositionSpec) {}
LegType::LegType() : xmlBElement(kLegSpec) {}
DefaultWaypointType::DefaultWaypointType() : xmlBElement(kDefaultWaypointSpec) {}
WaypointType::WaypointType() : xmlBElement(kWaypointSpec) {}
WaypointsType::WaypointsType() : xmlBElement(kWaypointsSpec) {}
ScheduleElementType::ScheduleElementType() : xmlBElement(kScheduleElementSpec) {}
ManualType::ManualType() : xmlBElement(kManualSpec) {}
CalculatedType::CalculatedType() : xmlBElement(kCalculatedSpec) {}
ScheduleType::ScheduleType() : xmlBElement(kScheduleSpec) {}
SchedulesType::SchedulesType() : xmlBElement(kSchedulesSpec) {}
RouteInfoType::RouteInfoType() : xmlBElement(kRouteInfoSpec) {}
route::route() : xmlBElement(kRouteSpec) {}
RouteType::RouteType() : route(kRouteTypeSpec) {}

}  // namespace RTZ
