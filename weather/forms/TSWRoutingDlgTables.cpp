// The tables page of the SeaWare Routing window: the route table of the
// current slot's result, one row per waypoint, the wind and wave cells
// beyond the limits in red.
#include <algorithm>
#include <cmath>

#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TScreen.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/util/Text.h"
#include "routes/LegTimes.h"
#include "routes/RouteTypes.h"
#include "weather/SWRoutingManager.h"
#include "weather/forms/TSWRoutingDlg.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr int kTbpHeight = 332;
// The summary's bottom bar: the buttons alone, or the limit pairs above them.
constexpr int kTbpBarLow = 33, kTbpBarHigh = 66;
constexpr int kTbpBarButtonsTop = 4, kTbpBarButtonsTopHigh = 37;
constexpr int kTbpWidth = 900;
constexpr int kTbpSummaryWidth = 231;
// Cell fills: fixed cells, a cell beyond a limit, selected cells.
constexpr TColor kTbpFixed = static_cast<TColor>(0xF0DCD2);    // 210, 220, 240
constexpr TColor kTbpAlarm = static_cast<TColor>(0xB4B4FF);    // 255, 180, 180
constexpr TColor kTbpSelected = static_cast<TColor>(0xB4EBFF); // 255, 235, 180
constexpr int kTbpLimitsGroup = 1;
// A limit at position 0 is off: nothing exceeds it.
constexpr double kTbpLimitOff = 99;

}  // namespace

void TSWRoutingDlg::CreateTablePage() {
  TabSheetTable = new TTabSheet(this);
  TabSheetTable->PageControl = PageControl;
  TabSheetTable->Caption = "Tables";
  CreateSummaryPanel(kTbpBarLow);
  // The route table fills the page beside the summary and its bar.
  sgRouteTab = NewChild<TStringGrid>(this, TabSheetTable, kTbpSummaryWidth, 0, kTbpWidth - 8 - kTbpSummaryWidth, 200);
  sgRouteTab->Align = alClient;
  sgRouteTab->FixedRows = 1;
  sgRouteTab->FixedCols = 1;
  sgRouteTab->OnDrawCell = Bind(this, &TSWRoutingDlg::sgRouteTabDrawCell);
  sgRouteTab->OnSelectCell = Bind(this, &TSWRoutingDlg::sgRouteTabSelectCell);
  // The bar under the summary: "Graph", "Limits" and "Save..." along its
  // foot, the two limit pairs in its upper part while "Limits" is down.
  btnGraph = NewChild<TButton>(this, PanelRtSumBottom, 4, kTbpBarButtonsTop, 60, 25);
  btnGraph->Caption = "Graph";
  btnGraph->OnClick = [this](TObject*) { ShowGraphPage(); };
  sbTableLimits = NewChild<TSpeedButton>(this, PanelRtSumBottom, 68, kTbpBarButtonsTop, 60, 25);
  sbTableLimits->Caption = "Limits";
  sbTableLimits->GroupIndex = kTbpLimitsGroup;
  sbTableLimits->AllowAllUp = true;
  sbTableLimits->OnClick = Bind(this, &TSWRoutingDlg::sbLimitsClick);
  btnTabSave = NewChild<TButton>(this, PanelRtSumBottom, 132, kTbpBarButtonsTop, 60, 25);
  btnTabSave->Caption = "Save...";
  btnTabSave->OnClick = Bind(this, &TSWRoutingDlg::btnTabSaveClick);
  struct LimitControls {
    const char* caption;
    TLabel* TSWRoutingDlg::*label;
    TEdit* TSWRoutingDlg::*edit;
    TUpDown* TSWRoutingDlg::*upDown;
    short max, position;
    const char* text;
    int left;
  } limits[] = {{"Wind ", &TSWRoutingDlg::lblWindAlarm, &TSWRoutingDlg::edWindAlarm, &TSWRoutingDlg::udWindAlarm, 80,
                 40, "40 kn", 2},
                {"Waves", &TSWRoutingDlg::lblWaveAlarm, &TSWRoutingDlg::edWaveAlarm, &TSWRoutingDlg::udWaveAlarm, 40,
                 16, "8 m", 116}};
  for (const LimitControls& l : limits) {
    this->*l.label = NewCaptionLabel(this, PanelRtSumBottom, l.caption, l.left, 7);
    this->*l.edit = NewChild<TEdit>(this, PanelRtSumBottom, l.left + 36, 4, 56, 22);
    (this->*l.edit)->ReadOnly = true;
    (this->*l.edit)->Text = l.text;
    TUpDown* ud = NewChild<TUpDown>(this, PanelRtSumBottom, l.left + 93, 4, 17, 22);
    ud->Min = 0;
    ud->Max = l.max;
    ud->Wrap = true;
    ud->Position = l.position;
    this->*l.upDown = ud;
  }
  udWindAlarm->OnClick = Bind(this, &TSWRoutingDlg::udWindAlarmClick);
  udWaveAlarm->OnClick = Bind(this, &TSWRoutingDlg::udWaveAlarmClick);
  ShowLimitControls(false);
}

