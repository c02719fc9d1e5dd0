#include "routes/TWpDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/util/IniFile.h"
#include "platform/util/MainThread.h"
#include "platform/util/Ticks.h"
#include "platform/util/Text.h"
#include "platform/util/TypedRefusal.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/CellEdit.h"
#include "routes/LegTableRows.h"
#include "routes/LegTimes.h"
#include "routes/RouteEditorLink.h"
#include "routes/RouteMonitor.h"
#include "routes/UserDatabase.h"
#include "sensors/SensorSupervision.h"
#include "shell/Settings.h"

namespace kovren {

using namespace vcl;

TWpDlg* WpDlg = nullptr;

namespace {

// While the monitor shows another station's picture a key first gives the
// monitor back and does nothing else.
bool PanelSelectionSent() { return RouteEditorLink.sendPanelSelection && RouteEditorLink.sendPanelSelection(); }

constexpr int kColumns = kLegTableColumns;
// Columns 4..8 and 10..12 take the language file's texts when a language
// is loaded; these stand until then.
constexpr const char* kHeadings[kColumns] = {"wp",   "GC",     "Lat.", "Lon.", "Dist.", "Course", "Speed",
                                             "Lane", "Radius", "ROT",  "ETA",  "Stop",  "Note",   ""};
// Edit masks of the position and ETA columns.
struct ColumnMask {
  int col;
  const char* mask;
};
constexpr ColumnMask kMasks[] = {{2, "! 90\xB0 90.999' >L;1;#"}, {3, "!990\xB0 90.999' >L;1;#"}, {10, "!00.  00:00;1;#"}};
constexpr int kColumnWidths[kColumns] = {26, 26, 111, 108, 63, 54, 60, 66, 65, 64, 73, 53, 62, 62};

}  // namespace

TWpDlg::TWpDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Route";
  FormStyle = fsStayOnTop;
  BorderIcons = TBorderIcons() << biSystemMenu;
  ClientWidth = 1202;
  ClientHeight = 239;
  lastKeyTime = util::GetTickCount() - 10000;
  MakeControls();
  MakeIcons();
  Grid->OnGetEditMask = [](TObject*, int col, int, std::string& mask) {
    for (const ColumnMask& m : kMasks)
      if (m.col == col) mask = m.mask;
  };
  Grid->OnSetEditText = [](TObject*, int col, int row, const std::string& value) {
    LegTable.editCol = col;
    LegTable.editRow = row;
    LegTable.editText = value;
  };
  Grid->OnKeyPress = [this](TObject*, char& key) { GridKeyPress(key); };
  OnShow = [this](TObject*) { FormShow(); };
  OnHide = [this](TObject*) { FormHide(); };
  OnResize = [this](TObject*) { FormResize(); };
  Grid->OnSelectCell = [this](TObject*, int col, int row, bool& canSelect) { canSelect = GridSelectCell(col, row); };
  Grid->OnDrawCell = [this](TObject*, int col, int row, TRect rect, TGridDrawState) { GridDrawCell(col, row, rect); };
  Grid->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) { GridMouseDown(button, x, y); };
  Grid->OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
    // The leg type toggles when the left button is released on the column 1
    // cell where it was pressed.
    int col = 0, row = 0;
    Grid->MouseToCell(x, y, col, row);
    if (button == mbLeft && col == 1 && row > 0 && col == downCol && row == downRow) ToggleLegType(row);
  };
  Grid->OnMouseMove = [](TObject*, TShiftState, int, int) {
    NoteOperatorActivity(0);
    CursorOwner = 2;
  };
  Grid->OnMouseWheelDown = [this](TObject*, TShiftState, TPoint, bool& handled) {
    WheelStep(Grid->Col, Grid->Row, false);
    handled = true;
  };
  Grid->OnMouseWheelUp = [this](TObject*, TShiftState, TPoint, bool& handled) {
    WheelStep(Grid->Col, Grid->Row, true);
    handled = true;
  };
  Grid->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) {
    NoteOperatorActivity(0);
    shiftDown = shift.Contains(ssShift);
    if (PanelSelectionSent()) {
      key = 0;
      return;
    }
    // Up, Right and Down store a typed cell first and do nothing else.
    if ((key == VK_UP || key == VK_RIGHT || key == VK_DOWN) && LegTable.editPending) {
      LegTable.editPending = false;
      CommitNow();
      key = 0;
      return;
    }
    if (key == VK_INSERT) InsertWaypoint(Grid->Row);
    if (key == VK_DELETE) DeleteWaypoint(Grid->Row);
  };
  Grid->OnKeyUp = [this](TObject*, WORD&, TShiftState shift) { shiftDown = shift.Contains(ssShift); };
  OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    NoteOperatorActivity(0);
    if (PanelSelectionSent()) {
      key = 0;
      return;
    }
    if (key == VK_ESCAPE) Hide();
  };
  OnMouseWheel = [this](TObject*, TShiftState, int delta, TPoint, bool& handled) {
    // The wheel steps the default box that has the focus, without the
    // arrows' range limit.
    const std::pair<TEdit*, TUpDown*> boxes[] = {{edSpd, udSpd}, {edIdx, udIdx}, {edTurn, udTurn}, {edEta, udEta}};
    for (const auto& [edit, upDown] : boxes) {
      if (!edit->Focused()) continue;
      const int position = upDown->Position + (delta > 0 ? 1 : -1);
      if (upDown == udEta) ZoneStepped(static_cast<short>(position));
      else DefaultStepped(upDown == udSpd ? RouteDefault::Speed : upDown == udIdx ? RouteDefault::Lane : RouteDefault::Turn,
                          static_cast<short>(position), delta > 0 ? updUp : updDown);
      handled = true;
    }
  };
}

