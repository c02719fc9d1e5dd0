// The weather panel's parameter grid (a check box and the graph row's
// name, the graph's legend samples of the row, the read-out), the graph
// saved as a JPEG image (Ctrl+S), the cursor-information choice and the
// message that a background forecast load has finished.
//
// The image is painted by the graph control itself into a bitmap of its
// size, so a window lying over the panel never ends up in the file; it is
// written to a temporary file and renamed.
//
// The finished load (message 1051) is already in the weather manager when
// the message arrives (the manager swaps it in on the main thread first).
// Only a visible panel reacts: its state report, then the route weather; a
// hidden panel reports and rebuilds the route weather when it is shown.
#include "weather/forms/TWeatherDlg2.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TJPEGImage.h"
#include "sensors/SensorSupervision.h"
#include "weather/TGribLoadThread.h"
#include "weather/forms/GridCellCheck.h"
#include "weather/forms/WeatherGraphExport.h"

namespace kovren {

using namespace vcl;
namespace wx = zeza::weather;

namespace {

constexpr const char* kGridAlarmZoneRow = "Alarm Zone";
constexpr const char* kGridPeriodsRow = "(Periods)";
constexpr const char* kGridRelDirRow = "(Rel.Dir)";
// The check box's side (the system's menu check-mark size at 96 dpi).
constexpr int kGridCheckSize = 13;
// Column widths of the grid; column 0 grows by the scroll bar's width when
// every row fits.
constexpr int kParamGridNameWidth = 80;
constexpr int kParamGridLegendWidth = 50;
constexpr int kParamGridReadoutWidth = 88;
constexpr int kParamGridScrollBarWidth = 17;
constexpr int kGraphSaveKey = 83;

// A check box as the system draws a button-kind frame control: white
// inside a sunken frame, a tick when checked.
void DrawGridCheckBox(TCanvas* c, const TRect& box, bool checked) {
  c->Brush->Style = bsSolid;
  c->Brush->Color = clWindow;
  c->Pen->Color = clBtnShadow;
  c->Pen->Width = 1;
  c->Rectangle(box);
  if (!checked) return;
  c->Pen->Color = clWindowText;
  const int x = box.Left + 3, y = box.Top + box.Height() / 2;
  for (int d = 0; d < 2; ++d) {
    c->MoveTo(x, y - 1 + d);
    c->LineTo(x + 2, y + 1 + d);
    c->LineTo(x + 7, y - 4 + d);
  }
}

}  // namespace

std::string WeatherGraphFileName(util::TDateTime when) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  util::DecodeDate(when, y, mo, d);
  util::DecodeTime(when, h, mi, s, ms);
  char name[64];
  std::snprintf(name, sizeof name, "Weather Graph %02d%02d%02d-%02d%02d.jpg", (y - 2000) % 100, mo, d, h, mi);
  return name;
}

bool SaveWeatherGraphJpeg(zeza::TZezaWeatherGraph* graph, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!graph) return fail("no graph control");
  const int w = graph->Width, h = graph->Height;
  if (w <= 0 || h <= 0) return fail("the graph has no size");
  TBitmap bitmap;
  bitmap.PixelFormat = pf24bit;
  bitmap.SetSize(w, h);
  HDC dc = bitmap.Canvas->Handle;
  if (!dc) return fail("no device context for the image");
  graph->PaintTo(dc, RECT{0, 0, w, h});
  TJPEGImage jpeg;
  jpeg.Assign(&bitmap);
  const std::vector<uint8_t>& data = jpeg.Data();
  if (data.empty()) return fail("the image could not be compressed");
  const util::FileResult r = util::WriteFileAtomic(path, std::span<const uint8_t>(data.data(), data.size()));
  if (!r) return fail(r.message);
  return true;
}

void TWeatherDlg2::BuildParamGridHandlers() {
  sgParams->DefaultDrawing = false;
  sgParams->OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) {
    sgParamsDrawCell(s, c, r, rect, st);
  };
  sgParams->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    sgParamsMouseDown(s, b, sh, x, y);
  };
  sgParams->OnKeyPress = [this](TObject* s, char& k) { sgParamsKeyPress(s, k); };
  fillParamGridStep = [this] { FillParamGrid(); };
  setGraphRouteStep = [this](bool refreshLegs) { SetGraphRoute(refreshLegs); };
  OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { FormKeyDown(s, k, sh); };
  cmbCursorInfo->OnChange = [this](TObject* s) { cmbCursorInfoChange(s); };
}

