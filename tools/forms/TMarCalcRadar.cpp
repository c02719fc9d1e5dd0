// The calculator's lines of position from the EBL and VRM.
#include <cstring>
#include <string>

#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPanel.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/RhumbBearingDistance.h"
#include "shell/Settings.h"
#include "tools/forms/MarCalcLink.h"
#include "tools/forms/MarCalcPageLink.h"
#include "tools/forms/TMarCalc.h"

namespace kovren {

namespace {

// Bearings stay in degrees for the captions and become radians for DirPosComputation and
// directionRad: 90 gives about 1.571.
constexpr double kRadarLopRad = 3.14159265358979323846 / 180;
// The bearing LOP runs on beyond the own ship by a tenth of its length.
constexpr double kRadarLopReach = 1.1;

GeoPoint RadarOwnShip() {
  const OwnShip_typ& o = OwnShipState;
  return GeoPoint{deg2nrm(o.ownLon), deg2nrm(o.ownLat)};
}

// The information text of the radar feeding the cursor: radar targets 2
// with `radar_cursor2`, else radar targets 1.
std::string RadarName() {
  const SensorEntry_typ& e = Settings.sensor[Settings.radar_cursor2 ? kEntryRadarTargets2 : kEntryRadarTargets1];
  return std::string(e.txt, strnlen(e.txt, sizeof e.txt));
}

}  // namespace

// A false result leaves *observed untouched: null pointer, hook not set, no reading, or a range
// not above zero. Written as !(range > 0), the test also turns away NaN, which range <= 0 would
// let through.
bool TMarCalc::EblVrmCrossing(GeoPoint* observed) {
  GeoPoint origin;
  double bearing = 0, range = 0;
  if (!observed || !MarCalcPageLink.eblVrm || !MarCalcPageLink.eblVrm(&origin, &bearing, &range) || !(range > 0))
    return false;
  *observed = DirPosComputation(origin, bearing * kRadarLopRad, range, 0);
  return true;
}

// The crossing is fetched before a slot is taken, so without a reading the LOPs already in the
// table stay as they are.
void TMarCalc::SetLopFromCursor() {
  GeoPoint observed;
  if (!EblVrmCrossing(&observed)) return;
  float distance = 0;
  double bearing = 0;
  RhumbBearingDistance(distance, bearing, observed, RadarOwnShip());
  const std::string name = RadarName();
  // Reverses the bearing so that both lines run from the observed point back towards the own ship:
  // 40 gives 220. The sum is not wrapped, so 270 gives 450 degrees, about 7.854 radians.
  const double back = (bearing + 180) * kRadarLopRad;

  const int b = TakeSlot(true);
  const size_t bi = size_t(b);
  LopTable.directionRad[bi] = static_cast<float>(bearing * kRadarLopRad);
  edText[bi]->Text = name;
  pnVal[bi]->Caption = util::Format(" %05.1f \xB0", bearing);
  LopPointsA[b] = observed;
  // At 10 NM this line is 11 NM long and ends 1 NM past the own ship; the range line below, 10 NM
  // long, ends at it.
  LopPointsB[b] = DirPosComputation(observed, back, kRadarLopReach * distance, 0);
  if (MarCalcLink.bearingToolOff) MarCalcLink.bearingToolOff();
  LopTable.handDrawn[bi] = 0;
  StampLopTime(0);

  const int r = TakeSlot(false);
  const size_t ri = size_t(r);
  edText[ri]->Text = name;
  pnVal[ri]->Caption = util::Format(" %.1f NM", double(distance));
  LopPointsA[r] = observed;
  LopPointsB[r] = DirPosComputation(observed, back, distance, 0);
  LopTable.handDrawn[ri] = 0;
  if (MarCalcLink.bearingToolOff) MarCalcLink.bearingToolOff();
  StampLopTime(0);
  if (MarCalcLink.requestChartRedraw) MarCalcLink.requestChartRedraw();
}

}  // namespace kovren
