// The weather routing client in the main window: the exchange folder poll
// of the 10 s tick, once the start-up has finished and the splash window
// is gone, and the legs beyond the limits while the SeaWare Routing window
// is shown.
#include "mainwindow/DrawingBasics.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/WeatherRoutingLegs.h"
#include "platform/vcl/TCanvas.h"
#include "shell/StartupState.h"
#include "shell/TfrmSplash.h"
#include "weather/SWRoutingManager.h"
#include "weather/forms/TSWRoutingDlg.h"

namespace kovren {

namespace {
// The route point state of a leg beyond a limit.
constexpr int32_t kWrLimitExceeded = 2;
constexpr int kWrLegPenWidth = 4;
}  // namespace

int DrawWeatherRoutingLegs(vcl::TCanvas& canvas, const SWRoutingManager& manager) {
  canvas.Pen->Style = vcl::psSolid;
  canvas.Pen->Width = kWrLegPenWidth;
  canvas.Pen->Color = Token(zeza::s52::Colour::DNGHL);
  int drawn = 0;
  for (int slot : {1, 2}) {
    const std::vector<TWRoutePoint>* points = manager.RoutePoints(slot);
    if (!points || points->empty()) continue;
    // The route points end at the last leg's start: that leg runs on to
    // the route's last waypoint.
    GeoPoint end{};
    const bool hasEnd = manager.LastWaypointPosition(slot, end);
    for (size_t i = 0; i < points->size(); ++i) {
      if ((*points)[i].alarmState != kWrLimitExceeded) continue;
      if (i + 1 == points->size() && !hasEnd) continue;
      const GeoPoint next = i + 1 < points->size() ? (*points)[i + 1].position : end;
      POINT a{}, b{};
      if (!ToScreen((*points)[i].position, &a) || !ToScreen(next, &b)) continue;
      if (a.x == b.x && a.y == b.y) continue;
      a = Shift(a);
      b = Shift(b);
      canvas.MoveTo(a.x, a.y);
      canvas.LineTo(b.x, b.y);
      ++drawn;
    }
  }
  return drawn;
}

void TForm1::PollWeatherRouting() {
  if (!weatherRoutingPoll || !SettingsLoaded) return;
  if (frmSplash && frmSplash->Visible) return;
  weatherRoutingPoll();
}

void TForm1::DrawWeatherRoutingLegs(vcl::TCanvas* canvas) {
  if (!canvas || !SWRoutingMgr || !SWRoutingDlg || !SWRoutingDlg->Visible) return;
  kovren::DrawWeatherRoutingLegs(*canvas, *SWRoutingMgr);
}

}  // namespace kovren
