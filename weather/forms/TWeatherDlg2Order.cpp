// The order page of the weather panel's Data pages: the subscription or a
// forecast of one subscribed model for a period, time step, parameters and
// area, optionally with the tropical cyclones; the estimated download size;
// the order kept as "DCAM/PrevRequest.xml" and offered again; and the
// subscription shown as text.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/util/DateTime.h"
#include "platform/zeza/CoordText.h"
#include "platform/zeza/Geodesy.h"
#include "weather/WeatherDLManager.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr int kSubscriptionItem = -99;
constexpr int kCycloneProduct = 10;
constexpr int kCycloneParameter = 13;
constexpr double kWholeWorldSquareDegrees = 57600.0;
constexpr const char* kWorldwideGuid = "{00000000-0000-0000-0000-000000000001}";

TObject* OrderIdObject(int id) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(id)); }
int OrderObjectId(TObject* o) { return static_cast<int>(reinterpret_cast<intptr_t>(o)); }

// The object of a list's chosen item; `none` without a choice.
int OrderChosenId(TComboBox* list, int none) {
  const int i = list->ItemIndex;
  return i < 0 ? none : OrderObjectId(list->Items->Objects[i]);
}

bool OrderHasMainWindow(const WeatherPanelHooks& h) { return h.mainWindowExists && h.mainWindowExists(); }

// The main chart is zoomed in beyond 1:500 000 (a scale of 0: there is no
// main chart view).
bool ZoomedInTooFar(const WeatherPanelHooks& h) {
  if (!h.mainChartScale) return false;
  const double scale = h.mainChartScale();
  return scale > 0 && scale < 500000.0;
}

std::string OrderCountText(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string PrevRequestPath(const WeatherDLManager& dl) { return dl.PathOf("DCAM/PrevRequest.xml"); }

const WeatherSub_Product* ChosenProduct(TComboBox* models) {
  const WeatherDLManager* dl = WeatherDLManagerInstance;
  const int id = OrderChosenId(models, kSubscriptionItem);
  return dl && id != kSubscriptionItem ? dl->Subscription.Product(id) : nullptr;
}

}  // namespace

