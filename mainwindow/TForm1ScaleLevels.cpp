// The scale levels of the two chart views and the scale-band buttons: the
// main view's scale from its level (or from the radar range in Auto mode),
// the overview's scale, the band buttons' availability, pictures and the
// band that fits the display scale, the zoom frame.
#include <algorithm>
#include <cmath>
#include <string>

#include "chartview/LegendData.h"
#include "chartview/LightSectors.h"
#include "chartview/MapView.h"
#include "chartview/NoticeManager.h"
#include "chartview/ProgramColours.h"
#include "chartview/ScaleBands.h"
#include "mainwindow/ChartNotices.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/zeza/Geodesy.h"
#include "routes/forms/TDbObj.h"
#include "sensors/SensorSupervision.h"
#include "sensors/TargetSentenceHooks.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "shell/TargetInputState.h"
#include "texts/NumberedMessages.h"

namespace kovren {

using namespace vcl;

namespace {

// The chart orientations that follow a radar (the chooser's fourth and
// fifth entries).
bool RadarLikeOrientation() { return ChartOrientationIndex() > 2; }

// A chart of a primary kind: neither of the world nor of a vendor's chart
// family (the scale bands tell them apart the same way).
bool PrimaryChartKind(const std::string& database) {
  return database != "World" && database != "Professional+" && database != "ZezaPRIMAR" && database != "ENC+";
}

}  // namespace

std::array<std::pair<TToolButton*, TToolButton*>, 8> TForm1::BandButtons() const {
  return {{{Wbtn, Wbtn2}, {Abtn, Abtn2}, {Bbtn, Bbtn2}, {Cbtn, Cbtn2}, {Dbtn, Dbtn2}, {Ebtn, Ebtn2}, {Fbtn, Fbtn2},
           {Gbtn, Gbtn2}}};
}

void TForm1::SetChartScaleLevel(bool step) {
  MapView* view = mainView();
  if (!MainLoopReady || !view || !overview() || !view->Ready() || !overview()->Ready()) return;
  if (scaleLevel < 0 || scaleLevel >= kScaleLevelCount) {
    scaleLevel = std::clamp(scaleLevel, 0, kScaleLevelCount - 1);
    return;
  }
  if (scaleLevel >= 14) step = false;
  const double current = view->GetScale();
  uint32_t scale = kScaleTable[scaleLevel];
  if (RadarRangeChanged && RadarLikeOrientation() && AutoBtn->Down) {
    RadarRangeChanged = false;
    GeoRect area;
    double extent = 0;
    if (view->GetVisibleArea(&area)) {
      InvPosComputation(GeoPoint{area.west, area.south}, GeoPoint{area.west, area.north}, &extent);
    }
    scale = AutoScale(std::round(current), RadarRangeScale, extent, &scaleLevel);
  }
  // Another band: the lights picked for their sector lines are let go.
  if (scaleBandIndex != lightsKeptBandLevel) {
    lightsKeptBandLevel = scaleBandIndex;
    for (TSelectedLight& light : SelectedLights) light.on = false;
  }
  if (view->SetScale(scale, ChartSelectionScale(step, scaleBandIndex, scale)))
    chartTimerSeconds = 0;
  else
    ShowLngMessage("Z-Eza", 109, kLngIconWarning);
  if (Settings.pres_mode == 1 && (scaleLevel <= 12) != (lastAppliedScaleLevel <= 12)) ApplyChartDisplaySettings();
  if (zoomFrame && current > 0) DrawZoomFrame(current, scale);
  zoomFrame = true;
  // A sorted list of the user objects window is refilled for the new scale.
  if (DbObj && DbObj->Visible && DbObj->rbSort->Checked && DbObj->lbListObj->Items->Count > 0) {
    DbObj->listDirty = true;
    DbObj->FillObjectList();
  }
}

void TForm1::DrawZoomFrame(double current, double next) {
  const int w = MapBox->Width, h = MapBox->Height;
  const bool centred = AutoBtn->Down || next >= current;
  const int cx = centred ? w / 2 : pointerX;
  const int cy = centred ? h / 2 : pointerY;
  const ZoomFrame z = ComputeZoomFrame(current, next, w, h, cx, cy);
  TCanvas* c = MapBox->Canvas;
  c->Pen->Width = 2;
  // In the program colours: the danger highlight of the symbols when
  // zooming in, the targets' colour when zooming out.
  c->Pen->Color = static_cast<TColor>(z.zoomIn ? ProgramColour.symbolDNGHL : ProgramColour.target);
  c->Brush->Style = bsClear;
  c->Rectangle(z.left, z.top, z.right, z.bottom);
  if (!z.zoomIn) {
    const int corners[4][4] = {{0, 0, z.left, z.top}, {w, 0, z.right, z.top}, {0, h, z.left, z.bottom},
                               {w, h, z.right, z.bottom}};
    for (const auto& k : corners) {
      c->MoveTo(k[0], k[1]);
      c->LineTo(k[2], k[3]);
    }
  }
  ++zoomFramesDrawn;
}

void TForm1::UpdateOverviewScale() {
  if (!MainLoopReady || !overview()) return;
  overviewScaleLevel = std::clamp(overviewScaleLevel, 0, kOverviewMaxLevel);
  const uint32_t scale = kScaleTable[overviewScaleLevel];
  if (scale == lastOverviewScale) return;
  lastOverviewScale = scale;
  if (!overview()->SetScale(scale, 0)) ShowLngMessage("Z-Eza", 110, kLngIconWarning);
}

void TForm1::UpdateScaleBandButtons() {
  MapView* view = mainView();
  if (!view) return;
  std::vector<TMapScaleLevelItem> items;
  const bool atShip = positionKnown && AutoBtn->Down;
  const bool ok = view->GetScaleLevels(&items, false, atShip ? &OwnShipPoint : nullptr) != 0;
  bands = ComputeBandState(items, ok);
  const auto buttons = BandButtons();
  for (int b = 0; b < 8; ++b) {
    const size_t i = static_cast<size_t>(b);
    auto [top, side] = buttons[i];
    if (bands.known && b >= 1) {
      const int image = bands.primary[i] && bands.available[i] ? kBands[i].imageWithPrimary : kBands[i].imageWithout;
      top->ImageIndex = image;
      side->ImageIndex = image;
    }
    top->Enabled = bands.available[i];
    side->Enabled = bands.available[i];
    const std::string hint = BandHint(bands, b);
    top->Hint = hint;
    side->Hint = hint;
  }
  // The chart in use at the reference position (the legend rows of the
  // last frame) decides the band tried first, and whether a chart of a
  // primary kind is in use.
  int first = bands.firstBand;
  nonPrimaryChartInUse = primaryChartInUse = false;
  for (const TMapLegendData& row : legendRows) {
    if (!row.atPosition) continue;
    first = row.usageBand;
    (PrimaryChartKind(row.databaseName) ? primaryChartInUse : nonPrimaryChartInUse) = true;
  }
  const int band = FittingBand(bands, first, view->GetScale());
  for (int b = 0; b < 8; ++b) {
    auto [top, side] = buttons[static_cast<size_t>(b)];
    top->Down = b == band;
    side->Down = b == band;
  }
  scaleBandNumber = band;
  scaleBandIndex = kBands[static_cast<size_t>(band)].level;
}

void TForm1::SelectScaleBand(int band) {
  if (band < 0 || band > 7) return;
  scaleLevel = band == 0 ? kGlobalPressedLevel : kBands[static_cast<size_t>(band)].level;
  scaleBandIndex = scaleLevel;
  scaleBandNumber = band;
  MapView* view = mainView();
  if (view) view->BeginUpdate();
  SetChartScaleLevel(false);
  if (band >= 3 && AutoBtn->Down && view) view->CenterAt(&OwnShipPoint);
  if (view) view->EndUpdate();
}

// Zoom in: one level down (nothing at level 0). The left and middle
// buttons take the level's scale; the right button steps with the band's
// charts when band zooming is on; another button only redraws.
void TForm1::ZoomInBtnMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  NoteOperatorActivity(0);
  if (scaleLevel <= 0) return;
  --scaleLevel;
  MapView* view = mainView();
  if (view) view->BeginUpdate();
  if (Button == mbLeft || Button == mbMiddle)
    SetChartScaleLevel(false);
  else if (Button == mbRight && bandZoom)
    SetChartScaleLevel(true);
  if (view) view->EndUpdate();
}