// ---- filling and drawing ----------------------------------------------------------------

void TWeatherDlg2::FillParamGrid() {
  if (graphRows.empty()) {
    sgParams->RowCount = 1;
    InitGridCellCheck(sgParams, 0, 0, 0, 0);
    sgParams->Cells[0][0] = "No Data!";
    sgParams->Cells[1][0] = "";
    sgParams->Cells[2][0] = "";
    return;
  }
  sgParams->ColWidths[0] = kParamGridNameWidth;
  sgParams->ColWidths[1] = kParamGridLegendWidth;
  sgParams->ColWidths[2] = kParamGridReadoutWidth;
  sgParams->RowCount = static_cast<int>(graphRows.size());
  for (int i = 0; i < static_cast<int>(graphRows.size()); ++i) {
    const TWGraphParam& row = graphRows[static_cast<size_t>(i)];
    InitGridCellCheck(sgParams, 0, i, 1, row.checked ? 1 : 0);
    sgParams->Cells[0][i] = row.name;
    sgParams->Cells[1][i] = "";
    sgParams->Cells[2][i] = "";
  }
  if (sgParams->VisibleRowCount >= sgParams->RowCount)
    sgParams->ColWidths[0] = kParamGridNameWidth + kParamGridScrollBarWidth;
}

void TWeatherDlg2::DrawLegendCell(int row, const TRect& cell) {
  com::ComPtr<wx::IWeatherGraph> g = GraphInterface();
  if (!g) return;
  const TWGraphParam& p = graphRows[static_cast<size_t>(row)];
  const TRect r(cell.Left + 5, cell.Top + 2, cell.Right - 5, cell.Bottom - 2);
  HDC dc = sgParams->Canvas->Handle;
  auto draw = [&](int slot, int left, int top, int right, int bottom) {
    const TWGraphSeries& s = p.series[static_cast<size_t>(slot)];
    g->DrawLegend(static_cast<int32_t>(s.classCode), static_cast<int32_t>(s.attrCode),
                  RECT{left, top, right, bottom}, dc);
  };
  switch (p.seriesCount) {
    case 1: {
      const uint32_t cls = p.series[0].classCode;
      if (cls == 6) draw(0, r.Left + 13, r.Top + 4, r.Right - 13, r.Bottom + 2);
      else if (cls == 12) draw(0, r.Left + 9, r.Top + 3, r.Right - 9, r.Bottom - 3);
      else draw(0, r.Left, r.Top, r.Right, r.Bottom);
      break;
    }
    case 2:
    case 3: {
      // B: the small box on the left; A: the rest.
      draw(1, r.Left, r.Top, r.Left + 10, r.Bottom);
      const bool periods = p.seriesCount == 3 && graphRows.back().checked;
      if (periods) {
        const int m = r.Bottom - (r.Bottom - r.Top) / 2;
        draw(0, r.Left + 15, r.Top, r.Right, m);
        draw(2, r.Left + 15, m, r.Right, r.Bottom);
      } else {
        draw(0, r.Left + 15, r.Top, r.Right, r.Bottom);
      }
      break;
    }
    default:
      break;  // an option row has no sample
  }
}

void TWeatherDlg2::sgParamsDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State) {
  if (!Sender) return;
  TCanvas* c = sgParams->Canvas;
  c->Font->Assign(sgParams->Font);
  const std::string text = sgParams->Cells[ACol][ARow];
  alarmTextColour = gridHooks.warningTextColour ? gridHooks.warningTextColour() : clRed;
  alarmRowColour = clWindow;
  const bool inRows = ARow >= 0 && ARow < static_cast<int>(graphRows.size());
  const TColor fontColour = sgParams->Font->Color;
  TColor back = sgParams->Color, fore = fontColour;
  if (inRows && graphRows[static_cast<size_t>(ARow)].name == kGridAlarmZoneRow) {
    back = alarmRowColour;
    if (ACol == 0) fore = alarmTextColour;
    else if (ACol == 2) fore = (text == "Alarm" || text == "Cyclone!") ? alarmTextColour : fontColour;
  } else if (ACol == 2 && routeReadoutShown) {
    fore = readoutTextColour;
  }
  c->Brush->Style = bsSolid;
  c->Brush->Color = back;
  c->FillRect(Rect);
  if (ACol == 1 && inRows) {
    DrawLegendCell(ARow, Rect);
    return;
  }
  TRect textRect = Rect;
  if (GridCellHasCheckBox(sgParams, ACol, ARow)) {
    TRect box(Rect.Left + 2, Rect.Top + Rect.Height() / 2, 0, 0);
    box.Right = box.Left + kGridCheckSize;
    box.Bottom = box.Top + kGridCheckSize;
    const int up = kGridCheckSize / 2 + 2;
    box.Top -= up;
    box.Bottom -= up;
    DrawGridCheckBox(c, box, GridCellIsChecked(sgParams, ACol, ARow));
    textRect.Left = box.Right;
    c->Brush->Color = back;
  }
  textRect.Left += 2;
  c->Font->Color = fore;
  c->Brush->Style = bsClear;
  c->TextRect(textRect, text, TTextFormat() << tfSingleLine << tfVerticalCenter << tfLeft << tfNoPrefix);
  c->Brush->Style = bsSolid;
  if (State.Contains(gdFocused)) c->DrawFocusRect(Rect);
}