void TWeatherDlg2::ShowOrderPage() {
  WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl || !dl->Initialized || !WeatherManagerInstance || !WeatherManagerInstance->IsInitialized()) return;
  WDScmbModel->Items->Clear();
  WDScmbPeriod->Items->Clear();
  WDScmbTimeStep->Items->Clear();
  WDSclbParams->Items->Clear();
  WDSlblModelDesc->Caption = "";
  WDSlblAreaCaption->Caption = "Area (Screen)";
  WDSbtnMapCoverage->Caption = "Select on Map";
  areaPicked = false;
  WDSchbCyclones->Checked = false;
  for (TControl* c : {static_cast<TControl*>(WDSlblEstimatedSize), static_cast<TControl*>(WDSlblParams),
                      static_cast<TControl*>(WDSlblPeriod), static_cast<TControl*>(WDSlblTimeStep),
                      static_cast<TControl*>(WDSpnlArea), static_cast<TControl*>(WDSchbCyclones),
                      static_cast<TControl*>(WDScmbPeriod), static_cast<TControl*>(WDScmbTimeStep),
                      static_cast<TControl*>(WDSclbParams)})
    c->Visible = false;
  WDSbtnStart->Caption = dl->Config.ProtocolType == 5 ? "Save Request File" : "Start Download";
  WDSbtnStart->Enabled = true;
  const WeatherSub& sub = dl->Subscription;
  if (!sub.Loaded) {
    WDSbtnShowSub->Enabled = false;
    WDScmbModel->Items->AddObject("Subscription", OrderIdObject(kSubscriptionItem));
    WDScmbModel->ItemIndex = 0;
    WDSlblModelDesc->Caption = "Download weather subscription data";
    WDSlblEstimatedSize->Caption = "Estimated Size: 27 kb";
    WDSlblEstimatedSize->Visible = true;
    return;
  }
  WDSbtnShowSub->Enabled = true;
  const util::TDateTime t = now();
  for (int32_t id : sub.ProductOrder) {
    const WeatherSub_Product* p = sub.Product(id);
    if (p && p->Valid >= t) WDScmbModel->Items->AddObject(p->Name, OrderIdObject(p->Id));
  }
  WDScmbModel->Items->AddObject("Subscription", OrderIdObject(kSubscriptionItem));
  WDScmbModel->ItemIndex = -1;

  // The previous order chooses the model, its period, time step and
  // parameters again.
  WeatherRequest previous;
  if (!previous.LoadXmlFile(PrevRequestPath(*dl)) || previous.Products.empty()) return;
  bool cyclonesWanted = false;
  for (const WeatherRequestProduct& p : previous.Products) {
    const WeatherSub_Product* product = sub.Product(p.Id);
    if (!product) continue;
    if (p.Id == kCycloneProduct && previous.Products.size() > 1) {
      cyclonesWanted = true;
      continue;
    }
    int item = -1;
    for (int i = 0; i < WDScmbModel->Items->Count && item < 0; ++i)
      if (OrderObjectId(WDScmbModel->Items->Objects[i]) == p.Id) item = i;
    if (item < 0) continue;
    WDScmbModel->ItemIndex = item;
    WDScmbModelClick(WDScmbModel);
    const auto period = std::find(product->Periods.begin(), product->Periods.end(), p.Period);
    if (period != product->Periods.end() && period - product->Periods.begin() < WDScmbPeriod->Items->Count) {
      WDScmbPeriod->ItemIndex = static_cast<int>(period - product->Periods.begin());
      WDScmbPeriodChange(WDScmbPeriod);
    }
    const auto step = std::find(product->TimeSteps.begin(), product->TimeSteps.end(), p.TimeStep);
    if (step != product->TimeSteps.end() && step - product->TimeSteps.begin() < WDScmbTimeStep->Items->Count) {
      WDScmbTimeStep->ItemIndex = static_cast<int>(step - product->TimeSteps.begin());
      WDScmbTimeStepChange(WDScmbTimeStep);
    }
    bool checked = false;
    for (int32_t id : p.Objects)
      for (int i = 0; i < WDSclbParams->Items->Count; ++i)
        if (OrderObjectId(WDSclbParams->Items->Objects[i]) == id) {
          WDSclbParams->Checked[i] = true;
          checked = true;
          break;
        }
    if (checked) WDSclbParamsClickCheck(WDSclbParams);
  }
  if (cyclonesWanted) {
    WDSchbCyclones->Checked = true;
    WDSchbCyclonesClick(WDSchbCyclones);
  }
}

