// The calculator's fix row: Mark EP, Select EP for DR, Auto DR (the fix
// from the LOPs shown), DR off, and the DR log entries they write.
#include <cmath>

#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "routes/UserDatabase.h"
#include "shell/GlobalTables.h"
#include "shell/TickClock.h"
#include "tools/DrLog.h"
#include "tools/LopFix.h"
#include "tools/forms/MarCalcLink.h"
#include "tools/forms/TMarCalc.h"

namespace kovren {

using namespace vcl;

namespace {

// A position as the user database stores a point (1/600000 degree,
// truncated), back in normalised units: where DR from an EP starts.
GeoPoint StoredPosition(GeoPoint p) {
  constexpr double kUnits = 600000.0;
  return GeoPoint{deg2nrm(DegreesToUnits(nrm2deg(p.x)) / kUnits), deg2nrm(DegreesToUnits(nrm2deg(p.y)) / kUnits)};
}

// The first valid position sensor (sensor 1, else 2), else `fallback`.
GeoPoint FirstValidPositionSensor(GeoPoint fallback) {
  const int32_t* t = OwnShipState.sensorTimeouts;
  if (t[kSensorPosition1] >= 0) return PositionSources[0].pos;
  if (t[kSensorPosition2] >= 0) return PositionSources[1].pos;
  return fallback;
}

}  // namespace

void TMarCalc::btnMarkEPClick(TObject*) {
  const bool down = btnMarkEP->Down;
  if (MarCalcLink.symbolPlacing) MarCalcLink.symbolPlacing(down, kEpSymbol, kEpColour);
  if (down && MarCalcLink.symbolTimeFilter) MarCalcLink.symbolTimeFilter();
}

void TMarCalc::btnSetDRClick(TObject*) {
  if (MarCalcLink.queryButtons) MarCalcLink.queryButtons(btnSetDR->Down);
}

void TMarCalc::StartDrFromSymbol(GeoPoint position) {
  btnSetDR->Down = false;
  if (MarCalcLink.queryButtons) MarCalcLink.queryButtons(false);
  if (MarCalcLink.startDeadReckoning) MarCalcLink.startDeadReckoning(position);
  LogPositionFix(kDrLogSelectedEp, position);
}

void TMarCalc::btnAutoDRClick(TObject* Sender) {
  LopTable_typ& t = LopTable;
  const MarCalcHooks& h = MarCalcLink;
  if (!h.screenToGeo) return;
  // From the stamping of Auto 2xLOP the two LOPs just taken are projected
  // afresh: they have not been drawn yet.
  if (!Sender && h.geoToScreen)
    for (int k = 0; k < 2; ++k) {
      h.geoToScreen(LopPointsA[k], &t.anchorPx[size_t(k + kLopCount)]);
      h.geoToScreen(LopPointsB[k], &t.endPx[size_t(k + kLopCount)]);
    }
  LopFixInput in;
  in.checked = Checked();
  // A LOP that has aged out or was never placed takes no part.
  for (int k = 0; k < kLopCount; ++k) {
    const size_t i = size_t(k);
    in.checked[i] = in.checked[i] && LopPointsA[k].y != 0 && LopPointsB[k].y != 0;
    in.anchor[i] = t.anchorPx[i + kLopCount];
    in.end[i] = t.endPx[i + kLopCount];
  }
  in.ownShip = h.ownShipPixel ? h.ownShipPixel() : POINT{};
  const LopFixResult r = ComputeLopFix(in);
  for (int k = 0; k < kLopCount; ++k)
    if (!r.checked[size_t(k)] && in.checked[size_t(k)]) ckLop[size_t(k)]->Checked = false;
  if (!r.found) return;
  GeoPoint fix;
  if (!h.screenToGeo(r.fix, &fix)) return;
  if (h.addFixPoint) h.addFixPoint(fix, kEpSymbol, kEpColour);
  if (h.symbolTimeFilter) h.symbolTimeFilter();
  if (h.startDeadReckoning) h.startDeadReckoning(StoredPosition(fix));
  if (h.showUserSymbols) h.showUserSymbols();
  if (h.requestChartRedraw) h.requestChartRedraw();
  LogPositionFix(kDrLogAutoDr, fix);
}

void TMarCalc::btnDrOffClick(TObject*) {
  if (MarCalcLink.endDeadReckoning) MarCalcLink.endDeadReckoning();
  const OwnShip_typ& o = OwnShipState;
  LogPositionFix(kDrLogCancelled, GeoPoint{deg2nrm(o.ownLon), deg2nrm(o.ownLat)});
}

void TMarCalc::LogPositionFix(int kind, GeoPoint position) {
  DrLogEntry e;
  e.kind = kind;
  e.position = position;
  e.cogDeg = OwnShipState.ownCog;
  e.sogKn = OwnShipState.ownSog;
  e.clock = LocalNow;
  for (int k = 0; k < kLopCount; ++k) {
    if (!ckLop[size_t(k)]->Checked) continue;
    e.lops.push_back(DrLogLop{k, LopPointsA[k], pnVal[size_t(k)]->Caption.get(), pnAge[size_t(k)]->Caption.get()});
  }
  e.gps = FirstValidPositionSensor(position);
  WriteDrLogEntry(e);
  if (MarCalcLink.drLogWritten) MarCalcLink.drLogWritten();
}

void TMarCalc::SecondTick() {
  int checked = 0;
  for (int k = 0; k < kLopCount; ++k) {
    const size_t i = size_t(k);
    if (ckLop[i]->Checked) ++checked;
    const bool taking = LopTable.takeMode == k + kLopCount + 1;
    if (LopPointsA[k].y != 0 && LopPointsB[k].y != 0 && !taking) pnAge[i]->Caption = FormatLopAge(LopAges[k]);
  }
  btnAutoDR->Enabled = checked > 1;
  const int32_t* t = OwnShipState.sensorTimeouts;
  const bool drShown = MarCalcLink.drPanelShown && MarCalcLink.drPanelShown();
  btnDrOff->Enabled = drShown && (t[kSensorPosition1] > 0 || t[kSensorPosition2] > 0);
  // The compact bar's buttons follow the page's.
  btnAutoDR2->Enabled = btnAutoDR->Enabled;
  btnDrOff2->Enabled = btnDrOff->Enabled;
}

}  // namespace kovren
