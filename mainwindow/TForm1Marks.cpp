// Stored marks and user object points (see mainwindow/Marks.h), and the
// delivery of the bearing and user-data sentences to the main window.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "mainwindow/BearingTools.h"
#include "mainwindow/Marks.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "platform/util/ByteReader.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/zeza/Geodesy.h"
#include "routes/LegTimes.h"
#include "routes/RouteTypes.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/forms/TSymbDlg.h"
#include "routes/TWpDlg.h"
#include "routes/UserDatabase.h"
#include "sensors/BearingStreamerSentences.h"
#include "shell/BearingStreamerState.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"

namespace kovren {

ObjectDrawing_typ ObjectDrawing;
UserObjectSelection_typ UserObjectSelection;

void StoreUserObjectSelection() {
  const UserObjectSelection_typ& s = UserObjectSelection;
  Settings.obj_sel_color = s.colours;
  Settings.symb_show = s.symbolsShown;
  Settings.line_show = s.linesShown;
  ApplyObjectSelectionSettings();
}

MarkHooks MarkLink;

namespace {

// Points a renumbering walks: a route's waypoints (its extra points from
// 501 keep their numbers), every point below 1000 of a line.
constexpr int kLastWaypointNumber = 500;
constexpr int kLastLinePointNumber = 999;
constexpr int kFirstExtraPoint = 501;
constexpr uint16_t kPolygonPointMark = 9999;
constexpr int kLineToolDraw = 2;
constexpr int kLineToolEdit = 3;
constexpr int kLineKindPolygon = 1;
constexpr int kAreaKindOffset = 10;
constexpr int kSafetyWithoutWorldCheck = 100;
// The line style a received two-point line is stored with.
constexpr uint8_t kReceivedLineColour = 4;

int32_t Units(int32_t normalised) {
  return static_cast<int32_t>(std::lround(nrm2deg(normalised) * kUnitsPerDegree));
}

// Seconds since 1970 of the ship's local time now.
uint32_t ShipSecondsNow() { return static_cast<uint32_t>(DateTimeToUnixTime(util::Now(), false)); }

// A colour 1..6 picked for an object joins the symbol dialog's selection
// while it shows only selected colours; true when the selection changed.
bool ShowColourInSelection(int colour, bool& kindShown) {
  UserObjectSelection_typ& s = UserObjectSelection;
  if (!s.byColour || colour < 1 || colour > 6) return false;
  const uint8_t bit = static_cast<uint8_t>(1u << (colour - 1));
  if ((s.colours & bit) && kindShown) return false;
  kindShown = true;
  s.colours |= bit;
  StoreUserObjectSelection();
  return true;
}


void ShowObjectDialog(const IdRecord& record) {
  IdBuffer = record;
  SelectedObject = record;
  if (!QueryDlg) return;
  QueryDlg->selection = TQueryDlg::PointSelection{};
  QueryDlg->PastTrackPoint = -1;
  QueryDlg->Show();
}

// The point numbers of object `id` from `first` up to `last`.
std::vector<int> StoredPointNumbers(uint32_t id, int first, int last) {
  std::vector<int> numbers;
  ReadObjectPoints(id, [&](const PointRecord& p) {
    if (p.number > last) return false;
    if (p.number >= first) numbers.push_back(p.number);
    return true;
  });
  return numbers;
}

// The route-attached objects (type 10) of route `routeId` follow a
// waypoint insert or removal at n.
void AdjustAttachedObjects(uint32_t routeId, int n, bool insert) {
  std::vector<IdRecord> attached;
  std::array<uint8_t, kIdRecordSize> buffer{};
  std::array<uint8_t, 6> key{};
  util::PutU16le(&key[0], kObjRouteAttached);
  int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, key), buffer);
  while (rc == isam::NoError) {
    const IdRecord r = IdRecord::Decode(buffer);
    if (r.type != kObjRouteAttached) break;
    if (r.time == routeId) attached.push_back(r);
    rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
  }
  for (IdRecord r : attached) {
    const int ref = r.kind;
    const bool drop = insert ? ref == n - 1 : (ref == n - 1 || ref == n - 2);
    if (drop) {
      DeleteUserObject(kObjRouteAttached, r.id);
      continue;
    }
    if (ref < n) continue;
    r.kind = static_cast<uint16_t>(insert ? ref + 1 : ref - 1);
    IdRecord stored;
    rc = ReadIdRecord(kObjRouteAttached, r.id, stored);
    if (rc == isam::NoError) rc = UserDb.id.ReWriteRecord(r.Encode());
    if (rc != isam::NoError)
      util::OutputDebugString(
          util::Format("<RenumberStoredWaypoints> attached object %u not rewritten (%d)", r.id, rc));
  }
}

