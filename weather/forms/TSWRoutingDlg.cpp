#include "weather/forms/TSWRoutingDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/util/DebugOutput.h"
#include "platform/vcl/TPageControl.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "routes/LegTimes.h"
#include "routes/RouteTypes.h"
#include "shell/Settings.h"
#include "weather/SWRoutingManager.h"

namespace kovren {

TSWRoutingDlg* SWRoutingDlg = nullptr;

namespace {

// Failure notices and the offer's plain notice stay 60 s; the question 300 s.
constexpr int kSwdNoticeSeconds = 60;
constexpr int kSwdQuestionSeconds = 300;
constexpr int kSwdRequestWidth = 337, kSwdRequestHeight = 430;

std::string SwdSettingsPath() { return util::ProgramPath("SWRouting.ini"); }

RoutingRequestRoute SwdRequestRoute(const R_typ* r) {
  RoutingRequestRoute out;
  if (!r) return out;
  out.number = r->number;
  out.name = std::string(r->name, strnlen(r->name, sizeof r->name));
  out.stdSpeed10 = r->stdSpeed;
  const int count = std::clamp(r->count, 0, kRouteSlots);
  for (int i = 0; i < count; ++i) {
    const WP_typ& w = r->wp[i];
    RoutingRequestWaypoint p;
    p.lat = nrm2deg(w.pos.y);
    p.lon = nrm2deg(w.pos.x);
    p.course = w.course;
    p.distance = w.rlDistance;
    p.speed10 = w.speed;
    p.lane100 = w.lane;
    p.stopMinutes = w.delay;
    p.legKind = w.legKind;
    out.waypoints.push_back(p);
  }
  return out;
}

}  // namespace

TSWRoutingDlg::TSWRoutingDlg(vcl::TComponent* Owner) : vcl::TForm(Owner) {
  Caption = "SeaWare Routing";
  // A tool window over the chart: on top of the main window, closed only
  // through its system menu, in the program's condensed face.
  FormStyle = vcl::fsStayOnTop;
  BorderIcons = vcl::TBorderIcons() << vcl::biSystemMenu;
  Font->Name = "Haettenschweiler";
  Font->Height = 20;
  CreateRequestPage();
  CreateTablePage();
  CreateGraphPage();
  // The pages have no tabs: each is shown by its own operation, which sets
  // it up first (the request page's times and route, the result pages only
  // with a result in the slot).
  for (vcl::TTabSheet* sheet : {TabSheetRequest, TabSheetTable, TabSheetGraph}) sheet->TabVisible = false;
  LoadSettings();
  const ExchangeFolderChoice choice = ChooseExchangeFolder(settings.vorodoDir, InstalledExchangeFolder());
  exchangeFolder = choice.folder;
  usesLocalExchangeFolder = choice.local;
}

std::string TSWRoutingDlg::InstalledExchangeFolder() {
  if (const char* folder = std::getenv("KOVREN_SEAWARE_EXCHANGE"); folder && *folder) return folder;
  // The optimizer's own installation keeps its exchange folder at the root
  // of the system drive.
  return util::ToPosixSeparators("C:\\Vorodo\\Routing");
}

std::string TSWRoutingDlg::ProposedFileName(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("\\/:*?\"<>|", c)) c = '_';
  return out;
}

void TSWRoutingDlg::LoadSettings() {
  LoadSWRoutingSettings(SwdSettingsPath(), settings);
  ApplySettingsToManager();
  FormFromSettings();
}

void TSWRoutingDlg::ApplySettingsToManager() {
  if (!SWRoutingMgr) return;
  SWRoutingMgr->SetRelativeDirectionMode(settings.relativeDirectionMode);
  SWRoutingMgr->SetWindLimit(settings.windLimitKn);
  SWRoutingMgr->SetWaveLimit(settings.waveLimitM);
  settings.relativeDirectionMode = SWRoutingMgr->RelativeDirectionMode();
  settings.windLimitKn = SWRoutingMgr->WindLimit();
  settings.waveLimitM = SWRoutingMgr->WaveLimit();
}

