// TDbObj: the user objects window: routes, tracks, symbols and lines of the user database.
// The program entry creates its one instance, in the order of the
// program's forms, before the settings are read.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "platform/vcl/TForm.h"
#include "routes/UserDatabase.h"
#include "routes/forms/UserObjectWalk.h"

struct R_typ;

namespace kovren {

namespace vcl {
class TCanvas;
}  // namespace vcl

class TDbObj : public vcl::TForm {
 public:
  explicit TDbObj(vcl::TComponent* Owner);

  // --- drawing and picking walk (TDbObjDraw.cpp, TDbObjPick.cpp, TDbObjRouteLoad.cpp) ---
  // All objects of the code's type (UserObjectWalk.h for the codes).
  void DrawObjects(vcl::TCanvas* canvas, int code);
  // One object; with `hide` its points are read (picking, loading) but not drawn.
  void DrawObject(vcl::TCanvas* canvas, int code, bool hide, uint32_t id);
  // number < 0: the label of the object in IdBuffer at (x, y); number >= 0
  // a waypoint number (+1000 first or current waypoint of route 1, +2000 the
  // ETA waypoint).
  void DrawObjectLabel(vcl::TCanvas* canvas, int x, int number, int y);
  // The route in ActiveRoute with its waypoint labels and critical points.
  void DrawEditedRoute(vcl::TCanvas* canvas);
  // One object as a highlight polyline (width 4, the highlight colour).
  void LoadObjectScreenPoints(vcl::TCanvas* canvas, uint32_t id);
  // Selects the critical point or waypoint of ActiveRoute at (x, y) (within
  // 9 pixels in x and in y): PickState.selectedPoint.
  bool FindRoutePointAt(int x, int y);
  // The nearest of the waypoints ActiveRoute held before the running load
  // (all of them outside a load) within 0.2 NM; -1 none.
  int FindNearestWaypoint(const GeoPoint& position);
  // 1 when the movement crosses a red line, a red zone or a red field of
  // the user database (vessel watch), else 0.
  int SegmentCrossesUserObject(const WatchSegment& segment, bool allEdges);
  // The selected line's points into "\log\line.txt"; false when no line is
  // selected or the file cannot be written.
  bool WriteLinePositionList();
  // Loads stored route `id` into `route`: forward or reversed, appended to
  // or joined with what `route` holds when `join` (route.joined); never
  // beyond waypoint slots 0..499 and extra slots 501..550.
  RouteLoadResult LoadStoredRoute(R_typ& route, uint32_t id, bool forward, bool join);

  // The route list the walk fills for the selection form.
  Rselect_typ currentEntry;
  std::vector<Rselect_typ> entries;
  std::string currentImageText;
  bool collectPending = false;
  bool listDirty = false;
  int32_t sortKey = 0;
  // The list lines of tracks and lines ("%-30s%7.1f NM #%7d") collected
  // while ObjectPickType is 1 or 3, with the object ids.
  std::vector<std::string> objectLines;
  std::vector<uint32_t> objectLineIds;

 private:
  // Symbols, zones, fields, position lines and attached objects of one
  // walk: true when a click took one and the walk ends.
  bool DrawSmallObject(vcl::TCanvas* canvas, int code, const IdRecord& rec, const UserObjectView& view);
  // The waypoint count the running route load started from (-1: none).
  int loadStart_ = -1;
  // The point count of the line being edited, from its last drawing.
  int linePointCount_ = 0;
  // --- end of drawing and picking walk ---

 public:
};

// The one instance, set by Application->CreateForm; null before.
extern TDbObj* DbObj;

}  // namespace kovren
