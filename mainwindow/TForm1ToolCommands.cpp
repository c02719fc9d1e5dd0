// The tool buttons of the main window's toolbars (query, ARPA sets, route
// bar, tracks, own symbols, calculator, NAVTEX, tool pages) and the two
// bars that edit the user's own objects on the chart: the symbol bar with
// its symbol choice bar, and the line bar. The handlers set the editing
// state (ToolCommands.h) that the chart clicks apply; a finished line or
// area is completed here in the user database.
#include <algorithm>
#include <ctime>

#include "alerts/AlarmManager.h"
#include "alerts/forms/TAlarmDlg.h"
#include "charts/forms/TCM93Inspector.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/DataCopy.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/Marks.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/ToolCommands.h"
#include "mainwindow/ToolPreviews.h"
#include "mainwindow/UserObjects.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "routes/forms/TDbObj.h"
#include "routes/forms/TListDlg.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/forms/TSymbDlg.h"
#include "routes/forms/TTrackDlg.h"
#include "routes/UserDatabase.h"
#include "sensors/SensorSupervision.h"
#include "shell/Settings.h"
#include "targets/TargetSelection.h"
#include "targets/forms/TArpaDlg.h"
#include "tools/forms/TMarCalc.h"
#include "tools/forms/TNavtexDlg.h"
#include "tools/forms/TSarDlg.h"

