/*
 * Gives the user object forms language change, chart view and chart redraw through Form1, looked
 * up at each call, so a missing window is harmless.
 */
#include "shell/program/UserObjectFormsLink.h"

#include "mainwindow/TForm1.h"
#include "routes/forms/UserObjectFormsLink.h"

namespace kovren {

void InstallUserObjectFormsHooks() {
  UserObjectFormsHooks& h = UserObjectFormsLink;
  // --- language files ---
  h.applyLanguage = [] {
    if (Form1) Form1->cmbLanguageChange(nullptr);
  };

  h.chartView = [] { return Form1 ? Form1->mainView() : nullptr; };
  h.requestChartRedraw = [] {
    if (Form1) Form1->RequestChartRedraw(0);
  };
}

}  // namespace kovren