// The leg values of waypoint slot `to` taken from slot `from`.
void CopyLegValues(WP_typ& to, const WP_typ& from) {
  to.speed = from.speed;
  to.lane = from.lane;
  to.turn = from.turn;
  to.delay = from.delay;
  to.legKind = from.legKind;
}

}  // namespace

// Point (id, from) becomes point (id, to) with its info text; false when
// it could not be moved (logged; it keeps its number).
bool MoveStoredPoint(uint32_t id, int from, int to) {
  PointRecord p;
  int rc = ReadPointRecord(id, static_cast<uint16_t>(from), p);
  if (rc == isam::NoError) rc = UserDb.point.DeleteRecord();
  if (rc == isam::NoError) {
    const PointRecord old = p;
    p.number = static_cast<uint16_t>(to);
    rc = UserDb.point.AddRecord(p.Encode());
    if (rc != isam::NoError) UserDb.point.AddRecord(old.Encode());
  }
  if (rc != isam::NoError) {
    util::OutputDebugString(util::Format("<stored point> point %u/%d not renumbered to %d (%d)", id, from,
                                         to, rc));
    return false;
  }
  MoveInfoRecord(id, from, to);
  return true;
}

int IdRangeForType(int type) {
  struct TypeRange {
    int type, range;
  };
  // Lines and the other drawn shapes share the line range; marks and
  // symbols the symbol range.
  static constexpr TypeRange kRanges[] = {{kObjTrack, 1}, {kObjRoute, 2}, {kObjLine, 3},  {4, 3},
                                          {kObjSymbol, 5}, {kObjZone, 3}, {kObjField, 3}, {kObjPositionLine, 3},
                                          {kObjListObject, 3}, {kObjRouteAttached, 10}};
  for (const TypeRange& r : kRanges)
    if (r.type == type) return r.range;
  return 0;
}

bool MoveInfoRecord(uint32_t id, int number, int newNumber) {
  std::vector<uint8_t> data;
  const int32_t key = static_cast<int32_t>(id);
  int rc = UserDb.info.ReadData(key, static_cast<int16_t>(number), data);
  if (rc != isam::NoError) return true;  // no text: nothing to move
  rc = UserDb.info.File().DeleteVRecord();
  if (rc == isam::NoError && newNumber >= 0) {
    rc = UserDb.info.AddData(key, static_cast<int16_t>(newNumber), data);
    // Put it back rather than lose it.
    if (rc != isam::NoError) UserDb.info.AddData(key, static_cast<int16_t>(number), data);
  }
  if (rc == isam::NoError) return true;
  util::OutputDebugString(
      util::Format("<MoveInfoRecord> text of %u/%d not moved to %d (%d)", id, number, newNumber, rc));
  return false;
}

void RenumberExtraPointRefs(uint32_t id, int n, bool insert) {
  const int extras = ActiveRoute ? ActiveRoute->cpCount : 0;
  for (int number = kFirstExtraPoint; number < kFirstExtraPoint + extras; ++number) {
    PointRecord p;
    if (ReadPointRecord(id, static_cast<uint16_t>(number), p) != isam::NoError) continue;
    const int ref = p.w[kPtCpWaypoint];
    int rc = isam::NoError;
    if (insert) {
      if (ref < n) continue;
      p.w[kPtCpWaypoint] = static_cast<uint16_t>(ref + 1);
      rc = UserDb.point.ReWriteRecord(p.Encode());
    } else if (ref == n) {
      rc = UserDb.point.DeleteRecord();
    } else if (ref > n) {
      p.w[kPtCpWaypoint] = static_cast<uint16_t>(ref - 1);
      rc = UserDb.point.ReWriteRecord(p.Encode());
    }
    if (rc != isam::NoError)
      util::OutputDebugString(
          util::Format("<RenumberExtraPointRefs> extra point %u/%d not rewritten (%d)", id, number, rc));
  }
}

