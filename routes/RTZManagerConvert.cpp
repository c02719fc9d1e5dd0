// RTZManager: conversion between RTZ documents and the route record.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RTZAcceptor_.h"
#include "routes/RTZManager.h"
#include "routes/RTZManager_p.h"
#include "routes/RtzSpellings.h"
#include "routes/RtzValueForms.h"
#include "shell/Settings.h"

using kovren::util::Format;

namespace {

// One RTZ waypoint as the import reads it; scaled values in 0.01 NM and
// 0.1 kn, held wide so that no text can overflow them before they are
// fitted into the record's 16-bit fields.
struct RTZWpInfo {
  int32_t id = 0;
  std::string name;
  double lat = 0, lon = 0;
  int64_t radius = 0;
  int64_t starboardXtd = 0, portsideXtd = 0;
  int32_t greatCircle = 0;
  int64_t speedMin = 0, speedMax = 0;
  std::string legReport, legInfo, legNote1, legNote2;
  int64_t manualSpeed = 0, manualStay = 0;
  int64_t calculatedSpeed = 0, calculatedStay = 0;
};

// A decimal read from the start of the text; 0 when it does not begin with
// a number.
double DecimalOf(const std::string& text) {
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  return r.ec == std::errc() && std::isfinite(v) ? v : 0;
}

// floor(value * factor + 0.5), saturated to the 64-bit range.
int64_t Scaled(const std::string& text, double factor) {
  const double v = std::floor(DecimalOf(text) * factor + 0.5);
  if (!(v > -9.2e18)) return std::numeric_limits<int64_t>::min() / 2;
  if (!(v < 9.2e18)) return std::numeric_limits<int64_t>::max() / 2;
  return static_cast<int64_t>(v);
}

int64_t SelectLegSpeed(const RTZWpInfo& r) {
  if (r.manualSpeed != 0) return r.manualSpeed;
  if (r.calculatedSpeed != 0) return r.calculatedSpeed;
  if (r.speedMax != 0) return r.speedMax;
  return r.speedMin;
}

// Fills the template or waypoint record from a leg: each value only when
// its attribute is set.
void ReadLeg(const RTZ::LegType& leg, RTZWpInfo& r) {
  if (leg.starboardXTD) r.starboardXtd = Scaled(*leg.starboardXTD, 100);
  if (leg.portsideXTD) r.portsideXtd = Scaled(*leg.portsideXTD, 100);
  if (leg.speedMin) r.speedMin = Scaled(*leg.speedMin, 10);
  if (leg.speedMax) r.speedMax = Scaled(*leg.speedMax, 10);
  if (leg.geometryType == RTZ::kOrthodrome) r.greatCircle = 1;
  if (leg.legReport) r.legReport = *leg.legReport;
  if (leg.legInfo) r.legInfo = *leg.legInfo;
  if (leg.legNote1) r.legNote1 = *leg.legNote1;
  if (leg.legNote2) r.legNote2 = *leg.legNote2;
}

void RemoveAll(std::string& s, const std::string& what) {
  for (size_t p; (p = s.find(what)) != std::string::npos;) s.erase(p, what.size());
}

void CopyName(char (&field)[kRouteNameSize], const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), kRouteNameSize - 1);
  std::fill(std::begin(field), std::end(field), '\0');
  std::copy_n(text.data(), n, field);
}

std::string NameOf(const char (&field)[kRouteNameSize]) {
  return std::string(field, std::find(std::begin(field), std::end(field), '\0'));
}

