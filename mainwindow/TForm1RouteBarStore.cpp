// The route bar's commands on the stored route: delete it (with the files
// of its weather-routing request), store a copy of it as a new route (with
// its notes and the objects attached to its waypoints), undo the last
// snapshotted route operation, and reverse its direction.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "alerts/forms/TAlarmDlg.h"
#include "chartview/MapView.h"
#include "mainwindow/RouteActivation.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "sensors/PeriodicOutput.h"
#include "platform/util/ByteReader.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTypes.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/UserDatabase.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"

namespace kovren {

using namespace vcl;

namespace {

// Four button handlers act on whichever route ActiveRoute points at, and keep that in-memory route
// and its stored records in step. Delete and copy go straight to the user database, copy by
// filling the shared IdBuffer and PointBuffer one record at a time. Undo and reverse rewrite no
// points themselves: they set the point count to 0, keep the route number, and raise changed and
// routeActivationPending so that the route is loaded again. Delete calls for a snapshot before it
// removes anything, and undo works from the snapshot files on disk.
constexpr int kDeleteQuestion = 28;
constexpr int kCopyQuestion = 33;
// The new route's subtype: plain, or waiting for the partner station.
constexpr uint16_t kRouteSubtype = 2;
constexpr uint16_t kReplicatedRouteSubtype = 27;
constexpr int kReplicationHoldOff = 30;
constexpr int kRouteBarIdleSeconds = 60;
constexpr int kRouteNotChecked = 15;
constexpr int kMaxMoveEastAttempts = 1000;
constexpr size_t kLongestInfo = 4800;


// The name is a fixed-size field that may be filled to its last byte without a terminator, so the
// length is bounded by kRouteNameSize.
std::string RouteName(const R_typ& r) { return std::string(r.name, strnlen(r.name, kRouteNameSize)); }

// Rounds to the nearest unit, halves away from zero, so southern and western positions round the
// same way as northern and eastern ones.
int32_t Units(int32_t normalised) { return static_cast<int32_t>(std::lround(nrm2deg(normalised) * kUnitsPerDegree)); }

bool Ask(const std::string& text, const std::string& caption, UINT buttons, int yes) {
  MoveCursorToMessageAnchor();
  return MessageBox(0, text, caption, buttons | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL) == yes;
}

// The info text of a stored route (its first point's info record).
std::string StoredRouteInfo(uint32_t id) {
  if (!UserDb.info.isOpen()) return {};
  std::vector<uint8_t> data;
  // A closed table or a failed read gives an empty text, so a route without an info record is not
  // treated as an error.
  if (UserDb.info.ReadData(static_cast<int32_t>(id), 1, data) != isam::NoError) return {};
  std::string text(data.begin(), data.end());
  // Cuts at the first zero byte, because records are stored with their terminator: the three bytes
  // 'a', 'b', 0 become a string of length 2.
  text.resize(strnlen(text.c_str(), text.size()));
  return text;
}

// Removes the request and response files a route's info names; only files
// inside the Routing folder are touched.
void DeleteWeatherRoutingFiles(uint32_t id) {
  const RouteInfoTags tags = SplitRouteInfoTags(StoredRouteInfo(id));
  if (tags.weatherRouting.empty()) return;
  for (const char* extension : {".req", ".rsp"}) {
    const std::string path = WeatherRoutingFile(tags.weatherRouting, extension);
    // An empty path means the name was refused. The loop ends at once, since the other extension
    // would use the same name.
    if (path.empty()) {
      util::OutputDebugString(util::Format("<route delete> route %u: weather routing name \"%s\" refused", id,
                                           tags.weatherRouting.c_str()));
      return;
    }
    // With an error_code, a file that is absent or locked raises no exception, and the deletion of
    // the route carries on.
    std::error_code error;
    std::filesystem::remove(path, error);
  }
}

// Packs the search key as two bytes of type and four of id, low byte first: type 5 with id 258
// gives 05 00 02 01 00 00.
std::array<uint8_t, 6> TypeIdKey(uint16_t type, uint32_t id) {
  std::array<uint8_t, 6> k{};
  util::PutU16le(&k[0], type);
  util::PutU32le(&k[2], id);
  return k;
}

// The objects attached to the old route's waypoints, for the copy.
std::vector<IdRecord> AttachedObjects(uint32_t routeId) {
  std::vector<IdRecord> found;
  std::array<uint8_t, kIdRecordSize> buffer{};
  // Starts at id 0 of the wanted type and walks the type and id index upwards. The matches are
  // collected before the caller adds any, because new records of the same type would otherwise
  // turn up in the walk.
  int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, TypeIdKey(kObjRouteAttached, 0)), buffer);
  while (rc == isam::NoError) {
    const IdRecord r = IdRecord::Decode(buffer);
    if (r.type != kObjRouteAttached) break;
    // In these records the time field holds the id of the owning route, not a time. RtCopyExecute
    // writes the new route's id there.
    if (r.time == routeId) found.push_back(r);
    rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
  }
  return found;
}

}  // namespace

