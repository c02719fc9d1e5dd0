#include "shell/program/TargetFormsLink.h"

#include "alerts/forms/TAlarmList.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/TargetDisplayFilter.h"
#include "targets/TargetSelection.h"
#include "targets/forms/TArpaDlg.h"

namespace kovren {

namespace {
// How far from a target's drawn position a click still picks it, pixels.
constexpr int kTargetPickRadius = 12;
}  // namespace

void InstallTargetFormsHooks() {
  TargetWindowHooks& h = TargetWindowLink;
  // An edited target (text, activation, colour, released) is redrawn with
  // the overlays on the next tick.
  h.requestOverlayRedraw = [] { ChartEvents.mainViewOverlayRedraw = true; };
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
  h.arrangePanels = [] {
    if (Form1) Form1->ArrangePanels();
  };
  if (!Form1) return;
  Form1->recolourTargetWindow = [] {
    if (ArpaDlg) ArpaDlg->ApplyPalette(true);
  };
  // A click on a target drawn on the chart opens the target window on it.
  Form1->chartTargetClick = [](int x, int y) {
    const int slot =
        TargetAtScreenPoint(x, y, kTargetPickRadius, [](int i) { return IsTargetShown(i, false, 0); });
    if (slot < 0 || !ArpaDlg) return false;
    SelectedTargetIndex = slot;
    ArpaDlg->ShowTarget();
    return true;
  };
}

}  // namespace kovren
