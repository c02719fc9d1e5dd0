// The main chart's picture: RenderChart copies the main view's finished
// scene into ChartBitmap; DrawOverlays, the overlay pass, rebuilds
// OverlayBitmap from it, draws the overlay layers in their order and copies
// the redraw rectangle onto MapBox; MapBoxPaint shows OverlayBitmap whole.
//
// The own-ship layers (2, 5, 30, 36 to 40) are in OwnShipLayers.cpp; the
// others come with the parts of the window they show (past track, bearing
// and range tools, route editing, tools, targets, lights and labels,
// streamer marks, user objects, weather). A new picture also takes the
// overview along in the side tool bar's layout.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "charts/forms/TCM93Inspector.h"
#include "charts/forms/TCm93Update.h"
#include "chartview/MapView.h"
#include "chartview/ProgramColours.h"
#include "mainwindow/BearingListLayers.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/InfoOverlay.h"
#include "mainwindow/MainTick.h"
#include "mainwindow/ManualUpdateLayer.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/RouteTimeMarkers.h"
#include "mainwindow/SensorAndLabelLayers.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/OwnShipLayers.h"
#include "mainwindow/PastTrack.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TargetDrawing.h"
#include "mainwindow/ToolPreviews.h"
#include "mainwindow/UserObjectLayer.h"
#include "mainwindow/WeatherDownloadFrames.h"
#include "mainwindow/WeatherGraphCalls.h"
#include "mainwindow/RouteDrawing.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/MainThread.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "routes/RouteTypes.h"
#include "platform/zeza/Geodesy.h"
#include "shell/DriverLibraries.h"
#include "shell/GlobalTables.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "tools/forms/TDockingForm.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

namespace {

// The redraw cause a render gives when nobody named one.
constexpr int kRenderRedrawCause = 91;

const std::vector<OverlayLayer>& PassLayers() {
  static const std::vector<OverlayLayer> layers = [] {
    std::vector<OverlayLayer> all = OwnShipOverlayLayers();
    for (OverlayLayer& l : PastTrackOverlayLayers()) all.push_back(std::move(l));
    for (OverlayLayer& l : BearingToolLayers()) all.push_back(std::move(l));
    for (OverlayLayer& l : LopOverlayLayers()) all.push_back(std::move(l));
    for (OverlayLayer& l : BearingListLayers()) all.push_back(std::move(l));
    for (OverlayLayer& l : RouteEditLayers()) all.push_back(std::move(l));
    for (OverlayLayer& l : ToolPreviewLayers()) all.push_back(std::move(l));
    for (OverlayLayer& l : TargetLayers()) all.push_back(std::move(l));
    for (OverlayLayer& l : LookAheadZoneLayers()) all.push_back(std::move(l));
    for (OverlayLayer& l : SarOverlayLayers()) all.push_back(std::move(l));
    for (OverlayLayer& l : UserObjectLayers()) all.push_back(std::move(l));
    for (OverlayLayer& l : WeatherGraphMarkLayers()) all.push_back(std::move(l));
    for (OverlayLayer& l : RouteTimeMarkerLayers()) all.push_back(std::move(l));
    for (OverlayLayer& l : WeatherDownloadFrameLayers()) all.push_back(std::move(l));
    for (OverlayLayer& l : ManualUpdateLayers()) all.push_back(std::move(l));
    for (OverlayLayer& l : SensorAndLabelLayers()) all.push_back(std::move(l));
    std::stable_sort(all.begin(), all.end(),
                     [](const OverlayLayer& a, const OverlayLayer& b) { return a.number < b.number; });
    return all;
  }();
  return layers;
}

bool OwnShipDataMissing() {
  if (ReplayMode) return false;
  const int32_t* t = OwnShipState.sensorTimeouts;
  return t[kSensorPosition1] < 1 && t[kSensorPosition2] < 1 && t[kSensorCogSog1] < 1 && t[kSensorCogSog2] < 1;
}

TRect ToTRect(const RECT& r) { return TRect(r.left, r.top, r.right, r.bottom); }

}  // namespace

MainChartPicture* TForm1::chartPicture() {
  if (!picture_) picture_ = std::make_shared<MainChartPicture>();
  return picture_.get();
}

