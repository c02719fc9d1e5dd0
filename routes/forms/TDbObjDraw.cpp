// The drawing half of the user-object walk: all objects of one type
// (TDbObj::DrawObjects) and one object with its points read in batches of
// 500 (TDbObj::DrawObject), their labels, the route record with its
// waypoint numbers and critical points, and the highlight of the object
// chosen in the selection list. Stored lengths and point counts of tracks,
// lines and routes are brought up to date while they are drawn.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/util/ByteReader.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TFont.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteMonitor.h"
#include "shell/RhumbLegClip.h"
#include "routes/RouteTurnGeometry.h"
#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TDbObjWalk_p.h"
#include "routes/forms/UserObjectFormsLink.h"

namespace kovren {

using namespace vcl;

int32_t ShownTrackCount = 0;
float ShownTrackLengthNm = 0;

namespace {

constexpr int kFirstExtraSlot = 501;
// Tracks: a step longer than this (NM) is a jump, not travelled.
constexpr double kTrackJumpNm = 10;
// The past-track dialog's check of stored track lengths (0.1 NM units).
constexpr int kFewTrackPoints = 10;
constexpr int kLongStoredTrack = 100;
constexpr double kTrackLengthSlack = 10;
// Shortest objects kept when drawn (NM): tracks, lines, routes.
constexpr double kShortestTrackNm = 0.1;
constexpr double kShortestLineNm = 0.01;
// Routes longer than this are stored with their length in NM, kind 30.
constexpr double kLongRouteNm = 6500;
constexpr uint16_t kLongRouteKind = 30;
constexpr uint16_t kReplicatedRouteKind = 27;
// An area's first point carries this at offset 36.
constexpr uint16_t kAreaMark = 9999;
// Far-off points of long own tracks are dropped before drawing.
constexpr RECT kTrackKeep{-4000, -4000, 6000, 5500};
// Symbol numbers from this up are labelled below the symbol.
constexpr int kLowSymbolLabel = 50;
constexpr int kFixMarkSymbol = 50;
// The glyph drawn on the points of a red line (vessel watch).
constexpr int kWatchGlyph = 10;
constexpr int kCriticalPointSymbol = 25;
// Object labels are left out from this scale level on.
constexpr int kLabelLevels = 14;
// Waypoint labels are left out above this level while a weather window is open.
constexpr int kWeatherLabelLevels = 15;
// Waypoint labels: the ETA waypoint's number + 2000, route 1's current + 1000.
constexpr int kEtaLabel = 2000;
constexpr int kCurrentLabel = 1000;
// Glyph style of a passed critical point.
constexpr int kPassedStyle = 3;
// The circle round route 1's next waypoint (pixels across).
constexpr int kNextWaypointCircle = 24;

int Reduced(int kind) { return kind >= 100 ? kind - 100 : kind; }

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

TColor TableColour(int index) {
  return index >= 1 && index <= 30 ? UserObjectColours.table[index] : UserObjectColours.table[1];
}

// The pen of an object (colour, width).
void SetObjectPen(TCanvas* canvas, const IdRecord& rec) {
  const UserObjectColours_typ& c = UserObjectColours;
  const UserObjectDrawingOptions_typ& o = UserObjectDrawingOptions;
  TColor colour = TableColour(rec.kind);
  int width = 2;
  const int kind = Reduced(rec.kind);
  switch (rec.type) {
    case kObjTrack:
      if (o.trackColours && kind >= 2 && kind <= 6)
        colour = kind == 6 ? c.table[1] : rec.kind == 3 ? c.secondTrack : c.table[kind];
      else
        colour = c.ownTrack;
      break;
    case kObjRoute:
      colour = ActiveRoute->state > 1 ? ((o.trackColours || o.alternativeColours) ? clBtnFace : clGrayText) : c.route;
      break;
    case kObjLine: {
      int k = kind;
      if (k > 20) k -= 20;
      if (k > 10) k -= 10;
      colour = TableColour(k);
      break;
    }
    default:
      break;
  }
  if (rec.id != 0 && rec.id == SelectedLineId) {
    colour = TableColour(TakeView().colourChoice);
    width = 3;
  }
  canvas->Pen->Color = colour;
  canvas->Pen->Width = width;
  canvas->Pen->Style = psSolid;
}

// The great-circle drawing rules of the scale (the point limit in pixels,
// the leg threshold in NM).
struct GreatCircleRule {
  double pointLimit = 0;
  double legThreshold = 0;
  double pieceLength = 0;  // pixels: what the first piece of a leg is held to
};
GreatCircleRule GreatCircleRuleOf(const UserObjectView& v) {
  GreatCircleRule r;
  if (v.scaleLevel == 19) {
    r.pointLimit = 2000;
    r.legThreshold = 400;
    r.pieceLength = (v.visible.right - v.visible.left) / 3;
  } else {
    r.pointLimit = v.scale > 0 ? 60000000000.0 / v.scale : 0;
    r.legThreshold = v.scaleLevel < 14 ? 20 : 200;
    r.pieceLength = std::trunc(v.pixelsPerMile * r.legThreshold * 1.5);
  }
  return r;
}

POINT ViewPixel(const GeoPoint& g) {
  POINT p{};
  if (UserObjectFormsLink.toScreen) UserObjectFormsLink.toScreen(g, &p);
  return p;
}

std::string InfoTextOf(uint32_t id, uint16_t number, bool* exists = nullptr) {
  std::vector<uint8_t> data;
  const bool found = UserDb.info.isOpen() &&
                     UserDb.info.ReadData(static_cast<int32_t>(id), static_cast<int16_t>(number), data) ==
                         isam::NoError;
  if (exists) *exists = found;
  std::string text(data.begin(), data.end());
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}

std::string TagValue(const std::string& text, const char* tag) {
  const size_t at = text.find(tag);
  if (at == std::string::npos) return {};
  const size_t from = at + std::strlen(tag);
  const size_t end = text.find_first_of("\r\n", from);
  return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

double DateNumber(uint32_t time) {
  const std::time_t t = time;
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return std::floor((static_cast<double>(t) + local.tm_gmtoff) / 86400.0) + 25569.0;
}

// The route list entry started at a route's first point.
void StartEntry(TDbObj& form, const IdRecord& rec, const UserObjectView& v, const GeoPoint& first) {
  Rselect_typ e;
  e.name = rec.name[0] ? rec.Name() : util::Format("\xE5%9d", static_cast<int>(rec.id));
  e.date = DateNumber(rec.time);
  e.lengthNm = rec.length * 0.1;
  e.wpCount = rec.count;
  e.id = rec.id;
  const std::string text = InfoTextOf(rec.id, 1);
  e.fromText = TagValue(text, "{FR}");
  e.toText = TagValue(text, "{TO}");
  e.ownerText = TagValue(text, "{OW}");
  e.tagsText = TagValue(text, "{TG}");
  e.swText = TagValue(text, "{SW}");
  form.currentImageText = TagValue(text, "{IM}");
  InvPosComputation(v.centre, first, &e.distFirst);
  e.distMin = 99999;
  form.currentEntry = e;
}

void EntryPoint(TDbObj& form, const UserObjectView& v, const GeoPoint& g) {
  double d = 0;
  InvPosComputation(v.centre, g, &d);
  form.currentEntry.distMin = std::min(form.currentEntry.distMin, d);
  form.currentEntry.distLast = d;
}

IdRecord ReadById(uint32_t id, bool* found) {
  IdRecord rec;
  std::array<uint8_t, 4> key{};
  util::PutU32le(key.data(), id);
  std::array<uint8_t, kIdRecordSize> buffer{};
  *found = UserDb.id.isOpen() &&
           UserDb.id.GetRecord(UserDb.id.TransformKey(kIdKeyId, key), buffer) == isam::NoError;
  if (*found) rec = IdRecord::Decode(buffer);
  return rec;
}

// What one object's drawing collects over its batches.
struct ObjectTotals {
  int points = -1;  // -1 before the object is opened
  double lengthNm = 0;
  bool measuring = false;
  bool greatCircle = false;
  POINT lastOfBatch{};
  bool haveLast = false;
  GeoPoint previousGeo{};
  uint8_t previousLegType = 0;
  bool area = false;
  POINT lastBatchFirst{};
};

}  // namespace

// Legs too long for one straight stroke go leg by leg in rhumb-line pieces
// of the leg threshold. A piece is drawn only while its screen length stays
// below twice the previous one's (a leg's first piece is held to the piece
// length, not to the short remainder that ended the leg before): a piece
// that jumps across the view, as one crossing the date line does, is left
// out.
std::vector<std::pair<POINT, POINT>> DrawnLegPieces(const GeoPoint& from, const GeoPoint& to, double stepNm,
                                                    double pieceLength) {
  std::vector<std::pair<POINT, POINT>> out;
  double previous = pieceLength;
  auto piece = [&](const GeoPoint& a, const GeoPoint& b) {
    const POINT pa = ViewPixel(a), pb = ViewPixel(b);
    const double length = std::abs(static_cast<double>(pb.x) - pa.x) + std::abs(static_cast<double>(pb.y) - pa.y);
    if (length < 2 * previous) out.emplace_back(pa, pb);
    previous = length;
  };
  GeoPoint at = from, cut{};
  while (stepNm > 0 && ClipRhumbLeg(at, to, stepNm, &cut)) {
    piece(at, cut);
    at = cut;
  }
  piece(at, to);
  return out;
}

namespace {

// The kept points of a batch as drawn lines, areas and marks.
void DrawBatch(TDbObj& form, ObjectWalk& w, ObjectTotals& t, const GreatCircleRule& gc) {
  (void)form;
  TCanvas* c = w.canvas;
  if (!c || w.hide || w.kept.empty()) return;
  const bool selectedLine = w.rec.id == SelectedLineId && w.rec.id != 0;
  // The selected line whose point is being moved is drawn by the line
  // tool as it follows the pointer; its stored shape stays off the chart.
  if (selectedLine && w.view.linePointMoving) return;
  std::vector<TPoint> pts;
  pts.reserve(w.kept.size() + 1);
  if (t.haveLast && Inside(w.view.visible, t.lastOfBatch) && Inside(w.view.visible, w.kept.front().pt))
    pts.push_back(TPoint(t.lastOfBatch));
  for (const KeptPoint& p : w.kept) pts.push_back(TPoint(p.pt));
  // The track being recorded ends at the own ship, drawn after the last batch.
  if (w.rec.type == kObjTrack && w.rec.id == CurrentTrackId && w.view.ownShipShown && pts.size() > 1) pts.pop_back();
  if (t.area) {
    const int style = Reduced(w.rec.kind);
    if (style >= 10 && style < 20) {
      // Hatched, the chart showing between the lines: in the pen colour, or
      // in the alternate hatch colour under the outline of the standard red.
      c->Pen->Width = selectedLine ? 3 : 1;
      const UserObjectColours_typ& colours = UserObjectColours;
      c->Brush->Color = c->Pen->Color.get() == colours.standardRed ? colours.hatchBackground : c->Pen->Color.get();
      c->Brush->Style = bsBDiagonal;
    } else {
      // The other styles are the closed outline: the chart under the area
      // stays readable.
      c->Brush->Style = bsClear;
    }
    c->Polygon(pts);
    c->Brush->Style = bsClear;
  } else if (t.greatCircle && w.rec.type == kObjRoute) {
    for (size_t k = 0; k + 1 < w.kept.size(); ++k)
      for (const auto& [a, b] : DrawnLegPieces(w.kept[k].geo, w.kept[k + 1].geo, gc.legThreshold, gc.pieceLength)) {
        c->MoveTo(a.x, a.y);
        c->LineTo(b.x, b.y);
      }
  } else if (pts.size() > 1) {
    if (w.rec.type == kObjTrack && w.rec.id == w.view.objectDialogTrack && w.rec.id != 0)
      c->Pen->Color = UserObjectColours.highlight;
    c->Polyline(pts);
  }
  const int colour = Reduced(w.rec.kind) % 10;
  if (w.rec.type == kObjLine && ((colour == 1 && w.code == 3) || (selectedLine && w.view.colourChoice == 1)) &&
      UserObjectFormsLink.drawUserSymbol)
    for (const KeptPoint& p : w.kept) UserObjectFormsLink.drawUserSymbol(c, kWatchGlyph, 1, p.pt.x, p.pt.y);
  const UserObjectDrawingOptions_typ& o = UserObjectDrawingOptions;
  if (w.rec.type == kObjTrack && UserObjectFormsLink.drawTimeTick &&
      ((o.timeMarks && IsTrackSelected(w.rec.id)) || (!o.trackDateSelection && o.trackDays >= 0 && o.trackDays <= 90)))
    for (const KeptPoint& p : w.kept)
      UserObjectFormsLink.drawTimeTick(c, p.cog, p.mark ? 3 : 1, p.time, p.pt.x, p.pt.y);
  if (w.view.queryButton)
    for (const KeptPoint& p : w.kept) c->Rectangle(p.pt.x - 2, p.pt.y - 2, p.pt.x + 3, p.pt.y + 3);
}

// Step "lengths and counts": a track or line whose stored count or length
// is missing or out of date gets them; one too short to keep is deleted.
void UpdateLengthAndCount(TDbObj& form, const ObjectWalk& w, const ObjectTotals& t) {
  (void)form;
  IdRecord rec = w.rec;
  if (w.code >= 200 || (rec.type != kObjTrack && rec.type != kObjLine)) return;
  if (rec.id == CurrentTrackId || w.view.lineToolState >= 2 || t.points < 0) return;
  // With the past-track dialog open the shown tracks' stored lengths are
  // checked against their drawing; a short track claiming a long way is
  // left as it is.
  if (rec.type == kObjTrack && w.view.pastTrackDialogOpen && t.points > 0 && (rec.length > 0 || t.lengthNm > 0)) {
    if (t.points < kFewTrackPoints && (rec.length > kLongStoredTrack || t.lengthNm > kTrackJumpNm)) return;
    if (std::abs(rec.length - t.lengthNm * 10) > kTrackLengthSlack) rec.length = 0;
  }
  if (t.points == rec.count && rec.count != 0 && rec.length != 0) return;
  // Only a measured object can be too short; one whose stored length is
  // still good (its count changed since) keeps its length and gets its count.
  const double shortest = rec.type == kObjTrack ? kShortestTrackNm : kShortestLineNm;
  if (t.points > 1 && (!t.measuring || t.lengthNm > shortest)) {
    rec.count = static_cast<uint16_t>(std::min(t.points, 65535));
    if (t.measuring && t.lengthNm > 0)
      rec.length = static_cast<uint16_t>(std::min(std::trunc(t.lengthNm * 10), 65535.0));
    RewriteIdRecord(rec);
    return;
  }
  util::OutputDebugString(util::Format("<user objects> object %u (type %u) of %d points and %.3f NM deleted", rec.id,
                                       rec.type, t.points, t.lengthNm));
  DeleteUserObject(rec.type, rec.id);
}

// A route's stored count and length from its drawing.
void UpdateRouteLength(TDbObj& form, const ObjectWalk& w, const ObjectTotals& t) {
  IdRecord rec = w.rec;
  if (w.code >= 200 || rec.type != kObjRoute || (rec.count != 0 && rec.length != 0)) return;
  if (t.points <= 1 || t.lengthNm <= kShortestTrackNm) return;
  rec.count = static_cast<uint16_t>(std::min(t.points, 65535));
  if (t.lengthNm > kLongRouteNm) {
    rec.length = static_cast<uint16_t>(std::min(t.lengthNm, 65535.0));
    rec.kind = kLongRouteKind;
  } else {
    rec.length = static_cast<uint16_t>(t.lengthNm * 10);
  }
  if (RouteReplicationOn) rec.kind = kReplicatedRouteKind;
  RewriteIdRecord(rec);
  if (!form.entries.empty() && form.entries.back().id == rec.id) {
    form.entries.back().lengthNm = rec.length * (rec.kind == kLongRouteKind ? 1.0 : 0.1);
    form.entries.back().wpCount = rec.count;
  }
}

}  // namespace

// --- shared helpers ----------------------------------------------------------------------

std::vector<IdRecord> IdRecordsOfType(uint16_t type, uint32_t fromId) {
  std::vector<IdRecord> out;
  if (!UserDb.id.isOpen()) return out;
  std::array<uint8_t, 6> key{};
  util::PutU16le(&key[0], type);
  util::PutU32le(&key[2], fromId);
  std::array<uint8_t, kIdRecordSize> buffer{};
  int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, key), buffer);
  while (rc == isam::NoError) {
    IdRecord r = IdRecord::Decode(buffer);
    if (r.type != type) break;
    out.push_back(r);
    rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
  }
  return out;
}