void TSWRoutingDlg::ShowLimitControls(bool shown) {
  for (TControl* c : {static_cast<TControl*>(edWindAlarm), static_cast<TControl*>(udWindAlarm),
                      static_cast<TControl*>(edWaveAlarm), static_cast<TControl*>(udWaveAlarm),
                      static_cast<TControl*>(edGWindAlarm), static_cast<TControl*>(udGWindAlarm),
                      static_cast<TControl*>(edGWaveAlarm), static_cast<TControl*>(udGWaveAlarm),
                      static_cast<TControl*>(lblWindAlarm), static_cast<TControl*>(lblWaveAlarm)})
    if (c) c->Visible = shown;
  // Each page's bar grows to hold its limit pair, its buttons moving down
  // under it.
  for (TPanel* bar : {PanelRtSumBottom, PanelGraphLeftBottom}) {
    if (!bar) continue;
    bar->Height = shown ? kTbpBarHigh : kTbpBarLow;
    for (int i = 0; i < bar->ControlCount; ++i)
      if (TControl* c = bar->Controls[i]; dynamic_cast<TButton*>(c) || dynamic_cast<TSpeedButton*>(c))
        c->Top = shown ? kTbpBarButtonsTopHigh : kTbpBarButtonsTop;
  }
}

// Either page's "Limits": both buttons take its state and both pairs show
// the manager's limits.
void TSWRoutingDlg::sbLimitsClick(TObject* Sender) {
  const bool down = Sender == sbGraphLimits && sbGraphLimits ? sbGraphLimits->Down.get() : sbTableLimits->Down.get();
  sbTableLimits->Down = down;
  if (sbGraphLimits) sbGraphLimits->Down = down;
  if (down) {
    const double wind = SWRoutingMgr ? SWRoutingMgr->WindLimit() : 0;
    const double wave = SWRoutingMgr ? SWRoutingMgr->WaveLimit() : 0;
    for (auto [ud, ed] : {std::pair{udWindAlarm, edWindAlarm}, std::pair{udGWindAlarm, edGWindAlarm}}) {
      if (!ud) continue;
      ud->Position = static_cast<short>(std::floor(wind));
      ed->Text = util::Format("%.0f kn", wind);
    }
    for (auto [ud, ed] : {std::pair{udWaveAlarm, edWaveAlarm}, std::pair{udGWaveAlarm, edGWaveAlarm}}) {
      if (!ud) continue;
      ud->Position = static_cast<short>(std::floor(wave * 2));
      ed->Text = util::Format("%.01f m", wave);
    }
  }
  ShowLimitControls(down);
}

