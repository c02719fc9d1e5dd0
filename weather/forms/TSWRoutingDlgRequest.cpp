// The request page of the SeaWare Routing window: route name, departure,
// the goal of the optimization, and the loading condition, optimizer
// settings and costs on three tabs. The fields are laid out from tables;
// the values travel through TSWRoutingDlg::requestForm.
#include <algorithm>
#include <cmath>

#include "platform/util/Text.h"
#include "platform/vcl/ControlFactory.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPageControl.h"
#include "weather/forms/TSWRoutingDlg.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr int kRqpWidth = 337, kRqpHeight = 430;
constexpr int kRqpLabelX = 8, kRqpFieldX = 170, kRqpFieldWidth = 120, kRqpRowHeight = 28;

enum RqpTab { kRqpLoad, kRqpOpt, kRqpCosts };

// The real fields: the control, its caption, its tab and row, and the
// text of the request form it edits.
struct RqpRealField {
  TEdit* TSWRoutingDlg::*edit;
  const char* caption;
  RqpTab tab;
  int row;
  std::string RoutingRequestForm::*text;
};
const RqpRealField kRqpRealFields[] = {
    {&TSWRoutingDlg::edtReqDraught, "Mean draught (m)", kRqpLoad, 0, &RoutingRequestForm::draught},
    {&TSWRoutingDlg::edtReqTrim, "Trim (m)", kRqpLoad, 1, &RoutingRequestForm::trim},
    {&TSWRoutingDlg::edtReqDispl, "Displacement (m3)", kRqpLoad, 2, &RoutingRequestForm::displacement},
    {&TSWRoutingDlg::edtReqLCG, "LCG (m)", kRqpLoad, 3, &RoutingRequestForm::lcg},
    {&TSWRoutingDlg::edtReqTPI, "TPI (tonnes / cm3)", kRqpLoad, 4, &RoutingRequestForm::tpi},
    {&TSWRoutingDlg::edtReqContainers, "Containers in stack", kRqpLoad, 5, &RoutingRequestForm::containers},
    {&TSWRoutingDlg::edtReqFuelCosts, "Fuel cost /tonne", kRqpCosts, 0, &RoutingRequestForm::fuelCosts},
    {&TSWRoutingDlg::edtReqDayCosts, "Day cost /24hrs", kRqpCosts, 1, &RoutingRequestForm::dayCosts},
    {&TSWRoutingDlg::edtReqEarlyCosts, "Early arr. cost /24hrs", kRqpCosts, 2, &RoutingRequestForm::earlyCosts},
    {&TSWRoutingDlg::edtReqLateCosts, "Late arr. cost /24hrs", kRqpCosts, 3, &RoutingRequestForm::lateCosts},
};

// The up-downs with the edit each keeps in step: position times the step
// in the format.
struct RqpUpDown {
  TUpDown* TSWRoutingDlg::*upDown;
  TEdit* TSWRoutingDlg::*edit;
  const char* caption;
  int row;
  short max;
  double step;
  const char* format;
  int RoutingRequestForm::*position;
};
const RqpUpDown kRqpUpDowns[] = {
    {&TSWRoutingDlg::udReqMaxWaves, &TSWRoutingDlg::edtReqMaxWaves, "Maximum wave height", 1, 40, 0.5, "%.01f m",
     &RoutingRequestForm::maxWaves},
    {&TSWRoutingDlg::udReqSpeedMin, &TSWRoutingDlg::edtReqSpeedMin, "Speed min", 2, 400, 0.1, "%.01f kn",
     &RoutingRequestForm::speedMin},
    {&TSWRoutingDlg::udReqSpeedMax, &TSWRoutingDlg::edtReqSpeedMax, "max", 3, 400, 0.1, "%.01f kn",
     &RoutingRequestForm::speedMax},
};

const char* const kRqpPriorities[] = {"Evaluate existing route", "Target arrival time", "Shortest sailing time",
                                      "Lowest fuel consumption", "Lowest total cost"};
const char* const kRqpAccuracies[] = {"Low", "Normal", "High"};
const char* const kRqpSpreads[] = {"Narrow", "Normal", "Wide"};

TComboBox* RqpCombo(TSWRoutingDlg* owner, TWinControl* parent, int top, std::initializer_list<const char*> items) {
  auto* c = NewChild<TComboBox>(owner, parent, kRqpFieldX, top, kRqpFieldWidth + 30, 22);
  for (const char* item : items) c->Items->Add(item);
  c->ItemIndex = 0;
  return c;
}

int RqpRowTop(int row) { return 8 + row * kRqpRowHeight; }

void RqpShowPosition(const RqpUpDown& u, TSWRoutingDlg& dlg) {
  (dlg.*u.edit)->Text = util::Format(u.format, (dlg.*u.upDown)->Position.get() * u.step);
}

}  // namespace