void TWeatherDlg2::WDScmbModelClick(TObject*) {
  WDScmbPeriod->Items->Clear();
  WDScmbTimeStep->Items->Clear();
  WDSclbParams->Items->Clear();
  const bool main = OrderHasMainWindow(hooks);
  auto redraw = [&] {
    if (hooks.requestOverlayRedraw) hooks.requestOverlayRedraw();
  };
  if (WDScmbModel->ItemIndex < 0) {
    if (hooks.setModelFrame) hooks.setModelFrame(false, modelCoverage);
    redraw();
    return;
  }
  const int id = OrderChosenId(WDScmbModel, kSubscriptionItem);
  auto listsShown = [&](bool shown) {
    for (TControl* c : {static_cast<TControl*>(WDSlblParams), static_cast<TControl*>(WDSlblPeriod),
                        static_cast<TControl*>(WDSlblTimeStep), static_cast<TControl*>(WDScmbPeriod),
                        static_cast<TControl*>(WDScmbTimeStep), static_cast<TControl*>(WDSclbParams)})
      c->Visible = shown;
  };
  if (id == kSubscriptionItem) {
    WDSpnlArea->Visible = false;
    WDSchbCyclones->Visible = false;
    listsShown(false);
    WDSlblModelDesc->Caption = "Download weather subscription data";
    WDSlblEstimatedSize->Font->Color = clWindowText;
    WDSlblEstimatedSize->Caption = "Estimated Size: 27 kb";
    WDSlblEstimatedSize->Visible = true;
    if (main) {
      if (hooks.setModelFrame) hooks.setModelFrame(false, modelCoverage);
      if (hooks.setAreaFrame) hooks.setAreaFrame(false, downloadArea);
      redraw();
    }
    return;
  }
  const WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl || !dl->Subscription.Loaded) {
    WDSlblModelDesc->Caption = "";
    return;
  }
  const bool cyclones = id == kCycloneProduct;
  WDSchbCyclones->Visible = !cyclones;
  WDSpnlArea->Visible = !cyclones;
  if (cyclones && hooks.setAreaFrame) {
    hooks.setAreaFrame(false, downloadArea);
    redraw();
  }
  listsShown(true);
  const WeatherSub_Product* p = dl->Subscription.Product(id);
  if (!p) {
    WDSlblModelDesc->Caption = "";
    WDSbtnStart->Enabled = false;
    return;
  }
  WDSlblModelDesc->Caption = p->Description;
  modelMaxArea = p->Area;
  // Edges on 180 degrees are kept one unit inside it, so that the
  // rectangle does not wrap round the world.
  modelCoverage = GeoRect{p->West == -180.0 ? INT32_MIN + 1 : deg2nrm(p->West), deg2nrm(p->South),
                          p->East == 180.0 ? INT32_MAX : deg2nrm(p->East), deg2nrm(p->North)};
  if (main) {
    if (hooks.setModelFrame) hooks.setModelFrame(true, modelCoverage);
    redraw();
  }
  for (int32_t v : p->Periods) WDScmbPeriod->Items->Add(OrderCountText(v, "day", "days"));
  for (int32_t v : p->TimeSteps) WDScmbTimeStep->Items->Add(OrderCountText(v, "hour", "hours"));
  for (const auto& [paramId, o] : p->Objects) {
    const int i = WDSclbParams->Items->AddObject(o.Name, OrderIdObject(paramId));
    WDSclbParams->Checked[i] = std::find(checkedParamIds.begin(), checkedParamIds.end(), paramId) !=
                               checkedParamIds.end();
  }
  if (WDSclbParams->Items->Count == 1) {
    WDSclbParams->Checked[0] = true;
    WDSclbParams->Visible = false;
    WDSlblParams->Visible = false;
  }
  WDScmbPeriod->ItemIndex = WDScmbPeriod->Items->Count - 1;
  WDScmbTimeStep->ItemIndex = WDScmbTimeStep->Items->Count > 0 ? 0 : -1;
  CheckDownloadArea(hooks.visibleChartArea ? hooks.visibleChartArea() : screenArea);
}

void TWeatherDlg2::WDScmbPeriodChange(TObject*) { EstimateDownloadSize(); }
void TWeatherDlg2::WDScmbTimeStepChange(TObject*) { EstimateDownloadSize(); }
void TWeatherDlg2::WDSchbCyclonesClick(TObject*) { EstimateDownloadSize(); }
void TWeatherDlg2::WDSclbParamsClickCheck(TObject*) { UpdateStartButton(); }

void TWeatherDlg2::UpdateStartButton() {
  if (WDScmbModel->ItemIndex < 0) return;
  const int id = OrderChosenId(WDScmbModel, kSubscriptionItem);
  if (id == kCycloneProduct || id == kSubscriptionItem) {
    WDSbtnStart->Enabled = true;
  } else if (downloadArea == GeoRect{}) {
    WDSbtnStart->Enabled = false;
  } else {
    checkedParamIds.clear();
    for (int i = 0; i < WDSclbParams->Items->Count; ++i)
      if (WDSclbParams->Checked[i]) checkedParamIds.push_back(OrderObjectId(WDSclbParams->Items->Objects[i]));
    WDSbtnStart->Enabled = !checkedParamIds.empty() && !ZoomedInTooFar(hooks);
  }
  EstimateDownloadSize();
}

