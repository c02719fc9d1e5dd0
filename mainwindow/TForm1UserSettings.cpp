// The main window's controls that the user settings files set, named as
// the settings window finds them (controls already named keep their names).
#include "mainwindow/TForm1.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/TUpDown.h"

namespace kovren {

using namespace vcl;

void TForm1::NameUserSettingControls() {
#define KOVREN_NAMED(control) {control, #control}
  const std::pair<TComponent*, const char*> named[] = {
      KOVREN_NAMED(cmbAisActive), KOVREN_NAMED(ckHints), KOVREN_NAMED(udXfact), KOVREN_NAMED(edXfact),
      KOVREN_NAMED(tbBoatOff), KOVREN_NAMED(tbBoatSens), KOVREN_NAMED(cbBoatVector), KOVREN_NAMED(ckShipsign),
      KOVREN_NAMED(ckShipoutline), KOVREN_NAMED(ckCurvedVector), KOVREN_NAMED(cmbAisRange),
      KOVREN_NAMED(cmbAisTrack), KOVREN_NAMED(cmbAisLost), KOVREN_NAMED(ckAisClassB), KOVREN_NAMED(ckShowAtoN),
      KOVREN_NAMED(ckShowSART), KOVREN_NAMED(ckShowAisSarAir), KOVREN_NAMED(ckTargetNames),
      KOVREN_NAMED(ckAisRelCrs), KOVREN_NAMED(cmbCpaPos), KOVREN_NAMED(ckRouteActivate), KOVREN_NAMED(cbFwd),
      KOVREN_NAMED(cbSector), KOVREN_NAMED(ckSafeHazards), KOVREN_NAMED(ckAlarmWp), KOVREN_NAMED(ckWorldCheck),
      KOVREN_NAMED(ckScrollWheel), KOVREN_NAMED(ckSpesAreWarn), KOVREN_NAMED(ckNavHazWarn),
      KOVREN_NAMED(ckShortWarnInterval), KOVREN_NAMED(ckAssRadarShow), KOVREN_NAMED(TrackBtn),
      KOVREN_NAMED(TrackBtn2), KOVREN_NAMED(SymbolBtn), KOVREN_NAMED(SymbolBtn2), KOVREN_NAMED(AisBtn),
      KOVREN_NAMED(AisBtn2), KOVREN_NAMED(Arpa1Btn), KOVREN_NAMED(Arpa1Btn2), KOVREN_NAMED(Arpa2Btn),
      KOVREN_NAMED(Arpa2Btn2), KOVREN_NAMED(cbF1F2), KOVREN_NAMED(rbF1), KOVREN_NAMED(rbF2),
      KOVREN_NAMED(DispMode), KOVREN_NAMED(DispMode2), KOVREN_NAMED(btnInt1), KOVREN_NAMED(btnS52),
      KOVREN_NAMED(DefBtn), KOVREN_NAMED(DefBtn2),
  };
#undef KOVREN_NAMED
  for (const auto& [control, name] : named)
    if (control && control->Name.get().empty()) control->Name = name;
}

}  // namespace kovren