void TSWRoutingDlg::SaveSettings() {
  ReadRequestControls();
  SettingsFromForm();
  if (SWRoutingMgr) {
    settings.relativeDirectionMode = SWRoutingMgr->RelativeDirectionMode();
    settings.windLimitKn = SWRoutingMgr->WindLimit();
    settings.waveLimitM = SWRoutingMgr->WaveLimit();
  }
  SaveSWRoutingSettings(SwdSettingsPath(), settings);
}

void TSWRoutingDlg::DoShow() {
  vcl::TForm::DoShow();
  if (hooks.shown) hooks.shown();
}

// The route time markers of the pages go with the window.
void TSWRoutingDlg::DoHide() {
  vcl::TForm::DoHide();
  RouteTimeMarker1Shown = RouteTimeMarker2Shown = false;
  if (hooks.hidden) hooks.hidden();
  SaveSettings();
}

// The request page's fields show the settings with the platform's decimal
// separator; the containers only when they are in use.
void TSWRoutingDlg::FormFromSettings() {
  RoutingRequestForm& f = requestForm;
  const SWRoutingSettings& s = settings;
  f.draught = FormatRoutingReal(s.meanDraught);
  f.trim = FormatRoutingReal(s.trim);
  f.displacement = FormatRoutingReal(s.displacement);
  f.lcg = FormatRoutingReal(s.lcg);
  f.tpi = FormatRoutingReal(s.tpi);
  f.containers = s.useContainers ? FormatRoutingReal(s.numContainers) : std::string();
  f.priority = std::clamp(s.optimizeFor, 0, 4);
  f.useMaxWaves = s.useMaxWaves;
  f.maxWaves = std::clamp(s.maxWaves, 0, 40);
  f.speedMin = std::clamp(s.speedMin, 0, 400);
  f.speedMax = std::clamp(s.speedMax, 0, 400);
  f.accuracy = std::clamp(s.accuracy, 0, 2);
  f.geoSpread = std::clamp(s.geoSpread, 0, 2);
  f.fuelCosts = FormatRoutingReal(s.fuelCosts);
  f.dayCosts = FormatRoutingReal(s.dayCosts);
  f.earlyCosts = FormatRoutingReal(s.earlyCosts);
  f.lateCosts = FormatRoutingReal(s.lateCosts);
  FillRequestControls();
}

void TSWRoutingDlg::SettingsFromForm() {
  const RoutingRequestForm& f = requestForm;
  SWRoutingSettings& s = settings;
  auto real = [](const std::string& text) {
    double v = 0;
    ParseRoutingReal(text, v);
    return v;
  };
  s.meanDraught = real(f.draught);
  s.trim = real(f.trim);
  s.displacement = real(f.displacement);
  s.lcg = real(f.lcg);
  s.tpi = real(f.tpi);
  s.numContainers = real(f.containers);
  s.optimizeFor = f.priority;
  s.useMaxWaves = f.useMaxWaves;
  s.maxWaves = f.maxWaves;
  s.speedMin = f.speedMin;
  s.speedMax = f.speedMax;
  s.accuracy = f.accuracy;
  s.geoSpread = f.geoSpread;
  s.fuelCosts = real(f.fuelCosts);
  s.dayCosts = real(f.dayCosts);
  s.earlyCosts = real(f.earlyCosts);
  s.lateCosts = real(f.lateCosts);
}

// --- The poll -----------------------------------------------------------------

void TSWRoutingDlg::ShowNotice(const std::string& line1, const std::string& line2, int timeoutS) {
  if (hooks.showMessage) hooks.showMessage(line1, line2, false, timeoutS);
}

void TSWRoutingDlg::PollExchangeFolder() {
  if (!settings.enabled || !SWRoutingMgr) return;
  if (!hooks.mainWindowExists || !hooks.mainWindowExists()) return;
  RoutingPollHooks h;
  h.messagePanelVisible = hooks.messagePanelVisible;
  h.importRoute = hooks.importRoute;
  h.notice = [this](const std::string& line1) { ShowNotice(line1, "", kSwdNoticeSeconds); };
  h.offer = [this] { OfferReceivedRoute(); };
  const RoutingPollFolders folders{exchangeFolder, util::ProgramPath("Routing") + "/"};
  PollRoutingExchange(*SWRoutingMgr, folders, Settings.wp_index_std, Settings.wp_spd_std, Settings.wp_turn_std,
                      poll, h);
}