// With a route loaded, the command asks and deletes it. With none loaded, it turns on pick mode
// and opens the route selection, or confirms the list if it is open and picking is already on.
void TForm1::RtDelExecute(TObject*) {
  routeActionInProgress = true;
  R_typ& r = *ActiveRoute;
  const bool listOpen = routeBarHooks.routeListOpen && routeBarHooks.routeListOpen();
  if (r.number != 0) {
    const bool yes = Ask(LngTexts[kDeleteQuestion], RouteName(r), MB_YESNO, IDYES);
    if (yes) {
      if (routeBarHooks.saveRouteSnapshot) routeBarHooks.saveRouteSnapshot("delete");
      // A route made from the bearing line was never stored: nothing of the
      // user database goes with it.
      if (RouteStored(r)) {
        const auto id = static_cast<uint32_t>(r.number);
        // The request's name is read from the route's info record, so this has to run before
        // DeleteUserObject.
        DeleteWeatherRoutingFiles(id);
        DeleteUserObject(kObjRoute, id);
        if (Settings.last_sel_r1_route == r.number) Settings.last_sel_r1_route = 0;
      }
    }
    // With the list open, a "no" still unloads the route from the bar, but its stored record
    // stays.
    if (yes || listOpen) {
      r.number = 0;
      RouteEdit.editPointIndex = 0;
      r.state = 0;
      LoadWeatherRoutingResult();
      RequestChartRedraw(0);
      RouteSentenceCountdown = 0;
      if (ActiveRoute == &PrimaryRoute) {
        trackControlHold = 3;
        EndRouteMonitoring();
      }
      RebuildRouteWeather();
      if (mainView()) mainView()->ClearRouteCheckResults(0);
      ApplyChartDisplaySettings();
    }
    if (btnDelRt) btnDelRt->Down = false;
    routeDeletePickMode = false;
    if (listOpen) {
      if (routeBarHooks.clearRouteListSelection) routeBarHooks.clearRouteListSelection();
      if (routeBarHooks.confirmRouteList) routeBarHooks.confirmRouteList();
    }
    routeActionInProgress = false;
    return;
  }
  if (listOpen && routeDeletePickMode) {
    if (routeBarHooks.confirmRouteList) routeBarHooks.confirmRouteList();
  } else {
    routeDeletePickMode = true;
  }
  if (routeDeletePickMode) {
    RtSelectExecute(nullptr);
    r.changed = 0;
  }
}

