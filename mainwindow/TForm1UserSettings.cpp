// The main window's controls that the user settings files set and the
// language table does not name, named as the settings window finds them
// (controls already named keep their names).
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
  // The others are named with the language table's targets
  // (NameLanguageTargets).
  const std::pair<TComponent*, const char*> named[] = {
      KOVREN_NAMED(udXfact), KOVREN_NAMED(edXfact), KOVREN_NAMED(tbBoatOff), KOVREN_NAMED(tbBoatSens),
      KOVREN_NAMED(cmbAisLost), KOVREN_NAMED(ckShowAisSarAir), KOVREN_NAMED(cbF1F2), KOVREN_NAMED(rbF1),
      KOVREN_NAMED(rbF2),
  };
#undef KOVREN_NAMED
  for (const auto& [control, name] : named)
    if (control && control->Name.get().empty()) control->Name = name;
}

}  // namespace kovren
