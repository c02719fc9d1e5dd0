#include "chartview/forms/TLegend.h"

#include <exception>

#include "chartview/KernelAccess.h"
#include "chartview/MapView.h"
#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TFont.h"
#include "platform/vcl/TPageControl.h"
#include "shell/MainSettingsFile.h"

namespace kovren {

using namespace vcl;

TLegend* Legend = nullptr;

namespace {

constexpr const char* kCaptions[18] = {
    "Cell name",      "Edition",        "Issue date",      "Compilation scale", "Displayed scale", "Database",
    "Quality",        "Pos. accuracy",  "Magnetic variation", "Safety contour", "Safety depth",    "Depth units",
    "Height units",   "Sounding datum", "Vertical datum",  "Horizontal datum",  "Libraries",       "Brisca software"};
constexpr int kDescribedRows = 16;  // rows 0..15 come from the cell; 16 and 17 always shown
constexpr int kQualityRow = 6;
constexpr int kTabsHeight = 516, kNoTabsHeight = 487;

std::string WithoutSuffix(std::string text, const std::string& suffix) {
  for (size_t at; (at = text.find(suffix)) != std::string::npos;) text.erase(at, suffix.size());
  return text;
}

// A real as "%g" gives it.
std::string G(double v) { return util::Format("%g", v); }

std::string OverscaleText(int32_t compilation, int32_t displayed) {
  if (displayed <= 0 || compilation <= displayed) return "";
  const double ratio = static_cast<double>(compilation) / displayed;
  return ratio < 1.1 ? util::Format(" (x%.2f overscale)", ratio) : util::Format(" (x%.1f overscale)", ratio);
}

std::string ProgramVersion() {
  std::string v = kProgramVersionText;
  if (v.rfind("Ver. ", 0) == 0) v.erase(0, 5);
  return v;
}

}  // namespace

std::string LegendTabCaption(const std::string& cellName) {
  const size_t dot = cellName.find('.');
  // Position 5 or later counted from 1 is index 4 or later.
  return dot != std::string::npos && dot >= 4 ? cellName.substr(0, dot) : cellName;
}

std::vector<std::string> LegendRowTexts(const TMapLegendData& row) {
  std::vector<std::string> t(kDescribedRows);
  t[0] = WithoutSuffix(row.legendText2, ".000") + (row.validInformation ? "" : " (Non-ENC)");
  t[1] = util::Format("Edition %d, Update %d", row.editionNumber, row.updateNumber);
  t[2] = util::FormatDateTime("dd. mmm yyyy", row.updateNumber == 0 ? row.editionDate : row.updateDate);
  t[3] = util::Format("1:%d", row.chartScale);
  t[4] = util::Format("1:%d", row.viewScale) + OverscaleText(row.chartScale, row.viewScale);
  t[5] = row.databaseName;
  t[6] = row.legendText3;
  t[7] = row.accuracyText;
  t[8] = row.magneticVariation;
  t[9] = G(row.safetyContour) + "m";
  if (row.displayedSafetyContour > 0 && row.displayedSafetyContour < 100000 &&
      row.displayedSafetyContour != row.safetyContour)
    t[9] += " (displayed " + G(row.displayedSafetyContour) + "m)";
  t[10] = G(row.safetyDepth) + "m";
  t[11] = row.depthUnits;
  t[12] = row.heightUnits;
  t[13] = row.legendText6;
  t[14] = row.legendText4;
  t[15] = row.legendText7;
  return t;
}

std::string LegendLibrariesText(const std::string& presLibVersion, int kernelVersion, const std::string& kernelText,
                                int overlaySdkLevel) {
  std::string text = "Preslib " + presLibVersion;
  if (kernelVersion != 402) text += ", Z-Eza " + kernelText;
  if (overlaySdkLevel > 149) text += ", AIO";
  return text;
}

std::string LegendTitle(const TMapLegendData& row, bool pickReport, size_t rowCount) {
  if (pickReport) return "Pick report legend";
  std::string title =
      row.atPosition && !row.locationText.empty() ? util::Format("Legend (%s)", row.locationText.c_str()) : "Legend";
  if (rowCount > 1) title += ", Graphical index";
  return title;
}

TLegend::TLegend(TComponent* Owner) : TForm(Owner) {
  Caption = "Chart legend";
  FormStyle = fsStayOnTop;
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons() << biSystemMenu;
  KeyPreview = true;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  ClientWidth = 360;
  ClientHeight = 483;
  tcDataSet = new TPageControl(this);
  tcDataSet->Parent = this;
  tcDataSet->Align = alTop;
  tcDataSet->Height = 29;
  tcDataSet->Visible = false;
  tcDataSet->OnChange = Bind(this, &TLegend::tcDataSetChange);
  Grid = new TStringGrid(this);
  Grid->Parent = this;
  Grid->Align = alClient;
  Grid->ColCount = 2;
  Grid->RowCount = 18;
  Grid->FixedCols = 1;
  Grid->FixedRows = 0;
  Grid->DefaultRowHeight = 24;
  Grid->ColWidths[0] = 123;
  Grid->ColWidths[1] = 233;
  Grid->ScrollBars = ssNone;
  Grid->ShowHint = true;
  for (int r = 0; r < 18; ++r) Grid->Cells[0][r] = kCaptions[r];
  Grid->OnMouseMove = Bind(this, &TLegend::GridMouseMove);
  Grid->OnMouseDown = Bind(this, &TLegend::GridMouseDown);
  Grid->OnDrawCell = Bind(this, &TLegend::GridDrawCell);
  OnShow = Bind(this, &TLegend::FormShow);
  OnHide = Bind(this, &TLegend::FormHide);
  OnKeyDown = Bind(this, &TLegend::FormKeyDown);
}

void TLegend::FormShow(TObject*) {
  MapView* view = hooks.mainView ? hooks.mainView() : nullptr;
  const GeoPoint pick = hooks.pickPosition ? hooks.pickPosition() : GeoPoint{0, 0};
  pickRow.atPosition = false;
  if (pickReport && pick.x != 0 && pick.y != 0) {
    std::vector<TMapLegendData> found;
    if (CollectLegendData(view, &found, &pick, true, true)) {
      for (const TMapLegendData& r : found)
        if (r.atPosition) {
          pickRow = r;
          break;
        }
    }
  } else {
    const bool atOwnShip = hooks.followsOwnShip && hooks.followsOwnShip() && hooks.ownShipPosition;
    const GeoPoint own = atOwnShip ? hooks.ownShipPosition() : GeoPoint{0, 0};
    if (!CollectLegendData(view, &rows, atOwnShip ? &own : nullptr, true, false)) rows.clear();
  }
  Refresh();
}

void TLegend::Refresh() {
  tabCount = 0;
  while (tcDataSet->PageCount > 0) delete tcDataSet->Pages[0];
  int preselected = 0;
  auto addTab = [this](const TMapLegendData& r) {
    auto* sheet = new TTabSheet(this);
    sheet->PageControl = tcDataSet;
    sheet->Caption = LegendTabCaption(r.legendText2);
    ++tabCount;
  };
  if (!pickReport) {
    for (size_t i = 0; i < rows.size(); ++i) {
      addTab(rows[i]);
      if (rows[i].atPosition) preselected = static_cast<int>(i);
    }
  } else if (pickRow.atPosition) {
    addTab(pickRow);
  }
  if (tabCount > 1) {
    tcDataSet->Visible = true;
    Height = kTabsHeight;
    tcDataSet->ActivePageIndex = preselected;
  } else {
    tcDataSet->Visible = false;
    Height = kNoTabsHeight;
  }
  Top = (hooks.mainWindowHeight ? hooks.mainWindowHeight() : 0) - Height;
  ShowRow(preselected);
}

void TLegend::ShowRow(int index) {
  const bool nothing = pickReport ? !pickRow.atPosition : rows.empty();
  if (nothing) {
    for (int r = 0; r < kDescribedRows; ++r) Grid->Cells[1][r] = "";
  } else {
    if (!pickReport && (index < 0 || index >= static_cast<int>(rows.size()))) index = 0;
    const TMapLegendData& row = pickReport ? pickRow : rows[index];
    Caption = LegendTitle(row, pickReport, rows.size());
    const std::vector<std::string> texts = LegendRowTexts(row);
    for (int r = 0; r < kDescribedRows; ++r) Grid->Cells[1][r] = texts[r];
    MapView* view = hooks.mainView ? hooks.mainView() : nullptr;
    // The refresh after every new frame sets the same highlight again: only
    // a change redraws, so a highlight never starts a redraw loop.
    if (!pickReport && view) {
      if (tabCount < 2)
        view->SetHighlightedObject(nullptr, true);
      else if (!(view->highlightedObject() == row.dataSetKey))
        view->SetHighlightedGeometry(row.dataSetKey, true, nullptr);
    }
  }
  Grid->Cells[1][16] = LegendLibrariesText(hooks.presLibVersion ? hooks.presLibVersion() : std::string(),
                                           ChartKernelVersion(), ChartKernelVersionText(), SdkLevel());
  Grid->Cells[1][17] = "Ver. " + ProgramVersion();
  if (hooks.requestChartRender) hooks.requestChartRender();
}

void TLegend::tcDataSetChange(TObject*) { ShowRow(tcDataSet->ActivePageIndex); }

void TLegend::FormHide(TObject*) {
  if (hooks.releaseButton) hooks.releaseButton();
  if (pickReport) return;
  if (MapView* view = hooks.mainView ? hooks.mainView() : nullptr) view->SetHighlightedObject(nullptr, true);
  if (hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
}

void TLegend::GridMouseMove(TObject*, TShiftState, int X, int Y) {
  try {
    if (hooks.operatorActivity) hooks.operatorActivity();
    int col = -1, row = -1;
    Grid->MouseToCell(X, Y, col, row);
    if (col < 0 || row < 0) return;
    const std::string text = Grid->Cells[col][row];
    if (col == 1 && Grid->Canvas->TextWidth(text) > Grid->ColWidths[1]) {
      Grid->Hint = text;
      Grid->ShowHint = true;
    } else {
      Grid->ShowHint = false;
    }
  } catch (const std::exception&) {
    // A hint is not worth an error.
  }
}

void TLegend::GridMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  if (hooks.operatorActivity) hooks.operatorActivity();
  int col = -1, row = -1;
  Grid->MouseToCell(X, Y, col, row);
  if (row == kQualityRow && hooks.showZocDialog) hooks.showZocDialog();
}

void TLegend::GridDrawCell(TObject*, int, int, TRect Rect, TGridDrawState) {
  TCanvas* c = Grid->Canvas;
  c->Brush->Style = bsClear;
  c->Pen->Color = clGrayText;
  c->Rectangle(Rect.Left - 1, Rect.Top - 1, Rect.Right + 1, Rect.Bottom + 1);
}

void TLegend::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (hooks.operatorActivity) hooks.operatorActivity();
  if (hooks.panelSelectionPending && hooks.panelSelectionPending()) {
    if (hooks.sendPanelSelection) hooks.sendPanelSelection();
    Key = 0;
    return;
  }
  if (Key == 27 || Key == 115) {
    Key = 0;
    Hide();
    return;
  }
  if (hooks.mainKeyDown) hooks.mainKeyDown(Key, Shift);
}

}  // namespace kovren