void TWpDlg::MakeControls() {
  Grid = new TStringGrid(this);
  Grid->Parent = this;
  Grid->SetBounds(0, 0, ClientWidth - kDefaultsWidth, ClientHeight - 36);
  Grid->ColCount = kColumns;
  Grid->RowCount = 2;
  Grid->FixedRows = 1;
  Grid->FixedCols = 1;
  Grid->ScrollBars = ssVertical;
  Grid->Options = Grid->Options.get() << goEditing << goColSizing;
  for (int c = 0; c < kColumns; ++c) {
    Grid->Cells[c][0] = kHeadings[c];
    Grid->ColWidths[c] = kColumnWidths[c];
  }

  gbDefault = new TGroupBox(this);
  gbDefault->Parent = this;
  gbDefault->SetBounds(ClientWidth - kDefaultsWidth + 2, 0, kDefaultsWidth - 4, ClientHeight - 36);
  gbDefault->Caption = "Default";
  struct DefaultBox {
    TLabel* TWpDlg::*label;
    TEdit* TWpDlg::*edit;
    TUpDown* TWpDlg::*upDown;
    RouteDefault which;
    short min, max;
    const char* caption;
    const char* text;
  };
  const DefaultBox boxes[] = {
      {&TWpDlg::txSpd, &TWpDlg::edSpd, &TWpDlg::udSpd, RouteDefault::Speed, 1, 500, "Spd.", "23.5"},
      {&TWpDlg::txLane, &TWpDlg::edIdx, &TWpDlg::udIdx, RouteDefault::Lane, 1, 100, "Lane", "0.15"},
      {&TWpDlg::txTurn, &TWpDlg::edTurn, &TWpDlg::udTurn, RouteDefault::Turn, 1, 100, "Turn", "0.85"},
      {&TWpDlg::txZone, &TWpDlg::edEta, &TWpDlg::udEta, RouteDefault::Zone, -12, 12, "Zone", " +0"}};
  int top = 14;
  for (const DefaultBox& b : boxes) {
    auto* label = new TLabel(this);
    label->Parent = gbDefault;
    label->SetBounds(6, top, 70, 14);
    label->Caption = b.caption;
    auto* edit = new TEdit(this);
    edit->Parent = gbDefault;
    edit->SetBounds(6, top + 14, 56, 21);
    edit->Text = b.text;
    auto* upDown = new TUpDown(this);
    upDown->Parent = gbDefault;
    upDown->SetBounds(63, top + 14, 17, 21);
    upDown->Min = b.min;
    upDown->Max = b.max;
    upDown->Wrap = false;
    upDown->Cursor = crHandPoint;
    const RouteDefault which = b.which;
    if (which == RouteDefault::Zone) {
      upDown->OnChangingEx = [this](TObject*, bool&, short value, TUpDownDirection) { ZoneStepped(value); };
    } else {
      upDown->OnChangingEx = [this, which](TObject*, bool&, short value, TUpDownDirection direction) {
        DefaultStepped(which, value, direction);
      };
    }
    edit->OnKeyUp = [this, which, edit, upDown](TObject*, WORD& key, TShiftState) {
      if (key != VK_RETURN) DefaultTyped(which, edit, upDown);
    };
    edit->OnKeyDown = [this, which, edit, upDown](TObject*, WORD& key, TShiftState) {
      if (key == VK_RETURN) DefaultCommit(which, edit, upDown);
    };
    edit->OnExit = [this, which, edit, upDown](TObject*) { DefaultCommit(which, edit, upDown); };
    this->*b.label = label;
    this->*b.edit = edit;
    this->*b.upDown = upDown;
    top += 46;
  }
  udEta->Position = 0;
  MakeSwitches();
}

