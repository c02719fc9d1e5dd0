#include "program/MainWindowCommandsLink.h"

#include "mainwindow/TForm1.h"
#include "routes/RouteTypes.h"
#include "routes/TWpDlg.h"

namespace kovren {

namespace {

// Route state: being edited.
constexpr int kRouteEdited = 3;

void Toggle(vcl::TForm* form) {
  if (!form) return;
  if (form->Visible)
    form->Hide();
  else
    form->Show();
}

}  // namespace

void InstallMainWindowCommandHooks() {
  if (!Form1) return;
  TForm1::ViewCommandHooks& h = Form1->viewCommandHooks;
  // The legend button follows the window.
  h.legend = [] {
    if (Form1) Form1->btnLegendClick(nullptr);
  };
  // The position key shows the dialog and hides it again, as its button does.
  h.positionDialog = [] {
    if (Form1) Form1->btnPositionClick(nullptr);
  };
  h.waypointDialog = [] {
    if (ActiveRoute && ActiveRoute->state == kRouteEdited) Toggle(WpDlg);
  };
}

}  // namespace kovren