void TWeatherDlg2::EstimateDownloadSize() {
  if (WDScmbModel->ItemIndex < 0 || WDScmbPeriod->ItemIndex < 0 || WDScmbTimeStep->ItemIndex < 0) return;
  WDSlblEstimatedSize->Font->Color = clWindowText;
  if (ZoomedInTooFar(hooks)) {
    WDSlblEstimatedSize->Caption = "Zoom out to a minimum of 1:500 000 to download weather data";
    WDSlblEstimatedSize->Font->Color = SchemeColours().attentionText;
    WDSlblEstimatedSize->Visible = true;
    return;
  }
  const int id = OrderChosenId(WDScmbModel, kSubscriptionItem);
  if (id == kCycloneProduct) {
    areaSquareDegrees = kWholeWorldSquareDegrees;
  } else if (areaSquareDegrees == 0.0) {
    WDSlblEstimatedSize->Visible = false;
    return;
  }
  const WeatherSub_Product* p = ChosenProduct(WDScmbModel);
  const size_t period = static_cast<size_t>(WDScmbPeriod->ItemIndex);
  const size_t step = static_cast<size_t>(WDScmbTimeStep->ItemIndex);
  if (!p || period >= p->Periods.size() || step >= p->TimeSteps.size() || p->TimeSteps[step] == 0) {
    WDSlblEstimatedSize->Visible = false;
    return;
  }
  const double steps = p->Periods[period] * (24.0 / p->TimeSteps[step]);
  double bytes = 0;
  for (int i = 0; i < WDSclbParams->Items->Count; ++i) {
    if (!WDSclbParams->Checked[i]) continue;
    const auto o = p->Objects.find(OrderObjectId(WDSclbParams->Items->Objects[i]));
    if (o != p->Objects.end()) bytes += areaSquareDegrees * o->second.Weight * steps + o->second.HeaderWeight;
  }
  double kb = bytes / 1024.0;
  if (WDSchbCyclones->Checked) kb += 56;
  if (kb == 0) {
    WDSlblEstimatedSize->Visible = false;
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, "Estimated Size: %.0f kb", kb);
  WDSlblEstimatedSize->Caption = text;
  WDSlblEstimatedSize->Visible = true;
}

void TWeatherDlg2::WDSbtnStartClick(TObject*) {
  WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl) {
    ShowMessageWithOk("Weather download components not initialized!");
    return;
  }
  requestFileName.clear();
  requestFolder.clear();
  requestIsSubscription = false;
  if (WDScmbModel->ItemIndex < 0) return;
  const int id = OrderChosenId(WDScmbModel, kSubscriptionItem);
  if (id != kSubscriptionItem && (WDScmbTimeStep->ItemIndex < 0 || WDScmbPeriod->ItemIndex < 0)) {
    ShowMessageWithOk("Invalid values selected for model, period or timestep!");
    return;
  }
  if (id != kSubscriptionItem && id != kCycloneProduct && downloadArea == GeoRect{}) {
    ShowMessageWithOk("No area is selected for download!");
    return;
  }
  const bool byMail = dl->Config.ProtocolType == 5;
  auto followSent = [this] {
    PageControlData->ActivePage = TabDataReqActive;
    ShowRequestState(true);
    DLTimer->Enabled = true;
  };
  if (id == kSubscriptionItem) {
    requestIsSubscription = true;
    ResetChartFrames();
    if (byMail) {
      PageControlData->ActivePage = TabDataSaveReq;
      PrepareSaveRequestPage();
    } else if (!ReportFailure(dl->RequestSubscription())) {
      followSent();
    }
    return;
  }
  const WeatherSub_Product* p = dl->Subscription.Product(id);
  const size_t period = static_cast<size_t>(WDScmbPeriod->ItemIndex);
  const size_t step = static_cast<size_t>(WDScmbTimeStep->ItemIndex);
  if (!p || period >= p->Periods.size() || step >= p->TimeSteps.size()) {
    ShowMessageWithOk("The selected model was not found!");
    return;
  }
  WeatherRequestProduct main;
  main.Period = p->Periods[period];
  main.TimeStep = p->TimeSteps[step];
  main.Id = id;
  if (id == kCycloneProduct) {
    main.North = 80;
    main.South = -80;
    main.West = -180;
    main.East = 180;
  } else {
    main.North = nrm2deg(downloadArea.north);
    main.South = nrm2deg(downloadArea.south);
    main.West = nrm2deg(downloadArea.west);
    main.East = nrm2deg(downloadArea.east);
  }
  for (int i = 0; i < WDSclbParams->Items->Count; ++i)
    if (WDSclbParams->Checked[i]) main.Objects.push_back(OrderObjectId(WDSclbParams->Items->Objects[i]));
  if (main.Objects.empty()) {
    ShowMessageWithOk("No parameters were selected!");
    return;
  }
  WeatherRequest request;
  request.Products.push_back(main);
  if (WDSchbCyclones->Checked) {
    WeatherRequestProduct c;
    c.Period = 3;
    c.TimeStep = 1;
    c.Id = kCycloneProduct;
    c.North = 80;
    c.South = -80;
    c.West = -180;
    c.East = 180;
    c.Objects = {kCycloneParameter};
    request.Products.push_back(c);
  }
  std::error_code ec;
  std::filesystem::create_directories(dl->PathOf("DCAM"), ec);
  if (!request.SaveXmlFile(PrevRequestPath(*dl))) {
    ShowMessageWithOk("Could not save selections to file!");
    return;
  }
  ResetChartFrames();
  if (byMail) {
    PageControlData->ActivePage = TabDataSaveReq;
    pendingDataRequest = request;
    PrepareSaveRequestPage();
  } else if (!ReportFailure(dl->RequestData(request))) {
    followSent();
  }
}