namespace kovren {

using namespace vcl;

ToolEditing_typ ToolEditing;

uint8_t SymbolOfImage(int imageIndex) {
  if (imageIndex < 0 || imageIndex >= static_cast<int>(kSymbolOfImage.size())) return 0;
  return kSymbolOfImage[static_cast<size_t>(imageIndex)];
}

uint16_t RecolouredObjectType(uint16_t storedType, uint8_t colour) {
  return static_cast<uint16_t>(colour + (storedType > 10 ? 10 : 0));
}

bool ShowObjectsFromNow(double from, double to, double* after, double now) {
  if (!after || *after <= now || (from <= now && now <= to)) return false;
  *after = now;
  return true;
}

namespace {

// The NAVTEX alert cleared when its window is closed, and its instance.
constexpr int kNavtexAlert = 1032, kNavtexAlertInstance = 2032;
// The first number of the second ARPA set's targets.
constexpr int kSecondArpaSet = 2000;

void RequestOverlayRefresh() { ChartEvents.mainViewOverlayRedraw = true; }

void SetShown(TForm* form, bool shown) {
  if (!form) return;
  if (shown)
    form->Show();
  else
    form->Hide();
}

// The twin of a tool button takes its state.
void Twin(TToolButton* sender, TToolButton* top, TToolButton* side) {
  if (sender == side)
    top->Down = side->Down.get();
  else
    side->Down = top->Down.get();
}

struct BarButton {
  TSpeedButton** slot;
  const char* caption;
  const char* hint;
  int group;  // 0: a plain button
  void (TForm1::*click)(TObject*);
};

TSpeedButton* MakeBarButton(TForm1* form, TPanel* bar, int index, const BarButton& b) {
  auto* button = new TSpeedButton(form);
  button->Parent = bar;
  button->SetBounds(2 + index * 34, 2, 32, 28);
  button->Caption = b.caption;
  button->Hint = b.hint;
  button->ShowHint = true;
  if (b.group != 0) {
    button->GroupIndex = b.group;
    button->AllowAllUp = true;
  }
  button->OnClick = Bind(form, b.click);
  *b.slot = button;
  return button;
}

}  // namespace

// --- the bars -----------------------------------------------------------------------

void TForm1::CreateSymbolAndLineBars() {
  auto bar = [this](int top, int width) {
    auto* p = new TPanel(this);
    p->Parent = MapPanel;
    p->SetBounds(0, top, width, 32);
    p->Caption = "";
    p->Visible = false;
    return p;
  };
  static const char* kColourNames[7] = {"", "R", "B", "G", "Y", "M", "K"};
  static const char* kColourHints[7] = {"", "Red", "Blue", "Green", "Yellow", "Magenta", "Black"};

  // The symbol bar: SyBtn1..17, the choice button, colours, tools.
  SymbBar = bar(0, 40 * 34);
  SymbSelection = bar(32, 40 * 34);
  // SyBtn1..4 on the bar, SyBtn5..17 on the choice bar; a button's tag is
  // its number.
  for (int n = 1; n <= 17; ++n) {
    TPanel* parent = n <= 4 ? SymbBar : SymbSelection;
    const int index = n <= 4 ? n - 1 : n - 5;
    MakeBarButton(this, parent, index,
                  {&SyBtn[static_cast<size_t>(n)], "", "Symbol", 1,
                   n <= 4 ? &TForm1::SyBtnFixedClick : &TForm1::SyExecute});
    SyBtn[static_cast<size_t>(n)]->Tag = n;
  }
  int i = 4;
  MakeBarButton(this, SymbBar, i++, {&SymbSelBtn, "...", "Open symbol selection", 0, &TForm1::SyChange});
  for (int c = 1; c <= 6; ++c)
    MakeBarButton(this, SymbBar, i++,
                  {&btnSyColour[static_cast<size_t>(c)], kColourNames[c], kColourHints[c], 2, &TForm1::SyColourExecute});
  const BarButton symbolTools[] = {
      {&btnSyDel, "Del", "Delete", 3, &TForm1::sy_delExecute},
      {&btnSyEdit, "Chg", "Change / Move symbol", 3, &TForm1::sy_editExecute},
      {&btnSyDraw, "New", "New symbol", 3, &TForm1::sy_drawExecute},
      {&btnSyOk, "Fin", "Finish", 0, &TForm1::SyOkExecute},
  };
  for (const BarButton& b : symbolTools) MakeBarButton(this, SymbBar, i++, b);
  SymbSelBtn->AllowAllUp = true;
  SymbSelBtn->GroupIndex = 9;
  // The picker: the sheet's images in two rows under the choice buttons.
  constexpr int kPickerColumns = 25, kPickerStep = 30;
  SymbSelection->Height = 32 + 2 * kPickerStep + 2;
  for (int image = 0; image < kSymbolImageCount; ++image) {
    auto* b = new TSpeedButton(this);
    b->Parent = SymbSelection;
    b->SetBounds(2 + (image % kPickerColumns) * kPickerStep, 32 + (image / kPickerColumns) * kPickerStep, 28, 28);
    b->Tag = image;
    b->Hint = "Symbol for the chosen button";
    b->ShowHint = true;
    b->OnClick = Bind(this, &TForm1::SymbToolBtnClick);
    SymbToolBtn[static_cast<size_t>(image)] = b;
  }

  // The line bar.
  LineBar = bar(0, 24 * 34);
  i = 0;
  const BarButton kinds[] = {
      {&btnLine, "Line", "Line", 4, &TForm1::LiKindExecute},
      {&btnPoly, "Area", "Area", 4, &TForm1::LiKindExecute},
      {&btnCircle, "Circ", "Circle", 4, &TForm1::LiKindExecute},
      {&btnRect, "Rect", "Rectangle", 4, &TForm1::LiKindExecute},
      {&btnPosLine, "LOP", "Position line", 4, &TForm1::LiFixedKindClick},
      {&btnCurrent1, "Cur1", "Current 1", 4, &TForm1::LiFixedKindClick},
      {&btnCurrent2, "Cur2", "Current 2", 4, &TForm1::LiFixedKindClick},
  };
  for (const BarButton& b : kinds) MakeBarButton(this, LineBar, i++, b);
  for (int c = 1; c <= 6; ++c)
    MakeBarButton(this, LineBar, i++,
                  {&btnLiColour[static_cast<size_t>(c)], kColourNames[c], kColourHints[c], 5, &TForm1::LiColourExecute});
  const BarButton lineTools[] = {
      {&btnLiList, "List", "Objects", 7, &TForm1::btnLiListClick},
      {&btnLiDel, "Del", "Delete", 6, &TForm1::LiDdelExecute},
      {&btnLiEdit, "Edit", "Edit", 6, &TForm1::LiEditExecute},
      {&btnLiDraw, "Draw", "Draw new", 6, &TForm1::LiDrawExecute},
      {&btnLiOk, "Fin", "Finish", 0, &TForm1::LiOkExecute},
  };
  for (const BarButton& b : lineTools) MakeBarButton(this, LineBar, i++, b);

  // The tool buttons.
  for (TToolButton* b : {QueryBtn, QueryBtn2}) b->OnClick = Bind(this, &TForm1::QueryExecute);
  for (TToolButton* b : {Arpa1Btn, Arpa1Btn2}) {
    b->OnClick = Bind(this, &TForm1::Arpa1Execute);
    b->OnMouseDown = Bind(this, &TForm1::Arpa1BtnMouseDown);
  }
  for (TToolButton* b : {Arpa2Btn, Arpa2Btn2}) {
    b->OnClick = Bind(this, &TForm1::Arpa2Execute);
    b->OnMouseDown = Bind(this, &TForm1::Arpa2BtnMouseDown);
  }
  for (TToolButton* b : {RouteBtn, RouteBtn2}) b->OnClick = Bind(this, &TForm1::RouteExecute);
  for (TToolButton* b : {TrackBtn, TrackBtn2}) b->OnClick = Bind(this, &TForm1::TrackExecute);
  for (TToolButton* b : {SymbolBtn, SymbolBtn2}) b->OnClick = Bind(this, &TForm1::SymbolExecute);
  for (TToolButton* b : {CalcBtn, CalcBtn2}) b->OnClick = Bind(this, &TForm1::CalcBtnClick);
  for (TToolButton* b : {NavtexBtn, NavtexBtn2}) {
    b->OnClick = Bind(this, &TForm1::NavtexBtnClick);
    b->OnMouseDown = Bind(this, &TForm1::NavtexBtnMouseDown);
  }
  for (TToolButton* b : {ToolBtn, ToolBtn2}) b->OnClick = Bind(this, &TForm1::ToolsExecute);
  ToolBtnX->OnClick = Bind(this, &TForm1::ToolsExecute);
}

// --- tool buttons -------------------------------------------------------------------

void TForm1::ReleaseQueryButton() {
  if (!QueryBtn->Down) return;
  QueryBtn->Down = false;
  QueryBtn2->Down = false;
  QueryExecute(nullptr);
}

// Opening a tool takes the Data page off "Delete": it offers copying in
// again, so no later press of its button deletes what the tool is used on.
void TForm1::LeaveDataDelete() {
  if (!rgDataData || dataFunction != kDataDelete) return;
  rgDataData->ItemIndex = kDataCopyIn;
  rgDataDataClick(rgDataData);
}

void TForm1::QueryExecute(TObject* Sender) {
  Twin(dynamic_cast<TToolButton*>(Sender), QueryBtn, QueryBtn2);
  if (QueryBtn->Down) return;
  // Released: every window the query opened goes, and the calculator's
  // fix-by-query button with it.
  for (TForm* f : std::initializer_list<TForm*>{CM93Inspector, NavtorAIOInspector, QueryDlg}) {
    if (f && f->Visible) f->Hide();
  }
  if (MarCalc && MarCalc->btnSetDR) MarCalc->btnSetDR->Down = false;
  if (TrackBtn->Down) RequestOverlayRefresh();
}

void TForm1::Arpa1Execute(TObject* Sender) {
  Twin(dynamic_cast<TToolButton*>(Sender), Arpa1Btn, Arpa1Btn2);
  if (ArpaDlg && ArpaDlg->Visible && SelectedTargetIndex < kSecondArpaSet) ArpaDlg->Hide();
  RequestOverlayRefresh();
}

void TForm1::Arpa2Execute(TObject* Sender) {
  Twin(dynamic_cast<TToolButton*>(Sender), Arpa2Btn, Arpa2Btn2);
  if (ArpaDlg && ArpaDlg->Visible && SelectedTargetIndex >= kSecondArpaSet) ArpaDlg->Hide();
  RequestOverlayRefresh();
}

void TForm1::Arpa1BtnMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  NoteOperatorActivity(0);
  if (Button == mbRight) SetRadarSelection(0);
}