void TWpDlg::MakeSwitches() {
  const int bottom = ClientHeight - 30;
  ckEditWp = new TCheckBox(this);
  ckEditWp->Parent = this;
  ckEditWp->SetBounds(4, bottom, 100, 21);
  ckEditWp->Caption = " Edit wayp.";
  ckEditWp->OnClick = [this](TObject*) { Grid->Col = ckEditWp->Checked ? 2 : 1; };
  ckEditWp->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
    if (RouteEditorLink.editWaypoints) RouteEditorLink.editWaypoints(ckEditWp->Checked);
  };
  ckShowLanes = new TCheckBox(this);
  ckShowLanes->Parent = this;
  ckShowLanes->SetBounds(110, bottom, 70, 21);
  ckShowLanes->Caption = "Lane";
  ckShowLanes->Checked = true;
  ckShowLanes->OnClick = [](TObject*) {
    if (RouteEditorLink.requestRedraw) RouteEditorLink.requestRedraw();
    if (RouteEditorLink.lanesSwitched) RouteEditorLink.lanesSwitched();
  };
  ckShowInfo = new TCheckBox(this);
  ckShowInfo->Parent = this;
  ckShowInfo->SetBounds(184, bottom, 70, 21);
  ckShowInfo->Caption = "Info";
  ckShowInfo->Checked = true;
  ckShowInfo->OnClick = [this](TObject*) {
    Settings.info_lane = ckShowInfo->Checked;
    if (RouteEditorLink.requestRedraw) RouteEditorLink.requestRedraw();
  };

  iKeyBoard1 = new instruments::TiKeyBoard(this);
  iKeyBoard1->Parent = this;
  iKeyBoard1->Visible = false;
  iKeyBoard1->SetKeys({{{"Left", VK_LEFT}, {"Up", VK_UP}, {"Down", VK_DOWN}, {"Right", VK_RIGHT}},
                       {{"7", VK_NUMPAD7}, {"8", VK_NUMPAD8}, {"9", VK_NUMPAD9}, {"Bksp", VK_BACK}},
                       {{"4", VK_NUMPAD4}, {"5", VK_NUMPAD5}, {"6", VK_NUMPAD6}},
                       {{"1", VK_NUMPAD1}, {"2", VK_NUMPAD2}, {"3", VK_NUMPAD3}, {"Enter", VK_RETURN}},
                       {{"0", VK_NUMPAD0, 2}, {".", VK_OEM_PERIOD}}});
  btnKbd = new TButton(this);
  btnKbd->Parent = this;
  btnKbd->Caption = "Keyboard";
  btnKbd->OnClick = [this](TObject*) {
    iKeyBoard1->Visible = true;
    btnX->Visible = true;
  };
  btnX = new TButton(this);
  btnX->Parent = this;
  btnX->Caption = "X";
  btnX->Visible = false;
  btnX->OnClick = [this](TObject*) {
    iKeyBoard1->Visible = false;
    btnX->Visible = false;
  };
  // The keypad sends its keys to the grid once the grid has the focus.
  Grid->OnEnter = [this](TObject*) { iKeyBoard1->TargetHandle = 0; };
  FormResize();
}