void TSWRoutingDlg::OfferReceivedRoute() {
  if (!hooks.showMessage) return;
  const std::string line1 = util::Format("Route '%s'", poll.receivedRouteName.c_str());
  if (PrimaryRoute.number == 0)
    hooks.showMessage(line1, "received from SeaWare. Select this route as primary now?", true, kSwdQuestionSeconds);
  else if (SecondaryRoute.number != 0)
    hooks.showMessage(line1, "received from SeaWare.", false, kSwdNoticeSeconds);
  else
    hooks.showMessage(line1, "received from SeaWare. Select this route as secondary now?", true,
                      kSwdQuestionSeconds);
}

void TSWRoutingDlg::SelectReceivedRoute() {
  if (!SWRoutingMgr || poll.receivedRouteNumber == 0) return;
  if (!hooks.mainWindowExists || !hooks.mainWindowExists()) return;
  int slot = 1;
  if (PrimaryRoute.number != 0) {
    if (SecondaryRoute.number != 0) return;
    slot = 2;
  }
  R_typ& r = slot == 1 ? PrimaryRoute : SecondaryRoute;
  ActiveRoute = &r;
  SelectRoute(slot);
  // Marked for loading from the user database by its number.
  r.count = 0;
  r.state = 0;
  r.number = poll.receivedRouteNumber;
  std::memset(r.name, 0, sizeof r.name);
  std::strncpy(r.name, poll.receivedRouteName.c_str(), sizeof r.name - 1);
  r.changed = 1;
  if (hooks.showReceivedRoute) hooks.showReceivedRoute(slot);
}

// --- The request ----------------------------------------------------------------

void TSWRoutingDlg::ShowRequestPage() {
  ReadRequestControls();
  Width = kSwdRequestWidth;
  Height = kSwdRequestHeight;
  PageControl->ActivePage = TabSheetRequest;
  pcRequest->ActivePage = TabReqLoadCond;
  const util::TDateTime hourOn = util::Now() + 1.0 / 24;
  requestForm.departure = hourOn;
  requestForm.arrival = hourOn + 7;
  requestForm.routeName = ActiveRoute ? std::string(ActiveRoute->name, strnlen(ActiveRoute->name, sizeof ActiveRoute->name))
                                      : std::string();
  if (hooks.arrangePanels) hooks.arrangePanels();
  FillRequestControls();
  cmbReqPriorityChange(nullptr);
  if (!Visible) Show();
}

bool TSWRoutingDlg::WriteRequest(std::string& requestPath) {
  lastRequestError.clear();
  if (!Visible || PageControl->ActivePage.get() != TabSheetRequest) {
    lastRequestError = "The request page is not shown";
    return false;
  }
  ReadRequestControls();
  try {
    const RoutingRequestResult result =
        WriteRoutingRequest(requestForm, SwdRequestRoute(ActiveRoute), exchangeFolder, usesLocalExchangeFolder,
                            util::ProgramPath("Routing Demo") + "/");
    requestPath = result.requestPath;
    lastRequestError = result.error;
    return result.ok;
  } catch (const std::exception& e) {
    lastRequestError = e.what();
    return false;
  }
}

void TSWRoutingDlg::btnReqSendClick(vcl::TObject*) {
  std::string path;
  if (WriteRequest(path)) {
    ShowNotice("Request has been created and sent to SeaWare.", "You will receive the response in a few minutes.",
               kSwdNoticeSeconds);
  } else {
    util::OutputDebugString("<weather routing request> " + lastRequestError);
    ShowNotice("Request was not saved successfully", lastRequestError, kSwdNoticeSeconds);
  }
  Hide();
}

}  // namespace kovren