void TForm1::Arpa2BtnMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  NoteOperatorActivity(0);
  if (Button == mbRight) SetRadarSelection(1);
}

void TForm1::RouteExecute(TObject* Sender) {
  Twin(dynamic_cast<TToolButton*>(Sender), RouteBtn, RouteBtn2);
  if (DbObj) DbObj->Hide();
  LeaveDataDelete();
  if (toolHooks.dataCopyOptions) toolHooks.dataCopyOptions();
  const bool open = toolHooks.routeBarVisible && toolHooks.routeBarVisible();
  if (!open) {
    RouteBtn->Down = true;
    RouteBtn2->Down = true;
    // The symbol and line tools end before the route bar opens.
    if (SymbBar->Visible) {
      FinishSymbolBar();
      SymbBar->Visible = false;
      SymbSelection->Visible = false;
      SymbSelBtn->Down = false;
    }
    if (LineBar->Visible) {
      FinishLineBar();
      LineBar->Visible = false;
    }
    if (toolHooks.showRouteBar) toolHooks.showRouteBar(true);
    ArrangePanels();
    // The pointer on the bar's route pick button, the first the operator
    // uses.
    if (RouteBar && RouteBar->Visible && btnPickRt) {
      const TPoint at = btnPickRt->ClientToScreen(
          TPoint(std::min(12, btnPickRt->Width / 2), std::min(16, btnPickRt->Height / 2)));
      SetCursorPos(at.x, at.y);
    }
    ToolEditing.objectEdit = false;
    LeaveDataDelete();
    // A route 1 that is loaded and not monitored is taken up again (its
    // activation, which starts monitoring when routes are activated at once).
    if (!routeMonitoringOn && PrimaryRoute.number != 0) routeActivationPending = true;
    ReleaseQueryButton();
    RecolourGlyphs(4);
    CursorMode = kCursorNothing;
    ToolEditing.pending = false;
    return;
  }
  ToolEditing.objectEdit = false;
  // The bar goes back to route 1, the monitored route, and the chart tools
  // work on it.
  if (btnR2 && btnR2->Down) {
    btnR1->Down = true;
    Rt1Execute(nullptr);
  }
  // Closing the bar first lets go of a loaded route 2 (the bar stays open),
  // then asks before a monitored route 1 stops being monitored.
  enum class BarEnd { Close, StayPressed, Stay } end = BarEnd::Close;
  if (SecondaryRoute.number != 0) {
    SecondaryRoute.number = 0;
    SecondaryRoute.count = 0;
    SecondaryRoute.cpCount = 0;
    SecondaryRoute.state = 0;
    RequestChartRedraw(0);
    end = BarEnd::StayPressed;
  } else if (routeMonitoringOn && !ConfirmRouteDeactivate()) {
    // Refused: the bar stays; a press of the button shows it pressed again.
    end = Sender ? BarEnd::StayPressed : BarEnd::Stay;
  }
  if (end == BarEnd::StayPressed) {
    RouteBtn->Down = true;
    RouteBtn2->Down = true;
  } else if (end == BarEnd::Close) {
    if (toolHooks.showRouteBar) toolHooks.showRouteBar(false);
    RouteBtn->Down = false;
    RouteBtn2->Down = false;
    ArrangePanels();
  }
  RequestOverlayRefresh();
  RouteEdit.editPointIndex = 0;
  if (ToolEditing.objectListPickMode != 0) {
    ToolEditing.objectListPickMode = 0;
    for (TSpeedButton* b : {btnDelRt, btnPickRt, btnAddRt})
      if (b) b->Down = false;
  }
  if (toolHooks.dataCopyOptions) toolHooks.dataCopyOptions();
  if (AlarmDlg && AlarmDlg->Visible) AlarmDlg->Hide();
}

