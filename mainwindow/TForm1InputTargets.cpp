// The position dialog's button, which the keyboard and the operator panels
// also run, and the sensor input window's hooks into the main window (its
// keys, its button release, the monitor's video input).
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
#include "tools/forms/TDockingForm.h"
#include "tools/forms/TPositionDlg.h"

namespace kovren {

using namespace vcl;

void TForm1::btnPositionClick(TObject*) {
  if (!PositionDlg) return;
  PositionDlg->Visible = !PositionDlg->Visible;
}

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