int RewriteIdRecord(const IdRecord& rec) {
  IdRecord stored;
  int rc = ReadIdRecord(rec.type, rec.id, stored);
  if (rc == isam::NoError) rc = UserDb.id.ReWriteRecord(rec.Encode());
  if (rc != isam::NoError)
    util::OutputDebugString(util::Format("<user objects> object %u not rewritten (%d)", rec.id, rc));
  return rc;
}

GeoPoint GeoFromUnits(int32_t lat, int32_t lon) {
  return GeoPoint{deg2nrm(lon / kUnitsPerDegree), deg2nrm(lat / kUnitsPerDegree)};
}

namespace {

// The view of the outermost walk running: a walk and the labels and
// objects it draws read the main window once.
const UserObjectView* RunningView = nullptr;

// Holds the view for the duration of a walk (nested walks keep the outer one).
class ViewScope {
 public:
  explicit ViewScope(const UserObjectView& v) : outer_(RunningView == nullptr) {
    if (outer_) RunningView = &v;
  }
  ~ViewScope() {
    if (outer_) RunningView = nullptr;
  }
  ViewScope(const ViewScope&) = delete;
  ViewScope& operator=(const ViewScope&) = delete;

 private:
  bool outer_;
};

}  // namespace

UserObjectView TakeView() {
  if (RunningView) return *RunningView;
  UserObjectView v;
  if (UserObjectFormsLink.viewState) UserObjectFormsLink.viewState(v);
  if (!UserObjectFormsLink.toScreen) v.scale = 0;
  return v;
}

