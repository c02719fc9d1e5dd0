// TEtaList ("WP ETAs"): the remaining waypoints of the monitored route, from
// the one being approached to the last, each with its arrival time, time to
// go or distance to go (tools/EtaRows.h computes the rows). A click on the
// value title steps ETA -> TTG -> DTG (in ETA mode a left click steps the
// time base: computer clock, UTC, zone time); a click on the first title
// steps the filter All -> Texts -> Stops; a right click on a row picks the
// ETA tool's check waypoints; selecting a row selects that waypoint.
//
// What the list needs of the route and the main window goes through
// `EtaListLink`, which the program fills. The main window calls `Update`
// while the window shows when the route or the route position changes.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"
#include "tools/EtaRows.h"

namespace kovren {

namespace vcl {
class TPanel;
}  // namespace vcl

struct EtaListHooks {
  // The route and the main window's state; the list sets the value mode
  // and the filter itself.
  std::function<EtaInput()> gather;
  // From the to-waypoint on, the first waypoint with a stop, else the last.
  std::function<int()> firstActiveWaypoint;
  // The waypoint the panel's ETA shows (and the waypoint dialog's row).
  std::function<void(int waypoint)> selectWaypoint;
  // The ETA tool's check waypoints (-1 none): its panel shows when both
  // are set.
  std::function<void(int start, int end)> setCheckWaypoints;
  // Steps the main window's ETA time base and refreshes its ETA panels.
  std::function<void()> stepTimeBase;
  // The main window's ETA button lowered (shown) or raised.
  std::function<void(bool down)> etaButton;
  // The room below the main window's tool bar (pixels), the main window's
  // bottom and the main panel's left edge (screen pixels).
  std::function<int()> room, bottom, right;
  std::function<void()> requestRedraw;
  std::function<void()> noteActivity;
};
extern EtaListHooks EtaListLink;

class TEtaList : public vcl::TForm {
 public:
  explicit TEtaList(vcl::TComponent* Owner);

  vcl::TPanel* PanelEtaType = nullptr;
  vcl::TStringGrid* EtaGrid = nullptr;

  int ValueMode = 0;  // 0 ETA, 1 TTG, 2 DTG
  int Filter = 0;     // 0 All, 1 Texts, 2 Stops
  bool Busy = false;

  // Rebuilds the caption, the titles, the rows and the column widths.
  void Update();
  // The waypoint of a grid row (-1 none) and whether it is a check waypoint.
  int WaypointOfRow(int row) const;
  bool CheckRow(int row) const;

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void FormResize(vcl::TObject* Sender);
  void EtaGridMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void EtaGridSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void EtaGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);

 private:
  int NeededHeight() const;
  void SetColumnWidths();
  void FitHeight(bool always);
  EtaInput last_;
};

// The one instance, set by Application->CreateForm; null before.
extern TEtaList* EtaList;

}  // namespace kovren
