#include "shell/program/UserObjectFormsLink.h"

#include <cmath>

#include "mainwindow/DataCopy.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DateTime.h"
#include "platform/vcl/TCheckBox.h"
#include "routes/ReceivedUserObjects.h"
#include "routes/RouteSnapshot.h"
#include "routes/UserBackup.h"
#include "routes/forms/UserObjectFormsLink.h"
#include "shell/Settings.h"
// route import and export, text view
#include "platform/vcl/TSpeedButton.h"
#include "routes/forms/TDlgFileEdit.h"

namespace kovren {

// --- backups, replication, snapshot, received user objects ---
namespace {

// A date of the settings (days since 1899, local) in seconds since 1970;
// 0 for none.
uint32_t SettingsDateToUnix(double date) {
  if (date <= 0) return 0;
  const int64_t t = util::DateTimeToUnix(util::LocalToUtc(date));
  return t > 0 ? static_cast<uint32_t>(t) : 0;
}

// The display selection of the chart as the symbol, line and track
// dialogs set it.
void FillDisplaySelection(UserDataCopyOptions& o) {
  o.trackWindow = {SettingsDateToUnix(Settings.trk_sel_from), SettingsDateToUnix(Settings.trk_sel_to),
                   Settings.trk_sel_after > 0 ? SettingsDateToUnix(Settings.trk_sel_after) : UINT32_MAX};
  o.objectWindow = {SettingsDateToUnix(Settings.obj_sel_from), SettingsDateToUnix(Settings.obj_sel_to),
                    Settings.obj_sel_after > 0 ? SettingsDateToUnix(Settings.obj_sel_after) : UINT32_MAX};
  o.colourMask = static_cast<uint32_t>(Settings.obj_sel_color);
  o.objectsFixed = Settings.obj_sel_fixed;
}

UserDataCopyOptions OptionsOf(const UserDataCopyRequest& r) {
  UserDataCopyOptions o;
  o.deleteMode = r.deleteData;
  o.copyOut = r.writeOut;
  o.displaySelection = r.displaySelectionOnly;
  o.askOverwrite = r.toFile;
  o.limitedArea = r.limitedArea;
  o.tracks = r.tracks, o.routes = r.routes, o.symbols = r.symbols, o.lines = r.linesAndAreas;
  o.oldFormat = r.oldFormat;
  o.south = r.area.south, o.north = r.area.north, o.west = r.area.west, o.east = r.area.east;
  // The picker's date at local midnight.
  o.fromTime = SettingsDateToUnix(std::floor(r.fromDate));
  return o;
}

void InstallBackupHooks(TForm1& form) {
  UserBackupHooks& b = UserBackupLink;
  b.ftpReceivePending = [] { return Form1 && Form1->ftpReceivePending; };
  b.foreignTransfer = [] { return Form1 && Form1->foreignTransfer; };
  b.sendConfirmation = [](uint32_t id) { return Form1 && Form1->SendRouteConfirmation(id); };
  b.setReplicationCountdown = [](int ticks) {
    if (Form1) Form1->transferHoldOffTicks = ticks;
  };
  b.connectFtpClient = [] { return Form1 && Form1->ConnectFtpClient(); };
  b.clearOldFormat = [] {
    if (Form1 && Form1->ckOldFormat) Form1->ckOldFormat->Checked = false;
  };
  b.displaySelection = &FillDisplaySelection;

  form.dataCopyHooks.importUserData = [](const UserDataCopyRequest& r) { ImportUserData(OptionsOf(r), r.path); };
  form.transferHooks.importTransfer = [](const std::string& path, bool) {
    UserDataCopyOptions o;
    o.tracks = o.routes = o.symbols = o.lines = true;
    ImportUserData(o, path);
  };
  form.transferHooks.exportTransfer = [] { return WriteTransferData(false); };
  form.routeBarHooks.saveRouteSnapshot = [](const std::string& operation) {
    if (SaveRouteSnapshot(3, operation) && Form1) Form1->routeUndoAvailable = true;
  };
  form.routeBarHooks.importUserData = [](const std::string& path) {
    UserDataCopyOptions o;
    o.routes = true;
    o.singleRoute = true;
    ImportUserData(o, path);
  };
  InstallUserDataReception();
}

}  // namespace
// --- end of backups, replication, snapshot, received user objects ---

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
  // --- backups, replication, snapshot, received user objects ---
  if (Form1) InstallBackupHooks(*Form1);
  InstallTextViewHooks();  // route import and export, text view
}

}  // namespace kovren