// Zoom out: one level up (nothing at level 20). A view the wheel left
// between two levels first goes to its own level's scale.
void TForm1::ZoomOutBtnMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  NoteOperatorActivity(0);
  if (scaleLevel >= kScaleLevelCount - 1) return;
  MapView* view = mainView();
  if (view && std::lround(view->GetScale()) == static_cast<long>(kScaleTable[std::clamp(scaleLevel, 0, 20)]))
    ++scaleLevel;
  if (view) view->BeginUpdate();
  if (Button == mbLeft || Button == mbMiddle) {
    SetChartScaleLevel(false);
  } else if (Button == mbRight && bandZoom) {
    if (scaleLevel >= kScaleLevelCount - 1 && view) {
      // The widest level shows the world from 6 degrees north, at the
      // view's own longitude.
      int32_t longitude = 0, latitude = 0;
      view->GetView(nullptr, &longitude, &latitude, nullptr, nullptr);
      const GeoPoint centre{longitude, deg2nrm(6.0)};
      view->CenterAt(&centre);
      SetChartScaleLevel(false);
    } else {
      SetChartScaleLevel(true);
    }
  }
  if (view) view->EndUpdate();
}

bool TForm1::RadarRangeScaleDue() { return RadarRangeChanged && RadarLikeOrientation() && AutoBtn->Down; }

void TForm1::TickRadarRangeScale() {
  if (RadarRangeScaleDue()) SetChartScaleLevel(false);
}

void TForm1::InstallScaleHandlers() {
  const auto buttons = BandButtons();
  for (int b = 0; b < 8; ++b) {
    auto [top, side] = buttons[static_cast<size_t>(b)];
    static constexpr void (TForm1::*kBandCommands[8])(TObject*) = {
        &TForm1::GlobalExecute,  &TForm1::WorldExecute,    &TForm1::OverviewExecute, &TForm1::CrossingExecute,
        &TForm1::CoastalExecute, &TForm1::ApproachExecute, &TForm1::HarbourExecute,  &TForm1::PlanExecute};
    top->OnClick = Bind(this, kBandCommands[b]);
    side->OnClick = Bind(this, kBandCommands[b]);
  }
  for (TToolButton* z : {ZoomInBtn, ZoomInBtn2}) z->OnMouseDown = Bind(this, &TForm1::ZoomInBtnMouseDown);
  for (TToolButton* z : {ZoomOutBtn, ZoomOutBtn2}) z->OnMouseDown = Bind(this, &TForm1::ZoomOutBtnMouseDown);
}

}  // namespace kovren