// --- all objects of a type ------------------------------------------------------------------

namespace {

// The walk's step for one record of its type; true ends the walk.
struct RecordStep {
  TDbObj& form;
  TCanvas* canvas;
  int code;
  WalkCode mode;
  const UserObjectView& view;
  bool display() const { return mode.show && !mode.pick && !mode.erase && !mode.select; }
};

bool WalkTrack(const RecordStep& s, const IdRecord& rec, bool selected) {
  const UserObjectFilters& f = DrawFilters;
  if (s.code == kObjTrack || s.code == kWalkPick + kObjTrack) {
    s.form.DrawObject(s.canvas, s.code, false, rec.id);
    return false;
  }
  const bool wanted = selected || rec.time >= f.trackAfter || (rec.time >= f.trackFrom && rec.time <= f.trackTo);
  if (!wanted || f.trackAfter != f.trackAfter2) return false;
  if (s.display()) {
    s.form.DrawObject(s.canvas, kObjTrack, false, rec.id);
    ++ShownTrackCount;
    ShownTrackLengthNm += static_cast<float>(rec.length * 0.1);
    return false;
  }
  s.form.DrawObject(s.canvas, s.code, false, rec.id);
  return PickState.trackToDelete;
}

bool WalkRoute(const RecordStep& s, const IdRecord& rec) {
  R_typ& table = *ActiveRoute;
  const bool hide = (table.count == 0 && !s.view.showRoutes1) || (table.state >= 2 && !s.view.showRoutes2);
  const bool isTable = table.number != 0 && static_cast<uint32_t>(table.number) == rec.id;
  if (isTable && s.code == kObjRoute && RouteLoadPending) {
    // The route chosen in the selection form comes into the record.
    s.form.LoadStoredRoute(table, rec.id, RouteDirectionForward != 0, table.joined != 0);
    RouteLoadPending = false;
    if (!RouteDirectionForward && s.form.reverseCaption) {
      // The name (the second name of a joined route) says it runs in reverse.
      char* name = table.joined ? table.nameExt : table.name;
      const std::string text = std::string(name, strnlen(name, kRouteNameSize)) + " (" + s.form.reverseCaption() + ")";
      std::strncpy(name, text.c_str(), kRouteNameSize - 1);
      name[kRouteNameSize - 1] = 0;
    }
    if (UserObjectFormsLink.routeLoaded) UserObjectFormsLink.routeLoaded(table);
  }
  if (!isTable || table.state == 1 || s.mode.pick || s.mode.select)
    s.form.DrawObject(s.canvas, s.code, isTable ? false : hide, rec.id);
  return s.mode.select && !table.joined;
}

bool WalkLine(const RecordStep& s, const IdRecord& rec) {
  const UserObjectFilters& f = DrawFilters;
  if (!f.linesAreas && f.selection) return false;
  if (s.code == kObjLine || s.code == kWalkPick + kObjLine) {
    s.form.DrawObject(s.canvas, s.code, false, rec.id);
    return false;
  }
  if (f.selection) {
    const int k = Reduced(rec.kind);
    const int colour = k % 10;
    if (colour != 1 && !(f.colourMask & (1u << (std::max(colour, 1) - 1)))) return false;
    const bool inTime = (rec.time >= f.objectFrom && rec.time <= f.objectTo) || rec.time >= f.objectAfter;
    if (!inTime && rec.id != SelectedLineId && k != 1 && k != 31) return false;
  }
  if ((s.display() && rec.id != SelectedLineId) || s.view.lineToolState > 1) {
    s.form.DrawObject(s.canvas, kObjLine, false, rec.id);
    return false;
  }
  s.form.DrawObject(s.canvas, s.code, false, rec.id);
  return PickState.lineToDelete;
}

// The selection form's list line of a track or line as it is stored now
// (a walk may have measured or deleted it).
void ListObject(TDbObj& form, const IdRecord& rec) {
  IdRecord now;
  if (ReadIdRecord(rec.type, rec.id, now) != isam::NoError) return;
  IdBuffer = now;
  form.objectLines.push_back(now.name[0] ? util::Format("%-30s%7.1f NM #%7d", now.Name().c_str(), now.length * 0.1,
                                                        static_cast<int>(now.id))
                                         : util::Format("#%9d                    %7.1f NM", static_cast<int>(now.id),
                                                        now.length * 0.1));
  form.objectLineIds.push_back(now.id);
}

}  // namespace

