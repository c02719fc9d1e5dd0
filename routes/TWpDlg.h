// TWpDlg: the route editor of the active route: the leg table grid (one
// row per waypoint) whose position, speed, lane, radius, turn rate, ETA,
// stop and note cells are edited in place through their edit masks, and
// the three route defaults (speed, lane, turn radius) and the ETA zone with
// their edit boxes and up-downs.
//
// Shown, it docks along the bottom of the chart and makes the row four
// below the waypoint nearest the chart centre current; moving through the
// table (mouse, Tab) brings a waypoint that is off the chart into view.
// The grid draws the leg icons, the highlighted row, route defaults in grey
// and the typed ETA and turns that do not fit in the attention colour
// (TWpDlgGrid.cpp). What it needs of the chart view and the main window
// comes through RouteEditorLink (routes/RouteEditorLink.h).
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
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TImageList.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/vcl/TUpDown.h"
#include "routes/CellEdit.h"
#include "shell/PanelEntryState.h"

namespace kovren {
namespace util {
class TIniFile;
}

class TWpDlg : public vcl::TForm {
 public:
  explicit TWpDlg(vcl::TComponent* Owner);

  vcl::TStringGrid* Grid;
  // The route defaults: speed, lane, turn radius and the ETA zone, each a
  // label, an edit box and an up-down.
  vcl::TGroupBox* gbDefault;
  vcl::TLabel *txSpd, *txLane, *txTurn, *txZone;
  vcl::TEdit* edSpd;
  vcl::TUpDown* udSpd;
  vcl::TEdit* edIdx;
  vcl::TUpDown* udIdx;
  vcl::TEdit* edTurn;
  vcl::TUpDown* udTurn;
  // The ETA zone offset in hours (setting wp_t_eta).
  vcl::TEdit* edEta;
  vcl::TUpDown* udEta;
  // " Edit wayp.": positions may be typed and waypoints inserted and
  // deleted; "Lane": lanes drawn; "Info": setting info_lane.
  vcl::TCheckBox* ckEditWp;
  vcl::TCheckBox* ckShowLanes;
  vcl::TCheckBox* ckShowInfo;
  vcl::TButton* btnKbd;
  vcl::TButton* btnX;
  // The touch keypad (hidden until "Keyboard"): its keys go to the focused
  // control (the cell editor).
  instruments::TiKeyBoard* iKeyBoard1;
  // The 16 leg icons of column 1 (four kinds of leg in four mark groups):
  // drawn in the day colours of the groups until the colour scheme
  // recolours them from DesignIcons, the four kinds drawn in black.
  vcl::TImageList* ImageList1;
  vcl::TImageList* DesignIcons;

  // FormShow has completed; cleared on hide.
  bool shown = false;
  // The cell under the mouse at the last press, the last selected cell
  // (drawn with an inner frame).
  int downCol = 0, downRow = 0;
  int selCol = 0, selRow = 0;
  // Shift is held in the grid (Tab goes backward).
  bool shiftDown = false;
  // Tick count of the last key typed in a default box: for 800 ms the box
  // keeps the text being typed.
  uint32_t lastKeyTime = 0;
  // The pixel of the waypoint the chart last followed (GeoToScreen), where
  // Enter puts the mouse pointer; followPixelSet when it was converted.
  vcl::TPoint followPixel;
  bool followPixelSet = false;

  // Rewrites the grid from ActiveRoute (and its arrival times); false when
  // the route has no table (FillLegTable).
  bool FillLegTable();
  // The leg from waypoint `index` (0-based) recomputed and its row's
  // position, distance, course and radius cells rewritten, while a route is
  // drawn (the leg to the point that follows the pointer) or a waypoint
  // dragged. Nothing while a cell edit waits, for a
  // negative index or one at or beyond the last grid row.
  void UpdateLegRow(int index);
  // A typed cell or a changed default that still waits is stored into the
  // route and its stored points now (before the route is finished and
  // loaded again from them).
  void CommitWaitingEdit();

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

  // The captions and column headers of the language file (section WpDlg);
  // the keypad is shown again and a shown table refilled.
  void ApplyLanguage(const util::TIniFile& languageFile);
  // Showing: placement, defaults from the route, the current cell; the
  // panel keys' entry mode 3.
  void FormShow();
  // Hiding: a waiting edit is committed, and a route changed while shown
  // gets its stored change time (TouchStoredRoute); the panel keys' mode
  // before the window comes back.
  void FormHide();
  // Route 1 was activated: typing into the notes goes on as typing digits,
  // any other entry (positions, values) ends and the panel keys give
  // commands again.
  void RouteActivated();
  // The part of the window the panel keys act on (0 none, 1 values, 2
  // notes, 3 positions); while the window shows, their entry mode follows.
  void SetPanelFocus(int focus);
  void FormResize();
  // The Tab key inside the grid: always consumed; moves the current cell
  // in columns 2..11 (backward with Shift). True when consumed.
  bool HandleDialogKey(WORD key);
  // Brings waypoint row `row` into view when it is off the chart (no
  // automatic following, no picked waypoint): true when the chart moved.
  bool FollowRow(int row);
  // Whether cell (col, row) may become the current cell; column 12 opens
  // the waypoint's information instead.
  bool GridSelectCell(int col, int row);
  void GridDrawCell(int col, int row, const vcl::TRect& rect);
  // Routes the Tab key's dialog-key message to HandleDialogKey while the
  // grid has the focus.
  void WndProc(vcl::TMessage& Message) override;

 private:
  // The grid and the default boxes; the check boxes, keypad and its
  // buttons along the bottom (MakeSwitches).
  void MakeControls();
  void MakeSwitches();
  // The column of default boxes right of the grid (pixels).
  static constexpr int kDefaultsWidth = 90;
  void MakeIcons();
  void GridMouseDown(vcl::TMouseButton button, int x, int y);
  void ZoneStepped(short position);
  void GridKeyPress(char& key);
  // The operator panels' number keys type the route editor's letters
  // while the window shows.
  PanelEntryModeHolder panelEntry_;
  void CommitNow();
  void DefaultTyped(RouteDefault which, vcl::TEdit* edit, vcl::TUpDown* upDown);
  void DefaultStepped(RouteDefault which, short position, vcl::TUpDownDirection direction);
  // Enter in a default box or leaving it: a text that gave no value (no
  // number, 0 or below, beyond the field) is refused through
  // RouteEditorLink.refused and the default from before the typing comes
  // back. The zone clamps as typed.
  void DefaultCommit(RouteDefault which, vcl::TEdit* edit, vcl::TUpDown* upDown);
  // The default box being typed in and its up-down's position then.
  vcl::TEdit* typingDefault_ = nullptr;
  int beforeDefault_ = 0;

  // Expires with the form: work posted to the main loop checks it first.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

// The one instance, set by Application->CreateForm; null before.
extern TWpDlg* WpDlg;

}  // namespace kovren