void TForm1::AddFixPoint(GeoPoint point, int symbolCode, double dateTime, int colour) {
  IdBuffer = {};
  IdBuffer.type = kObjSymbol;
  IdBuffer.id = AllocateUserObjectId(IdRangeForType(kObjSymbol));
  IdBuffer.lat1 = Units(point.y);
  IdBuffer.lon1 = Units(point.x);
  IdBuffer.time =
      dateTime != 0 ? static_cast<uint32_t>(DateTimeToUnixTime(dateTime, false)) : ShipSecondsNow();
  IdBuffer.kind = static_cast<uint16_t>(colour);
  IdBuffer.count = static_cast<uint16_t>(symbolCode);
  if (symbolCode == kMobSymbol && colour == kMobColour) IdBuffer.SetName("MOB");
  // A mark where another one stands moves east rather than being lost.
  const int rc = AddIdRecordMovingEast(kMaxMoveEastAttempts);
  if (rc != isam::NoError) {
    util::OutputDebugString(util::Format("<AddFixPoint> mark %d at %d/%d not stored (%d)", symbolCode,
                                         IdBuffer.lat1, IdBuffer.lon1, rc));
    return;
  }
  const IdRecord stored = IdBuffer;
  if (ShowColourInSelection(colour, UserObjectSelection.symbolsShown)) RequestChartRedraw(0);
  const bool automaticFix = symbolCode == kFixSymbol && colour == kFixColour && MarkLink.automaticFixRunning &&
                            MarkLink.automaticFixRunning();
  if (automaticFix) return;
  if (stored.Name().empty() && !chartRedrawRequested) ShowObjectDialog(stored);
}

bool TForm1::AddUserObjectPoint(GeoPoint point, int typeCode, bool stopOnFailure) {
  int type = typeCode > 10 ? typeCode - 10 : typeCode;
  const bool generated = type == kObjListObject;  // a point of a generated route
  if (generated) type = kObjRoute;
  const bool route = type == kObjRoute;
  BearingTools.anchorGeo = point;
  R_typ& edited = *ActiveRoute;
  const bool drawing = RouteEdit.lineToolMode == kLineToolDraw;
  const bool polygon = drawing && RouteEdit.lineKind == kLineKindPolygon;
  const int counter = RouteEdit.editPointIndex;
  if (counter < 1 || (route && counter > kMaxRouteWaypoints)) {
    util::OutputDebugString(util::Format("<AddUserObjectPoint> point number %d refused (1..%d)", counter,
                                         route ? kMaxRouteWaypoints : 65535));
    return false;
  }

  if (counter == 1) {
    const uint32_t id = AllocateUserObjectId(IdRangeForType(type));
    if (id == 0) return false;
    IdBuffer = {};
    if (route) edited.number = static_cast<int32_t>(id);
    else ObjectDrawing.objectId = id;
    IdBuffer.type = static_cast<uint16_t>(type);
    IdBuffer.id = id;
    IdBuffer.lat1 = Units(point.y);
    IdBuffer.lon1 = Units(point.x);
    IdBuffer.time = ShipSecondsNow();
    IdBuffer.kind = route ? 2 : RouteEdit.lineColour;
    if (polygon) IdBuffer.kind = static_cast<uint16_t>(IdBuffer.kind + kAreaKindOffset);
    if (typeCode > 10) IdBuffer.SetName("S.A.R.");
    else if (generated) IdBuffer.SetName(edited.name);
    // Only a duplicate place is retried (one unit east); any other failure
    // ends the point here.
    const int rc = stopOnFailure ? UserDb.id.AddRecord(IdBuffer.Encode()) : AddIdRecordMovingEast(kMaxMoveEastAttempts);
    if (rc != isam::NoError) {
      if (!stopOnFailure)
        util::OutputDebugString(util::Format("<AddUserObjectPoint> object of type %d at %d/%d not stored (%d)", type,
                                             IdBuffer.lat1, IdBuffer.lon1, rc));
      return false;
    }
    const IdRecord stored = IdBuffer;
    if (ShowColourInSelection(RouteEdit.lineColour, UserObjectSelection.linesShown)) RequestChartRedraw(0);
    // A search pattern's objects are built whole, without the dialog.
    const bool searchPattern = typeCode > 10;
    if (type == kObjLine && !searchPattern) ShowObjectDialog(stored);
    if (route) {
      // Under track control the route takes track control's defaults: its
      // speed in knots and its turn radius in tenths of a mile, made the
      // route's 0.1 kn and 0.01 NM.
      if (Settings.sensor[kEntryTrackControl].port != 0) {
        edited.stdSpeed = static_cast<int16_t>(Settings.tc_spd_std * 10);
        edited.stdLane = Settings.tc_index_std;
        edited.stdTurn = static_cast<int16_t>(Settings.tc_turn_std * 10);
      }
      if (!generated && !searchPattern && !(WpDlg && WpDlg->Visible)) ShowObjectDialog(stored);
    }
  } else if (QueryDlg && QueryDlg->Visible) {
    QueryDlg->Hide();
  }

  PointBuffer = {};
  PointBuffer.id = route ? static_cast<uint32_t>(edited.number) : ObjectDrawing.objectId;
  PointBuffer.number = static_cast<uint16_t>(counter);
  PointBuffer.lat = Units(point.y);
  PointBuffer.lon = Units(point.x);
  PointBuffer.time = ShipSecondsNow();
  if (drawing && counter - 1 < kRouteSlots) PointBuffer.w[kPtLegType] = edited.wp[counter - 1].legKind;
  if (polygon) PointBuffer.w[kPtCpValue] = kPolygonPointMark;
  if (route && counter == 1) {
    // The first point keeps the route's defaults as the leg table shows
    // them: a default not set yet is stored as the table's own, not as 0,
    // which the next load would read as the settings' floor.
    ReplaceZeroRouteDefaults(edited);
    PointBuffer.w[kPtTurnRadius] = static_cast<uint16_t>(edited.stdTurn);
    PointBuffer.w[kPtCpKind] = static_cast<uint16_t>(edited.stdLane);
    PointBuffer.w[kPtCpValue] = static_cast<uint16_t>(edited.stdSpeed);
    PointBuffer.w[kPtSafety] =
        static_cast<uint16_t>(Settings.safety + (Settings.ag_world ? 0 : kSafetyWithoutWorldCheck));
  }
  if (generated && MarkLink.generatedLegValue) PointBuffer.w[kPtLane] = MarkLink.generatedLegValue();
  SavePoint();

  if (route) {
    edited.wp[counter - 1].pos = point;
    edited.count = counter;
  }
  return true;
}