void TDbObj::DrawObjects(TCanvas* canvas, int code) {
  const UserObjectView v = TakeView();
  if (v.scale == 0) return;
  const ViewScope scope(v);
  PickState.objectHit = false;
  const WalkCode m = DecodeWalkCode(code);
  const int type = m.type;
  if (type == kObjTrack && !v.trackButton) return;
  if (type == kObjSymbol && canvas) {
    canvas->Font->Size = std::max(1, static_cast<int>(15 * UserObjectDrawingOptions.fontScale));
    canvas->Font->Style = TFontStyles() << fsBold;
  }
  if (code == kWalkShow + kObjTrack) {
    ShownTrackCount = 0;
    ShownTrackLengthNm = 0;
  }
  const R_typ& table = *ActiveRoute;
  std::vector<IdRecord> records;
  if (code == kWalkSelect + kObjRoute && !table.joined) {
    // Selecting on the route record: only its own stored route.
    IdRecord one;
    if (table.number != 0 && ReadIdRecord(kObjRoute, static_cast<uint32_t>(table.number), one) == isam::NoError)
      records.push_back(one);
  } else {
    records = IdRecordsOfType(static_cast<uint16_t>(type));
  }
  const RecordStep step{*this, canvas, code, m, v};
  for (const IdRecord& rec : records) {
    IdBuffer = rec;
    const bool selectedTrack = type == kObjTrack && IsTrackSelected(rec.id);
    if ((type == kObjSymbol || (type == kObjTrack && !selectedTrack)) && v.scaleLevel <= 18 &&
        !cross__GeoPoint_GeoRect(GeoFromUnits(rec.lat1, rec.lon1), v.bounds))
      continue;
    bool stop = false;
    if (type == kObjTrack) stop = WalkTrack(step, rec, selectedTrack);
    else if (type == kObjRoute) stop = WalkRoute(step, rec);
    else if (type == kObjLine) stop = WalkLine(step, rec);
    else if (m.show || m.erase || m.select) stop = DrawSmallObject(canvas, code, rec, v);
    if (ObjectPickType == type && type != kObjRoute) ListObject(*this, rec);
    if (stop) break;
  }
  if (ObjectPickType == type && type >= kObjTrack && type <= kObjLine) ObjectPickType = 100 + type;
  if (type == kObjRoute && code == kObjRoute && collectPending && listDirty && routeListCollected)
    routeListCollected();
}