void TWpDlg::ApplyLanguage(const util::TIniFile& languageFile) {
  ckEditWp->Caption = languageFile.ReadString("WpDlg", "3", ckEditWp->Caption.get());
  gbDefault->Caption = languageFile.ReadString("WpDlg", "6", gbDefault->Caption.get());
  txSpd->Caption = languageFile.ReadString("WpDlg", "7", txSpd->Caption.get());
  txLane->Caption = languageFile.ReadString("WpDlg", "8", txLane->Caption.get());
  ckShowLanes->Caption = languageFile.ReadString("WpDlg", "8", ckShowLanes->Caption.get());
  txTurn->Caption = languageFile.ReadString("WpDlg", "9", txTurn->Caption.get());
  txZone->Caption = languageFile.ReadString("WpDlg", "10", txZone->Caption.get());
  // Keys 11..18 head columns 4..8 and 10..12; column 9 is "ROT".
  const int columns[] = {4, 5, 6, 7, 8, 10, 11, 12};
  for (int i = 0; i < 8; ++i)
    Grid->Cells[columns[i]][0] = languageFile.ReadString("WpDlg", std::to_string(11 + i), Grid->Cells[columns[i]][0].get());
  Grid->Cells[9][0] = "ROT";
  // A shown editor takes its keypad and its table in the new texts.
  if (!Visible) return;
  btnKbd->Click();
  FillLegTable();
}

void TWpDlg::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY && Message.WParam == VK_TAB && (ActiveControl == Grid || Grid->Focused())) {
    Message.Result = HandleDialogKey(VK_TAB) ? 1 : 0;
    return;
  }
  TForm::WndProc(Message);
}

void TWpDlg::GridKeyPress(char& key) {
  if (PanelSelectionSent()) {
    key = 0;
    return;
  }
  if (LegTable.editCol == 0) return;
  LegTable.editPending = true;
  if (key == '\r') {
    LegTable.editPending = false;
    const int row = LegTable.editRow, col = LegTable.editCol;
    CommitNow();
    // The chart follows the waypoint and the pointer goes to it; a typed
    // latitude moves on to its longitude, a longitude to the next row's
    // latitude. The grid writes the editor's text back after this key: the
    // table's own texts follow once it has.
    FollowRow(row);
    if (followPixelSet && RouteEditorLink.pointerTo) RouteEditorLink.pointerTo(followPixel);
    util::MainThread::Post([this, row, col, alive = std::weak_ptr<int>(lifetime_)] {
      if (alive.expired()) return;
      FillLegTable();
      if (col == 2) Grid->Col = 3;
      if (col == 3 && row < Grid->RowCount - 1) {
        Grid->Col = 2;
        Grid->Row = row + 1;
      }
    });
    if (RouteEditorLink.routeChangeMark) RouteEditorLink.routeChangeMark(1);
    return;
  }
  LegTable.commitPending = true;
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  const bool hemisphere = (LegTable.editCol == 2 && (upper == 'N' || upper == 'S')) ||
                          (LegTable.editCol == 3 && (upper == 'E' || upper == 'W'));
  // The hemisphere letter completes a position: it is entered, then the
  // cell is committed.
  if (hemisphere) util::MainThread::Post([this, alive = std::weak_ptr<int>(lifetime_)] {
    if (alive.expired()) return;
    Grid->Perform(WM_KEYDOWN, VK_RETURN, 0);
    LegTable.editPending = false;
    CommitNow();
  });
}

void TWpDlg::CommitNow() {
  LegTable.commitPending = true;
  CommitCellEdit();
  FillLegTable();
}