void TSWRoutingDlg::udWindAlarmClick(TObject*, TUDBtnType) {
  const int p = udWindAlarm->Position;
  edWindAlarm->Text = util::Format("%d kn", p);
  if (udGWindAlarm) {
    udGWindAlarm->Position = static_cast<short>(p);
    edGWindAlarm->Text = util::Format("%d kn", p);
  }
  if (SWRoutingMgr) SWRoutingMgr->SetWindLimit(p != 0 ? p : kTbpLimitOff);
  RefreshRouteTable();
  if (hooks.requestChartRedraw) hooks.requestChartRedraw();
}

void TSWRoutingDlg::udWaveAlarmClick(TObject*, TUDBtnType) {
  const int p = udWaveAlarm->Position;
  const double metres = p * 0.5;
  edWaveAlarm->Text = util::Format("%.01f m", metres);
  if (udGWaveAlarm) {
    udGWaveAlarm->Position = static_cast<short>(p);
    edGWaveAlarm->Text = util::Format("%.01f m", metres);
  }
  if (SWRoutingMgr) SWRoutingMgr->SetWaveLimit(p != 0 ? metres : kTbpLimitOff);
  RefreshRouteTable();
  if (hooks.requestChartRedraw) hooks.requestChartRedraw();
}

void TSWRoutingDlg::RefreshRouteTable() {
  routeTable.clear();
  if (!SWRoutingMgr || !BuildRouteTable(*SWRoutingMgr, routeTable)) return;
  const int cols = static_cast<int>(routeTable.front().size());
  sgRouteTab->RowCount = static_cast<int>(routeTable.size());
  sgRouteTab->ColCount = cols;
  for (size_t r = 0; r < routeTable.size(); ++r)
    for (size_t c = 0; c < routeTable[r].size(); ++c)
      sgRouteTab->Cells[static_cast<int>(c)][static_cast<int>(r)] = routeTable[r][c].text;
  // Measured in the face the page's grids are drawn in: the waypoint
  // numbers up to three digits, the first ETA with room, each other
  // column its header.
  TCanvas* canvas = sgRouteTab->Canvas;
  canvas->Font->Name = "Haettenschweiler";
  canvas->Font->Size = 15;
  for (int c = 0; c < cols; ++c) {
    const std::string& header = routeTable.front()[static_cast<size_t>(c)].text;
    sgRouteTab->ColWidths[c] = c == 0   ? canvas->TextWidth("456") + 8
                               : c == 1 ? (routeTable.size() > 1 ? canvas->TextWidth(routeTable[1][1].text) : 0) + 18
                                        : canvas->TextWidth(header) + 8;
  }
  sgRouteTab->Invalidate();
}

void TSWRoutingDlg::ShowTablePage() {
  if (!SWRoutingMgr || !SWRoutingMgr->HasRoute(0)) return;
  if (Height < kTbpHeight || IsRequestPageShown()) Height = kTbpHeight;
  Width = kTbpWidth;
  PageControl->ActivePage = TabSheetTable;
  PlaceAtMonitorBottom();
  shownSlot = SWRoutingMgr->currentSlot();
  if (hooks.arrangePanels) hooks.arrangePanels();
  if (hooks.requestChartRedraw) hooks.requestChartRedraw();
  FillRouteSummary();
  RefreshRouteTable();
  if (!Visible) Show();
  bool select = true;
  sgRouteTabSelectCell(nullptr, sgRouteTab->Col, sgRouteTab->Row, select);
}

// The selected waypoint's time moves the two routes' time markers to where
// each route's result is then.
void TSWRoutingDlg::sgRouteTabSelectCell(TObject*, int, int ARow, bool&) {
  if (!SWRoutingMgr || !Visible || PageControl->ActivePage.get() != TabSheetTable || sgRouteTab->RowCount <= 1)
    return;
  const util::TDateTime t = SWRoutingMgr->WaypointTime(ARow - 1);
  if (t < 0) return;
  MoveRouteTimeMarkers(t);
}

