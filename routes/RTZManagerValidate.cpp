// RTZManager: validation of a parsed document.
#include <functional>

#include "platform/util/Text.h"
#include "routes/RTZManager.h"
#include "routes/RtzValueForms.h"

using kovren::util::Format;

namespace {

using Check = bool (*)(std::string_view);

bool RadiusOk(std::string_view t) { return IsDecimalWithin(t, 0, 10, true, false); }
bool XtdOk(std::string_view t) { return IsDecimalWithin(t, 0, 10, true, false); }
bool LatOk(std::string_view t) { return IsDecimalWithin(t, -90, 90, true, true); }
bool LonOk(std::string_view t) { return IsDecimalWithin(t, -180, 180, true, false); }
bool DirectionOk(std::string_view t) { return IsDecimalWithin(t, 0, 360, true, false); }

template <class T>
struct AttrCheck {
  const char* name;
  const xmlBText T::*member;
  Check ok;
};

// Forms that changed after RTZ 1.0: the change history is text from 1.1
// on (a decimal in 1.0), schedule windows and stays are XML Schema
// durations ("PT1M30S", "P1DT2H") in 1.2. Every form is read in any version.
bool AnyText(std::string_view) { return true; }

// The XML declaration names version 1.0 as XML lets it be written: blanks
// around "=", either quote.
bool DeclaresXml10(const std::string& text) {
  const std::string header = kovren::util::AnsiLowerCase(text);
  size_t at = header.find("version");
  if (at == std::string::npos) return false;
  size_t i = at + 7;
  auto blanks = [&] {
    while (i < header.size() && (header[i] == ' ' || header[i] == '\t' || header[i] == '\r' || header[i] == '\n')) ++i;
  };
  blanks();
  if (i >= header.size() || header[i] != '=') return false;
  ++i;
  blanks();
  if (i >= header.size() || (header[i] != '"' && header[i] != '\'')) return false;
  const char q = header[i];
  return header.compare(i + 1, 3, "1.0") == 0 && i + 4 < header.size() && header[i + 4] == q;
}
bool ClockTimeOrDuration(std::string_view t) { return IsClockTime(t) || IsDuration(t); }
bool StayOrDuration(std::string_view t) { return IsStayTime(t) || IsDuration(t); }

const AttrCheck<RTZ::RouteInfoType> kRouteInfoChecks[] = {
    {"validityPeriodStart", &RTZ::RouteInfoType::validityPeriodStart, IsDateTime},
    {"validityPeriodStop", &RTZ::RouteInfoType::validityPeriodStop, IsDateTime},
    {"vesselMMSI", &RTZ::RouteInfoType::vesselMMSI, IsUnsignedInteger},
    {"vesselIMO", &RTZ::RouteInfoType::vesselIMO, IsUnsignedInteger},
    {"vesselDisplacement", &RTZ::RouteInfoType::vesselDisplacement, IsUnsignedInteger},
    {"vesselCargo", &RTZ::RouteInfoType::vesselCargo, IsUnsignedInteger},
    {"vesselGM", &RTZ::RouteInfoType::vesselGM, IsUnsignedDecimal},
    {"vesselMaxRoll", &RTZ::RouteInfoType::vesselMaxRoll, IsUnsignedInteger},
    {"vesselMaxWave", &RTZ::RouteInfoType::vesselMaxWave, IsUnsignedDecimal},
    {"vesselMaxWind", &RTZ::RouteInfoType::vesselMaxWind, IsSignedDecimal},
    {"vesselSpeedMax", &RTZ::RouteInfoType::vesselSpeedMax, IsUnsignedDecimal},
    {"vesselServiceMin", &RTZ::RouteInfoType::vesselServiceMin, IsUnsignedDecimal},
    {"vesselServiceMax", &RTZ::RouteInfoType::vesselServiceMax, IsUnsignedDecimal},
    {"routeChangesHistory", &RTZ::RouteInfoType::routeChangesHistory, AnyText},
};

const AttrCheck<RTZ::LegType> kLegChecks[] = {
    {"starboardXTD", &RTZ::LegType::starboardXTD, XtdOk},
    {"portsideXTD", &RTZ::LegType::portsideXTD, XtdOk},
    {"safetyContour", &RTZ::LegType::safetyContour, IsUnsignedDecimal},
    {"safetyDepth", &RTZ::LegType::safetyDepth, IsUnsignedDecimal},
    {"speedMin", &RTZ::LegType::speedMin, IsUnsignedDecimal},
    {"speedMax", &RTZ::LegType::speedMax, IsUnsignedDecimal},
    {"draughtForward", &RTZ::LegType::draughtForward, IsUnsignedDecimal},
    {"draughtAft", &RTZ::LegType::draughtAft, IsUnsignedDecimal},
    {"staticUKC", &RTZ::LegType::staticUKC, IsUnsignedDecimal},
    {"dynamicUKC", &RTZ::LegType::dynamicUKC, IsUnsignedDecimal},
    {"masthead", &RTZ::LegType::masthead, IsUnsignedDecimal},
};

using SE = RTZ::ScheduleElementType;
const AttrCheck<SE> kScheduleElementChecks[] = {
    {"etd", &SE::etd, IsDateTime},
    {"etdWindowBefore", &SE::etdWindowBefore, ClockTimeOrDuration},
    {"etdWindowAfter", &SE::etdWindowAfter, ClockTimeOrDuration},
    {"eta", &SE::eta, IsDateTime},
    {"etaWindowBefore", &SE::etaWindowBefore, ClockTimeOrDuration},
    {"etaWindowAfter", &SE::etaWindowAfter, ClockTimeOrDuration},
    {"stay", &SE::stay, StayOrDuration},
    {"speed", &SE::speed, IsUnsignedDecimal},
    {"speedWindow", &SE::speedWindow, IsSignedDecimal},
    {"windSpeed", &SE::windSpeed, IsUnsignedDecimal},
    {"windDirection", &SE::windDirection, DirectionOk},
    {"currentSpeed", &SE::currentSpeed, IsUnsignedDecimal},
    {"currentDirection", &SE::currentDirection, DirectionOk},
    {"windLoss", &SE::windLoss, IsUnsignedDecimal},
    {"waveLoss", &SE::waveLoss, IsUnsignedDecimal},
    {"totalLoss", &SE::totalLoss, IsUnsignedDecimal},
    {"rpm", &SE::rpm, IsUnsignedInteger},
    {"pitch", &SE::pitch, IsSignedInteger},
    {"fuel", &SE::fuel, IsSignedDecimal},
    {"relFuelSave", &SE::relFuelSave, IsSignedDecimal},
    {"absFuelSace", &SE::absFuelSace, IsSignedDecimal},
};

// The first attribute of `e` that is present and fails its form, or null.
template <class T, size_t N>
const AttrCheck<T>* FirstInvalid(const T& e, const AttrCheck<T> (&checks)[N]) {
  for (const auto& c : checks) {
    const xmlBText& v = e.*c.member;
    if (v && !c.ok(*v)) return &c;
  }
  return nullptr;
}

const char* Text(const xmlBText& t) { return t ? t->c_str() : ""; }

// The first fault of the waypoint at 1-based position pos; empty when it
// is valid.
std::string WaypointError(const RTZ::WaypointType* wp, int pos) {
  if (!wp) return Format("RTZManager::ValidateRTZ: <waypoints> error reading waypoint %d", pos);
  if (!wp->id) return Format("RTZManager::ValidateRTZ: <waypoint> %d id missing", pos);
  const char* id = wp->id->c_str();
  if (!IsUnsignedInteger(*wp->id)) return Format("RTZManager::ValidateRTZ: <waypoint> %d invalid id '%s'", pos, id);
  if (wp->revision && !IsUnsignedInteger(*wp->revision))
    return Format("RTZManager::ValidateRTZ: <waypoint> id %s invalid revision '%s'", id, wp->revision->c_str());
  if (wp->radius && !RadiusOk(*wp->radius))
    return Format("RTZManager::ValidateRTZ: <waypoint> id %s invalid radius '%s'", id, wp->radius->c_str());
  if (!wp->position) return Format("RTZManager::ValidateRTZ: <waypoint> id %s missing position", id);
  const RTZ::GM_PointType& p = *wp->position;
  if (!p.lat) return Format("RTZManager::ValidateRTZ: <waypoint> id %s position missing lat", id);
  if (!LatOk(*p.lat)) return Format("RTZManager::ValidateRTZ: <waypoint> id %s invalid lat '%s'", id, p.lat->c_str());
  if (!p.lon) return Format("RTZManager::ValidateRTZ: <waypoint> id %s position missing lon", id);
  if (!LonOk(*p.lon)) return Format("RTZManager::ValidateRTZ: <waypoint> id %s invalid lon '%s'", id, p.lon->c_str());
  if (wp->leg) {
    if (auto* c = FirstInvalid(*wp->leg, kLegChecks))
      return Format("RTZManager::ValidateRTZ: <waypoint> id %s <leg> invalid %s '%s'", id, c->name,
                    Text(wp->leg.get()->*c->member));
  }
  return {};
}

// The first fault in one schedule list (part "manual" or "calculated") of
// schedule sid; empty when it is valid. An element that cannot be read
// ends the list.
std::string ScheduleListError(const xmlBList<SE>& list, const char* sid, const char* part) {
  for (size_t m = 1; m <= list.Count(); ++m) {
    const SE* e = list.Get(m - 1);
    if (!e) return {};
    if (!e->waypointId)
      return Format("RTZManager::ValidateRTZ: <schedule> id %s <%s> sheduleElement %d missing waypointId", sid, part,
                    static_cast<int>(m));
    if (!IsUnsignedInteger(*e->waypointId))
      return Format("RTZManager::ValidateRTZ: <schedule> id %s <%s> sheduleElement %d invalid waypointId '%s'", sid,
                    part, static_cast<int>(m), e->waypointId->c_str());
    if (auto* c = FirstInvalid(*e, kScheduleElementChecks))
      return Format("RTZManager::ValidateRTZ: <schedule> id %s <%s> sheduleElement id %s invalid %s '%s'", sid, part,
                    e->waypointId->c_str(), c->name, Text(e->*c->member));
  }
  return {};
}

}  // namespace