bool TWpDlg::FillLegTable() {
  LegTimesResult times;
  if (!FillLegTimes(&times)) return false;
  if (RouteEditorLink.routeChangeMark) RouteEditorLink.routeChangeMark(0);
  const R_typ& r = *ActiveRoute;
  const std::vector<LegTableRow> rows = LegTableRows(times);
  const int rowCount = std::max(static_cast<int>(rows.size()) + 1, 2);
  if (Grid->Row >= rowCount) Grid->Row = rowCount - 1;
  Grid->RowCount = rowCount;
  for (size_t i = 0; i < rows.size(); ++i)
    for (int c = 0; c < kLegTableColumns; ++c) Grid->Cells[c][static_cast<int>(i) + 1] = rows[i][static_cast<size_t>(c)];
  Caption = LegTableCaption(times);
  udSpd->Position = r.stdSpeed;
  udIdx->Position = r.stdLane;
  udTurn->Position = r.stdTurn;
  edSpd->Text = util::Format("%.1f", r.stdSpeed * 0.1);
  edIdx->Text = util::Format("%.2f", r.stdLane * 0.01);
  edTurn->Text = util::Format("%.2f", r.stdTurn * 0.01);
  if (RouteEditorLink.legsRecomputed) RouteEditorLink.legsRecomputed(ActiveRoute == &SecondaryRoute ? 2 : 1);
  if (RouteEditorLink.timesShown) RouteEditorLink.timesShown();
  return true;
}

void TWpDlg::CommitWaitingEdit() {
  if (LegTable.editPending) {
    LegTable.editPending = false;
    LegTable.commitPending = true;
  }
  if (LegTable.commitPending || LegTable.defaultsChanged) CommitCellEdit();
}

void TWpDlg::UpdateLegRow(int index) {
  if (LegTable.commitPending || index < 0 || index + 1 >= Grid->RowCount) return;
  R_typ& r = *ActiveRoute;
  if (index >= kRouteSlots) return;
  const int row = index + 1;
  const WP_typ& wp = r.wp[index];
  Grid->Cells[2][row] = LegPositionText(wp.pos.y, true);
  Grid->Cells[3][row] = LegPositionText(wp.pos.x, false);
  // While drawing the leg after the last waypoint runs to the pointer.
  const int last = r.state == 3 ? r.count - 1 : r.count;
  if (index < last) {
    kovren::UpdateLegRow(index);
    Grid->Cells[4][row] = util::Format("%.1f NM", wp.rlDistance);
    Grid->Cells[5][row] = util::Format("%05.1f\xB0", wp.course);
    Grid->Cells[8][row] = util::Format("%.2f NM", (wp.turn != 0 ? wp.turn : r.stdTurn) * 0.01);
  } else {
    Grid->Cells[4][row] = "---";
    Grid->Cells[5][row] = "---";
  }
}

void TWpDlg::DefaultTyped(RouteDefault which, TEdit* edit, TUpDown* upDown) {
  lastKeyTime = util::GetTickCount();
  EditTypingCountdown = 2;
  if (typingDefault_ != edit) {
    typingDefault_ = edit;
    beforeDefault_ = upDown->Position;
  }
  const std::optional<int> position = TypedDefaultPosition(which, edit->Text.get());
  if (!position) return;
  upDown->Position = static_cast<short>(*position);
  SetRouteDefault(which, *position, Visible);
}

void TWpDlg::DefaultCommit(RouteDefault which, TEdit* edit, TUpDown* upDown) {
  if (typingDefault_ != edit) return;
  typingDefault_ = nullptr;
  const std::string text = util::Trim(edit->Text.get());
  const bool zone = which == RouteDefault::Zone;
  // The box's own format: speed in 0.1 kn, lane and turn in 0.01 NM, the
  // zone in signed hours.
  const auto boxText = [which](int position) {
    if (which == RouteDefault::Zone) return position < 0 ? util::Format(" %d", position) : util::Format(" +%d", position);
    return which == RouteDefault::Speed ? util::Format("%.1f", position * 0.1) : util::Format("%.2f", position * 0.01);
  };
  const std::optional<int> position = TypedDefaultPosition(which, text);
  if (position) {
    // Taken on the keys already; the box shows it in its format.
    lastKeyTime = util::GetTickCount() - 10000;
    edit->Text = boxText(upDown->Position);
    return;
  }
  // The reason from the number as the field reads it.
  std::optional<double> steps;
  std::string t = text;
  for (char& c : t)
    if (c == ',') c = '.';
  if (zone) t.erase(std::remove(t.begin(), t.end(), '+'), t.end());
  const double scale = which == RouteDefault::Speed ? 10 : zone ? 1 : 100;
  const bool unfinished = t.empty() || t.front() == '.' || t.back() == '.';
  if (const std::optional<double> x = util::ParseDouble(util::Trim(t)); x && std::isfinite(*x) && !unfinished)
    steps = zone ? std::floor(*x + 0.5) : std::floor(std::floor(*x * scale) / scale * scale + 0.5);
  const char* what = which == RouteDefault::Speed  ? "Default speed"
                     : which == RouteDefault::Lane ? "Default lane"
                     : zone                        ? "Zone"
                                                   : "Default turn radius";
  const util::TypedCheck check{what, zone ? -99.0 : 1.0, zone ? 99.0 : 32767.0, [which](double v) {
                                 if (which == RouteDefault::Zone) return util::Format("%+d h", static_cast<int>(v));
                                 return which == RouteDefault::Speed ? util::Format("%.1f kn", v / 10)
                                                                     : util::Format("%.2f NM", v / 100);
                               }};
  const std::string reason = util::TypedRefusalReason(check, steps);
  upDown->Position = static_cast<short>(beforeDefault_);
  SetRouteDefault(which, beforeDefault_, Visible);
  lastKeyTime = util::GetTickCount() - 10000;
  edit->Text = boxText(beforeDefault_);
  const util::TypedRefusal refusal =
      util::TypedRefusalLines(check, text, reason.empty() ? "not a number" : reason, beforeDefault_);
  if (RouteEditorLink.refused) RouteEditorLink.refused(refusal.what, refusal.instead);
}