void TSWRoutingDlg::MoveRouteTimeMarkers(util::TDateTime t) {
  if (!SWRoutingMgr) return;
  struct Marker {
    const R_typ& route;
    int slot;
    GeoPoint& position;
    bool& shown;
  } markers[] = {{PrimaryRoute, 1, RouteTimeMarker1, RouteTimeMarker1Shown},
                 {SecondaryRoute, 2, RouteTimeMarker2, RouteTimeMarker2Shown}};
  for (Marker& m : markers)
    m.shown = m.route.number != 0 && SWRoutingMgr->HasRoute(m.slot) &&
              SWRoutingMgr->PositionAtTime(m.slot, m.position, t);
  if ((RouteTimeMarker1Shown || RouteTimeMarker2Shown) && hooks.redrawOverlays) hooks.redrawOverlays();
}

void TSWRoutingDlg::PlaceAtMonitorBottom() {
  int top = 0, height = static_cast<int>(Screen->Height);
  for (int i = 0; i < Screen->MonitorCount; ++i) {
    const TMonitor m = Screen->Monitors[i];
    if (Left >= m.Left && Left < m.Left + m.Width && Top >= m.Top && Top < m.Top + m.Height) {
      top = m.Top;
      height = m.Height;
      break;
    }
  }
  Top = top + height - Height;
}

bool TSWRoutingDlg::IsGraphPageShown() const {
  return PageControl && TabSheetGraph && PageControl->ActivePage.get() == TabSheetGraph;
}

bool TSWRoutingDlg::IsRequestPageShown() const {
  return PageControl && PageControl->ActivePage.get() == TabSheetRequest;
}

void TSWRoutingDlg::SelectRoute(int slot) {
  if (!SWRoutingMgr) return;
  SWRoutingMgr->SelectSlot(slot);
  if (Visible && SWRoutingMgr->HasRoute(0) && IsGraphPageShown())
    ShowGraphPage();
  else if (Visible && SWRoutingMgr->HasRoute(0))
    ShowTablePage();
  else
    Hide();
  shownSlot = SWRoutingMgr->currentSlot();
}

void TSWRoutingDlg::SwapRoutes() {
  if (!SWRoutingMgr) return;
  SWRoutingMgr->SwapSlots();
  if (Visible && SWRoutingMgr->HasRoute(shownSlot) && IsGraphPageShown())
    ShowGraphPage();
  else if (Visible && SWRoutingMgr->HasRoute(shownSlot))
    ShowTablePage();
  else
    Hide();
}

// A cell beyond a limit is red; fixed cells and the selection keep their
// colours otherwise.
void TSWRoutingDlg::sgRouteTabDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State) {
  if (ARow < 0 || ACol < 0 || static_cast<size_t>(ARow) >= routeTable.size()) return;
  const auto& row = routeTable[static_cast<size_t>(ARow)];
  if (static_cast<size_t>(ACol) >= row.size()) return;
  const RouteTableCell& cell = row[static_cast<size_t>(ACol)];
  TCanvas* canvas = sgRouteTab->Canvas;
  if (cell.mark == 1)
    canvas->Brush->Color = kTbpAlarm;
  else if (State.Contains(gdFixed))
    canvas->Brush->Color = kTbpFixed;
  else if (State.Contains(gdSelected) || State.Contains(gdFocused))
    canvas->Brush->Color = kTbpSelected;
  else
    canvas->Brush->Color = clWhite;
  canvas->FillRect(Rect);
  // In the grid's own text colour on every fill, the selection's too (the
  // selection fill is light).
  canvas->Font->Color = sgRouteTab->Font->Color;
  const int x = Rect.Left + (Rect.Right - Rect.Left - canvas->TextWidth(cell.text)) / 2;
  const int y = Rect.Top + (Rect.Bottom - Rect.Top - canvas->TextHeight(cell.text)) / 2;
  canvas->TextOut(x, y, cell.text);
}

}  // namespace kovren