void TForm1::RefreshChartDisplay() {
  MapView* view = mainView();
  ChartDisplay_typ& d = ChartDisplay;
  d.viewRect = RECT{0, 0, MapBox->Width, MapBox->Height};
  d.scaleLevel = scaleLevel;
  if (!view) {
    d.toScreen = nullptr;
    d.fromScreen = nullptr;
    return;
  }
  d.chartScale = static_cast<int32_t>(view->GetScale());
  d.chartRotation = static_cast<float>(view->rotation());
  d.pixelsPerMetre = view->pixelsPerMetreX;
  d.pixelsPerMm = static_cast<float>(view->pixelsPerMetreX * 0.001);
  d.toScreen = [view](GeoPoint g, POINT* p) { return GeoToScreen(view, g, p); };
  d.fromScreen = [view](POINT p, GeoPoint* g) { return ScreenToGeo(view, p, g); };
  // Pixels per mile: half the view's width against its length on the
  // ground.
  const POINT centre{d.viewRect.right / 2, d.viewRect.bottom / 2};
  GeoPoint left{}, middle{};
  ScreenToGeo(view, POINT{0, centre.y}, &left);
  ScreenToGeo(view, centre, &middle);
  double miles = 0;
  InvPosComputation_f(left, middle, &miles);
  if (miles > 0) d.pixelsPerMile = static_cast<float>(centre.x / miles);
  // The overlay colours of the palette in use.
  static constexpr int kTablePalette[3] = {zeza::s52::DAY_BRIGHT, zeza::s52::DUSK, zeza::s52::NIGHT};
  const int mode = CurrentColourMode >= 0 && CurrentColourMode <= 2 ? CurrentColourMode : 0;
  uint8_t table[189] = {};
  if (view->GetColourTable(kTablePalette[mode], table)) {
    for (int i = 0; i < zeza::s52::kStandardTokenCount; ++i)
      OverlayColours[static_cast<size_t>(i)] = RGB(table[3 * i], table[3 * i + 1], table[3 * i + 2]);
    OverlayColours[zeza::s52::LAND2] = OverlayColours[zeza::s52::LANDA];
  } else {
    OverlayColours = zeza::s52::DefaultTable(kTablePalette[mode]);
  }
  // INT 1 at dusk and night: own ship and past track in the program's
  // own-ship colour (LoadChartColours).
  if (Settings.pres_mode == 1 && mode >= 1) {
    OverlayColours[zeza::s52::SHIPS] = ProgramColour.token[kSHIPS];
    OverlayColours[zeza::s52::PSTRK] = ProgramColour.token[kPSTRK];
  }
  if (positionKnown) {
    d.toScreen(OwnShipPoint, &OwnShipPixel);
    d.toScreen(ShipPlacement.secondaryShipPoint, &SecondaryShipPixel);
  }
  ProjectPastTrackPoints();
}

void TForm1::RenderChart() {
  if (!util::MainThread::IsCurrent()) {
    util::OutputDebugString("<TForm1::RenderChart> called off the main thread: queued as a full pass");
    DrawOverlays(true);
    return;
  }
  if (!ChartsReady || (ChartDragging && CursorMode == 0)) return;
  MainChartPicture* picture = chartPicture();
  DragOffset = POINT{0, 0};
  MiniDragOffset = POINT{0, 0};
  picture->Fit(MapBox->Width, MapBox->Height);
  autoScrollDone_ = false;  // the new picture may be followed again
  // The seconds of a slow redraw end with the picture.
  if (pnChartTimer && pnChartTimer->Visible) pnChartTimer->Caption = "--";
  TBitmap* chart = picture->chartBitmap();
  if (mainView()) mainView()->Paint(chart->Canvas->Handle);
  ++picture->renders;
  // The lights' lines, steady flashes and character labels belong to the
  // clean chart picture: they move with it when it is dragged.
  DrawLightsOnChart(chart->Canvas);
  // Routes, the past track, target trails and the north arrow lie on the
  // chart picture below every overlay.
  DrawInfoOverlay(chart->Canvas, false);
  if (chartRedrawCause == 0) chartRedrawCause = kRenderRedrawCause;
  FollowMainViewWithOverview();
  if (picture->movePointerToRoutePoint) {
    picture->movePointerToRoutePoint = false;
    MovePointerToPlacedRoutePoint();
  }
  RedrawRect.left = 0;
  RedrawRect.top = 0;
  RedrawRect.right = chart->Width;
  RedrawRect.bottom = chart->Height;
  // The vendor update window moved the chart to an object: the zoom
  // buttons go on from the scale it was moved to.
  if (Cm93Update && Cm93Update->movedChart) {
    Cm93Update->movedChart = false;
    if (mainView()) scaleLevel = ScaleLevelForScale(mainView()->GetScale());
  }
  if (pnChartTimer && pnChartTimer->Visible) pnChartTimer->Visible = false;
  LastTickTime = LastTickTime_typ{};
}