// Symbols, zones, fields, position lines and attached objects: true when a
// click took one and the walk ends.
bool TDbObj::DrawSmallObject(TCanvas* canvas, int code, const IdRecord& rec, const UserObjectView& v) {
  const WalkCode m = DecodeWalkCode(code);
  const UserObjectFilters& f = DrawFilters;
  const int k = Reduced(rec.kind);
  const bool always = ((rec.type == kObjZone || rec.type == kObjField) && (k == 1 || k == 31)) ||
                      rec.type == kObjRouteAttached || (rec.type == kObjSymbol && rec.count == kFixMarkSymbol && rec.kind == 1);
  if (!always) {
    if (!v.symbolButton) return false;
    if (f.selection) {
      const int colour = std::max(k % 10, 1);
      if (!(f.colourMask & (1u << (colour - 1)))) return false;
      if (!((rec.time >= f.objectFrom && rec.time <= f.objectTo) || rec.time >= f.objectAfter)) return false;
    }
  }
  const GeoPoint g1 = GeoFromUnits(rec.lat1, rec.lon1), g2 = GeoFromUnits(rec.lat2, rec.lon2);
  const POINT p1 = ViewPixel(g1);
  const POINT p2 = rec.type == kObjRouteAttached ? ViewPixel(g2) : POINT{};
  if (rec.type == kObjSymbol && !Inside(v.visible, p1)) return false;
  if (m.erase || m.select) {
    ObjectWalk w;
    w.rec = rec;
    w.mode = m;
    w.view = v;
    if (SmallObjectHit(w, p1, p2)) return true;
  }
  if (!canvas) return false;
  if (rec.type == kObjSymbol) {
    if (!(f.symbols || !f.selection)) return false;
    if (UserObjectFormsLink.drawUserSymbol) UserObjectFormsLink.drawUserSymbol(canvas, rec.count, rec.kind, p1.x, p1.y);
    IdBuffer = rec;
    if (rec.count < kLowSymbolLabel) DrawObjectLabel(canvas, p1.x + 10, -1, p1.y - 7);
    else DrawObjectLabel(canvas, p1.x + 8, -1, p1.y + 12);
    return false;
  }
  if (!(f.linesAreas || !f.selection)) return false;
  if (UserObjectFormsLink.drawUserObject) UserObjectFormsLink.drawUserObject(canvas, g1, g2, rec.kind, rec.type);
  IdBuffer = rec;
  DrawObjectLabel(canvas, p1.x + 11, -1, p1.y + 5);
  if (rec.type == kObjRouteAttached) {
    for (R_typ* route : {&PrimaryRoute, &SecondaryRoute}) {
      if (!RouteContainsId(static_cast<int32_t>(rec.time), *route)) continue;
      const int i = FindWaypointById(rec.kind, route, static_cast<int32_t>(rec.time));
      if (i >= 0 && i < kMaxRouteWaypoints) route->wp[i].ixLinked = 1;
    }
  }
  return false;
}

// --- one object ------------------------------------------------------------------------------