void TForm1::RtCopyExecute(TObject*) {
  if (!Ask(LngTexts[kCopyQuestion], "???", MB_OKCANCEL, IDOK)) {
    if (btnCopyRt) btnCopyRt->Down = false;
    return;
  }
  R_typ& r = *ActiveRoute;
  const int count = std::clamp(r.count, 0, kMaxRouteWaypoints);
  if (count == 0 || !UserDb.id.isOpen()) {
    util::OutputDebugString("<route copy> no route to copy");
    return;
  }
  // 0 marks a route that was never stored, which has no attached objects to carry over.
  const uint32_t oldId = RouteStored(r) ? static_cast<uint32_t>(r.number) : 0;
  const uint32_t id = AllocateUserObjectId(kObjRoute);
  if (id == 0) return;
  const auto now = static_cast<uint32_t>(std::time(nullptr));
  IdBuffer = {};
  IdBuffer.type = kObjRoute;
  IdBuffer.id = id;
  IdBuffer.lat1 = Units(r.wp[0].pos.y);
  IdBuffer.lon1 = Units(r.wp[0].pos.x);
  IdBuffer.time = now;
  IdBuffer.kind = RouteReplicationOn ? kReplicatedRouteSubtype : kRouteSubtype;
  if (RouteReplicationOn) transferHoldOffTicks = kReplicationHoldOff;
  IdBuffer.count = static_cast<uint16_t>(count);
  IdBuffer.SetName(RouteName(r));
  const int rc = AddIdRecordMovingEast(kMaxMoveEastAttempts);
  if (rc != isam::NoError) {
    util::OutputDebugString(util::Format("<route copy> route %u not stored (%d)", id, rc));
    return;
  }
  // Kept aside because the loop over attached objects overwrites IdBuffer. It is put back before
  // QueryDlg is shown.
  const IdRecord stored = IdBuffer;

  // The waypoints in the order of the record's slots, numbered from 1.
  for (int i = 0; i < count; ++i) {
    const WP_typ& w = r.wp[i];
    PointBuffer = {};
    PointBuffer.id = id;
    PointBuffer.number = static_cast<uint16_t>(i + 1);
    PointBuffer.lat = Units(w.pos.y);
    PointBuffer.lon = Units(w.pos.x);
    PointBuffer.time = now;
    PointBuffer.w[kPtLane] = w.lane;
    PointBuffer.w[kPtDelay] = static_cast<uint16_t>(w.delay);
    PointBuffer.w[kPtFlags] = w.dangerFlags;
    PointBuffer.w[kPtSpeed] = w.speed;
    PointBuffer.w[kPtLegType] = w.legKind;
    if (i == 0) {
      // The first point holds the route's defaults: radius, lane and speed.
      PointBuffer.w[kPtTurnRadius] = static_cast<uint16_t>(r.stdTurn);
      PointBuffer.w[kPtCpKind] = static_cast<uint16_t>(r.stdLane);
      PointBuffer.w[kPtCpValue] = static_cast<uint16_t>(r.stdSpeed);
    } else {
      // Stored as it stands, even when 0: the route drawing reads a turn of 0 as the route's
      // stdTurn.
      PointBuffer.w[kPtTurnRadius] = w.turn;
      PointBuffer.w[kPtCpKind] = w.cpKind;
      PointBuffer.w[kPtCpValue] = w.cpValue;
    }
    SavePoint();
    if (!w.notes.empty() && UserDb.info.isOpen()) {
      // Leaves room for the terminator: a note of 5000 characters is cut to 4799, which makes a
      // record of 4800 bytes.
      std::vector<uint8_t> text(w.notes.begin(), w.notes.begin() + std::min(w.notes.size(), kLongestInfo - 1));
      text.push_back(0);
      UserDb.info.WriteData(static_cast<int32_t>(id), static_cast<int16_t>(i + 1), text);
    }
  }

  // The objects on the old route's waypoints follow to the new route's.
  if (oldId != 0) {
    for (IdRecord a : AttachedObjects(oldId)) {
      // An attached object's kind is its waypoint's index, counted from 0 in the stored direction.
      // If the route is loaded reversed, the index is mirrored: with 5 waypoints, kind 1 becomes 5
      // - 1 - 1 = 3.
      const int index = RouteDirectionForward ? a.kind : count - 1 - a.kind;
      // An object whose index falls outside the copied waypoints is left out.
      if (index < 0 || index >= count) continue;
      a.kind = static_cast<uint16_t>(index);
      a.time = id;
      a.id = AllocateUserObjectId(5);
      if (a.id == 0) continue;
      IdBuffer = a;
      AddIdRecordMovingEast(kMaxMoveEastAttempts);
    }
  }

  IdBuffer = stored;
  if (QueryDlg) {
    QueryDlg->selection = TQueryDlg::PointSelection{};
    QueryDlg->Show();
  }
  // From here the loaded route is the copy. Its points were stored in the order they had in
  // memory, so its direction is forward even if the old route was shown reversed.
  r.number = static_cast<int32_t>(id);
  RouteDirectionForward = 1;
  if (btnCopyRt) btnCopyRt->Down = false;
}