void TForm1::FillOwnShipMarkSwitches() {
  OwnShipMarkSwitches& m = OwnShipMarks;
  m.anchorHeld = ChartTools.anchorHeld && ChartToolLink.anchorMoveArmed && ChartToolLink.anchorMoveArmed();
  m.anchorRangeNm = AnchorWatchLink.rangeNm ? AnchorWatchLink.rangeNm() : AnchorRangeNm(Settings.anchor_range);
  m.anchorAlarm = AnchorWatchLink.alarm && AnchorWatchLink.alarm();
  m.aisShown = AisBtn && AisBtn->Down;
  m.radarPanelShown = pnRadar && pnRadar->Visible;
  m.radar2 = Arpa2Btn && Arpa2Btn->Down;
  m.updateAnchorWatch = [] {
    if (DockingForm) DockingForm->UpdateAnchorWatch();
  };
  m.inspectorShown = CM93Inspector && CM93Inspector->Visible;
  m.inspectorPosition = ChartPointer.pickReportPoint;
}

void TForm1::FillCameraView() {
  CameraView_typ& c = CameraView;
  c.control = ckCamera && ckCamera->Checked;
  c.controller = PanelDriver.TNN3PutCmd != nullptr;
  c.state = cameraState;
  c.direction = cameraDirection;
  c.fieldOfView = cameraFieldOfView;
  // The aim point on the present picture (the window's own copy is kept
  // by the target pass and the camera tick).
  c.aimPixel = camera.pixel;
  if ((camera.geo.x != 0 || camera.geo.y != 0) && ChartDisplay.toScreen) ChartDisplay.toScreen(camera.geo, &c.aimPixel);
}

void TForm1::FollowMainViewWithOverview() {
  MapView* over = overview();
  MapView* view = mainView();
  // In the side tool bar's layout the overview shows where the main chart
  // is; otherwise the 1 s tick keeps it ahead of the own ship.
  if (!over || !view || !UseToolBar2) return;
  const POINT centre{MapBox->Width / 2, MapBox->Height / 2};
  GeoPoint at{};
  if (!ScreenToGeo(view, centre, &at)) return;
  over->BeginUpdate();
  over->CenterAt(&at);
  over->SetRotation(view->rotation());
  over->EndUpdate(false);
}

void TForm1::MovePointerToPlacedRoutePoint() {
  MapView* view = mainView();
  if (!view || !ActiveRoute) return;
  const R_typ& r = *ActiveRoute;
  const int n = RouteEdit.editPointIndex;
  if (r.state != 2 || r.count <= 2 || n < 2 || n - 1 >= r.count || n - 1 >= kMaxRouteWaypoints) return;
  // A little ahead of the placed waypoint along the leg into it.
  const WP_typ& before = r.wp[n - 2];
  const double distance = std::max(0.01, before.rlDistance * 0.1);
  const GeoPoint ahead = DirPosComputation(r.wp[n - 1].pos, deg2rad(before.course), distance);
  POINT p{};
  if (!GeoToScreen(view, ahead, &p)) return;
  const TPoint screen = MapBox->ClientToScreen(TPoint(p.x, p.y));
  SetCursorPos(screen.x, screen.y);
}

