// TCRoutesDlg: the route generator dialog.
// So far the form alone: the program entry creates its one instance, in
// the order of the program's forms, before the settings are read; its
// controls are not built yet.
//
// Threads: main thread only.
#pragma once

#include "platform/vcl/TForm.h"
#include "shell/PanelEntryState.h"

namespace kovren {

class TCRoutesDlg : public vcl::TForm {
 public:
  explicit TCRoutesDlg(vcl::TComponent* Owner);

 protected:
  // The operator panels' number keys type letters (multi-tap) while the window shows.
  void DoShow() override;
  void DoHide() override;

 private:
  PanelEntryModeHolder panelEntry_;
};

// The one instance, set by Application->CreateForm; null before.
extern TCRoutesDlg* CRoutesDlg;

}  // namespace kovren
