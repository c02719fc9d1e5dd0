// Handlers of the main window's panels and tool bars that the keyboard and
// the operator panels run, in the smallest form their commands need here:
// the bearing mode, the position dialog, event marks, the route bar's
// commands, the sensor input window's button, the conning window, the
// bridge monitor's video input, the legend, the default settings, the AIS
// button and the scroll pad. The panels that own them take them over.
#include "chartview/MapView.h"
#include "mainwindow/BearingTools.h"
#include "mainwindow/Marks.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TSpeedButton.h"
#include "sensors/DisplayControl.h"
#include "sensors/TSetupPort.h"
#include "shell/DisplayState.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "tools/TDockingForm.h"
#include "tools/TPositionDlg.h"

namespace kovren {

using namespace vcl;

namespace {

// The fix-point symbols of the event marks.
constexpr int kEventMarkSymbol = 50;
constexpr int kPositionMarkSymbol = 51;

void Twin(TToolButton* sender, TToolButton* top, TToolButton* side) {
  if (sender == side) top->Down = side->Down.get();
  side->Down = top->Down.get();
}

}  // namespace

void TForm1::BearingExecute(TObject* Sender) {
  Twin(dynamic_cast<TToolButton*>(Sender), BearingBtn, BearingBtn2);
  BearingTools.bearingButton = BearingBtn->Down;
  DrawOverlays(true);
}

void TForm1::btnPositionClick(TObject*) {
  if (!PositionDlg) return;
  PositionDlg->Visible = !PositionDlg->Visible;
}

// 'y' event mark, 'z' position mark, '{' man overboard: a fix point at the
// own ship, once the own ship is on the chart.
void TForm1::EventMark(char key) {
  if (!positionKnown) return;
  const int symbol = key == 'z' ? kPositionMarkSymbol : kEventMarkSymbol;
  AddFixPoint(OwnShipPoint, symbol, 0, key == 'y' ? 1 : 4);
  DrawOverlays(true);
}

void TForm1::RtOkExecute(TObject*) {
  if (toolHooks.showRouteBar) toolHooks.showRouteBar(false);
}

void TForm1::RtCalcExecute(TObject*) {}
void TForm1::RtSelectExecute(TObject*) {}
void TForm1::RtSwapExecute(TObject*) {}

void TForm1::btnNmeaDataClick(TObject*) {
  if (!SetupPort) return;
  const bool show = btnNmeaData ? btnNmeaData->Down.get() : !SetupPort->Visible;
  SetupPort->Visible = show;
}

void TForm1::ConningBtnClick(TObject* Sender) {
  Twin(dynamic_cast<TToolButton*>(Sender), ConningBtn, ConningBtn2);
  if (DockingForm) DockingForm->Visible = ConningBtn->Down;
  ArrangePanels();
}

// Switches the bridge monitor to alternative input `index` (0..3).
void TForm1::SelectDisplayInput(int index) {
  if (index < 0 || index >= kVideoSourceCount) return;
  selectedAlternative = index;
  AlternativeVideoInput = Settings.other_video_source[index];
  if (Settings.other_video_source[index] < 0 || Settings.ecdis_video_source < 0) return;
  alternativeInputSelected = true;
  SendDisplayCommand(Settings.video_source_alt_protocol ? 33 : 31);
}

// Back to this station's own picture.
void TForm1::RestoreOwnDisplayInput() {
  if (Settings.ecdis_video_source >= 0) SendDisplayCommand(Settings.video_source_alt_protocol ? 32 : 30);
  alternativeInputSelected = false;
}

void TForm1::btnLegendClick(TObject*) {
  if (viewCommandHooks.legend) viewCommandHooks.legend();
}

void TForm1::DefBtnClick(TObject*) {
  if (keyHooks.defaultSettings) keyHooks.defaultSettings();
}

void TForm1::AisExecute(TObject* Sender) {
  Twin(dynamic_cast<TToolButton*>(Sender), AisBtn, AisBtn2);
  RequestChartRedraw(0);
}

void TForm1::btnScrollNWClick(TObject*) { ScrollChartBySteps(-1, -1); }
void TForm1::btnScrollNClick(TObject*) { ScrollChartBySteps(0, -1); }
void TForm1::btnScrollNEClick(TObject*) { ScrollChartBySteps(1, -1); }
void TForm1::btnScrollWClick(TObject*) { ScrollChartBySteps(-1, 0); }
void TForm1::btnScrollEClick(TObject*) { ScrollChartBySteps(1, 0); }
void TForm1::btnScrollSWClick(TObject*) { ScrollChartBySteps(-1, 1); }
void TForm1::btnScrollSClick(TObject*) { ScrollChartBySteps(0, 1); }
void TForm1::btnScrollSEClick(TObject*) { ScrollChartBySteps(1, 1); }

void TForm1::InstallSetupPortKeyHooks() {
  if (!SetupPort) return;
  TSetupPortModel::Hooks& hooks = SetupPort->model.hooks;
  hooks.displayShowsAlternativeInput = [this] { return alternativeInputSelected; };
  hooks.restoreOwnDisplayInput = [this] { RestoreOwnDisplayInput(); };
  hooks.mainWindowKeyDown = [this](int key, int shift) {
    WORD k = static_cast<WORD>(key);
    TShiftState s;
    if (shift & (1 << ssShift)) s << ssShift;
    if (shift & (1 << ssAlt)) s << ssAlt;
    if (shift & (1 << ssCtrl)) s << ssCtrl;
    FormKeyDown(nullptr, k, s);
  };
  hooks.releaseNmeaDataButton = [this] {
    if (btnNmeaData) btnNmeaData->Down = false;
  };
}

}  // namespace kovren