void TForm1::TrackExecute(TObject*) {
  ReleaseQueryButton();
  if (CursorMode == kCursorTrack || ChartTools.trackCut) {
    CursorMode = kCursorNothing;
    ToolEditing.pending = false;
    ChartTools.trackCut = false;
  }
  TrackBtn->Down = true;
  TrackBtn2->Down = true;
  if (TrackDlg) TrackDlg->Show();
  if (toolHooks.dataCopyOptions) toolHooks.dataCopyOptions();
}

void TForm1::SymbolExecute(TObject*) {
  // The button is down while the dialog is open: a second press closes it
  // as its "Hide" does (bars closed, both buttons up).
  if (SymbDlg && SymbDlg->Visible) {
    SymbDlg->btnHideClick(nullptr);
    return;
  }
  FinishSymbolBar();
  FinishLineBar();
  if (DbObj) DbObj->Hide();
  LeaveDataDelete();
  if (ToolEditing.objectListPickMode != 0) {
    ToolEditing.objectListPickMode = 0;
    ToolEditing.objectEdit = false;
  }
  ReleaseQueryButton();
  SymbolBtn->Down = true;
  SymbolBtn2->Down = true;
  // Placed before it shows: its first showing would otherwise lie over the
  // tool bar, with the pointer it sets over the buttons there.
  if (SymbDlg) {
    PlaceFormInMapArea(SymbDlg);
    SymbDlg->Show();
  }
  if (toolHooks.dataCopyOptions) toolHooks.dataCopyOptions();
}