void TForm1::btnRtUndoClick(TObject*) {
  const std::string idPath = util::ProgramPath("\\Data\\RouteSnapshot.id");
  const std::string lstPath = util::ProgramPath("\\Data\\RouteSnapshot.lst");
  std::error_code missing;
  if (!std::filesystem::exists(idPath, missing) || !std::filesystem::exists(lstPath, missing)) {
    MessageBox(0, "No route snapshots have been made yet, there is nothing to undo.", "Brisca",
               MB_OK | MB_TOPMOST | MB_TASKMODAL);
    return;
  }
  try {
    util::TIniFile ini(idPath);
    const int32_t routeNum = ini.ReadInteger("RouteSnapshot", "route_num", 0);
    const std::string name = ini.ReadString("RouteSnapshot", "route_name", "");
    const std::string operation = ini.ReadString("RouteSnapshot", "route_operation", "");
    if (routeNum == 0) return;
    const std::string question =
        name.empty()
            ? util::Format("Undo %s operation on the route with id '%d'?\nThe restored route will be selected.",
                           operation.c_str(), routeNum)
            : util::Format("Undo %s operation on the route '%s'?\nThe restored route will be selected.",
                           operation.c_str(), name.c_str());
    if (!Ask(question, "Undo route operation?", MB_YESNO, IDYES)) return;
    // Both questions come before the first change to the database, so a refusal leaves everything
    // as it was.
    if (!ConfirmRouteDeactivate()) return;
    if (ActiveRoute == &PrimaryRoute) trackControlHold = 2;
    // The present version goes first, so that the imported snapshot replaces it instead of joining
    // it.
    DeleteUserObject(kObjRoute, static_cast<uint32_t>(routeNum));
    if (routeBarHooks.importUserData) routeBarHooks.importUserData(lstPath);
    R_typ& r = *ActiveRoute;
    // No route number after the import means nothing was restored. The snapshot is then not marked
    // as restored and undo stays available.
    if (r.number == 0) return;
    r.count = 0;
    r.state = 0;
    RouteDirectionForward = 1;
    r.changed = 1;
    routeActivationPending = true;
    RequestChartRedraw(0);
    routeBarIdle = kRouteBarIdleSeconds;
    ini.WriteBool("RouteSnapshot", "route_restored", true);
    routeUndoAvailable = false;
    if (mainView()) mainView()->ClearRouteCheckResults(0);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<route undo> ") + e.what());
  }
}

void TForm1::btnRtBackExecute(TObject*) {
  R_typ& r = *ActiveRoute;
  // The deactivation clears route 1's id, but the reversed route is the
  // same stored route: it is loaded again by its id.
  const int32_t id = r.number;
  // Only route 1 needs the confirmation; route 2 is reversed without asking.
  if (ActiveRoute == &PrimaryRoute && !ConfirmRouteDeactivate()) return;
  r.number = id;
  r.count = 0;
  if (ActiveRoute == &PrimaryRoute) trackControlHold = 2;
  r.state = 0;
  if (mainView()) mainView()->ClearRouteCheckResults(0);
  RouteDirectionForward = RouteDirectionForward ? 0 : 1;
  // Earlier check results belong to the old direction, so the button returns to its unchecked
  // state and the danger lists of this route are emptied. The other route's lists are kept.
  if (btnRtDng) {
    btnRtDng->Tag = kRouteNotChecked;
    btnRtDng->Down = false;
  }
  if (AlarmDlg) {
    std::vector<TDangerObject>& dangers = ActiveRoute == &SecondaryRoute ? AlarmDlg->route2Dangers : AlarmDlg->route1Dangers;
    std::vector<TDangerObject>& specials =
        ActiveRoute == &SecondaryRoute ? AlarmDlg->route2Specials : AlarmDlg->route1Specials;
    dangers.clear();
    specials.clear();
  }
  r.changed = 1;
  routeActivationPending = true;
  routeBarIdle = kRouteBarIdleSeconds;
}

}  // namespace kovren