bool TForm1::AddReceivedUserLine(GeoPoint first, GeoPoint second) {
  const uint8_t colour = RouteEdit.lineColour;
  const int32_t counter = RouteEdit.editPointIndex;
  RouteEdit.lineColour = kReceivedLineColour;
  RouteEdit.editPointIndex = 1;
  bool stored = AddUserObjectPoint(first, kObjLine, true);
  if (stored) {
    RouteEdit.editPointIndex = 2;
    stored = AddUserObjectPoint(second, kObjLine, false);
  }
  RouteEdit.lineColour = colour;
  RouteEdit.editPointIndex = counter;
  return stored;
}

namespace {

// The object a renumbering works on.
struct RenumberTarget {
  R_typ& route;      // the edited route (its slots follow a route's points)
  uint32_t id;
  bool routeEdit;    // a route, not a line being edited
  bool storedOrder;  // the route is shown in its stored order
  int last;          // highest point number walked
};

void InsertStoredWaypoint(const RenumberTarget& t, int n) {
  R_typ& route = t.route;
  const std::vector<int> numbers = StoredPointNumbers(t.id, n + 1, t.last);
  // A full route has no room: its last waypoint would become an extra
  // point.
  if (t.routeEdit && !numbers.empty() && numbers.back() >= kLastWaypointNumber) {
    util::OutputDebugString(util::Format("<RenumberStoredWaypoints> waypoint %d of route %u not inserted (%d is taken)",
                                         n + 1, t.id, kLastWaypointNumber));
    return;
  }
  for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
    if (!MoveStoredPoint(t.id, *it, *it + 1)) return;
    if (t.routeEdit && t.storedOrder && *it < kMaxRouteWaypoints) route.wp[*it] = route.wp[*it - 1];
  }
  if (t.routeEdit) {
    RenumberExtraPointRefs(t.id, n, true);
    // The new waypoint's slot takes the leg values of the one before it;
    // shown reversed, the new waypoint stands at the mirrored place and
    // the slots from the end down to it move up first.
    int slot = n;
    if (!t.storedOrder) {
      slot = route.count - n;
      if (slot >= 0 && route.count < kMaxRouteWaypoints)
        for (int i = route.count - 1; i >= slot; --i) route.wp[i + 1] = route.wp[i];
    }
    if (slot >= 1 && slot < kMaxRouteWaypoints) CopyLegValues(route.wp[slot], route.wp[slot - 1]);
  }
  PointBuffer = {};
  PointBuffer.id = t.id;
  PointBuffer.number = static_cast<uint16_t>(n + 1);
  PointBuffer.lat = Units(BearingTools.anchorGeo.y);
  PointBuffer.lon = Units(BearingTools.anchorGeo.x);
  PointBuffer.time = ShipSecondsNow();
  SavePoint();
}