void TForm1::CalcBtnClick(TObject* Sender) {
  Twin(dynamic_cast<TToolButton*>(Sender), CalcBtn, CalcBtn2);
  SetShown(MarCalc, CalcBtn->Down);
}

void TForm1::NavtexBtnClick(TObject* Sender) {
  Twin(dynamic_cast<TToolButton*>(Sender), NavtexBtn, NavtexBtn2);
  if (!NavtexBtn->Down && NavtexDlg && !NavtexDlg->Visible && AlarmManagerInstance)
    AlarmManagerInstance->ClearAlert(kNavtexAlertInstance, kNavtexAlert);
  SetShown(NavtexDlg, NavtexBtn->Down);
  // The messages' marks on the chart picture come and go with the button.
  if (Settings.show_navtex) RequestChartRedraw(0);
  RequestOverlayRefresh();
}

void TForm1::NavtexBtnMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  NoteOperatorActivity(0);
  if (Button != mbRight || !NavtexBtn->Down || !NavtexDlg) return;
  SetShown(NavtexDlg, !NavtexDlg->Visible);
}

void TForm1::ToolsExecute(TObject* Sender) {
  if (Sender == ToolBtnX) {
    ToolBtn->Down = !ToolBtn->Down;
    ToolBtn2->Down = ToolBtn->Down.get();
  } else {
    Twin(dynamic_cast<TToolButton*>(Sender), ToolBtn, ToolBtn2);
  }
  LeaveDataDelete();
  const bool shown = ToolBtn->Down;
  if (toolHooks.toolPages) toolHooks.toolPages(shown);
  // The pointer onto the pages just opened, unless they were opened from
  // the data panel or the overview's small button, where the hand already is.
  if (shown && ToolDlg && Sender != MainPanel && Sender != ToolBtnX) {
    const int x = MainPanel->ClientToScreen(TPoint(0, 0)).x + 60;
    const int y = ToolDlg->ClientToScreen(TPoint(0, 0)).y + 10;
    SetCursorPos(x, y);
  }
  // The small tool button on the overview stays hidden while the pages show.
  if (shown) ToolBtnX->Visible = false;
  layoutChanged = true;
}

// --- symbol bar ---------------------------------------------------------------------

void TForm1::DrawSymbolButtonGlyphs() {
  // The picture's size: the largest mark (50's square, 52's ellipse with a
  // pen of 2) with a pixel to spare, the corner pixel left as the
  // transparent colour.
  constexpr int kSize = 26, kCentre = kSize / 2;
  constexpr TColor kTransparent = clFuchsia;
  // The button shows the symbol `code` in `colour` (unchanged when the
  // symbol cannot be drawn).
  auto showSymbol = [&](TSpeedButton* button, int code, int colour) {
    if (!button) return;
    TBitmap picture;
    picture.PixelFormat = pf24bit;
    picture.SetSize(kSize, kSize);
    picture.Canvas->Brush->Style = bsSolid;
    picture.Canvas->Brush->Color = kTransparent;
    picture.Canvas->FillRect(TRect(0, 0, kSize, kSize));
    if (DrawUserSymbol(picture.Canvas, code, colour, kCentre, kCentre)) button->Glyph->Assign(&picture);
  };
  for (int n = 1; n <= kSymbolButtonCount; ++n)
    showSymbol(SyBtn[static_cast<size_t>(n)], n <= 4 ? 49 + n : SymbolOfImage(Settings.symb_imsge[n]),
               n <= 4 ? kToolYellow : ToolEditing.symbolColour);
  for (int image = 0; image < kSymbolImageCount; ++image)
    showSymbol(SymbToolBtn[static_cast<size_t>(image)], SymbolOfImage(image), ToolEditing.symbolColour);
}