// The waypoint list in document order, each waypoint starting from the
// default waypoint's values; byId maps a waypoint id to its index. False
// with error set at the first waypoint that cannot be read.
bool ReadWaypointRecords(const RTZ::WaypointsType& wps, const RTZWpInfo& tmpl, std::vector<RTZWpInfo>& records,
                         std::map<int32_t, size_t>& byId, std::string& error) {
  for (size_t i = 0; i < wps.WaypointCount(); ++i) {
    const int n = static_cast<int>(i + 1);
    RTZWpInfo rec = tmpl;
    const RTZ::WaypointType* wp = wps.GetWaypoint(i);
    if (!wp) {
      error = Format("RTZManager::RTZtoRTYP: <waypoints> error reading waypoint %d", n);
      return false;
    }
    if (!wp->id) {
      error = Format("RTZManager::RTZtoRTYP: <waypoint> %d id missing", n);
      return false;
    }
    rec.id = kovren::util::ParseInt32(*wp->id).value_or(0);
    if (wp->radius) rec.radius = Scaled(*wp->radius, 100);
    if (wp->name) rec.name = *wp->name;
    if (!wp->position) {
      error = Format("RTZManager::RTZtoRTYP: <waypoint> %d position missing", n);
      return false;
    }
    if (wp->position->lat) rec.lat = DecimalOf(*wp->position->lat);
    if (wp->position->lon) rec.lon = DecimalOf(*wp->position->lon);
    if (wp->leg) ReadLeg(*wp->leg, rec);
    byId[rec.id] = records.size();
    records.push_back(std::move(rec));
  }
  return true;
}

// Speeds and stays of the first schedule's manual and calculated elements
// onto the waypoints they name; elements naming no waypoint are skipped.
bool ApplySchedule(const RTZ::route& doc, std::vector<RTZWpInfo>& records, const std::map<int32_t, size_t>& byId,
                   std::string& error) {
  if (!doc.schedules || doc.schedules->ScheduleCount() == 0) return true;
  const RTZ::ScheduleType* s = doc.schedules->GetSchedule(0);
  if (!s) {
    error = "RTZManager::RTZtoRTYP: error reading schedule";
    return false;
  }
  auto pass = [&](const xmlBList<RTZ::ScheduleElementType>& items, bool manual) {
    for (size_t m = 0; m < items.Count(); ++m) {
      const RTZ::ScheduleElementType* e = items.Get(m);
      if (!e || !e->waypointId) continue;
      const int32_t id = kovren::util::ParseInt32(*e->waypointId).value_or(-1);
      if (id == -1) continue;
      auto it = byId.find(id);
      if (it == byId.end()) continue;
      RTZWpInfo& rec = records[it->second];
      if (e->speed) (manual ? rec.manualSpeed : rec.calculatedSpeed) = Scaled(*e->speed, 10);
      if (e->stay && IsDuration(*e->stay)) {
        const int64_t seconds = DurationSeconds(*e->stay);
        (manual ? rec.manualStay : rec.calculatedStay) = seconds > 0 ? (seconds + 30) / 60 : 0;
      } else if (e->stay && e->stay->size() > 7) {
        const std::string& stay = *e->stay;
        const int64_t minutes = int64_t{FieldToInteger(stay, 0, 2)} * 1440 +
                                int64_t{FieldToInteger(stay, 3, 5)} * 60 + FieldToInteger(stay, 6, 8);
        (manual ? rec.manualStay : rec.calculatedStay) = minutes;
      }
    }
  };
  if (s->manual) pass(s->manual->scheduleElementList, true);
  if (s->calculated) pass(s->calculated->scheduleElementList, false);
  return true;
}

// Values that do not fit their 16-bit fields are clamped; each clamp is
// reported on its own line of the warnings.
struct FieldFitter {
  std::string& warnings;

  int64_t operator()(int64_t value, int64_t high, const char* what, int waypoint) {
    const int64_t low = 0;
    if (value >= low && value <= high) return value;
    const int64_t clamped = value < low ? low : high;
    if (!warnings.empty()) warnings += "\r\n";
    if (waypoint > 0)
      warnings += Format("RTZManager::RTZtoRTYP: <waypoint> %d %s %lld does not fit, set to %lld", waypoint, what,
                         static_cast<long long>(value), static_cast<long long>(clamped));
    else
      warnings += Format("RTZManager::RTZtoRTYP: default %s %lld does not fit, set to %lld", what,
                         static_cast<long long>(value), static_cast<long long>(clamped));
    return clamped;
  }
};

// A route name beginning with digits gives the route number; the rest is
// the name.
void SplitRouteName(const std::string& routeName, R_typ& r) {
  std::string numberText, name;
  if (!routeName.empty() && routeName[0] >= '0' && routeName[0] <= '9') {
    size_t k = 0;
    while (k < routeName.size() && routeName[k] >= '0' && routeName[k] <= '9') ++k;
    numberText = kovren::util::Trim(routeName.substr(0, k));
    name = kovren::util::Trim(routeName.substr(k));
  } else {
    name = routeName;
  }
  if (!name.empty()) name = RTZManager::UnescapeText(name);
  r.number = numberText.empty() ? 0 : kovren::util::ParseInt32(numberText).value_or(0);
  CopyName(r.name, name);
}

