#include "shell/program/UserObjectFormsLink.h"

#include "mainwindow/TForm1.h"
#include "routes/forms/UserObjectFormsLink.h"
// route import and export, text view
#include "mainwindow/DataCopy.h"
#include "platform/vcl/TSpeedButton.h"
#include "routes/forms/TDlgFileEdit.h"

namespace kovren {

// --- route import and export, text view ---
namespace {

void InstallTextViewHooks() {
  UserObjectFormsHooks& h = UserObjectFormsLink;
  h.textViewAnchor = [] {
    UserObjectFormsHooks::TextViewAnchor a;
    if (!Form1) return a;
    a.mainHeight = Form1->Height;
    a.chartBoxWidth = Form1->MapBox ? Form1->MapBox->Width.get() : Form1->Width.get();
    if (Form1->ToolBar2 && Form1->ToolBar2->Visible) a.sideToolBarWidth = Form1->ToolBar2->Width;
    return a;
  };
  h.releaseRoutePrintButton = [] {
    if (Form1 && Form1->btnPrintRt) Form1->btnPrintRt->Down = false;
  };
  h.routeImported = [](uint32_t) {
    if (!Form1) return;
    for (vcl::TSpeedButton* b : {Form1->btnPickRt, Form1->btnAddRt})
      if (b) b->Down = false;
    Form1->UpdateDataCopyOptions();
  };
  if (!Form1) return;
  // The log buttons and the data information file open the text view.
  Form1->dataCopyHooks.showTextFile = [](const TextFileRequest& r) {
    if (!DlgFileEdit) return;
    TDlgFileEdit::OpenRequest o;
    o.path = r.path;
    o.width = r.width;
    o.height = r.height;
    o.readOnly = r.readOnly;
    o.headerLines = r.headerLines;
    o.encLogMode = r.encSnapshot;
    o.routeMode = r.routeReport;
    DlgFileEdit->OpenFile(o);
  };
  // The route bar's print button: the route listing in route mode. The
  // report form shows it when there is one; without it the text view does,
  // so that the listing can still be saved, exported and printed.
  Form1->routeBarHooks.showRouteReport = [](const std::string&, const std::string& path) {
    if (!DlgFileEdit) return;
    TDlgFileEdit::OpenRequest o;
    o.path = path;
    o.width = 755;
    o.height = 400;
    o.readOnly = false;
    o.headerLines = 5;
    o.routeMode = true;
    o.show = !UserObjectFormsLink.printReport;
    DlgFileEdit->OpenFile(o);
    DlgFileEdit->routeMode = true;
  };
  Form1->routeBarHooks.hideRouteReport = [] {
    if (UserObjectFormsLink.hideReport) UserObjectFormsLink.hideReport();
    if (DlgFileEdit && DlgFileEdit->Visible) DlgFileEdit->Hide();
  };
}

}  // namespace
// --- end of route import and export, text view ---

void InstallUserObjectFormsHooks() {
  UserObjectFormsHooks& h = UserObjectFormsLink;
  h.chartView = [] { return Form1 ? Form1->mainView() : nullptr; };
  h.requestChartRedraw = [] {
    if (Form1) Form1->RequestChartRedraw(0);
  };
  InstallTextViewHooks();  // route import and export, text view
}

}  // namespace kovren