// At start the symbol bar places the second fixed mark (symbol 51) in
// yellow and the line bar draws yellow lines, the colour and kind buttons
// down: a line drawn before a colour is chosen is not a red danger line,
// and the bars show the colour they will use. The picker's image goes to
// the first choice button until another is pressed.
void TForm1::LoadToolBarChoices() {
  Settings.symb_btn = 0;
  ToolEditing.symbolButtonTag = 0;
  ToolEditing.symbol = 51;
  ToolEditing.symbolColour = kToolYellow;
  if (btnSyColour[kToolYellow]) btnSyColour[kToolYellow]->Down = true;
  RouteEdit.lineKind = 0;
  if (btnLine) btnLine->Down = true;
  RouteEdit.lineColour = kToolYellow;
  if (btnLiColour[kToolYellow]) btnLiColour[kToolYellow]->Down = true;
}

void TForm1::SyBtnFixedClick(TObject* Sender) {
  auto* b = dynamic_cast<TSpeedButton*>(Sender);
  if (!b) return;
  ToolEditing.symbol = static_cast<uint8_t>(50 + b->Tag - 1);
  ToolEditing.symbolColour = kToolYellow;
  btnSyColour[kToolYellow]->Down = true;
  SymbSelection->Visible = false;
  SymbSelBtn->Down = false;
}

void TForm1::SyExecute(TObject* Sender) {
  auto* b = dynamic_cast<TSpeedButton*>(Sender);
  if (!b) return;
  // The button shows the symbol sheet's image the station chose for it.
  ToolEditing.symbolButtonTag = b->Tag;
  const int n = std::clamp(static_cast<int>(b->Tag), 1, kSymbolButtonCount);
  ToolEditing.symbol = SymbolOfImage(Settings.symb_imsge[n]);
  for (int n = 1; n <= 4; ++n)
    if (SyBtn[static_cast<size_t>(n)]->Down) {
      SymbSelection->Visible = false;
      SymbSelBtn->Down = false;
      break;
    }
}

void TForm1::SyChange(TObject*) {
  SymbSelection->Visible = !SymbSelection->Visible;
  SymbSelBtn->Down = SymbSelection->Visible.get();
  if (SymbSelection->Visible) SymbSelection->BringToFront();
}

// A picked image goes to the choice button of the current group (the one
// last pressed, else the first) and into the settings; it is the symbol
// placed from now on.
void TForm1::SymbToolBtnClick(TObject* Sender) {
  auto* picked = dynamic_cast<TSpeedButton*>(Sender);
  if (!picked || picked->Tag < 0 || picked->Tag >= kSymbolImageCount) return;
  const int image = picked->Tag;
  const int tag = ToolEditing.symbolButtonTag;
  const int n = tag >= 5 && tag <= kSymbolButtonCount ? tag : 5 + std::min<int>(Settings.symb_btn, kSymbolButtonCount - 5);
  Settings.symb_imsge[n] = static_cast<uint8_t>(image);
  ToolEditing.symbol = SymbolOfImage(image);
  DrawSymbolButtonGlyphs();
}

void TForm1::SyColourExecute(TObject* Sender) {
  for (int c = 1; c <= 6; ++c)
    if (Sender == btnSyColour[static_cast<size_t>(c)]) ToolEditing.symbolColour = static_cast<uint8_t>(c);
  // The choice buttons show their symbols in the new colour.
  DrawSymbolButtonGlyphs();
}

void TForm1::sy_delExecute(TObject*) {
  ToolEditing.objectEdit = true;
  ToolEditing.symbolDraw = ToolEditing.symbolEdit = false;
  CursorMode = kCursorSymbol;
  RequestOverlayRefresh();
}