void TSWRoutingDlg::CreateRequestPage() {
  PageControl = NewChild<TPageControl>(this, this, 0, 0, kRqpWidth, kRqpHeight);
  // The pages fill the window at every page's size.
  PageControl->Align = alClient;
  TabSheetRequest = new TTabSheet(this);
  TabSheetRequest->PageControl = PageControl;
  TabSheetRequest->Caption = "Request";
  NewCaptionLabel(this, TabSheetRequest, "Route name", kRqpLabelX, RqpRowTop(0));
  edtReqRtName = NewChild<TEdit>(this, TabSheetRequest, 100, RqpRowTop(0), 220, 22);
  NewCaptionLabel(this, TabSheetRequest, "Departure", kRqpLabelX, RqpRowTop(1));
  // The long date ("29 December 2026") beside the time of day.
  dtpReqDepartDate = NewChild<TDateTimePicker>(this, TabSheetRequest, 100, RqpRowTop(1), 158, 22);
  dtpReqDepartTime = NewChild<TDateTimePicker>(this, TabSheetRequest, 262, RqpRowTop(1), 58, 22);
  dtpReqDepartDate->DateFormat = dfLong;
  dtpReqDepartTime->Kind = dtkTime;
  dtpReqDepartTime->Format = "HH:mm";
  NewCaptionLabel(this, TabSheetRequest, "Optimize for", kRqpLabelX, RqpRowTop(2));
  cmbReqPriority = NewChild<TComboBox>(this, TabSheetRequest, 100, RqpRowTop(2), 220, 22);
  for (const char* item : kRqpPriorities) cmbReqPriority->Items->Add(item);
  cmbReqPriority->ItemIndex = 0;
  cmbReqPriority->OnChange = Bind(this, &TSWRoutingDlg::cmbReqPriorityChange);

  pcRequest = NewChild<TPageControl>(this, TabSheetRequest, 4, RqpRowTop(3), kRqpWidth - 16, 250);
  TTabSheet** tabs[] = {&TabReqLoadCond, &TabReqOptSettings, &TabReqCosts};
  const char* const tabCaptions[] = {"Loading conditions", "Optimizer settings", "Costs"};
  // The three tab captions share the page's width (337): their face a size
  // smaller, the pages' fields in the window's.
  pcRequest->Font->Assign(Font);
  pcRequest->Font->Height = Font->Height - 3;
  for (int i = 0; i < 3; ++i) {
    *tabs[i] = new TTabSheet(this);
    (*tabs[i])->PageControl = pcRequest;
    (*tabs[i])->Caption = tabCaptions[i];
    (*tabs[i])->Font->Assign(Font);
  }
  for (const RqpRealField& f : kRqpRealFields) {
    TTabSheet* tab = *tabs[f.tab];
    TLabel* label = NewCaptionLabel(this, tab, f.caption, kRqpLabelX, RqpRowTop(f.row));
    this->*f.edit = NewChild<TEdit>(this, tab, kRqpFieldX, RqpRowTop(f.row), kRqpFieldWidth, 22);
    if (f.edit == &TSWRoutingDlg::edtReqContainers) lblReqContainers = label;
  }
  lblReqArrival = NewCaptionLabel(this, TabReqOptSettings, "Target arrival", kRqpLabelX, RqpRowTop(0));
  dtpReqArriveDate = NewChild<TDateTimePicker>(this, TabReqOptSettings, 100, RqpRowTop(0), 120, 22);
  dtpReqArriveDate->Format = "d. MMM yyyy";
  dtpReqArriveTime = NewChild<TDateTimePicker>(this, TabReqOptSettings, 230, RqpRowTop(0), 70, 22);
  dtpReqArriveTime->Kind = dtkTime;
  dtpReqArriveTime->Format = "HH:mm";
  chbReqMaxWaves = NewChild<TCheckBox>(this, TabReqOptSettings, kRqpLabelX, RqpRowTop(1), 150, 20);
  chbReqMaxWaves->Caption = "Maximum wave height";
  for (const RqpUpDown& u : kRqpUpDowns) {
    if (u.row != 1) NewCaptionLabel(this, TabReqOptSettings, u.caption, kRqpLabelX, RqpRowTop(u.row));
    this->*u.edit = NewChild<TEdit>(this, TabReqOptSettings, kRqpFieldX, RqpRowTop(u.row), 80, 22);
    (this->*u.edit)->ReadOnly = true;
    TUpDown* ud = NewChild<TUpDown>(this, TabReqOptSettings, kRqpFieldX + 82, RqpRowTop(u.row), 17, 22);
    ud->Min = 0;
    ud->Max = u.max;
    ud->Wrap = false;
    this->*u.upDown = ud;
  }
  udReqMaxWaves->OnClick = Bind(this, &TSWRoutingDlg::udReqMaxWavesClick);
  udReqSpeedMin->OnClick = Bind(this, &TSWRoutingDlg::udReqSpeedMinClick);
  udReqSpeedMax->OnClick = Bind(this, &TSWRoutingDlg::udReqSpeedMaxClick);
  NewCaptionLabel(this, TabReqOptSettings, "Accuracy", kRqpLabelX, RqpRowTop(4));
  cmbReqAccuracy = RqpCombo(this, TabReqOptSettings, RqpRowTop(4), {kRqpAccuracies[0], kRqpAccuracies[1], kRqpAccuracies[2]});
  NewCaptionLabel(this, TabReqOptSettings, "Spread", kRqpLabelX, RqpRowTop(5));
  cmbReqGeoSpread = RqpCombo(this, TabReqOptSettings, RqpRowTop(5), {kRqpSpreads[0], kRqpSpreads[1], kRqpSpreads[2]});

  btnReqSend = NewChild<TButton>(this, TabSheetRequest, 60, kRqpHeight - 70, 100, 25);
  btnReqSend->Caption = "Send Request";
  btnReqSend->OnClick = Bind(this, &TSWRoutingDlg::btnReqSendClick);
  btnReqCancel = NewChild<TButton>(this, TabSheetRequest, 180, kRqpHeight - 70, 100, 25);
  btnReqCancel->Caption = "Cancel";
  btnReqCancel->OnClick = Bind(this, &TSWRoutingDlg::btnReqCancelClick);
}