namespace {

// What one object's walk reads and keeps besides its points.
struct ObjectPass {
  TDbObj& form;
  ObjectWalk& w;
  ObjectTotals& t;
  GreatCircleRule gc;
  bool collect = false;   // the route list entry is built
  bool pickCode = false;  // a pick, delete or select walk
};

// Opens the object: its record, the route record drawn instead, the pen.
// False when there is nothing to read.
bool OpenObject(TDbObj& form, ObjectWalk& w, uint32_t id) {
  bool found = IdBuffer.id == id && id != 0;
  w.rec = found ? IdBuffer : ReadById(id, &found);
  if (!found) return false;
  const R_typ& table = *ActiveRoute;
  w.tableRoute = w.rec.type == kObjRoute && table.number != 0 && static_cast<uint32_t>(table.number) == id;
  if (w.tableRoute && w.code < 200 && table.state > 0) {
    if (w.canvas) form.DrawEditedRoute(w.canvas);
    if (!w.view.queryButton && !w.view.pointListOpen) return false;
  }
  const int kind = Reduced(w.rec.kind);
  if (w.rec.type == kObjLine && w.code == kObjLine && !w.view.symbolButton && kind != 1 && kind != 31) return false;
  if (w.canvas && !w.hide) SetObjectPen(w.canvas, w.rec);
  return true;
}

// The running length from the previous point (great circle after a point
// that starts a great-circle leg); a track's jump clears its stored length.
void MeasurePoint(ObjectPass& o, const GeoPoint& g) {
  ObjectTotals& t = o.t;
  if (!t.measuring || t.points < 2) return;
  double d = 0;
  if (t.previousLegType == 1) InvPosComputation(t.previousGeo, g, &d);
  else RL_InvPosComputation(t.previousGeo, g, &d, nullptr);
  if (o.w.rec.type == kObjTrack && d > kTrackJumpNm) o.w.rec.length = 0;
  else t.lengthNm += d;
}

// Whether the point at `pt` is kept for drawing and picking.
bool Keeps(const ObjectPass& o, const PointRecord& p, POINT pt) {
  const ObjectWalk& w = o.w;
  if (w.rec.type == kObjTrack && Reduced(w.rec.kind) == 1 && o.t.lengthNm == 0 &&
      (pt.x < kTrackKeep.left || pt.x > kTrackKeep.right || pt.y < kTrackKeep.top || pt.y > kTrackKeep.bottom))
    return false;
  if (w.rec.type == kObjTrack && w.view.replayTime > 0 && p.time > w.view.replayTime) return false;
  if (w.rec.type >= kObjLine && (std::abs(pt.x) > o.gc.pointLimit || std::abs(pt.y) > o.gc.pointLimit)) return false;
  return !(w.rec.type == kObjRoute && w.typeCode == kObjRoute && p.number > 499 && !w.tableRoute);
}

KeptPoint KeptOf(const ObjectWalk& w, const PointRecord& p, const GeoPoint& g, POINT pt, int index) {
  KeptPoint k;
  k.pt = pt;
  k.geo = g;
  k.index = index + static_cast<int>(kPointBatchRecords) * w.batch;
  k.number = p.number;
  k.cog = static_cast<int16_t>(p.w[kPtCog]);
  k.mark = p.w[kPtEventMark];
  k.depth = p.w[kPtDepth2] != 0 ? p.w[kPtDepth] * 0.1f : p.w[kPtDepth] * 0.01f;
  k.time = p.time;
  k.legType = static_cast<uint8_t>(p.w[kPtLegType] & 0xFF);
  return k;
}

// A stored route other than the record's: a square at each point and an
// arrow head on each leg after the first.
void MarkRoutePoint(const ObjectWalk& w, POINT pt) {
  TCanvas* c = w.canvas;
  if (w.code != kObjRoute || w.tableRoute || w.hide || !c || !Inside(w.view.visible, pt)) return;
  c->Rectangle(pt.x - 3, pt.y - 3, pt.x + 4, pt.y + 4);
  if (w.kept.size() <= 2 || !UserObjectFormsLink.drawArrowHead) return;
  const KeptPoint& a = w.kept[w.kept.size() - 2];
  // The arrow takes a bearing (0 up, clockwise): the screen angle plus a
  // quarter turn.
  if (a.pt.x != pt.x && a.pt.y != pt.y)
    UserObjectFormsLink.drawArrowHead(c, 9, std::atan2(pt.y - a.pt.y, pt.x - a.pt.x) + M_PI / 2,
                                      (a.pt.x + pt.x) / 2, (a.pt.y + pt.y) / 2);
}

// One point of the object as it is read.
void TakePoint(ObjectPass& o, const PointRecord& p, int index) {
  ObjectWalk& w = o.w;
  ObjectTotals& t = o.t;
  if (t.points < 0) t.points = 0;
  const GeoPoint g = GeoFromUnits(p.lat, p.lon);
  if (t.points == 0 && w.rec.lat1 == 0) {
    // An object stored before its points takes its first position now.
    w.rec.lat1 = p.lat;
    w.rec.lon1 = p.lon;
    RewriteIdRecord(w.rec);
  }
  ++t.points;
  MeasurePoint(o, g);
  const GeoPoint previous = t.previousGeo;
  t.previousGeo = g;
  t.previousLegType = static_cast<uint8_t>(p.w[kPtLegType] & 0xFF);
  if (index == 0 && w.batch == 0) t.area = p.w[kPtCpValue] == kAreaMark;
  if (o.collect) {
    if (t.points == 1) StartEntry(o.form, w.rec, w.view, g);
    EntryPoint(o.form, w.view, g);
  }
  const POINT pt = ViewPixel(g);
  if (w.code == kObjTrack && t.points == 1 && w.canvas && !w.hide && Inside(w.view.visible, pt)) {
    w.canvas->Ellipse(pt.x - 3, pt.y - 3, pt.x + 3, pt.y + 3);
    IdBuffer = w.rec;
    o.form.DrawObjectLabel(w.canvas, pt.x + 5, -1, pt.y - 7);
  }
  if (Keeps(o, p, pt)) {
    if (w.rec.type == kObjRoute && t.points >= 2 && !w.kept.empty()) {
      double d = 0;
      RL_InvPosComputation(previous, g, &d, nullptr);
      if (d > o.gc.legThreshold) t.greatCircle = w.greatCircle = true;
    }
    w.kept.push_back(KeptOf(w, p, g, pt, index));
    if (o.pickCode) PointHit(o.form, w, w.kept.back());
    MarkRoutePoint(w, pt);
  }
  if (w.code == 0 && o.form.pointListRow && w.view.pointListOpen) o.form.pointListRow(p.number, p.lat, p.lon);
}

// After a batch: drawn, its legs picked, the route entry appended.
void EndBatch(ObjectPass& o) {
  ObjectWalk& w = o.w;
  ObjectTotals& t = o.t;
  if (!w.kept.empty()) {
    DrawBatch(o.form, w, t, o.gc);
    if (o.pickCode && !w.finished) SegmentHits(o.form, w);
    t.lastOfBatch = w.kept.back().pt;
    t.haveLast = true;
    t.lastBatchFirst = w.kept.front().pt;
  }
  if (o.collect && t.points > 0) o.form.entries.push_back(o.form.currentEntry);
  w.kept.clear();
  ++w.batch;
}

// The end of the object: deletes by click, the own ship joined to the
// track being recorded, a line's label, stored lengths and counts.
void FinishObject(ObjectPass& o, uint32_t id) {
  ObjectWalk& w = o.w;
  const ObjectTotals& t = o.t;
  const bool erase = w.mode.erase && ((PickState.trackToDelete && w.rec.type == kObjTrack) ||
                                      (PickState.lineToDelete && w.rec.type == kObjLine));
  if (erase) {
    DeleteUserObject(w.rec.type, id);
    PickState.deletedId = id;
    if (UserObjectFormsLink.requestChartRedraw) UserObjectFormsLink.requestChartRedraw();
  }
  TCanvas* c = w.canvas;
  if (c && !w.hide && w.rec.type == kObjTrack && id == CurrentTrackId && w.view.ownShipShown && t.haveLast) {
    c->MoveTo(t.lastOfBatch.x, t.lastOfBatch.y);
    c->LineTo(w.view.ownShip.x, w.view.ownShip.y);
  }
  if (c && !w.hide && w.rec.type == kObjLine && w.code == kObjLine && t.haveLast &&
      Inside(w.view.visible, t.lastBatchFirst)) {
    IdBuffer = w.rec;
    o.form.DrawObjectLabel(c, t.lastBatchFirst.x + 10, -1, t.lastBatchFirst.y - 7);
  }
  if (w.rec.type == kObjRoute) UpdateRouteLength(o.form, w, t);
  else UpdateLengthAndCount(o.form, w, t);
  IdBuffer = w.rec;
}

}  // namespace