void TForm1::sy_editExecute(TObject*) {
  ToolEditing.objectEdit = true;
  ToolEditing.symbolEdit = true;
  ToolEditing.symbolDraw = false;
  CursorMode = kCursorNothing;
  ToolEditing.pending = false;
}

void TForm1::sy_drawExecute(TObject*) {
  ToolEditing.objectEdit = true;
  ToolEditing.symbolDraw = true;
  ToolEditing.symbolEdit = false;
  CursorMode = kCursorNothing;
  ShowObjectsFromNow(Settings.obj_sel_from, Settings.obj_sel_to, &Settings.obj_sel_after, util::Now());
}

// The first press of "Finish": the active symbol tool ends, the bar stays.
void TForm1::FinishSymbolBar() {
  btnSyOk->Down = false;
  ChartTools.heldSymbol = 0;
  if (!ToolEditing.objectEdit) return;
  ToolEditing.objectEdit = ToolEditing.symbolDraw = ToolEditing.symbolEdit = ToolEditing.pending = false;
  for (TSpeedButton* b : {btnSyDel, btnSyEdit, btnSyDraw}) b->Down = false;
  CursorMode = kCursorNothing;
  ToolEditing.currentObjectId = 0;
  RequestOverlayRefresh();
}

void TForm1::SyOkExecute(TObject*) {
  if (ToolEditing.objectEdit) {
    FinishSymbolBar();
    return;
  }
  btnSyOk->Down = false;
  SymbBar->Visible = false;
  SymbSelection->Visible = false;
  SymbSelBtn->Down = false;
  ArrangePanels();
  RequestOverlayRefresh();
  // The leg readout of a symbol being moved goes with the bar.
  if (readouts.RoutePanel) readouts.RoutePanel->Visible = false;
  UpdateDataPanels(0);
}

// --- line bar -----------------------------------------------------------------------

void TForm1::LiKindExecute(TObject* Sender) {
  const TSpeedButton* kinds[4] = {btnLine, btnPoly, btnCircle, btnRect};
  for (int k = 0; k < 4; ++k)
    if (Sender == kinds[k]) RouteEdit.lineKind = static_cast<uint8_t>(k);
}

void TForm1::LiFixedKindClick(TObject* Sender) {
  const TSpeedButton* kinds[3] = {btnPosLine, btnCurrent1, btnCurrent2};
  for (int k = 0; k < 3; ++k)
    if (Sender == kinds[k]) RouteEdit.lineKind = static_cast<uint8_t>(4 + k);
  RouteEdit.lineColour = kToolYellow;
  btnLiColour[kToolYellow]->Down = true;
}

void TForm1::LiColourExecute(TObject* Sender) {
  for (int c = 1; c <= 6; ++c)
    if (Sender == btnLiColour[static_cast<size_t>(c)]) RouteEdit.lineColour = static_cast<uint8_t>(c);
}

void TForm1::btnLiListClick(TObject*) {
  if (!ListDlg) return;
  if (btnLiList->Down) {
    ListDlg->SetBounds(LineBar->Width, MapPanel->Top, ListDlg->Width, ListDlg->Height);
    ListDlg->Show();
  } else {
    ListDlg->Hide();
  }
}

void TForm1::LiDdelExecute(TObject*) {
  ToolEditing.objectEdit = true;
  CursorMode = kCursorLine;
  RouteEdit.lineToolMode = kLineToolNone;
}

void TForm1::LiEditExecute(TObject*) {
  ToolEditing.objectEdit = true;
  CursorMode = kCursorNothing;
  ToolEditing.pending = false;
  RouteEdit.lineToolMode = kLineToolEdit;
  ToolEditing.objectListPickMode = 3;
}

void TForm1::LiDrawExecute(TObject*) {
  ToolEditing.objectEdit = true;
  CursorMode = kCursorNothing;
  ToolEditing.pending = false;
  RouteEdit.editPointIndex = 0;
  RouteEdit.lineToolMode = kLineToolDraw;
  ShowObjectsFromNow(Settings.obj_sel_from, Settings.obj_sel_to, &Settings.obj_sel_after, util::Now());
}

