#include "shell/program/UserObjectFormsLink.h"

#include "mainwindow/TForm1.h"
#include "routes/forms/UserObjectFormsLink.h"

namespace kovren {

void InstallUserObjectFormsHooks() {
  UserObjectFormsHooks& h = UserObjectFormsLink;
  h.chartView = [] { return Form1 ? Form1->mainView() : nullptr; };
  h.requestChartRedraw = [] {
    if (Form1) Form1->RequestChartRedraw(0);
  };

  // --- language files ---
  h.applyLanguage = [] {
    if (Form1) Form1->cmbLanguageChange(nullptr);
  };
}

}  // namespace kovren
