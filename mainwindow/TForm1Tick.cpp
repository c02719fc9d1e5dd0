// The 100 ms tick: its steps in their order, each under its condition.
//
//   cursor clamp     keep the mouse pointer off the right screen edge
//   chart-set list   listed again when the chart layer asked for it
//   scenes           the frames the main view and the overview presented,
//                    copied to their panels
//   sensor input     the open serial ports, the six network buffers (one
//                    shared budget of repeat reads; what is left is dropped,
//                    counted and logged), the IEC 61162-450 queues
//   own-ship update  on the cadence of OwnShipCadence: the position and
//                    course sources (sensor offsets again when the pair
//                    changed), antennas, reference points and sensor
//                    points, the targets led on from their last report,
//                    the dead-reckoned source records with the position
//                    text of the periodic output, the lines of position,
//                    the output thread's wake-up, the event mark button
//
// The chart scenes, the overlays, the status panel and the small displays
// come with the chart views.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chartview/MapView.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/MainTick.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TForm1Alarm.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "sensors/OutputThreads.h"
#include "sensors/PeriodicOutput.h"
#include "sensors/SentenceInput.h"
#include "sensors/SerialPorts.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/SensorOffsets.h"
#include "shell/StartupState.h"
#include "shell/TextFormats.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"

namespace kovren {

using namespace vcl;

namespace {

// The pointer stays this many pixels left of the right screen edge.
constexpr int kCursorEdgeMargin = 10;
// The curved vector's turn: over at most this look-ahead, at most this angle.
constexpr int kMaxTurnLookAheadS = 60;
constexpr double kMaxVectorTurnDeg = 45.0;
// The event mark needs the ship under way, knots.
constexpr float kEventMarkMinSpeed = 0.2f;

uint64_t TotalSentenceCount() {
  uint64_t total = 0;
  for (uint64_t c : SentenceCounts) total += c;
  return total;
}

}  // namespace

void TForm1::iTimers1Timer1(TObject*) {
  if (!MainLoopReady) return;
  struct Step {
    const char* name;
    void (TForm1::*run)();
  };
  static constexpr Step kSteps[] = {
      {"cursor clamp", &TForm1::TickClampCursor},
      {"chart-set list", &TForm1::TickChartSetList},
      {"main scene", &TForm1::TickMainScene},
      {"overview scene", &TForm1::TickOverviewScene},
      {"route monitoring", &TForm1::MonitorRoute},
      {"sensor input", &TForm1::TickReadSensorInputs},
      {"own-ship countdown", &TForm1::TickOwnShipCountdown},
      {"alert box", &TForm1::TickAlertBox},
      {"radar range scale", &TForm1::TickRadarRangeScale},
      {"lights", &TForm1::TickLights},
      {"chart redraw", &TForm1::RunPendingChartRedraw},
  };
  for (const Step& step : kSteps) (this->*step.run)();
  MainWindowReady = true;
}

void TForm1::NoteTickStep(const char* name) {
  if (onTickStep) onTickStep(name);
}

void TForm1::TickClampCursor() {
  if (ServiceMode || ScreenWidth <= kCursorEdgeMargin) return;
  POINT p{};
  if (!GetCursorPos(&p) || p.x <= ScreenWidth - kCursorEdgeMargin) return;
  NoteTickStep("cursor clamp");
  SetCursorPos(ScreenWidth - kCursorEdgeMargin, p.y);
}

void TForm1::TickChartSetList() {
  if (!TakeFlag(ChartEvents.chartSetListRefreshPending)) return;
  NoteTickStep("chart-set list");
  RefreshChartSetList(true);
}

// A finished frame of the main view is shown once the initial values are
// loaded (before, the frame is dropped: the panel is not laid out yet): the
// front scene is copied into the chart picture and a full overlay pass
// runs (TForm1Overlay.cpp); neither waits for a frame being drawn.
void TForm1::TickMainScene() {
  if (!TakeFlag(ChartEvents.mainViewFrameReady) || !StartupComplete || !mainView()) return;
  NoteTickStep("main scene");
  ++mainScenesShown;
  ShowNewMainFrame();
}

void TForm1::TickOverviewScene() {
  if (!TakeFlag(ChartEvents.overviewFrameReady) || !overview()) return;
  NoteTickStep("overview scene");
  if (MiniPanel->Height >= 11) MiniBox->Invalidate();
}

void TForm1::TickReadSensorInputs() {
  NoteTickStep("sensor input");
  for (int port = 0; port < kSerialPortCount; ++port)
    if (SerialPorts[port].open) ReadSerialPort(port);
  const NetworkPollResult r = PollNetworkInput(
      kNetInputCount, [](int n) { return ReadNetworkInput(n); },
      [](int n) -> uint64_t {
        const size_t size = NetInputLines[n].size(), pos = NetInputReadPos[n];
        return size > pos ? size - pos : 0;
      },
      [](int n) {
        NetInputLines[n].clear();
        NetInputReadPos[n] = 0;
      });
  if (NetworkInputDrops.Note(r)) {
    util::OutputDebugString(util::Format(
        "<100 ms tick> network input over the budget of %d reads a tick: %llu characters dropped "
        "(%llu in all, on %llu ticks)",
        kNetworkReadBudget, static_cast<unsigned long long>(NetworkInputDrops.unloggedChars),
        static_cast<unsigned long long>(NetworkInputDrops.totalChars),
        static_cast<unsigned long long>(NetworkInputDrops.totalTicks)));
    NetworkInputDrops.LineWritten();
  }
  PollIec450Queues();
  // Every sentence the input handled since the last update counts as new data.
  const uint64_t total = TotalSentenceCount();
  if (total != sentencesAtLastUpdate_) newSensorData = true;
}

// An alert box refresh the alert manager deferred while an area check ran.
void TForm1::TickAlertBox() { RunPendingAlertBoxRefresh(); }

void TForm1::TickOwnShipCountdown() {
  if (!ownShipCadence_.Tick(newSensorData, OwnShipState.ownLat)) return;
  NoteTickStep("own-ship update");
  UpdateOwnShip();
}

void TForm1::UpdateOwnShip() {
  overlayBlinkPhase = !overlayBlinkPhase;
  newSensorData = false;
  sentencesAtLastUpdate_ = TotalSentenceCount();
  ++ownShipUpdates;

  UpdateOwnShipSources();
  OwnShip_typ& o = OwnShipState;
  const std::pair<int, int> pair{o.ownSourceIndex, o.ownSecondarySourceIndex};
  if (pair != appliedSourcePair_) {
    ComputeSensorOffsets();
    appliedSourcePair_ = pair;
  }
  const bool firstPosition = !positionKnown;
  positionKnown = true;
  if (o.ownCog < 0 || o.ownCog > 360) o.ownCog = 0;
  PlaceOwnShip(positionUnchanged != 0);
  if (firstPosition && o.ownFixWord != 0) TakeFirstScaleAtOwnShip();
  // Replays lead the targets by their own step; live targets from their
  // last report.
  if (AisBtn->Down || Arpa1Btn->Down || Arpa2Btn->Down || o.targetsUpdated) ExtrapolateTargets(ReplayMode, 0);
  ShowOwnShipOnViews();
  DrawOwnShipPass();
  if (!ReplayMode) DeadReckonPositionSources();
  AgeLinesOfPosition(-1);

  if (StartupComplete) {
    NoteTickStep("output signal");
    PublishPeriodicOutputInputs();
    SignalComOut();
  }
  const bool underWay = o.ownSog >= kEventMarkMinSpeed;
  EventMarkBtn->Enabled = underWay;
  EventMarkBtn2->Enabled = underWay;
}

// Start-up takes its first scale and centre at the own ship before any
// sensor has been read; when the first own-ship update finds a position,
// the main view zooms to the best chart there and both views centre on it.
void TForm1::TakeFirstScaleAtOwnShip() {
  if (!mainView()) return;
  NoteTickStep("first scale");
  mainView()->BeginUpdate();
  if (const uint32_t s = mainView()->ZoomToBestScale(&OwnShipPoint); s != 0) scaleLevel = ScaleLevelForScale(s);
  mainView()->CenterAt(&OwnShipPoint);
  mainView()->EndUpdate(false);
  if (overview()) overview()->CenterAt(&OwnShipPoint);
}

// The ship's symbol and vector on the main view and the overview. With the
// curved vector the turn over the look-ahead time (at most 60 s, at most 45
// degrees either way) bends the vector from the heading. The rate of turn
// is only read: drawing never changes the ship's state.
void TForm1::ShowOwnShipOnViews() {
  const OwnShip_typ& o = OwnShipState;
  const int t = lookAheadSeconds >= 0 && lookAheadSeconds <= kMaxTurnLookAheadS ? lookAheadSeconds : kMaxTurnLookAheadS;
  double turn = 0;
  double course = o.ownCog;
  if (Settings.curved_vector) {
    turn = std::clamp(static_cast<double>(o.rateOfTurn) * t / 120.0, -kMaxVectorTurnDeg, kMaxVectorTurnDeg);
    course = o.DisplayHeading;
  }
  for (MapView* view : {mainView(), overview()}) {
    if (!view) continue;
    if (o.ownFixWord == 0)
      view->ClearOwnShip();
    else
      view->SetOwnShip(OwnShipPoint, course, o.ownSog, AutoBtn->Down, turn);
  }
}

void TForm1::DeadReckonPositionSources() {
  OwnShip_typ& o = OwnShipState;
  const double now = ShipTimeNow();
  const double hours = lastDeadReckoning_ != 0 ? (now - lastDeadReckoning_) * 24.0 : 1.0 / 3600.0;
  lastDeadReckoning_ = now;
  const double distance = o.ownSog * hours;
  const double course = o.ownCog * M_PI / 180.0;
  for (int k = 0; k < 3; ++k) {
    PosSource_typ& s = PositionSources[k];
    if (k == 2 && s.fixWord == 0) continue;
    if (distance > 0) s.pos = DirPosComputation(s.pos, course, distance);
    if (k < 2 && k == o.ownSourceIndex) {
      const std::string text = FormatNmeaLatLon(s.pos.x, s.pos.y);
      std::snprintf(o.positionText, sizeof o.positionText, "%s", text.c_str());
    }
  }
}

}  // namespace kovren