namespace {

// A recoloured line or area: its type follows the chosen colour and it
// counts as changed now.
void RecolourStoredLine(uint32_t id, uint8_t colour) {
  IdRecord record;
  int rc = ReadIdRecord(kObjLine, id, record);
  if (rc != isam::NoError) {
    util::OutputDebugString(util::Format("<TForm1::LiOkExecute> line %u not found (%d)", id, rc));
    return;
  }
  record.kind = RecolouredObjectType(record.kind, colour);
  record.length = 0;
  record.time = static_cast<uint32_t>(std::time(nullptr));
  rc = UserDb.id.ReWriteRecord(record.Encode());
  if (rc != isam::NoError)
    util::OutputDebugString(util::Format("<TForm1::LiOkExecute> line %u not rewritten (%d)", id, rc));
}

// An area is closed by its first point added once more as its last point
// (the point counter already counts it).
void CloseStoredArea(TForm1& form, uint32_t id) {
  PointRecord first;
  bool any = false;
  ReadObjectPoints(id, [&](const PointRecord& p) {
    first = p;
    any = true;
    return false;
  });
  if (!any) return;
  ObjectDrawing.objectId = id;
  const GeoPoint at{deg2nrm(first.lon / kUnitsPerDegree), deg2nrm(first.lat / kUnitsPerDegree)};
  if (!form.AddUserObjectPoint(at, kObjLine, false)) {
    util::OutputDebugString(util::Format("<TForm1::LiOkExecute> area %u not closed", id));
    return;
  }
  IdRecord record;
  if (ReadIdRecord(kObjLine, id, record) == isam::NoError) {
    record.count = static_cast<uint16_t>(RouteEdit.editPointIndex);
    UserDb.id.ReWriteRecord(record.Encode());
  }
}

}  // namespace

// The first press of "Finish": the line being drawn or edited is stored
// as finished and the tool ends; the bar stays.
void TForm1::FinishLineBar() {
  const uint32_t id = ToolEditing.currentObjectId;
  if (RouteEdit.lineToolMode == kLineToolEdit && RouteEdit.lineKind <= 1 && CursorMode == kCursorNothing && id != 0)
    RecolourStoredLine(id, RouteEdit.lineColour);
  if (RouteEdit.lineToolMode == kLineToolDraw && id != 0) {
    if (RouteEdit.editPointIndex == 1) {
      // A line of one point is no line.
      DeleteUserObject(kObjLine, id);
    } else if (RouteEdit.lineKind == 1 && RouteEdit.editPointIndex > 1) {
      ++RouteEdit.editPointIndex;
      CloseStoredArea(*this, id);
    }
  }
  btnLiOk->Down = false;
  btnLiList->Down = false;
  ChartPointer.livePoint = -1;
  if (ListDlg) ListDlg->Hide();
  if (DbObj) DbObj->Hide();
  if (!ToolEditing.objectEdit) return;
  ToolEditing.objectEdit = false;
  CursorMode = kCursorNothing;
  ToolEditing.pending = false;
  ToolEditing.objectListPickMode = 0;
  if (!(SarDlg && SarDlg->Visible)) ToolEditing.currentObjectId = 0;
  RouteEdit.editPointIndex = 0;
  for (TSpeedButton* b : {btnLiDel, btnLiEdit, btnLiDraw}) b->Down = false;
  if (RouteEdit.lineToolMode > 1) {
    RouteEdit.lineToolMode = kLineToolNone;
    RequestOverlayRefresh();
  }
}

void TForm1::LiOkExecute(TObject*) {
  const bool toolWasOn = ToolEditing.objectEdit;
  FinishLineBar();
  if (!toolWasOn) {
    LineBar->Visible = false;
    ArrangePanels();
    RequestOverlayRefresh();
  }
  // The typed bearing of a position line and the leg readout of the line
  // are for the line just finished: they go.
  BearingTools.crossPanelShown = false;
  BearingTools.crossText.clear();
  ShowCrossPanelState();
  if (readouts.RoutePanel) readouts.RoutePanel->Visible = false;
  UpdateDataPanels(0);
}

}  // namespace kovren
