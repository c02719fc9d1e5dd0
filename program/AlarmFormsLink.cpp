#include "program/AlarmFormsLink.h"

#include "alerts/forms/AlarmFormsLink.h"
#include "alerts/forms/TAlarmDlg.h"
#include "alerts/forms/TAlarmList.h"
#include "chartview/MapView.h"
#include "chartview/forms/TDngHighlightDlg.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TWaypointPanel.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/vcl/TColor.h"

namespace kovren {

namespace {

AlertColourPair Pair(const PanelColourPair& p) { return {p.text, p.background}; }

}  // namespace

void ApplyDangerHighlightToMainView(bool render) {
  if (!Form1 || !Form1->mainView()) return;
  const bool panelHidden = !Form1->WpPanel || !Form1->WpPanel->Visible;
  const bool dialogListsRoute = AlarmDlg && AlarmDlg->Visible && AlarmDlg->page != 0;
  const int32_t route = (Settings.routeHighlightSwitch && panelHidden) || dialogListsRoute ? Settings.route_highlight : 0;
  Form1->mainView()->SetHighlightMode(Settings.agnd_highlight, route);
  if (render) Form1->RequestChartRedraw(0);
}

void InstallAlarmFormsHooks() {
  AlarmFormsHooks& h = AlarmFormsLink;
  h.chartView = [] { return Form1 ? Form1->mainView() : nullptr; };
  h.mainWindowExists = [] { return Form1 != nullptr; };
  h.mainWindowHeight = [] { return Form1 ? Form1->Height.get() : 0; };
  h.radarOverlayOn = [] { return Form1 && Form1->RadarBtn && Form1->RadarBtn->Down; };
  h.arrangePanels = [] {
    if (Form1) Form1->ArrangePanels();
  };
  h.chartWidth = [] {
    if (!Form1) return 0;
    return Form1->MainPanel && Form1->MainPanel->Visible ? Form1->MainPanel->Left.get() : ScreenWidth;
  };
  h.releaseAlertButton = [] {
    if (Form1 && Form1->btnAlert) Form1->btnAlert->Down = false;
  };
  // The route bar's route check button comes up with the dialog it opened
  // (a push button here: nothing to release while it cannot stay down).
  h.releaseRouteCheckButton = [] {
    if (Form1 && Form1->btnRtDng) Form1->btnRtDng->Down = false;
  };
  h.stopOwnShipFollowing = [] {
    if (!Form1 || !Form1->AutoBtn || !Form1->AutoBtn->Down) return;
    Form1->AutoBtn->Down = false;
    if (Form1->AutoBtn->OnClick) Form1->AutoBtn->OnClick(Form1->AutoBtn);
  };
  h.clearInspectorPickPosition = [] { ChartPointer.pickReportPoint = GeoPoint{}; };
  h.setChartScaleLevel = [](int level) {
    if (!Form1) return;
    Form1->scaleLevel = level;
    Form1->SetChartScaleLevel(false);
  };
  // A notice of one or two lines (split at the line break) on the main
  // window's message panel, with "OK".
  h.showMessagePanel = [](const std::string& text) {
    if (!Form1) return;
    const size_t cut = text.find('\n');
    const std::string first = text.substr(0, cut);
    const std::string second = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    Form1->ShowMessagePanel(first, second, TForm1::kMessageNotice, -1, false, 0, "", "OK");
  };
  h.updateRouteHighlightNotice = [] {
    if (Form1) Form1->UpdateRouteHighlightNotice();
  };
  h.waypointPanelShown = [] { return Form1 && Form1->WpPanel && Form1->WpPanel->Visible; };
  h.requestChartRedraw = [] {
    if (Form1) Form1->RequestChartRedraw(0);
  };
  // The alert colour table is the colour scheme's panel pairs.
  h.alertColour = [](int entry) {
    if (entry < 0 || entry >= static_cast<int>(CurrentColourScheme.panels.size())) return AlertColourPair{};
    return Pair(CurrentColourScheme.panels[entry]);
  };
  // Result rows: the selection in the scheme's highlight colours, dangers
  // in the unacknowledged alarm pair, other findings in the warning pair.
  h.resultListColour = [](ResultListColour which) {
    switch (which) {
      case ResultListColour::SelectedRow:
        return AlertColourPair{vcl::ColorToRGB(vcl::clHighlightText), vcl::ColorToRGB(vcl::clHighlight)};
      case ResultListColour::Danger: return Pair(CurrentColourScheme.panels[0]);
      default: return Pair(CurrentColourScheme.panels[2]);
    }
  };
  if (Form1) {
    Form1->alarmDlgShowsRouteResults = [] { return AlarmDlg && AlarmDlg->Visible && AlarmDlg->page != 0; };
    // The chart notice of cells not up to date also counts the cells the
    // route and look-ahead checks found their results in.
    Form1->alertResultInOutdatedCell = [] { return AlarmDlg && AlarmDlg->GetResultCells(); };
  }
  if (DngHighlightDlg)
    DngHighlightDlg->hooks.routeChanged = [] {
      if (AlarmDlg) AlarmDlg->HighlightSelectedResult();
    };
}

}  // namespace kovren