void TWpDlg::DefaultStepped(RouteDefault which, short position, TUpDownDirection direction) {
  if (direction == updNone) return;
  SetRouteDefault(which, position, Visible);
  // While the operator types, the box keeps the typed text.
  if (util::GetTickCount() - lastKeyTime > 800) {
    TEdit* edit = which == RouteDefault::Speed ? edSpd : which == RouteDefault::Lane ? edIdx : edTurn;
    edit->Text = which == RouteDefault::Speed ? util::Format("%.1f", position * 0.1) : util::Format("%.2f", position * 0.01);
  }
  if (Visible && RouteEditorLink.routeChangeMark) RouteEditorLink.routeChangeMark(2);
}

namespace {

// The waypoint field a column edits (speed, lane, radius), or null.
uint16_t* OwnValue(WP_typ& wp, int col) {
  switch (col) {
    case 6: return &wp.speed;
    case 7: return &wp.lane;
    case 8: return &wp.turn;
    default: return nullptr;
  }
}

int16_t RouteDefaultOf(const R_typ& r, int col) { return col == 6 ? r.stdSpeed : col == 7 ? r.stdLane : r.stdTurn; }

}  // namespace

void TWpDlg::ToggleOwnValue(int col, int row) {
  R_typ& r = *ActiveRoute;
  if (row < 1 || row > std::min(r.count, kMaxRouteWaypoints)) return;
  uint16_t* value = OwnValue(r.wp[row - 1], col);
  if (!value) return;
  *value = *value != 0 ? 0 : static_cast<uint16_t>(std::max<int16_t>(RouteDefaultOf(r, col), 0));
  LegTable.editRow = row;
  LegTable.editCol = 0;  // the value is in the waypoint already
  CommitNow();
}

void TWpDlg::ToggleLegType(int row) {
  R_typ& r = *ActiveRoute;
  if (r.state == 1 || row < 1 || row > std::min(r.count, kMaxRouteWaypoints)) return;
  WP_typ& wp = r.wp[row - 1];
  if (wp.legKind == 1) wp.legKind = 0;
  else if (wp.legKind == 0 && wp.rlDistance > 300) wp.legKind = 1;
  else return;
  LegTable.editRow = row;
  LegTable.editCol = 0;
  CommitNow();
}

