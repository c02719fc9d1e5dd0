// TQueryDlg: the chart query window with the pick report.
// So far the form and its point selection: the program entry creates its
// one instance, in the order of the program's forms, before the settings
// are read; its controls are not built yet.
//
// Threads: main thread only.
#pragma once

#include "platform/vcl/TForm.h"
#include "shell/PanelEntryState.h"

namespace kovren {

class TQueryDlg : public vcl::TForm {
 public:
  explicit TQueryDlg(vcl::TComponent* Owner);

  // The point of the selected object the report is about: its index in
  // the route record, its stored number, and whether it is a route point.
  struct PointSelection {
    int index = -1;
    int number = 0;
    bool routePoint = false;
  };
  PointSelection selection;

 protected:
  // The operator panels' number keys type letters (multi-tap) while the
  // window shows.
  void DoShow() override;
  void DoHide() override;

 private:
  PanelEntryModeHolder panelEntry_;
};

// Route monitoring's critical point `index` of PrimaryRoute in the object
// information window: the stored route it came from is read into IdBuffer,
// the selection set to the point (stored number srcPoint + 1, a route
// point) and the window shown. A route that is not stored is logged and
// the window is still shown with the point.
void ShowCriticalPointObject(int index);

// The one instance, set by Application->CreateForm; null before.
extern TQueryDlg* QueryDlg;

}  // namespace kovren
