// TWpDlg: the route editor of the active route: the leg table grid (one
// row per waypoint) whose position, speed, lane, radius, turn rate, ETA,
// stop and note cells are edited in place through their edit masks, and
// the three route defaults (speed, lane, turn radius) with their edit
// boxes and up-downs.
//
// A typed cell waits (LegTable.commitPending) until Enter, a hemisphere
// letter or a cell change commits it into ActiveRoute (CommitCellEdit); the
// table is then refilled. Typed defaults of 0 or below, or beyond their
// field, are refused and the up-down keeps its position. The position
// keypad types into the focused cell for touch screens.
//
// Threads: main thread only.
#pragma once

#include <memory>

#include "platform/instruments/TiKeyBoard.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TUpDown.h"
#include "routes/CellEdit.h"

namespace kovren {

class TWpDlg : public vcl::TForm {
 public:
  explicit TWpDlg(vcl::TComponent* Owner);

  vcl::TStringGrid* Grid;
  vcl::TEdit* edSpd;
  vcl::TUpDown* udSpd;
  vcl::TEdit* edIdx;
  vcl::TUpDown* udIdx;
  vcl::TEdit* edTurn;
  vcl::TUpDown* udTurn;
  // The touch keypad: its keys go to the focused control (the cell editor).
  instruments::TiKeyBoard* iKeyBoard1;

  // Waypoints may be inserted and deleted (the editor's "Edit" box).
  bool editWaypoints = false;

  // Rewrites the grid from ActiveRoute (and its arrival times); false when
  // the route has no table (FillLegTable).
  bool FillLegTable();

  // The grid's mouse and key editing (also wired to the grid's events):
  // a right click on a speed, lane or radius cell toggles between the
  // waypoint's own value and the route default; a click on column 1 toggles
  // the leg between rhumb line and great circle (great circle only for legs
  // longer than 300 NM); the wheel steps speed, lane, radius and stop;
  // Insert adds a waypoint halfway before the row's waypoint, Delete
  // removes it (not on row 1).
  void ToggleOwnValue(int col, int row);
  void ToggleLegType(int row);
  void WheelStep(int col, int row, bool up);
  void InsertWaypoint(int row);
  void DeleteWaypoint(int row);

  // Hiding: a waiting edit is committed, and a route changed while shown
  // gets its stored change time (TouchStoredRoute).
  void FormHide();

 private:
  void GridKeyPress(char& key);
  void CommitNow();
  void DefaultTyped(RouteDefault which, vcl::TEdit* edit, vcl::TUpDown* upDown);
  void DefaultStepped(RouteDefault which, short position, vcl::TUpDownDirection direction);

  // Expires with the form: work posted to the main loop checks it first.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

// The one instance, set by Application->CreateForm; null before.
extern TWpDlg* WpDlg;

}  // namespace kovren