void TSWRoutingDlg::FillRequestControls() {
  if (!PageControl) return;
  const RoutingRequestForm& f = requestForm;
  edtReqRtName->Text = f.routeName;
  dtpReqDepartDate->DateTime = f.departure;
  dtpReqDepartTime->DateTime = f.departure;
  dtpReqArriveDate->DateTime = f.arrival;
  dtpReqArriveTime->DateTime = f.arrival;
  cmbReqPriority->ItemIndex = f.priority;
  for (const RqpRealField& r : kRqpRealFields) (this->*r.edit)->Text = f.*r.text;
  const bool containers = settings.useContainers;
  edtReqContainers->Enabled = containers;
  lblReqContainers->Enabled = containers;
  if (!containers) edtReqContainers->Text = "";
  chbReqMaxWaves->Checked = f.useMaxWaves;
  for (const RqpUpDown& u : kRqpUpDowns) {
    (this->*u.upDown)->Position = static_cast<short>(f.*u.position);
    RqpShowPosition(u, *this);
  }
  cmbReqAccuracy->ItemIndex = f.accuracy;
  cmbReqGeoSpread->ItemIndex = f.geoSpread;
}

void TSWRoutingDlg::ReadRequestControls() {
  if (!PageControl) return;
  RoutingRequestForm& f = requestForm;
  f.routeName = edtReqRtName->Text.get();
  f.departure = std::floor(dtpReqDepartDate->DateTime.get()) +
                (dtpReqDepartTime->DateTime.get() - std::floor(dtpReqDepartTime->DateTime.get()));
  f.arrival = std::floor(dtpReqArriveDate->DateTime.get()) +
              (dtpReqArriveTime->DateTime.get() - std::floor(dtpReqArriveTime->DateTime.get()));
  f.priority = std::max(0, cmbReqPriority->ItemIndex.get());
  for (const RqpRealField& r : kRqpRealFields) f.*r.text = (this->*r.edit)->Text.get();
  f.useMaxWaves = chbReqMaxWaves->Checked;
  for (const RqpUpDown& u : kRqpUpDowns) f.*u.position = (this->*u.upDown)->Position.get();
  f.accuracy = std::max(0, cmbReqAccuracy->ItemIndex.get());
  f.geoSpread = std::max(0, cmbReqGeoSpread->ItemIndex.get());
}

void TSWRoutingDlg::cmbReqPriorityChange(TObject*) {
  const int item = std::max(0, cmbReqPriority->ItemIndex.get());
  TabReqOptSettings->TabVisible = item != 0;
  TabReqCosts->TabVisible = item == 4;
  if (item != 0) {
    const bool arrival = item == 1 || item == 4;
    lblReqArrival->Visible = arrival;
    dtpReqArriveDate->Visible = arrival;
    dtpReqArriveTime->Visible = arrival;
  }
  pcRequest->ActivePage = item == 0 ? TabReqLoadCond : TabReqOptSettings;
}

void TSWRoutingDlg::udReqMaxWavesClick(TObject*, TUDBtnType) { RqpShowPosition(kRqpUpDowns[0], *this); }
void TSWRoutingDlg::udReqSpeedMinClick(TObject*, TUDBtnType) { RqpShowPosition(kRqpUpDowns[1], *this); }
void TSWRoutingDlg::udReqSpeedMaxClick(TObject*, TUDBtnType) { RqpShowPosition(kRqpUpDowns[2], *this); }

void TSWRoutingDlg::btnReqCancelClick(TObject*) { Hide(); }

}  // namespace kovren