bool RTZManager::ValidateRTZ(RtzDocument* slot) {
  try {
    return ValidateDocument(SlotOf(slot).get());
  } catch (...) {
    ErrorText = "RTZManager::ValidateRTZ: Exception occurred";
    return false;
  }
}

bool RTZManager::ValidateDocument(const RTZ::route* doc) {
  auto fail = [this](std::string text) {
    ErrorText = std::move(text);
    return false;
  };
  if (!doc) return fail("RTZManager::ValidateRTZ: No RTZ data loaded");
  if (!doc->header) return fail("RTZManager::ValidateRTZ: XML declaration missing");
  if (!DeclaresXml10(*doc->header))
    return fail("RTZManager::ValidateRTZ: XML declaration does not specify version=\"1.0\"");
  if (!doc->version) return fail("RTZManager::ValidateRTZ: <route> version missing");
  const std::string& version = *doc->version;
  const size_t dot = version.find('.');
  if (dot == std::string::npos)
    return fail(Format("RTZManager::ValidateRTZ: <route> unrecognized version '%s'", version.c_str()));
  const std::string major = dot == 0 ? version.substr(0, 1) : version.substr(0, dot);
  if (major != "1")
    return fail(Format("RTZManager::ValidateRTZ: <route> unrecognized major version '%s'", version.c_str()));
  if (!doc->routeInfo) return fail("RTZManager::ValidateRTZ: <routeInfo> missing");
  if (!doc->routeInfo->routeName) return fail("RTZManager::ValidateRTZ: <routeInfo> routeName missing");
  if (auto* c = FirstInvalid(*doc->routeInfo, kRouteInfoChecks))
    return fail(Format("RTZManager::ValidateRTZ: <routeInfo> invalid %s '%s'", c->name,
                       Text(doc->routeInfo.get()->*c->member)));
  if (!doc->waypoints) return fail("RTZManager::ValidateRTZ: <waypoints> missing");
  const RTZ::WaypointsType& wps = *doc->waypoints;

  if (const RTZ::DefaultWaypointType* dw = wps.defaultWaypoint.get()) {
    if (dw->radius && !RadiusOk(*dw->radius))
      return fail(Format("RTZManager::ValidateRTZ: <defaultWaypoint> invalid radius '%s'", dw->radius->c_str()));
    if (dw->leg) {
      if (auto* c = FirstInvalid(*dw->leg, kLegChecks))
        return fail(Format("RTZManager::ValidateRTZ: <defaultWaypoint> <leg> invalid %s '%s'", c->name,
                           Text(dw->leg.get()->*c->member)));
    }
  }
  if (wps.WaypointCount() < 2) return fail("RTZManager::ValidateRTZ: <waypoints> too few <waypoint> entries");

  for (size_t n = 1; n <= wps.WaypointCount(); ++n) {
    ErrorText = WaypointError(wps.GetWaypoint(n - 1), static_cast<int>(n));
    if (!ErrorText.empty()) break;
  }
  if (!ErrorText.empty()) return false;

  if (const RTZ::SchedulesType* schedules = doc->schedules.get()) {
    for (size_t k = 1; k <= schedules->ScheduleCount(); ++k) {
      const int pos = static_cast<int>(k);
      const RTZ::ScheduleType* s = schedules->GetSchedule(k - 1);
      if (!s) return fail(Format("RTZManager::ValidateRTZ: <schedules> error reading schedule %d", pos));
      if (!s->id) return fail(Format("RTZManager::ValidateRTZ: <schedule> %d missing id", pos));
      const char* sid = s->id->c_str();
      if (!IsUnsignedInteger(*s->id))
        return fail(Format("RTZManager::ValidateRTZ: <schedule> %d invalid id '%s'", pos, sid));
      if (s->manual && s->manual->ScheduleElementCount() == 0)
        return fail(Format("RTZManager::ValidateRTZ: <schedule> id %s <manual> missing sheduleElement", sid));
      // A failure inside a list ends that list only; a later failure
      // replaces the message.
      for (const auto& [list, part] : {std::pair{s->manual ? &s->manual->scheduleElementList : nullptr, "manual"},
                                       std::pair{s->calculated ? &s->calculated->scheduleElementList : nullptr,
                                                 "calculated"}}) {
        if (!list) continue;
        std::string error = ScheduleListError(*list, sid, part);
        if (!error.empty()) ErrorText = std::move(error);
      }
    }
  }
  return ErrorText.empty();
}