void TWeatherDlg2::WDSbtnBackClick(TObject*) {
  const WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl || !dl->Initialized || !WeatherManagerInstance || !WeatherManagerInstance->IsInitialized()) return;
  ResetChartFrames();
  PageControlData->ActivePage = TabDataLoad;
}

void TWeatherDlg2::WDSbtnShowSubClick(TObject*) {
  ResetChartFrames();
  PageControlData->ActivePage = TabDataSubscription;
  ShowSubscriptionDetails();
}

void TWeatherDlg2::WDSbtnConfigClick(TObject*) {
  ResetChartFrames();
  PageControlData->ActivePage = TabDataConfig;
  ShowTransportPage();
}

void TWeatherDlg2::WDSSbtnBackClick(TObject*) {
  PageControlData->ActivePage = TabDataSetupReq;
  ShowOrderPage();
}

void TWeatherDlg2::ShowSubscriptionDetails() {
  TStrings* lines = WDSSmemSub->Lines;
  lines->Clear();
  lines->BeginUpdate();
  const WeatherDLManager* dl = WeatherDLManagerInstance;
  if (!dl || !dl->Subscription.Loaded) {
    lines->Add("No subscription data has been loaded.");
    lines->EndUpdate();
    return;
  }
  const util::TDateTime t = now();
  char text[160];
  for (int32_t id : dl->Subscription.ProductOrder) {
    const WeatherSub_Product* p = dl->Subscription.Product(id);
    if (!p) continue;
    lines->Add(p->Name);
    lines->Add(p->Description);
    lines->Add((p->Valid >= t ? "Valid until " : "Expired ") + util::FormatDateTime("dddddd", p->Valid));
    std::snprintf(text, sizeof text, "Subscription limited to %.0f sq. degrees", p->Area);
    lines->Add(text);
    if (p->CoverageGuid == kWorldwideGuid) {
      lines->Add("Area: Worldwide");
    } else {
      std::string area = "Area:";
      if (p->North != 80) area += " North: " + LatitudeText(p->North);
      if (p->South != -80) area += " South: " + LatitudeText(p->South);
      if (p->East != 180) area += " East: " + LongitudeText(p->East);
      if (p->West != -180) area += " West: " + LongitudeText(p->West);
      lines->Add(area);
    }
    int longest = 0, finest = 24;
    for (int32_t v : p->Periods) longest = std::max(longest, int(v));
    for (int32_t v : p->TimeSteps) finest = std::min(finest, int(v));
    lines->Add("Forecast period up to " + OrderCountText(longest, "day", "days") + " with " +
               OrderCountText(finest, "hour", "hours") + " resolution");
    lines->Add("Available Parameters:");
    for (const auto& [paramId, o] : p->Objects) lines->Add("    - " + o.Name + "  (" + o.Description + ")");
    lines->Add("");
  }
  lines->EndUpdate();
}

bool TWeatherDlg2::OrderPageShown() const {
  return sbtData->Down && PageControlClient->ActivePage == TabSheetData &&
         PageControlData->ActivePage == TabDataSetupReq;
}

}  // namespace kovren