// Route information lines of the first waypoint's leg text. A line break
// may arrive raw (files of older writers) or as the character references
// this writer puts there. Labelled lines fill the route's from, to, owner
// and tags; the lines left stay the waypoint's own note.
void ReadRouteInfoLines(RTZWpInfo& first, R_typ& r) {
  if (first.legInfo.empty()) return;
  std::string resolved = first.legInfo;
  for (size_t p; (p = resolved.find("&#13;&#10;")) != std::string::npos;) resolved.replace(p, 10, "\r\n");
  if (resolved.find("\r\n") == std::string::npos) return;
  static const char* const kLabels[] = {"Route from: ", "Route to: ", "Route owner: ", "Route tags: "};
  std::string* const targets[] = {&r.from, &r.to, &r.owner, &r.tags};
  std::vector<std::string> kept;
  for (const std::string& raw : rtzmanager::SplitLines(resolved)) {
    std::string line = RTZManager::UnescapeText(raw);
    bool labelled = false;
    for (int l = 0; l < 4 && !labelled; ++l) {
      if (line.find(kLabels[l]) == std::string::npos) continue;
      RemoveAll(line, kLabels[l]);
      *targets[l] = line;
      labelled = true;
    }
    if (!labelled) kept.push_back(line);
  }
  // Joined as they were written (no line break is added after the last).
  std::string joined;
  for (size_t k = 0; k < kept.size(); ++k) {
    if (k) joined += "\r\n";
    joined += kept[k];
  }
  first.legInfo = joined;
}