void TWpDlg::WheelStep(int col, int row, bool up) {
  R_typ& r = *ActiveRoute;
  if (row < 1 || row > std::min(r.count, kMaxRouteWaypoints)) return;
  WP_typ& wp = r.wp[row - 1];
  // One step: 0.1 kn, 0.01 NM or one minute; down stops at 0.
  const int step = up ? 1 : -1;
  std::string text;
  switch (col) {
    case 6: case 7: case 8: {
      uint16_t* value = OwnValue(wp, col);
      const int own = *value != 0 ? *value : RouteDefaultOf(r, col);
      if (!up && own <= 0) return;
      *value = static_cast<uint16_t>(std::clamp(own + step, 0, 65535));
      text = col == 6 ? util::Format("%.1f kn", *value * 0.1) : util::Format("%.2f NM", *value * 0.01);
      break;
    }
    case 11:
      if (!up && wp.delay <= 0) return;
      wp.delay = static_cast<int16_t>(std::clamp(std::max<int>(wp.delay, 0) + step, 0, 32767));
      text = util::Format("%d mi", wp.delay);
      break;
    default:
      return;
  }
  if (col == 7 || col == 8) r.changed = 1;
  // The commit follows with the next Enter, arrow key or cell change.
  Grid->Cells[col][row] = text;
  LegTable.editRow = row;
  LegTable.editCol = 0;
  LegTable.editPending = LegTable.commitPending = true;
}

void TWpDlg::InsertWaypoint(int row) {
  R_typ& r = *ActiveRoute;
  if (!ckEditWp->Checked || row <= 1 || row > r.count || r.count >= kMaxRouteWaypoints) return;
  const int at = row - 1;
  for (int i = r.count; i > at; --i) r.wp[i] = r.wp[i - 1];
  WP_typ& fresh = r.wp[at];
  const GeoPoint a = r.wp[at - 1].pos, b = r.wp[at + 1].pos;
  fresh = WP_typ{};
  fresh.pos = GeoPoint{static_cast<int32_t>((static_cast<int64_t>(a.x) + b.x) / 2),
                       static_cast<int32_t>((static_cast<int64_t>(a.y) + b.y) / 2)};
  ++r.count;
  if (r.number != 0 && UserDb.point.isOpen()) {
    PointRecord stored;
    stored.id = static_cast<uint32_t>(r.number);
    stored.number = static_cast<uint16_t>(StoredPointNumber(r, row - 1));
    stored.lat = DegreesToUnits(nrm2deg(fresh.pos.y));
    stored.lon = DegreesToUnits(nrm2deg(fresh.pos.x));
    InsertStoredPoint(stored);
  }
  LegTable.commitPending = true;
  LegTable.editRow = row;
  LegTable.editCol = 0;
  CommitNow();
}

void TWpDlg::DeleteWaypoint(int row) {
  R_typ& r = *ActiveRoute;
  if (!ckEditWp->Checked || row <= 1 || row > r.count) return;
  const int storedNumber = StoredPointNumber(r, row - 1);
  for (int i = row - 1; i + 1 < r.count; ++i) r.wp[i] = r.wp[i + 1];
  r.wp[r.count - 1] = WP_typ{};
  --r.count;
  if (r.number != 0 && UserDb.point.isOpen()) DeleteStoredPoint(static_cast<uint32_t>(r.number), static_cast<uint16_t>(storedNumber));
  // The panel's ETA waypoint keeps pointing at the same waypoint.
  if (&r == &PrimaryRoute && row - 1 < RouteMon.etaWaypoint) --RouteMon.etaWaypoint;
  LegTable.commitPending = true;
  LegTable.editRow = std::min(row, r.count);
  LegTable.editCol = 0;
  CommitNow();
}

void TWpDlg::RouteActivated() { SetPanelFocus(PanelFocus == 2 ? 1 : 0); }

void TWpDlg::SetPanelFocus(int focus) {
  PanelFocus = focus;
  if (Visible) PanelEntryMode = focus;
}

void TWpDlg::FormHide() {
  panelEntry_.Leave();
  if (LegTable.editPending) {
    LegTable.editPending = false;
    LegTable.commitPending = true;
    CommitCellEdit();
  }
  if (LegTable.routeChanged) {
    LegTable.routeChanged = false;
    if (ActiveRoute->number != 0) TouchStoredRoute(static_cast<uint32_t>(ActiveRoute->number));
  }
  Grid->Row = 1;
  Grid->Col = 10;
  shown = false;
  PanelFocus = 0;
  if (RouteEditorLink.arrangePanels) RouteEditorLink.arrangePanels();
  if (RouteEditorLink.hideObjectInfo) RouteEditorLink.hideObjectInfo();
  if (RouteEditorLink.dockAbove) RouteEditorLink.dockAbove(0);
}

}  // namespace kovren
