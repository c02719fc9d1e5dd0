#include "targets/forms/TPiracyInfo.h"

#include <algorithm>

#include "platform/util/DateTime.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TUpDown.h"
#include "targets/forms/OperatorInput.h"
#include "targets/forms/WindowLook.h"

namespace kovren {

using namespace vcl;

TPiracyInfo* PiracyInfo = nullptr;
PiracyHooks PiracyLink;

namespace {

constexpr int kMinKernel = 403;
constexpr const char* kTypeCaptions[8] = {"Hijack", "Kidnapping",         "Armed robbery",     "Armed assault",
                                          "Theft",  "Attempted attack", "Attempted boarding", "Suspicious approach"};

bool KernelHasPiracy() { return (PiracyLink.kernelVersion ? PiracyLink.kernelVersion() : kMinKernel) >= kMinKernel; }

void Highlight(const std::array<uint8_t, 16>* id) {
  if (PiracyLink.highlight) PiracyLink.highlight(id);
}
void RefreshView() {
  if (PiracyLink.refreshView) PiracyLink.refreshView();
}
void RefreshSoon() {
  if (PiracyLink.refreshSoon) PiracyLink.refreshSoon();
}

int AvailableWidth(int fallback) { return PiracyLink.availableWidth ? PiracyLink.availableWidth() : fallback; }

}  // namespace

TPiracyInfo::TPiracyInfo(TComponent* Owner) : TForm(Owner) {
  Caption = "Piracy Information";
  StayOnTopInBridgeFont(this, -20);
  Width = kCompactWidth;
  Height = kHeight;
  Build();
  OnShow = [](TObject*) {
    if (PiracyLink.arrangePanels) PiracyLink.arrangePanels();
  };
  OnHide = [](TObject*) {
    Highlight(nullptr);
    if (PiracyLink.arrangePanels) PiracyLink.arrangePanels();
  };
  OnClose = Bind(this, &TPiracyInfo::FormClose);
  OnCanResize = Bind(this, &TPiracyInfo::FormCanResize);
  NoteActivityOnOperatorInput(this);
}

void TPiracyInfo::Build() {
  PanelLeft = new TPanel(this);
  PanelLeft->Parent = this;
  PanelLeft->Align = alLeft;
  PanelLeft->Width = 316;
  PanelLeft->BevelOuter = bvNone;
  auto group = [this](const char* caption, int top, int height) {
    auto* g = new TGroupBox(this);
    g->Parent = PanelLeft;
    g->SetBounds(4, top, 308, height);
    g->Caption = caption;
    return g;
  };
  // Under each heading (a line of the window's font) rows of 21 pixels.
  GroupBoxFilter = group("Time Period", 0, 88);
  GroupBoxTypes = group("Incident Types", 116, 110);
  auto radio = [this](const char* caption, int top) {
    auto* r = new TRadioButton(this);
    r->Parent = GroupBoxFilter;
    r->SetBounds(8, top, 176, 21);
    r->Caption = caption;
    return r;
  };
  RadioButtonAll = radio("All", 24);
  RadioButtonLastWeeks = radio("Latest 12 weeks", 45);
  RadioButtonMonth = radio("January 2011", 66);
  RadioButtonAll->OnClick = Bind(this, &TPiracyInfo::RadioButtonAllClick);
  RadioButtonLastWeeks->OnClick = Bind(this, &TPiracyInfo::RadioButtonLastWeeksClick);
  RadioButtonMonth->OnClick = Bind(this, &TPiracyInfo::RadioButtonMonthClick);
  auto updown = [this](int top, short max, short position) {
    auto* u = new TUpDown(this);
    u->Parent = GroupBoxFilter;
    u->SetBounds(186, top, 40, 21);
    u->Orientation = udHorizontal;
    u->Min = 1;
    u->Max = max;
    u->Position = position;
    u->Wrap = false;
    return u;
  };
  UpDownWeeks = updown(45, 40, 12);
  UpDownMonth = updown(66, 12, 12);
  UpDownWeeks->OnClick = [this](TObject*, TUDBtnType) { UpDownWeeksClick(UpDownWeeks); };
  UpDownMonth->OnClick = [this](TObject*, TUDBtnType) { UpDownMonthClick(UpDownMonth); };
  auto button = [this](const char* caption, int left, int top) {
    auto* b = new TButton(this);
    b->Parent = PanelLeft;
    b->SetBounds(left, top, 96, 25);
    b->Caption = caption;
    return b;
  };
  ButtonPiracyNote = button("Piracy Note", 8, 90);
  ButtonHideDetails = button("Hide Details", 108, 90);
  ButtonHideDetails->Visible = false;
  ButtonSelectAll = button("Select All", 208, 90);
  ButtonPiracyNote->OnClick = Bind(this, &TPiracyInfo::ButtonPiracyNoteClick);
  ButtonHideDetails->OnClick = [this](TObject*) { HideDetails(true); };
  ButtonSelectAll->OnClick = Bind(this, &TPiracyInfo::ButtonSelectAllClick);
  // Two columns: Hijack, Armed robbery, Attempted attack, Theft on the
  // left; Kidnapping, Armed assault, Attempted boarding, Suspicious
  // approach on the right.
  constexpr int kColumn[8] = {0, 1, 0, 1, 0, 0, 1, 1};
  constexpr int kRow[8] = {0, 0, 1, 1, 3, 2, 2, 3};
  for (int i = 0; i < 8; ++i) {
    auto* c = new TCheckBox(this);
    c->Parent = GroupBoxTypes;
    c->SetBounds(8 + kColumn[i] * 148, 24 + kRow[i] * 21, 146, 21);
    c->Caption = kTypeCaptions[i];
    const int type = i + 1;
    c->OnClick = [this, type](TObject*) { CheckBoxTypeClick(type); };
    CheckBoxType[static_cast<size_t>(i)] = c;
  }

  PageControlRight = new TPageControl(this);
  PageControlRight->Parent = this;
  PageControlRight->Align = alClient;
  // The right side's pages are chosen by the buttons, not by tabs.
  auto sheet = [this] {
    auto* t = new TTabSheet(this);
    t->PageControl = PageControlRight;
    t->TabVisible = false;
    return t;
  };
  TabSheetInfo = sheet();
  TabSheetNote = sheet();
  TabControlInfo = new TPageControl(this);
  TabControlInfo->Parent = TabSheetInfo;
  TabControlInfo->Align = alTop;
  TabControlInfo->Height = 30;
  TabControlInfo->OnChange = [this](TObject*) { ShowIncidentDetails(TabControlInfo->ActivePageIndex); };
  LabelInfoTop = new TLabel(this);
  LabelInfoTop->Parent = TabSheetInfo;
  LabelInfoTop->Align = alTop;
  auto readOnlyText = [this](TTabSheet* page) {
    auto* m = new TMemo(this);
    m->Parent = page;
    m->Align = alClient;
    m->ReadOnly = true;
    m->ScrollBars = ssVertical;
    return m;
  };
  MemoInfo = readOnlyText(TabSheetInfo);
  MemoInfo->Color = clBtnFace;
  MemoNote = readOnlyText(TabSheetNote);
}

PiracyViewFilter* TPiracyInfo::Filter() const { return PiracyLink.viewFilter ? PiracyLink.viewFilter() : nullptr; }

void TPiracyInfo::MoveHome() {
  Left = PiracyLink.homeLeft ? PiracyLink.homeLeft() : 0;
  if (PiracyLink.screenHeight) Top = PiracyLink.screenHeight() - Height;
}

void TPiracyInfo::SetWide() {
  ButtonHideDetails->Visible = true;
  DetailsShown = true;
  if (Width == kCompactWidth || !Initialised) Width = AvailableWidth(Width);
}

void TPiracyInfo::ShowIncidents(const std::vector<std::array<uint8_t, 16>>& ids) {
  if (!KernelHasPiracy()) return;
  Busy = true;
  try {
    if (!Visible) MoveHome();
    Incidents.clear();
    const std::string note = PiracyLink.note ? PiracyLink.note() : std::string();
    ButtonPiracyNote->Enabled = !note.empty();
    if (!Initialised) {
      if (PiracyViewFilter* f = Filter()) {
        for (size_t i = 0; i < 8; ++i) CheckBoxType[i]->Checked = f->typeShown[i];
        UpdateSelectAllCaption();
      }
      Weeks = 12;
      RadioButtonLastWeeks->Caption = "Latest 12 weeks";
      RadioButtonLastWeeks->Checked = true;
      UpDownWeeks->Position = 12;
      int y = 0, m = 0, d = 0;
      util::DecodeDate(util::Now() - 28, y, m, d);
      SelectedYear = ReferenceYear = y;
      SelectedMonth = ReferenceMonth = m;
      RadioButtonMonth->Caption = PiracyMonthCaption(y, m);
      UpDownMonth->Position = 12;
    }
    const int read = !ids.empty() && PiracyLink.readIncidents ? PiracyLink.readIncidents(ids, Incidents) : -1;
    if (read >= 0) {
      PageControlRight->ActivePage = TabSheetInfo;
      SetWide();
      std::stable_sort(Incidents.begin(), Incidents.end(),
                       [](const PiracyIncident& a, const PiracyIncident& b) { return a.date > b.date; });
      FillIncidentTabs();
      ShowIncidentDetails(0);
    } else {
      Width = kCompactWidth;
      ButtonHideDetails->Visible = false;
      DetailsShown = false;
    }
  } catch (...) {
    // A failing step leaves the window as far as it got.
  }
  Initialised = true;
  Busy = false;
}

void TPiracyInfo::FillIncidentTabs() {
  if (Incidents.empty()) return;
  while (TabControlInfo->PageCount > 0) delete TabControlInfo->Pages[0];
  for (const PiracyIncident& i : Incidents) {
    auto* tab = new TTabSheet(this);
    tab->PageControl = TabControlInfo;
    tab->Caption = util::Format("%s  %s", util::FormatDateTime("ddddd", i.date).c_str(), PiracyTypeWord(i.type));
  }
  TabControlInfo->ActivePageIndex = 0;
}

void TPiracyInfo::ShowIncidentDetails(int index) {
  if (index < 0 || index >= static_cast<int>(Incidents.size())) return;
  const PiracyIncident& i = Incidents[static_cast<size_t>(index)];
  Highlight(&i.objectId);
  std::string text = i.description;
  if (!i.reference.empty()) text += "\r\n\r\nFor more information, see:\r\n" + i.reference;
  MemoInfo->Text = text;
  MemoInfo->SelStart = 0;
  LabelInfoTop->Caption = PiracySummary(i.vesselName, i.vesselType, i.flagState, i.date);
  RefreshView();
}

void TPiracyInfo::HideDetails(bool refresh) {
  if (!DetailsShown) return;
  Highlight(nullptr);
  if (refresh) RefreshView();
  Width = kCompactWidth;
  Height = kHeight;
  MoveHome();
  ButtonHideDetails->Visible = false;
  DetailsShown = false;
}

void TPiracyInfo::UpdateSelectAllCaption() {
  const PiracyViewFilter* f = Filter();
  if (!f) return;
  ButtonSelectAll->Caption = PiracySelectAllCaption(static_cast<int>(std::count(f->typeShown.begin(), f->typeShown.end(), true)));
}

void TPiracyInfo::CheckBoxTypeClick(int type) {
  if (Busy) return;
  PiracyViewFilter* f = Filter();
  if (!f) return;
  f->typeShown[static_cast<size_t>(type - 1)] = CheckBoxType[static_cast<size_t>(type - 1)]->Checked;
  UpdateSelectAllCaption();
  HideDetails(false);
  RefreshSoon();
}

void TPiracyInfo::ButtonSelectAllClick(TObject*) {
  PiracyViewFilter* f = Filter();
  if (!f) return;
  const bool on = std::count(f->typeShown.begin(), f->typeShown.end(), true) <= 4;
  const bool wasBusy = Busy;
  Busy = true;  // the boxes follow the switches without running their handlers' work
  for (size_t i = 0; i < 8; ++i) {
    f->typeShown[i] = on;
    CheckBoxType[i]->Checked = on;
  }
  Busy = wasBusy;
  ButtonSelectAll->Caption = on ? "Select None" : "Select All";
  HideDetails(false);
  RefreshSoon();
}

void TPiracyInfo::SetPeriod(const PiracyPeriod& p) {
  if (PiracyViewFilter* f = Filter()) f->period = p;
}

void TPiracyInfo::RadioButtonAllClick(TObject*) {
  if (Busy || !RadioButtonAll->Checked) return;
  SetPeriod(PiracyAllPeriod());
  HideDetails(false);
  RefreshView();
}

void TPiracyInfo::RadioButtonLastWeeksClick(TObject*) {
  if (Busy || !RadioButtonLastWeeks->Checked) return;
  SetPeriod(PiracyLatestWeeks(util::Now(), Weeks));
  HideDetails(false);
  RefreshView();
}

void TPiracyInfo::RadioButtonMonthClick(TObject*) {
  if (Busy || !RadioButtonMonth->Checked) return;
  SetPeriod(PiracyMonthPeriod(SelectedYear, SelectedMonth));
  HideDetails(false);
  RefreshView();
}

void TPiracyInfo::UpDownWeeksClick(TObject*) {
  if (Busy) return;
  Busy = true;
  Weeks = UpDownWeeks->Position;
  RadioButtonLastWeeks->Checked = true;
  if (RadioButtonLastWeeks->CanFocus()) RadioButtonLastWeeks->SetFocus();
  RadioButtonLastWeeks->Caption = util::Format("Latest %d weeks", Weeks);
  SetPeriod(PiracyLatestWeeks(util::Now(), Weeks));
  HideDetails(false);
  RefreshSoon();
  Busy = false;
}

void TPiracyInfo::UpDownMonthClick(TObject*) {
  if (Busy) return;
  Busy = true;
  RadioButtonMonth->Checked = true;
  if (RadioButtonMonth->CanFocus()) RadioButtonMonth->SetFocus();
  SelectedYear = ReferenceYear;
  SelectedMonth = ReferenceMonth;
  PiracyMoveMonth(SelectedYear, SelectedMonth, UpDownMonth->Position - 12);
  RadioButtonMonth->Caption = PiracyMonthCaption(SelectedYear, SelectedMonth);
  SetPeriod(PiracyMonthPeriod(SelectedYear, SelectedMonth));
  HideDetails(false);
  RefreshView();
  Busy = false;
}

void TPiracyInfo::ButtonPiracyNoteClick(TObject*) {
  if (!PiracyLink.note) return;
  Highlight(nullptr);
  RefreshView();
  PageControlRight->ActivePage = TabSheetNote;
  SetWide();
  std::string note = PiracyLink.note();
  for (size_t at; (at = note.find('|')) != std::string::npos;) note.replace(at, 1, "\r\n");
  MemoNote->Text = note;
}

void TPiracyInfo::FormClose(TObject*, TCloseAction&) {
  Highlight(nullptr);
  PiracyViewFilter* f = Filter();
  if (f && f->shownCount == 0) {
    if (std::none_of(f->typeShown.begin(), f->typeShown.end(), [](bool b) { return b; }))
      ButtonSelectAllClick(this);
    RadioButtonAll->Checked = true;
    SetPeriod(PiracyAllPeriod());
    if (RadioButtonAll->CanFocus()) RadioButtonAll->SetFocus();
  }
  RefreshView();
}

void TPiracyInfo::FormCanResize(TObject*, int& NewWidth, int& NewHeight, bool& Resize) {
  if (NewHeight < kHeight || NewWidth > AvailableWidth(NewWidth)) Resize = false;
}

}  // namespace kovren