void TForm1::DrawOverlays(bool full) {
  if (!util::MainThread::IsCurrent()) {
    // Off the main thread nothing is drawn: the pass runs once on the main
    // thread, however often it was asked for until then.
    if (!chartPicture()->NoteRequest(full)) return;
    std::weak_ptr<MainChartPicture> weak = picture_;
    util::MainThread::Post([this, weak] {
      std::shared_ptr<MainChartPicture> picture = weak.lock();
      if (!picture) return;  // the window is gone
      const int request = picture->TakeRequest();
      if (request >= 0) DrawOverlays(request == 1);
    });
    return;
  }
  if (!ChartsReady || ChartDisplay.chartScale == 0) return;
  MainChartPicture* picture = chartPicture();
  if (picture->renders == 0) return;  // no chart picture yet
  TBitmap* overlay = picture->overlayBitmap();
  TCanvas* canvas = overlay->Canvas;
  RECT entry{};
  {
    std::lock_guard<util::CritSection> pass(picture->lock());
    ++picture->passes;
    const RECT& view = ChartDisplay.viewRect;
    const bool draggingPan = ChartDragging && CursorMode == 0;
    if (draggingPan) {
      RedrawRect.left = RedrawRect.top = 0;
      RedrawRect.right = view.right;
      RedrawRect.bottom = view.bottom;
      canvas->Brush->Color = static_cast<TColor>(OverlayColour(Colour::CHGRF));
      canvas->Brush->Style = bsSolid;
      canvas->FillRect(TRect(0, 0, view.right, view.bottom));
      canvas->Brush->Style = bsClear;
    }
    entry = RECT{RedrawRect.left, RedrawRect.top, RedrawRect.right, RedrawRect.bottom};
    try {
      canvas->Draw(DragOffset.x, DragOffset.y, picture->chartBitmap());
    } catch (...) {
      util::OutputDebugString("<TForm1::DrawOverlays> the chart picture could not be copied");
    }
    const RedrawStart start = ChooseRedrawStart(full, ReplayMode, RedrawHold, ChartDisplay.courseUp, draggingPan,
                                                OwnShipPixel, view);
    RedrawRect.valid = start.full;
    if (start.setRect) {
      RedrawRect.left = start.rect.left;
      RedrawRect.top = start.rect.top;
      RedrawRect.right = start.rect.right;
      RedrawRect.bottom = start.rect.bottom;
    }
    // The hover labels of the lights are drawn last, on top; their places
    // are reserved first so that the other labels keep clear of them.
    ReservedLabelRects.clear();
    PlaceHoverLightLabels(false);
    OverlayPassContext ctx;
    ctx.bitmap = overlay;
    ctx.canvas = canvas;
    ctx.chart = picture->chartBitmap();
    FillTargetDrawSwitches();
    FillToolPreviewSwitches();
    FillOwnShipMarkSwitches();
    FillCameraView();
    StandardDisplayCategory = rbStd && rbStd->Checked;
    PastTrack.trackButton = TrackBtn && TrackBtn->Down;
    // While the panel of the set bearing and range shows, the bearing
    // tool's line and ring are drawn from them, not to the pointer.
    BearingTools.panelShown = readouts.BrgPanelY && readouts.BrgPanelY->Visible;
    // A full pass draws its slow layers and reports their areas whatever
    // the rectangle's mode; the rectangle's own start (above) is left out
    // during a replay and while the redraw hold runs.
    ctx.full = full;
    ctx.recording = start.full;
    ctx.ownShipKnown = positionKnown;
    ctx.ownShipDataMissing = OwnShipDataMissing();
    RunOverlayLayers(PassLayers(), ctx);
    // The chart display's own layers: light flashes and the labels of the
    // lights under the pointer, and the chart notices (none while the
    // chart is dragged).
    DrawLightsOnOverlay(canvas, full);
    DrawChartNotices(canvas, draggingPan);
    entry.left = std::min(entry.left, RedrawRect.left);
    entry.top = std::min(entry.top, RedrawRect.top);
    entry.right = std::max(entry.right, RedrawRect.right);
    entry.bottom = std::max(entry.bottom, RedrawRect.bottom);
  }
  // Only what lies on the picture is copied.
  entry.left = std::max<LONG>(entry.left, 0);
  entry.top = std::max<LONG>(entry.top, 0);
  entry.right = std::min<LONG>(entry.right, overlay->Width);
  entry.bottom = std::min<LONG>(entry.bottom, overlay->Height);
  if (entry.right > entry.left && entry.bottom > entry.top)
    MapBox->Canvas->CopyRect(ToTRect(entry), canvas, ToTRect(entry));
  // The own ship may have moved: the pointer's bearing and distance again.
  UpdateCursorBearing(false);
  ShowCrossPanelState();
  ShowMarkerPanels();
}

void TForm1::MapBoxPaint(TObject*) {
  if (picture_ && picture_->renders > 0) {
    TBitmap* shown = picture_->overlayBitmap();
    if (shown->Width != MapBox->Width || shown->Height != MapBox->Height) {
      // The panel changed its size (maximised, a side panel hidden): the
      // picture is made again at the new size, which also asks the view
      // for a frame of that size (it shows once drawn). Not from inside
      // the paint itself.
      std::weak_ptr<MainChartPicture> weak = picture_;
      util::MainThread::Post([this, weak] {
        if (weak.lock()) ShowNewMainFrame();
      });
    }
    MapBox->Canvas->Draw(0, 0, shown);
    return;
  }
  // Before the first picture: the view's front scene as it is.
  if (mainView()) mainView()->Paint(MapBox->Canvas->Handle);
}

void TForm1::ShowNewMainFrame() {
  RefreshChartDisplay();
  RenderChart();
  DrawOverlays(true);
}

void TForm1::DrawOwnShipPass() {
  // With the chart turned head up the chart is re-centred at every update;
  // not before the first fix has placed the ship.
  if (OwnShipPlaced()) AutoScrollChart(HeadingUpFollowing());
  RefreshChartDisplay();
  DrawOverlays(true);
}

}  // namespace kovren
