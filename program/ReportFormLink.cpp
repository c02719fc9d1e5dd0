/*
 * Connects the report window with the main window, the route file dialog and the chart manager by
 * filling hook tables on both sides. Requests from the report window go through ReportFormLink,
 * and those of the file dialog come back through UserObjectFormsLink. The route bar's hooks are
 * wrapped rather than replaced, so the handlers found there still run; installing twice would wrap
 * them twice. The worker wait callbacks are set first, and the current colours are handed over
 * last.
 */
#include "program/ReportFormLink.h"

#include "charts/forms/TCIMainWin.h"
#include "chartview/MapManager.h"
#include "links/forms/TFormReport.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TSpeedButton.h"
#include "routes/forms/TDlgFileEdit.h"
#include "routes/forms/UserObjectFormsLink.h"

namespace kovren {

namespace {

void InstallFormHooks() {
  ReportFormHooks& h = ReportFormLink;
  h.anchor = [] {
    ReportFormHooks::Anchor a;
    if (!Form1) return a;
    a.mainHeight = Form1->Height;
    // Without a chart box the full width of the window stands in for it. The side tool bar's width
    // is filled in only while that bar is visible.
    a.chartBoxWidth = Form1->MapBox ? Form1->MapBox->Width.get() : Form1->Width.get();
    if (Form1->ToolBar2 && Form1->ToolBar2->Visible) a.sideToolBarWidth = Form1->ToolBar2->Width;
    return a;
  };
  h.releaseRoutePrintButton = [] {
    if (Form1 && Form1->btnPrintRt) Form1->btnPrintRt->Down = false;
  };
  h.clearFileDialogReportMode = [] {
    if (DlgFileEdit) DlgFileEdit->routeMode = false;
  };
  h.hideFileDialog = [] {
    if (DlgFileEdit && DlgFileEdit->Visible) DlgFileEdit->Hide();
  };
  h.fileDialogInReportMode = [] { return DlgFileEdit && DlgFileEdit->routeMode; };
  // Runs the dialog's OK handler as if the button had been pressed, then reads the file type it
  // holds afterwards. 0 means that there is no dialog.
  h.runFileDialogSave = [] {
    if (!DlgFileEdit) return 0;
    DlgFileEdit->OKBtnClick(nullptr);
    return static_cast<int>(DlgFileEdit->lastFileType);
  };
  h.chartLoaderVisible = [] { return CIMainWin && CIMainWin->Visible; };
  h.databaseNames = [] {
    std::vector<std::string> names;
    if (!MapManagerInstance) return names;
    const int32_t n = MapManagerInstance->GetDatabaseCount();
    for (int32_t i = 0; i < n; ++i) {
      // A new string for each index, so no name carries over from the round before. The list gets
      // one entry per database, in the chart manager's order.
      std::string name;
      MapManagerInstance->GetDatabaseName(i, &name, nullptr);
      names.push_back(name);
    }
    return names;
  };
  h.databaseOpen = [](const std::string& name) { return MapManagerInstance && MapManagerInstance->IsBaseOpen(name); };
}

// The route file dialog's report hooks: print and PDF through the window.
void InstallFileDialogHooks() {
  UserObjectFormsHooks& u = UserObjectFormsLink;
  u.reportShown = [] { return FormReport && FormReport->Visible; };
  // Type 1, the route report, is also the answer when there is no report window.
  u.reportType = [] { return FormReport ? FormReport->ReportType() : 1; };
  u.hideReport = [] {
    if (FormReport && FormReport->Visible) FormReport->Hide();
  };
  u.setReportType = [](int type) {
    if (FormReport) FormReport->SetReportType(type);
  };
  u.saveReportPdf = [](const std::string& path, std::string& error) {
    // The comma expression stores the message first and then returns false, so the caller gets a
    // reason along with the failure.
    if (!FormReport) return error = "The report window does not exist.", false;
    return FormReport->SaveToPDF(path, error);
  };
  u.printReport = [] {
    if (FormReport) FormReport->ButtonPrintClick(nullptr);
  };
}

// The route bar's print button: the route listing stays loaded in the route
// file dialog (its Save), and the report window shows the route report.
void InstallRouteBarHooks() {
  if (!Form1) return;
  // The earlier hooks are copied out before the assignments below and captured by value. Reading
  // them inside the new lambdas instead would make each lambda call itself without end.
  auto listing = Form1->routeBarHooks.showRouteReport;
  auto hideListing = Form1->routeBarHooks.hideRouteReport;
  Form1->routeBarHooks.showRouteReport = [listing](const std::string& title, const std::string& path) {
    if (listing) listing(title, path);
    if (!FormReport) return;
    // A window showing another type of report is hidden before its title and type change, and Show
    // then brings it up as the route report. One already showing type 1 stays open and is updated
    // in place.
    if (FormReport->Visible && FormReport->ReportType() != 1) FormReport->Hide();
    FormReport->SetRouteTitle(title);
    FormReport->SetReportType(1);
    FormReport->Show();
  };
  Form1->routeBarHooks.hideRouteReport = [hideListing] {
    // Closing goes in the reverse order of opening: the report window first, then the listing kept
    // by the earlier hook.
    if (FormReport && FormReport->Visible) FormReport->Hide();
    if (hideListing) hideListing();
  };
  Form1->reportJobsTick = [] {
    if (FormReport) FormReport->OnReportTimer();
  };
}

}  // namespace

void InstallReportFormHooks() {
  // Messages are handled during the wait, so timers and clicks can call into this program again
  // before the waiting call returns.
  TReportManager::ServeWhileWaiting = [] { vcl::Application->ProcessMessages(); };
  TReportManager::ProgramEnding = [] { return vcl::Application->Terminated.get(); };
  InstallFormHooks();
  InstallFileDialogHooks();
  InstallRouteBarHooks();
  // The pages in the colours of the scheme shown: the window text, window
  // and button face colours as RGB values, since the generator (another
  // process) cannot know this program's scheme. A shown report is made
  // again in them.
  auto recolour = [] {
    if (FormReport)
      FormReport->UpdateColors(static_cast<int>(vcl::ColorToRGB(vcl::clWindowText)),
                               static_cast<int>(vcl::ColorToRGB(vcl::clWindow)),
                               static_cast<int>(vcl::ColorToRGB(vcl::clBtnFace)));
  };
  // Run once now for the colours in force, then kept in the main window for later scheme changes.
  // The system colours are converted anew at each call.
  recolour();
  if (Form1) Form1->recolourReportWindow = recolour;
}

}  // namespace kovren