// The route's standard turn radius, lane and speed: the default waypoint's,
// else the most frequent among the waypoints, else the program's defaults,
// else 1.
void ChooseRouteDefaults(const RTZWpInfo& tmpl, const std::vector<RTZWpInfo>& records,
                         const RTZManager::RouteDefaults& program, FieldFitter& fit, R_typ& r) {
  int64_t defaultTurn = tmpl.radius;
  int64_t defaultLane = std::min(tmpl.portsideXtd, tmpl.starboardXtd);
  int64_t defaultSpeed = std::min(tmpl.speedMax, tmpl.speedMin);
  if (defaultSpeed == 0) defaultSpeed = std::max(tmpl.speedMax, tmpl.speedMin);
  auto mostFrequent = [&records](auto value) -> int64_t {
    std::vector<int32_t> values;
    for (const RTZWpInfo& rec : records) {
      const int64_t v = value(rec);
      if (v != 0) values.push_back(static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
    }
    const int i = MostFrequentValueIndex(values);
    return i < 0 ? 0 : values[static_cast<size_t>(i)];
  };
  if (defaultTurn == 0) defaultTurn = mostFrequent([](const RTZWpInfo& x) { return x.radius; });
  if (defaultLane == 0)
    defaultLane = mostFrequent([](const RTZWpInfo& x) { return std::min(x.starboardXtd, x.portsideXtd); });
  if (defaultSpeed == 0) defaultSpeed = mostFrequent([](const RTZWpInfo& x) { return SelectLegSpeed(x); });
  if (defaultTurn == 0) defaultTurn = program.turn;
  if (defaultLane == 0) defaultLane = program.lane;
  if (defaultSpeed == 0) defaultSpeed = program.speed;
  if (defaultTurn == 0) defaultTurn = 1;
  if (defaultLane == 0) defaultLane = 1;
  if (defaultSpeed == 0) defaultSpeed = 1;
  r.stdTurn = static_cast<int16_t>(fit(defaultTurn, INT16_MAX, "radius", 0));
  r.stdLane = static_cast<int16_t>(fit(defaultLane, INT16_MAX, "cross-track limit", 0));
  r.stdSpeed = static_cast<int16_t>(fit(defaultSpeed, INT16_MAX, "speed", 0));
}

// A waypoint's notes: its name followed by the leg's texts under their
// headings, or the leg information alone when it has nothing else.
std::string WaypointNotes(const RTZWpInfo& rec) {
  std::string notes;
  if (rec.name.empty() && rec.legReport.empty() && rec.legNote1.empty() && rec.legNote2.empty()) {
    notes = rec.legInfo;
  } else {
    notes = rec.name;
    const std::pair<const std::string*, const char*> parts[] = {
        {&rec.legReport, "\r\nReporting Information:\r\n"},
        {&rec.legInfo, "\r\nNice to know:\r\n"},
        {&rec.legNote1, "\r\nETD/ETA notes:\r\n"},
        {&rec.legNote2, "\r\nLocal remarks:\r\n"},
    };
    for (const auto& [text, heading] : parts) {
      if (text->empty()) continue;
      if (!notes.empty()) notes += heading;
      notes += *text;
    }
  }
  if (!notes.empty()) notes = RTZManager::UnescapeText(notes);
  return notes;
}

// The record's waypoints; values equal to the route's standard ones stay
// unset. A leg's lane, speed and kind belong to the waypoint it starts at.
void FillWaypoints(const std::vector<RTZWpInfo>& records, FieldFitter& fit, R_typ& r) {
  for (size_t i = 0; i < records.size(); ++i) {
    const RTZWpInfo& rec = records[i];
    WP_typ& w = r.wp[i];
    const int n = static_cast<int>(i + 1);
    w.pos.x = deg2nrm(rec.lon);
    w.pos.y = deg2nrm(rec.lat);
    if (rec.radius != r.stdTurn) w.turn = static_cast<uint16_t>(fit(rec.radius, UINT16_MAX, "radius", n));
    int64_t delay = rec.calculatedStay;
    if (rec.manualStay > 0) delay = rec.manualStay;
    w.delay = static_cast<int16_t>(fit(delay, INT16_MAX, "stay", n));
    w.dangerFlags = 1;
    w.notes = WaypointNotes(rec);
    if (i >= 1) {
      WP_typ& prev = r.wp[i - 1];
      const int64_t lane = std::min(rec.starboardXtd, rec.portsideXtd);
      if (lane != r.stdLane) prev.lane = static_cast<uint16_t>(fit(lane, UINT16_MAX, "cross-track limit", n));
      const int64_t speed = SelectLegSpeed(rec);
      if (speed != r.stdSpeed) prev.speed = static_cast<uint16_t>(fit(speed, UINT16_MAX, "speed", n));
      double distanceNm = 0;
      RL_InvPosComputation(prev.pos, w.pos, &distanceNm, nullptr);
      prev.legKind = (rec.greatCircle == 1 && distanceNm >= 300) ? 1 : 0;
    }
  }
  r.count = static_cast<int32_t>(records.size());
}

std::string Nm(int value) { return Format("%.2f", value / 100.0); }
std::string Kn(int value) { return Format("%.1f", value / 10.0); }

// The RTZ route name: the route number and name, the name's extension
// after " - "; a name carrying the old "id: n" or "id# n" marks gives the
// number alone.
std::string ExportRouteName(const R_typ& r) {
  const std::string name = NameOf(r.name), name2 = NameOf(r.nameExt);
  const std::string idColon = Format("id: %ld", static_cast<long>(r.number));
  const std::string idHash = Format("id# %ld", static_cast<long>(r.number));
  if (kovren::util::AnsiFindText(name, idColon) != std::string::npos ||
      kovren::util::AnsiFindText(name, idHash) != std::string::npos)
    return r.number != 0 ? Format("%d", r.number) : "Unnamed route";
  std::string routeName;
  if (!name.empty() || !name2.empty()) routeName = r.number != 0 ? Format("%d %s", r.number, name.c_str()) : name;
  if (!name2.empty()) routeName += Format(" - %s", name2.c_str());
  if (routeName.empty() && r.number != 0) routeName = Format("%d", r.number);
  return routeName;
}

// The default waypoint from the route's standard turn radius, lane and
// speed; none when all three are 0.
bool AddDefaultWaypoint(const RTZ::RTZFactory& f, const R_typ& r, RTZ::WaypointsType& waypoints,
                        std::string& error) {
  if (r.stdTurn == 0 && r.stdLane == 0 && r.stdSpeed == 0) return true;
  auto dw = f.NewDefaultWaypointType();
  if (!dw) {
    error = "RTZManager::RTYPtoRTZ: could not create defaultWaypointType";
    return false;
  }
  if (r.stdTurn != 0) dw->SetRadius(Nm(r.stdTurn));
  if (r.stdLane != 0 || r.stdSpeed != 0) {
    auto leg = f.NewLegType();
    if (!leg) {
      error = "RTZManager::RTYPtoRTZ: could not create legType (def.wp)";
      return false;
    }
    if (r.stdLane != 0) {
      leg->SetStarboardXTD(Nm(r.stdLane));
      leg->SetPortsideXTD(Nm(r.stdLane));
    }
    if (r.stdSpeed != 0) leg->SetSpeedMin(Kn(r.stdSpeed));
    dw->SetLeg(std::move(leg));
  }
  waypoints.SetDefaultWaypoint(std::move(dw));
  return true;
}

// Which schedules the export needs: manual for set leg speeds and stays,
// calculated for legs at the route's standard speed.
struct ScheduleNeeds {
  bool manual = false;
  bool calculated = false;
};

// The route information lines the first waypoint's leg text carries.
std::string RouteInfoLines(const R_typ& r) {
  std::string text;
  if (!r.from.empty()) text += Format("Route from: %s\r\n", r.from.c_str());
  if (!r.to.empty()) text += Format("Route to: %s\r\n", r.to.c_str());
  if (!r.owner.empty()) text += Format("Route owner: %s\r\n", r.owner.c_str());
  if (!r.tags.empty()) text += Format("Route tags: %s\r\n", r.tags.c_str());
  return text;
}

// One RTZ waypoint per route waypoint that is not a marker (leg kind 2 and
// above), numbered from 1; a leg's values come from the waypoint it
// starts at, the last one exported.
bool AddWaypoints(const RTZ::RTZFactory& f, const R_typ& r, int count, RTZ::WaypointsType& waypoints,
                  ScheduleNeeds& needs, std::string& error) {
  int id = 0, p = 0;
  for (int i = 0; i < count; ++i) {
    const WP_typ& w = r.wp[i];
    if (w.legKind >= 2) continue;
    ++id;
    auto wp = f.NewWaypointType();
    auto pos = f.NewGM_PointType();
    auto leg = f.NewLegType();
    if (!wp || !pos || !leg) {
      error = !wp    ? "RTZManager::RTYPtoRTZ: could not create waypointType"
              : !pos ? "RTZManager::RTYPtoRTZ: could not create GM_PointType"
                     : "RTZManager::RTYPtoRTZ: could not create legType";
      return false;
    }
    wp->SetId(Format("%d", id));
    if (i != 0 && w.turn != 0) wp->SetRadius(Nm(w.turn));
    pos->SetLat(Format("%.7f", nrm2deg(w.pos.y)));
    pos->SetLon(Format("%.7f", nrm2deg(w.pos.x)));
    wp->SetPosition(std::move(pos));
    if (i != 0) {
      const WP_typ& from = r.wp[p];
      if (from.lane != 0) {
        leg->SetStarboardXTD(Nm(from.lane));
        leg->SetPortsideXTD(Nm(from.lane));
      }
      if (from.speed != 0) {
        leg->SetSpeedMin(Kn(from.speed));
        leg->SetSpeedMax(Kn(from.speed));
        needs.manual = true;
      } else {
        needs.calculated = true;
      }
      if (from.legKind == 1) leg->geometryType = RTZ::kOrthodrome;
    }
    std::string legText = i == 0 ? RouteInfoLines(r) : std::string();
    legText += w.notes;
    if (!legText.empty()) leg->SetLegInfo(RTZManager::EscapeText(legText));
    wp->SetLeg(std::move(leg));
    if (w.delay != 0) needs.manual = true;
    waypoints.AddWaypoint(std::move(wp));
    p = i;
  }
  return true;
}

// A stay in minutes as "DD:HH:MM".
std::string StayText(int d) {
  const int days = static_cast<int>(std::floor(d / 1440.0));
  const int hours = static_cast<int>(std::floor((d - days * 1440) / 60.0));
  const int minutes = d - days * 1440 - hours * 60;
  return Format("%02d:%02d:%02d", days, hours, minutes);
}

// The manual schedule: an element for each exported waypoint with a stay
// or reached by a leg with a set speed.
bool AddManualSchedule(const RTZ::RTZFactory& f, const R_typ& r, int count, RTZ::ScheduleType& schedule,
                       std::string& error) {
  auto manual = f.NewManualType();
  if (!manual) {
    error = "RTZManager::RTYPtoRTZ: could not create manualType";
    return false;
  }
  int mid = 0, p = 0;
  for (int i = 0; i < count; ++i) {
    const WP_typ& w = r.wp[i];
    if (w.legKind >= 2) continue;
    ++mid;
    const bool legSpeed = i != p && r.wp[p].speed != 0;
    if (w.delay != 0 || legSpeed) {
      auto item = f.NewScheduleElementType();
      if (!item) {
        error = "RTZManager::RTYPtoRTZ: could not create scheduleElementType";
        return false;
      }
      item->SetWaypointId(Format("%d", mid));
      if (w.delay != 0) item->SetStay(StayText(w.delay));
      if (legSpeed) item->SetSpeed(Kn(r.wp[p].speed));
      manual->AddScheduleElement(std::move(item));
    }
    p = i;
  }
  schedule.SetManual(std::move(manual));
  return true;
}

// The calculated schedule: the route's standard speed for each exported
// waypoint reached by a leg without a speed of its own.
bool AddCalculatedSchedule(const RTZ::RTZFactory& f, const R_typ& r, int count, RTZ::ScheduleType& schedule,
                           std::string& error) {
  auto calculated = f.NewCalculatedType();
  if (!calculated) {
    error = "RTZManager::RTYPtoRTZ: could not create calculatedType";
    return false;
  }
  int cid = 0, p = 0;
  for (int i = 0; i < count; ++i) {
    const WP_typ& w = r.wp[i];
    if (w.legKind >= 2) continue;
    ++cid;
    if (i != 0 && r.wp[p].speed == 0) {
      auto item = f.NewScheduleElementType();
      if (!item) {
        error = "RTZManager::RTYPtoRTZ: could not create scheduleElementType";
        return false;
      }
      item->SetWaypointId(Format("%d", cid));
      item->SetSpeed(Kn(r.stdSpeed));
      calculated->AddScheduleElement(std::move(item));
    }
    p = i;
  }
  schedule.SetCalculated(std::move(calculated));
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// RTZ -> route

bool RTZManager::RTZtoRTYP(R_typ* routeRecord, RtzDocument* slot) {
  WarningText.clear();
  if (!routeRecord) {
    ErrorText = "RTZManager::RTZtoRTYP: Missing Brisca route pointer";
    return false;
  }
  const RtzDocument& doc = SlotOf(slot);
  if (!doc) {
    ErrorText = "RTZManager::RTZtoRTYP: No RTZ data loaded";
    return false;
  }
  if (!ValidateRTZ(slot)) return false;
  try {
    return ConvertToRoute(*routeRecord, *doc);
  } catch (...) {
    ErrorText = "RTZManager::RTZtoRTYP: Exception occurred";
    return false;
  }
}

bool RTZManager::ConvertToRoute(R_typ& r, const RTZ::route& doc) {
  ErrorText.clear();
  r = R_typ();
  if (!doc.routeInfo) {
    ErrorText = "RTZManager::RTZtoRTYP: Failed to retrieve RTZ routeInfo";
    return false;
  }
  if (!doc.routeInfo->routeName) {
    ErrorText = "RTZManager::RTZtoRTYP: Failed to retrieve RTZ routeInfo routeName";
    return false;
  }
  if (!doc.waypoints) {
    ErrorText = "RTZManager::RTZtoRTYP: Failed to retrieve RTZ waypoints";
    return false;
  }
  const RTZ::WaypointsType& wps = *doc.waypoints;

  RTZWpInfo tmpl;
  if (const RTZ::DefaultWaypointType* dw = wps.defaultWaypoint.get()) {
    if (dw->radius) tmpl.radius = Scaled(*dw->radius, 100);
    if (dw->leg) ReadLeg(*dw->leg, tmpl);
  }

  std::vector<RTZWpInfo> records;
  std::map<int32_t, size_t> byId;
  if (!ReadWaypointRecords(wps, tmpl, records, byId, ErrorText)) return false;
  if (!ApplySchedule(doc, records, byId, ErrorText)) return false;

  if (records.empty()) {
    ErrorText = "RTZManager::RTZtoRTYP: No waypoint data read from RTZ";
    return false;
  }
  // The record holds 500 waypoints; a longer route is refused rather than
  // cut short without a word.
  if (records.size() > static_cast<size_t>(kMaxRouteWaypoints)) {
    ErrorText = Format("RTZManager::RTZtoRTYP: Route has %d waypoints, at most %d can be imported",
                       static_cast<int>(records.size()), kMaxRouteWaypoints);
    return false;
  }

  FieldFitter fit{WarningText};
  SplitRouteName(kovren::util::Trim(*doc.routeInfo->routeName), r);
  ReadRouteInfoLines(records.front(), r);
  const auto& stored = kovren::Settings;
  const RouteDefaults program{stored.wp_spd_std, stored.wp_index_std, stored.wp_turn_std};
  ChooseRouteDefaults(tmpl, records, program, fit, r);
  FillWaypoints(records, fit, r);
  return true;
}

// ---------------------------------------------------------------------------
// Route -> RTZ

bool RTZManager::RTYPtoRTZ(const R_typ* routeRecord, RtzDocument* slot) {
  if (!routeRecord) {
    ErrorText = "RTZManager::RTYPtoRTZ: Missing Brisca route pointer";
    return false;
  }
  if (routeRecord->count <= 1) {
    ErrorText = "RTZManager::RTYPtoRTZ: Too few waypoints in Brisca route";
    return false;
  }
  RtzDocument& target = SlotOf(slot);
  try {
    FreeRoute(slot);
    ErrorText.clear();
    const bool ok = ConvertFromRoute(*routeRecord, target);
    if (!ok || !ErrorText.empty()) {
      target.reset();
      return false;
    }
    return true;
  } catch (...) {
    target.reset();
    ErrorText = "RTZManager::RTYPtoRTZ: Exception occurred";
    return false;
  }
}

bool RTZManager::ConvertFromRoute(const R_typ& r, RtzDocument& target) {
  const RTZ::RTZFactory& f = RTZ::RTZAcceptor_::Instance().factory();
  auto doc = f.NewRoute();
  if (!doc) {
    ErrorText = "RTZManager::RTYPtoRTZ: Failed to create empty RTZ XML object";
    return false;
  }
  doc->SetHeader(std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
  doc->SetXmlnsXsi(std::string(RTZ::Spelling::kXmlnsXsi));
  doc->SetXmlnsXsd(std::string(RTZ::Spelling::kXmlnsXsd));
  doc->SetXmlns(std::string(RTZ::Spelling::kXmlnsRtz));
  doc->SetVersion(std::string("1.0"));

  auto info = f.NewRouteInfoType();
  if (!info) {
    ErrorText = "RTZManager::RTYPtoRTZ: could not create RTZ routeInfo";
    return false;
  }
  info->SetRouteName(EscapeText(ExportRouteName(r)));
  doc->SetRouteInfo(std::move(info));

  auto waypoints = f.NewWaypointsType();
  if (!waypoints) {
    ErrorText = "RTZManager::RTYPtoRTZ: could not create waypointsType";
    return false;
  }
  if (!AddDefaultWaypoint(f, r, *waypoints, ErrorText)) return false;
  const int count = std::clamp(r.count, 0, kMaxRouteWaypoints);
  ScheduleNeeds needs;
  if (!AddWaypoints(f, r, count, *waypoints, needs, ErrorText)) return false;
  doc->SetWaypoints(std::move(waypoints));

  if (needs.manual || needs.calculated) {
    auto schedules = f.NewSchedulesType();
    if (!schedules) {
      ErrorText = "RTZManager::RTYPtoRTZ: could not create schedulesType";
      return false;
    }
    auto schedule = f.NewScheduleType();
    if (!schedule) {
      ErrorText = "RTZManager::RTYPtoRTZ: could not create scheduleType";
      return false;
    }
    schedule->SetId(std::string("1"));
    if (needs.manual && !AddManualSchedule(f, r, count, *schedule, ErrorText)) return false;
    if (needs.calculated && !AddCalculatedSchedule(f, r, count, *schedule, ErrorText)) return false;
    schedules->AddSchedule(std::move(schedule));
    doc->SetSchedules(std::move(schedules));
  }
  target = std::move(doc);
  return true;
}