void TDbObj::DrawObject(TCanvas* canvas, int code, bool hide, uint32_t id) {
  ObjectWalk w;
  w.view = TakeView();
  if (w.view.scale == 0) return;
  const ViewScope scope(w.view);
  PickState.bestDistance = kWalkNoHit;
  w.canvas = canvas;
  w.code = code == kWalkRouteLoad ? kObjRoute : code;
  w.mode = DecodeWalkCode(w.code);
  w.typeCode = w.code;
  while (w.typeCode > 100) w.typeCode -= 100;
  w.hide = hide || !canvas;
  if (!OpenObject(*this, w, id)) return;
  ObjectTotals t;
  t.measuring = w.code < 200 && (w.rec.type == kObjTrack || w.rec.type == kObjRoute || w.rec.type == kObjLine) &&
                w.rec.id != CurrentTrackId &&
                (w.rec.count == 0 || w.rec.length == 0 || (w.rec.type == kObjTrack && w.view.pastTrackDialogOpen));
  ObjectPass o{*this, w, t, GreatCircleRuleOf(w.view)};
  w.legThreshold = o.gc.legThreshold;
  w.pieceLength = o.gc.pieceLength;
  o.collect = w.rec.type == kObjRoute && w.code == kObjRoute && collectPending && listDirty;
  o.pickCode = w.mode.pick || w.mode.erase || w.mode.select;
  const bool firstBatchOnly = w.code == kObjRoute;
  int batchIndex = 0;
  ReadObjectPoints(id, [&](const PointRecord& p) {
    TakePoint(o, p, batchIndex++);
    if (w.finished) return false;
    if (batchIndex < static_cast<int>(kPointBatchRecords)) return true;
    EndBatch(o);
    batchIndex = 0;
    return !firstBatchOnly && !w.finished;
  });
  if (!w.kept.empty() || (!w.finished && batchIndex > 0)) EndBatch(o);
  FinishObject(o, id);
  if (w.code == kObjLine && w.view.lineToolState == 3 && id == SelectedLineId) {
    linePointCount_ = t.points;
    if (UserObjectFormsLink.linePointCount) UserObjectFormsLink.linePointCount(t.points);
  }
}

// --- labels -----------------------------------------------------------------------------------

