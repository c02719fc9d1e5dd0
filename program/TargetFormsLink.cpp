#include "program/TargetFormsLink.h"

#include <cstring>

#include "alerts/AlertHooks.h"
#include "alerts/forms/TAlarmList.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TargetDisplayFilter.h"
#include "targets/TargetSelection.h"
#include "tools/forms/TSimDlg.h"
#include "targets/forms/TAisDbDlg.h"
#include "targets/forms/TAisListDlg.h"
#include "targets/forms/TArpaDlg.h"
#include "chartview/MapView.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TSpeedButton.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"

namespace kovren {

namespace {

// The redraw cause of targets leaving the table.
constexpr int kDroppedTargetsRedraw = 32;

void InstallAisListHooks() {
  AisListHooks& h = AisListLink;
  h.targetDrawn = [](int slot) { return IsTargetShown(slot, false, 0); };
  h.pointVisible = [](const GeoPoint& p) {
    return !Form1 || !Form1->mainView() || Form1->mainView()->IsPointVisible(p.x, p.y);
  };
  // Centring on a target ends the own ship's following, as the Auto
  // buttons' release does.
  h.centreChartAt = [](const GeoPoint& p) {
    if (!Form1 || !Form1->mainView()) return;
    for (vcl::TToolButton* b : {Form1->AutoBtn, Form1->AutoBtn2}) {
      if (!b || !b->Down) continue;
      b->Down = false;
      if (b->OnClick) b->OnClick(b);
    }
    Form1->mainView()->CenterAt(&p);
  };
  h.mainWindowHeight = [] { return Form1 ? Form1->Height.get() : 0; };
  h.alertTextColour = [] { return static_cast<uint32_t>(CurrentColourScheme.chart.CHRED); };
  h.activeTextColour = [] { return static_cast<uint32_t>(CurrentColourScheme.chart.CHGRN); };
  h.showTarget = [] {
    if (ArpaDlg) ArpaDlg->ShowTarget();
  };
}

}  // namespace

void InstallTargetFormsHooks() {
  TargetWindowHooks& h = TargetWindowLink;
  // An edited target (text, activation, colour, released) is redrawn with
  // the overlays on the next tick.
  h.requestOverlayRedraw = [] { ChartEvents.mainViewOverlayRedraw = true; };
  // The caption of a radar target names its radar by the description of
  // the radar's target input.
  h.radarName = [](int radar) {
    const SensorEntry_typ& e = Settings.sensor[radar == 1 ? kEntryRadarTargets2 : kEntryRadarTargets1];
    return std::string(e.txt, strnlen(e.txt, sizeof e.txt));
  };
  // The colour panels choose the colour a target's past track is drawn
  // in; that colour is drawn only while AIS tracks are drawn as lines, so
  // the panels are offered only then.
  h.showColourPanels = [] { return Settings.ais_track_line; };
  h.refreshAlertList = [] {
    if (AlarmList && AlarmList->Visible) AlarmList->RefreshList();
  };
  // The track colours 1 red, 2 blue, 3 green, 4 yellow, 5 magenta, 6 black
  // in the chart colours of the scheme in use.
  h.userColour = [](int colour) -> uint32_t {
    const ChartColours& c = CurrentColourScheme.chart;
    switch (colour) {
      case 1: return c.CHRED;
      case 2: return c.RESBL;
      case 3: return c.CHGRN;
      case 4: return c.CHYLW;
      case 5: return c.CHMGD;
      default: return c.CHBLK;
    }
  };
  // Stale station data in the scheme's red.
  h.alertTextColour = [] { return static_cast<uint32_t>(CurrentColourScheme.chart.CHRED); };
  // A target inside the main view: its pixel on the chart's paint box.
  h.targetOnScreen = [](const Arpa_typ& t, POINT& screen) {
    if (!Form1 || !Form1->mainView() || !Form1->MapBox) return false;
    if (!Form1->mainView()->IsPointVisible(t.pos.x, t.pos.y)) return false;
    const vcl::TPoint p = Form1->MapBox->ClientToScreen(vcl::TPoint(t.screenX, t.screenY));
    screen = POINT{p.x, p.y};
    return true;
  };
  h.simulatedTargetWindow = [](bool show) {
    if (!SimDlg) return;
    if (show)
      SimDlg->Show();
    else if (SimDlg->Visible)
      SimDlg->Hide();
  };
  h.arrangePanels = [] {
    if (Form1) Form1->ArrangePanels();
  };
  InstallAisListHooks();
  // Acknowledging the loss of the AIS sensor dropped the lost AIS targets:
  // a target window on one of them closes, and the chart is drawn again.
  AlertLink.dropLostTargets = [] {
    const int slot = SelectedTargetIndex;
    if (ArpaDlg && ArpaDlg->Visible && slot >= 0 && slot < kTargetSlotCount && TargetTable[slot].number == -1)
      ArpaDlg->Hide();
    if (Form1) Form1->RequestChartRedraw(kDroppedTargetsRedraw);
  };
  if (!Form1) return;
  // The right button on either AIS tool button shows or hides the list.
  for (vcl::TControl* button : {static_cast<vcl::TControl*>(Form1->AisBtn), static_cast<vcl::TControl*>(Form1->AisBtn2)})
    if (button)
      button->OnMouseDown = [](vcl::TObject*, vcl::TMouseButton b, vcl::TShiftState, int, int) {
        if (b != vcl::mbRight || !AisListDlg) return;
        if (AisListDlg->Visible)
          AisListDlg->Hide();
        else
          AisListDlg->Show();
      };
  // The AIS ship database window shows while its tool button is down.
  if (Form1->btnAisDb)
    Form1->btnAisDb->OnClick = [](vcl::TObject*) {
      if (!AisDbDlg || !Form1) return;
      if (Form1->btnAisDb->Down)
        AisDbDlg->Show();
      else
        AisDbDlg->Hide();
    };
  AisDbLink.mainWindowHeight = [] { return Form1 ? Form1->Height.get() : 0; };
  AisDbLink.panelSelection = [] { return Form1 && Form1->SendPanelSelection(); };
  AisDbLink.hidden = [] {
    if (Form1 && Form1->btnAisDb) Form1->btnAisDb->Down = false;
  };
  Form1->recolourTargetWindow = [] {
    if (ArpaDlg) ArpaDlg->ApplyPalette(true);
  };
  // A click on a target drawn on the chart (or on a history point) opens
  // the target window on the target the click selected.
  ChartClickLink.showTarget = [] {
    if (ArpaDlg) ArpaDlg->ShowTarget();
  };
}

}  // namespace kovren
