// TPositionDlg: the position dialog: a position set or offset by hand.
// So far the form alone: the program entry creates its one instance, in
// the order of the program's forms, before the settings are read; its
// controls are not built yet.
//
// Threads: main thread only.
#pragma once

#include "platform/vcl/TForm.h"
#include "shell/PanelEntryState.h"

namespace kovren {

class TPositionDlg : public vcl::TForm {
 public:
  explicit TPositionDlg(vcl::TComponent* Owner);

 protected:
  // The operator panels' number keys type digits while the window shows.
  void DoShow() override;
  void DoHide() override;

 private:
  PanelEntryModeHolder panelEntry_;
};

// The one instance, set by Application->CreateForm; null before.
extern TPositionDlg* PositionDlg;

}  // namespace kovren