void TDbObj::DrawObjectLabel(TCanvas* canvas, int x, int number, int y) {
  if (!canvas) return;
  const UserObjectView v = TakeView();
  const UserObjectColours_typ& c = UserObjectColours;
  if (number >= 0) {
    // A waypoint number; left out over the weather windows at small scales.
    if (v.weatherWindowsOpen && v.scaleLevel > kWeatherLabelLevels) return;
    R_typ& route = *ActiveRoute;
    const bool primary = ActiveRoute == &PrimaryRoute;
    int n = number;
    if (n >= kEtaLabel) {
      n -= kEtaLabel;
      if (UserObjectFormsLink.drawBoxedLabel) UserObjectFormsLink.drawBoxedLabel(canvas, x - 12, c.label, "ETA", clWindow, y);
    }
    bool current = false;
    if (n >= kCurrentLabel) {
      n -= kCurrentLabel;
      current = true;
    }
    const int index = n - 1;
    std::string text = util::Format("W %d", n);
    if (index >= 0 && index < kMaxRouteWaypoints && !route.wp[index].notes.empty()) text += " (!)";
    canvas->Pen->Width = 3;
    canvas->Pen->Color = primary ? (current ? c.route1Current : c.route1Label) : (current ? c.route2Current : c.route2Label);
    canvas->Font->Color = primary ? c.route1Label : c.route2Label;
    canvas->Brush->Style = bsClear;
    canvas->Ellipse(x - 2, y + 4, x + 14, y + 20);
    if (primary && current) {
      const int r = kNextWaypointCircle / 2;
      canvas->Ellipse(x + 6 - r, y + 12 - r, x + 6 + r, y + 12 + r);
    }
    canvas->TextOut(x + 11, y - 15, text);
    return;
  }
  if (v.scaleLevel > kLabelLevels) return;
  if (x < -50 || x > v.visible.right || y < 0 || y > v.visible.bottom) return;
  const IdRecord& rec = IdBuffer;
  if (rec.type == kObjRoute) return;
  const UserObjectDrawingOptions_typ& o = UserObjectDrawingOptions;
  std::string text = rec.type == kObjTrack && !o.trackNames ? std::string() : rec.Name();
  if (text.empty() && ((rec.type == kObjTrack && o.trackNames && o.trackDates) ||
                       (rec.type == kObjSymbol && o.symbolDates))) {
    const std::time_t t = rec.time;
    std::tm local{};
    text = localtime_r(&t, &local)
               ? util::Format("%02d/%02d-%02d", local.tm_mday, local.tm_mon + 1, (local.tm_year + 1900) % 100)
               : "---";
  }
  bool hasInfo = false;
  InfoTextOf(rec.id, 0, &hasInfo);
  if (hasInfo) text = text.empty() ? "(!)" : text + " (!)";
  if (text.empty()) return;
  canvas->Font->Color = c.label;
  canvas->Brush->Style = bsClear;
  canvas->TextOut(x, y - 5, text);
}

// --- the route record -----------------------------------------------------------------------------

void TDbObj::DrawEditedRoute(TCanvas* canvas) {
  R_typ& r = *ActiveRoute;
  if (!canvas) return;
  const int count = std::clamp(r.count, 0, kMaxRouteWaypoints);
  for (int i = 0; i < count; ++i) {
    const POINT p = ViewPixel(r.wp[i].pos);
    r.wp[i].screenX = p.x;
    r.wp[i].screenY = p.y;
  }
  if (UserObjectFormsLink.drawRouteLeg)
    for (int i = 0; i + 1 < count; ++i) UserObjectFormsLink.drawRouteLeg(canvas, r, i);
  const UserObjectView v = TakeView();
  const ViewScope scope(v);
  // Route 1's current waypoint (the first while it is not monitored) and
  // the one whose ETA is shown; critical points before the current one
  // are passed.
  const bool primary = ActiveRoute == &PrimaryRoute;
  const int current = primary ? (r.state == 1 ? std::max(RouteMon.toWaypoint, 0) : 0) : -1;
  auto corners = [&](POINT p, bool passed) {
    if (!UserObjectFormsLink.drawUserSymbol) return;
    for (int dx : {-10, 10})
      for (int dy : {-10, 10})
        UserObjectFormsLink.drawUserSymbol(canvas, kWatchGlyph, passed ? kPassedStyle : 1, p.x + dx, p.y + dy);
  };
  for (int i = 0; i < count; ++i) {
    const POINT p{r.wp[i].screenX, r.wp[i].screenY};
    if (!Inside(v.visible, p)) continue;
    int number = i + 1;
    if (i == RouteMon.etaWaypoint && primary) number += kEtaLabel;
    if (i == current) number += kCurrentLabel;
    DrawObjectLabel(canvas, p.x - 6, number, p.y - 12);
    const bool passed = primary && i < current;
    if (r.wp[i].cpKind != 0 && !(passed && i == PickState.selectedPoint)) corners(p, passed);
  }
  if (r.state != 1) return;
  const int extras = std::clamp<int>(r.cpCount, 0, kRouteSlots - kFirstExtraSlot);
  for (int k = kFirstExtraSlot; k < kFirstExtraSlot + extras; ++k) {
    if (r.wp[k].cpKind == 0) continue;
    const POINT p = ViewPixel(r.wp[k].pos);
    // Kept for the pick of the route's points.
    r.wp[k].screenX = p.x;
    r.wp[k].screenY = p.y;
    if (!Inside(v.visible, p) || !UserObjectFormsLink.drawUserSymbol) continue;
    UserObjectFormsLink.drawUserSymbol(canvas, kCriticalPointSymbol, 1, p.x, p.y);
    const int waypoint = r.wp[k].srcPoint;
    corners(p, primary && (r.wp[k].forward ? waypoint < current : waypoint <= current - 1));
  }
}

// --- highlight ------------------------------------------------------------------------------------

void TDbObj::LoadObjectScreenPoints(TCanvas* canvas, uint32_t id) {
  if (!canvas || !UserObjectFormsLink.toScreen) return;
  bool found = false;
  ReadById(id, &found);
  if (!found) return;
  std::vector<TPoint> pts;
  ReadObjectPoints(id, [&](const PointRecord& p) {
    pts.push_back(TPoint(ViewPixel(GeoFromUnits(p.lat, p.lon))));
    return true;
  });
  if (pts.size() < 2) return;
  canvas->Pen->Color = UserObjectColours.highlight;
  canvas->Pen->Width = 4;
  canvas->Pen->Style = psSolid;
  canvas->Polyline(pts);
}

}  // namespace kovren
