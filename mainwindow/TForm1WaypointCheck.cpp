// The waypoint check panel: distance, time to go and ETAs between two
// waypoints of the route chosen by chart clicks, at a speed of the panel's
// own.
#include <algorithm>

#include "mainwindow/PlacedLabel.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "routes/RouteTypes.h"
#include "sensors/RouteLink.h"
#include "shell/Settings.h"
#include "shell/TextFormats.h"

namespace kovren {

using namespace vcl;

namespace {

// The speed edit is rewritten only when the operator has not typed in it
// for this long.
constexpr uint64_t kSpeedEditQuietMs = 800;

// The two distances route monitoring adds for the way past waypoint i: the
// straight part of the leg and the turn arc at the waypoint.
double WayPast(const R_typ& r, int i) { return r.wp[i].straight + r.wp[i].arcLength; }

bool IsWaypoint(const R_typ& r, int i) { return i >= 0 && i < std::min(r.count, kMaxRouteWaypoints); }

}  // namespace

void TForm1::CreateWaypointCheckPanel() {
  pnChkWp = new TPanel(this);
  pnChkWp->Parent = this;
  pnChkWp->SetBounds(0, 0, 200, 100);
  pnChkWp->Visible = false;
  txChkWpFrom = PlaceLabel(this, pnChkWp, 4, 4);
  txChkWpTo = PlaceLabel(this, pnChkWp, 100, 4);
  txChkWpDist = PlaceLabel(this, pnChkWp, 4, 24);
  txChkWpTtg = PlaceLabel(this, pnChkWp, 100, 24);
  txChkWpEtaFrom = PlaceLabel(this, pnChkWp, 4, 44);
  txChkWpEtaTo = PlaceLabel(this, pnChkWp, 100, 44);
  edChkWp = new TEdit(this);
  edChkWp->Parent = pnChkWp;
  edChkWp->SetBounds(4, 66, 80, 24);
  udChkWp = new TUpDown(this);
  udChkWp->Parent = pnChkWp;
  udChkWp->SetBounds(84, 66, 16, 24);
  udChkWp->Min = 0;
  udChkWp->Max = 1000;
  udChkWp->Position = 100;
  udChkWp->OnChangingEx = [this](TObject* s, bool& allow, short value, TUpDownDirection d) {
    udChkWpChangingEx(s, allow, value, static_cast<int>(d));
  };
  edChkWp->OnKeyUp = Bind(this, &TForm1::edChkWpKeyUp);
  CommitTypedEntryOnEnterAndExit(edChkWp);
  updateWaypointCheckPanel = [this](int speed10) { UpdateWaypointCheckPanel(speed10); };
}

std::string TForm1::WaypointEtaText(int index, double speedKn, const RouteMonitorValues& m) const {
  const R_typ& r = PrimaryRoute;
  if (!m.monitoring || !IsWaypoint(r, index) || index < m.activeIndex) return "---";
  double distance = m.distanceToWaypoint;
  for (int i = m.inTurn ? m.activeIndex - 1 : m.activeIndex; i < index; ++i)
    if (IsWaypoint(r, i)) distance += WayPast(r, i);
  double eta = util::Now() + distance / speedKn / 24.0;
  if (etaTimeMode >= 1) eta += Settings.time_zone * 10.0 / util::kMinsPerDay;
  if (etaTimeMode == 2) eta -= static_cast<int8_t>(Settings.wp_t_eta) / 24.0;
  return util::FormatDateTime("hh:nn:ss", eta).substr(0, 5);
}

void TForm1::UpdateWaypointCheckPanel(int speedTenths) {
  double speedKn = (speedTenths >= 0 ? speedTenths : udChkWp->Position.get()) * 0.1;
  if (speedKn == 0) speedKn = 0.1;
  txChkWpFrom->Caption = util::Format("WP%d", wpCheckFirst + 1);
  txChkWpTo->Caption = util::Format("WP%d", wpCheckLast + 1);

  double distance = 0.05;
  if (ActiveRoute)
    for (int i = wpCheckFirst; i < wpCheckLast; ++i)
      if (IsWaypoint(*ActiveRoute, i)) distance += WayPast(*ActiveRoute, i);
  txChkWpDist->Caption = util::Format("%.1f NM", distance);
  if (util::GetTickCount64() - checkSpeedKeyUpMs > kSpeedEditQuietMs)
    edChkWp->Text = util::Format("%.1f kn", speedKn);
  txChkWpTtg->Caption =
      util::Trim(FormatDuration(static_cast<float>(distance), static_cast<float>(speedKn), false));

  const RouteMonitorValues m = CurrentRouteMonitorValues();
  txChkWpEtaFrom->Caption = WaypointEtaText(wpCheckFirst, speedKn, m);
  txChkWpEtaTo->Caption = WaypointEtaText(wpCheckLast, speedKn, m);
}

}  // namespace kovren
