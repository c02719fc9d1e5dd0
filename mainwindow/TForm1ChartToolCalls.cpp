// The route bar, data copy and waypoint-check panel members the chart
// tools call, in the least form each needs: the route bar's finish, the
// question before the monitored route is replaced, the first active
// waypoint, the weather-routing result (no weather routing manager here),
// the data copy after a drawn area and the waypoint-check panel's refresh.
// Their full forms come with the route bar, the data copy and the
// waypoint-check panel.
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ChartTools.h"
#include "mainwindow/CursorReadouts.h"
#include "mainwindow/RouteEditing.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/WinUser.h"
#include "routes/RouteMonitor.h"
#include "routes/RouteTypes.h"
#include "shell/StartupState.h"
#include "texts/NumberedMessages.h"

namespace kovren {

namespace {
// The message that asks whether monitoring of route 1 may stop.
constexpr int kStopMonitoringMessage = 37;
}  // namespace

bool TForm1::ConfirmRouteDeactivate() {
  R_typ& r = PrimaryRoute;
  if (r.state == 1 && r.number != 0) {
    SetCursorPos(MessageAnchor.x - 25, MessageAnchor.y + 60);
    util::TIniFile ini(LanguageFilePath());
    const std::string text = ini.ReadString("Messages", std::to_string(kStopMonitoringMessage), "");
    const std::string caption = ActiveRoute ? ActiveRoute->name : "";
    if (MessageBox(0, text, caption, MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_TOPMOST) != IDYES) return false;
  }
  r.number = 0;
  r.state = 0;
  ChartPointer.etaTarget = ChartPointer.etaEnd = -1;
  wpCheckFirst = wpCheckLast = -1;
  monitorRestartRequested = false;
  if (pnChkWp) pnChkWp->Visible = false;
  return true;
}

void TForm1::RtOkExecute(vcl::TObject*) {
  if (readouts.RoutePanel) readouts.RoutePanel->Visible = false;
  UpdateDataPanels(0);
  ChartPointer.livePoint = -1;
  RouteEdit.editPointIndex = 0;
  ChartTools.selectMode = 0;
  RequestChartRedraw(0);
}

int TForm1::FirstActiveWaypoint() { return RouteMon.FirstActiveWaypoint(); }

void TForm1::LoadWeatherRoutingResult() {}

void TForm1::btnDataExecuteClick(vcl::TObject*) {
  util::OutputDebugString("<data copy> area drawn; the data copy is not built in this program yet");
}

void TForm1::UpdateWaypointCheckPanel(int) {}

}  // namespace kovren