void RemoveStoredWaypoint(const RenumberTarget& t, int n) {
  R_typ& route = t.route;
  PointRecord removed;
  if (ReadPointRecord(t.id, static_cast<uint16_t>(n), removed) == isam::NoError) UserDb.point.DeleteRecord();
  MoveInfoRecord(t.id, n, -1);
  for (int number : StoredPointNumbers(t.id, n + 1, t.last)) {
    if (!MoveStoredPoint(t.id, number, number - 1)) return;
    if (t.routeEdit && t.storedOrder && number - 1 < kRouteSlots) route.wp[number - 2] = route.wp[number - 1];
  }
  if (!t.routeEdit) return;
  // Shown reversed, stored number n stands at slot count - n.
  if (!t.storedOrder)
    for (int i = std::max(0, route.count - n); i + 1 < route.count && i + 1 < kMaxRouteWaypoints; ++i)
      route.wp[i] = route.wp[i + 1];
  RenumberExtraPointRefs(t.id, n, false);
  // Every leg's course again, from its first waypoint to the next.
  for (int i = 0; i + 1 < route.count && i + 1 < kMaxRouteWaypoints; ++i) {
    float distance = 0;
    double course = 0;
    RhumbBearingDistance(distance, course, route.wp[i + 1].pos, route.wp[i].pos);
    route.wp[i].course = static_cast<float>(course);
  }
}

}  // namespace

void TForm1::RenumberStoredWaypoints(int n, bool insert) {
  R_typ& route = *ActiveRoute;
  const bool lineEdit = RouteEdit.lineToolMode == kLineToolEdit;
  const bool storedOrder = RouteDirectionForward != 0;
  uint32_t id = 0;
  if (lineEdit) {
    id = ObjectDrawing.objectId;
  } else {
    id = static_cast<uint32_t>(route.number);
    // While the route is shown reversed a removal names the waypoint from
    // the other end.
    if (!insert && !storedOrder) n = route.count - n + 1;
    AdjustAttachedObjects(id, n, insert);
  }
  if (id == 0) return;
  const RenumberTarget target{route, id, !lineEdit, storedOrder, lineEdit ? kLastLinePointNumber : kLastWaypointNumber};
  if (insert) InsertStoredWaypoint(target, n);
  else RemoveStoredWaypoint(target, n);
}

void TForm1::RecolourPickedTrack() {
  IdRecord record;
  int rc = ReadIdRecord(SelectedObject.type, SelectedObject.id, record);
  if (rc == isam::NoError) {
    record.kind = ObjectDrawing.trackColour;
    rc = UserDb.id.ReWriteRecord(record.Encode());
  }
  if (rc != isam::NoError)
    util::OutputDebugString(util::Format("<RecolourPickedTrack> object %u not recoloured (%d)", SelectedObject.id, rc));
}

void TForm1::InstallBearingInputHooks() {
  BearingInput.externalBearingChanged = [] {
    if (ExternalBearing.valid > 0) NoteSensorBearing(ExternalBearing.bearing);
    else BearingTools.sensorBearingLife = 0;
  };
  BearingInput.drawOverlays = [this] { DrawOverlays(false); };
  BearingInput.requestOverlayRedraw = [this] { RequestChartRedraw(0); };
  BearingInput.addUserLine = [this](GeoPoint a, GeoPoint b) { return AddReceivedUserLine(a, b); };
}

}  // namespace kovren