// ---- toggling ----------------------------------------------------------------------------

void TWeatherDlg2::ToggleParamRow(int col, int row, bool fromMouse) {
  const uint8_t state = GridCellIsChecked(sgParams, col, row) ? 0 : 1;
  SetGridCellChecked(sgParams, col, row, state);
  if (row < 0 || row >= static_cast<int>(graphRows.size())) {
    sgParams->InvalidateCell(col, row);
    return;
  }
  TWGraphParam& p = graphRows[static_cast<size_t>(row)];
  p.checked = state != 0;
  ApplySeriesVisibility();
  if (fromMouse) {
    if (p.name == kGridPeriodsRow) sgParams->Invalidate();
    if (p.name == kGridRelDirRow) {
      relativeDirections = p.checked;
      cmbGraphTypeChange(cmbGraphType);
    }
  } else if (row + 1 == static_cast<int>(graphRows.size())) {
    sgParams->Invalidate();
  }
  sgParams->InvalidateCell(col, row);
}

void TWeatherDlg2::sgParamsMouseDown(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  NoteOperatorActivity(0);
  int col = -1, row = -1;
  if (!Sender || !GridCellHit(sgParams, X, Y, col, row) || !GridCellHasCheckBox(sgParams, col, row)) return;
  ToggleParamRow(col, row, true);
}

void TWeatherDlg2::sgParamsKeyPress(TObject*, char& Key) {
  if (gridHooks.sendPanelSelection && gridHooks.sendPanelSelection()) return;
  if (Key != ' ') return;
  const int col = sgParams->Col, row = sgParams->Row;
  if (!GridCellHasCheckBox(sgParams, col, row)) return;
  // The space key changes the row's box and its series, not the direction
  // mode: that follows the mouse alone.
  ToggleParamRow(col, row, false);
}

// ---- small handlers -------------------------------------------------------------------------

void TWeatherDlg2::SaveGraphImage() {
  if (!graphShown) return;
  SaveGraphDialog->Title = "Save Weather Graph Image";
  SaveGraphDialog->Filter = "JPEG Image|*.jpg";
  SaveGraphDialog->DefaultExt = "jpg";
  TOpenOptions options = SaveGraphDialog->Options;
  options << ofOverwritePrompt << ofPathMustExist << ofNoReadOnlyReturn;
  SaveGraphDialog->Options = options;
  SaveGraphDialog->InitialDir = util::ProgramPath("Screens");
  SaveGraphDialog->FileName = WeatherGraphFileName(now());
  if (!SaveGraphDialog->Execute()) return;
  const std::string path = SaveGraphDialog->FileName;
  std::string why;
  if (!SaveWeatherGraphJpeg(CMWGraph, path, &why))
    util::OutputDebugString("<Weather panel> graph image \"" + path + "\" not saved: " + why);
}

void TWeatherDlg2::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  NoteOperatorActivity(0);
  if (Key == kGraphSaveKey && Shift.Contains(ssCtrl)) SaveGraphImage();
}

void TWeatherDlg2::cmbCursorInfoChange(TObject*) { cursorInfoMode = cmbCursorInfo->ItemIndex; }

void TWeatherDlg2::OnForecastLoaded() {
  // Hidden, the panel reports the new forecast (and rebuilds the route
  // weather) when it is shown next.
  if (!Visible) return;
  ShowForecastState();
  UpdateRouteWeather();
  if ((!route1Points.empty() || !route2Points.empty()) && hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
}

void TWeatherDlg2::WndProc(TMessage& Message) {
  if (Message.Msg == WM_WEATHER_LOADED) {
    OnForecastLoaded();
    return;
  }
  TForm::WndProc(Message);
}

}  // namespace kovren
