// The chart settings panel pnCSMain on the main window's "Chart" page and
// the preset buttons above it. Every control edits one setting of the
// current preset's settings table (CurrentMapConfig); its Tag holds the
// setting's id, so that one handler per kind of control serves all of that
// kind. A change reaches the views through the apply countdown: the 1 s
// tick applies the settings two ticks after the last change.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>

#include "chartview/ChartDisplaySettings.h"
#include "chartview/DisplayPresets.h"
#include "chartview/TMapConfig.h"
#include "mainwindow/PlacedLabel.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TPageControl.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Text.h"
#include "platform/util/Ticks.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TDateTimePicker.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "routes/LegTimes.h"
#include "shell/Settings.h"

namespace kovren {

void MarkActiveRouteForCheck();  // TForm1ChartDisplay.cpp

using namespace vcl;

namespace {

constexpr const char* kSection = "ChartSettings";
// The contour up-downs' range, metres.
constexpr short kContourMax = 1000;
// A contour typed less than this long ago is not rewritten in its edit.
constexpr uint64_t kContourKeyQuietMs = 800;

// The check boxes of each page: (setting id, control name), in the order
// the panel shows them.
struct CheckRow {
  int id;
  const char* name;
};
constexpr CheckRow kPage1[] = {
    {5, "ckCSTextImportant"}, {6, "ckCSTextOther"},  {7, "ckCSPosReportNames"}, {8, "ckCSBerthNum"},
    {0, "ckCSShallowDng"},    {1, "ckCSAllDng"},     {2, "ckCSSoundings"},      {3, "ckCSAllContours"},
    {4, "ckCSCablesPipes"},   {11, "ckCSLightChar"}, {18, "ckCSAccuracy"},
};
constexpr CheckRow kPage2[] = {
    {16, "ckCSSimpleSymb"},  {17, "ckCSPlainBound"},   {10, "ckCSGrid"},           {15, "ckCSScaleMin"},
    {22, "ckCSUnknown"},     {12, "ckCSLightCursor"},  {13, "ckCSLightActive"},    {14, "ckCSLightSectors"},
    {21, "ckCSLightFullLines"}, {23, "ckCSShallowPattern"}, {33, "ckCSFourShades"},
};
constexpr CheckRow kPage3[] = {{19, "ckCSHighlightInfo"}, {20, "ckCSHighlightDoc"}, {24, "ckCSHighlightDate"}};

// The order the texts and the values are written in.
constexpr int kTextOrder[] = {0, 1, 3, 2, 4, 18, 5, 6, 7, 11, 8, 33, 16, 17, 23, 10, 15, 22, 12, 13, 14, 21, 19, 20, 24};
constexpr int kShowFirst[] = {0, 1, 3, 2, 4, 18, 5, 6, 11};
constexpr int kShowLater[] = {16, 17, 23, 10, 15, 22, 12, 13, 14, 21, 19, 20, 24};

// The period words, by key, with their English defaults.
struct PeriodWord {
  const char* key;
  const char* text;
};
constexpr PeriodWord kPeriodWords[] = {
    {"27t1", "today"}, {"27t2", "ahead"},  {"27t3", "route date range"}, {"27t4", "custom date range"},
    {"27t5", "day"},   {"27t6", "days"},   {"27t7", "week"},             {"27t8", "weeks"},
    {"27t9", "month"}, {"27t10", "months"}, {"27t11", "year"},           {"30t1", "off"},
    {"30t2", "back"},
};

// An entry of a period list: a word alone (count 0) or "<count> <unit>
// <direction>".
struct PeriodEntry {
  int count;
  const char* unit;  // or the word itself
  const char* direction;
};
constexpr PeriodEntry kDateDepList[kPeriodCount] = {
    {0, "27t1", ""},     {1, "27t5", "27t2"}, {2, "27t6", "27t2"}, {3, "27t6", "27t2"},
    {4, "27t6", "27t2"}, {5, "27t6", "27t2"}, {1, "27t7", "27t2"}, {2, "27t8", "27t2"},
    {1, "27t9", "27t2"}, {0, "27t3", ""},     {0, "27t4", ""},
};
constexpr PeriodEntry kUpdateList[kPeriodCount] = {
    {0, "30t1", ""},      {1, "27t5", "30t2"},  {1, "27t7", "30t2"},  {2, "27t8", "30t2"},
    {3, "27t8", "30t2"},  {1, "27t9", "30t2"},  {2, "27t10", "30t2"}, {3, "27t10", "30t2"},
    {6, "27t10", "30t2"}, {1, "27t11", "30t2"}, {0, "27t4", ""},
};

std::string Word(const util::TIniFile* lng, const char* key) {
  for (const PeriodWord& w : kPeriodWords)
    if (std::string(w.key) == key) return lng ? lng->ReadString(kSection, key, w.text) : w.text;
  return key;
}

// Writes the 11 entries of a period list, keeping the selection.
void FillPeriodList(TComboBox* box, const PeriodEntry (&list)[kPeriodCount], const util::TIniFile* lng) {
  const int selected = box->ItemIndex;
  box->Items->BeginUpdate();
  try {
    if (box->Items->Count != kPeriodCount) {
      box->Items->Clear();
      for (int i = 0; i < kPeriodCount; ++i) box->Items->Add("");
    }
    for (int i = 0; i < kPeriodCount; ++i) {
      const PeriodEntry& e = list[i];
      box->Items->Strings[i] = e.count == 0 ? Word(lng, e.unit)
                                            : util::Format("%d %s %s", e.count, Word(lng, e.unit).c_str(),
                                                           Word(lng, e.direction).c_str());
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::LoadChartSettingsTexts> ") + e.what());
  }
  box->ItemIndex = selected;
  box->Items->EndUpdate();
}

// True while the panel shows a setting in a contour up-down: the up-down's
// change is no change of the setting then (12.7 m shows as 12 and stays).
bool g_showingContour = false;

// The chart settings panel's plain controls.
TPanel* CsPanel(TComponent* owner, TWinControl* parent, int l, int t, int w, int h) {
  auto* p = new TPanel(owner);
  p->Parent = parent;
  p->SetBounds(l, t, w, h);
  p->Caption = "";
  p->BevelOuter = bvNone;
  return p;
}

TRadioButton* CsRadio(TComponent* owner, TWinControl* parent, int l, int t, int w, const char* text,
                      const char* hint) {
  auto* r = new TRadioButton(owner);
  r->Parent = parent;
  r->SetBounds(l, t, w, 20);
  r->Caption = text;
  r->Hint = hint;
  return r;
}

}  // namespace

void TForm1::BuildChartSettingsPanel() {
  const int W = MainPanel->Width - 8;
  BuildChartPresetBar(W);
  BuildChartSettingsPages(W);

  AssignChartSettingTags();
  ShowChartSettingsPage(1);
  // "route date range" is the planned passage of route 1 and route 2.
  if (!routeDateRange)
    routeDateRange = [](double* first, double* last) { return GetRouteDateRange(*first, *last); };

  // The settings table tells the window of its changes.
  MapConfigHooks hooks = GetMapConfigHooks();
  hooks.valueChanged = [this] { ApplySettingsCountdown = 2; };
  SetMapConfigHooks(std::move(hooks));
  // The texts and values of the table until the first language loading.
  LoadChartSettingsTexts(nullptr);
}

// The preset buttons, the presentation buttons and the switches above the
// settings pages.
void TForm1::BuildChartPresetBar(int W) {
  auto panel = [this](TWinControl* parent, int l, int t, int w, int h) { return CsPanel(this, parent, l, t, w, h); };
  auto radio = [this](TWinControl* parent, int l, int t, int w, const char* text, const char* hint) {
    return CsRadio(this, parent, l, t, w, text, hint);
  };
  // The preset buttons, the presentation buttons and the switches.
  pnCSPresets = panel(MainPanel, 4, 496, W, 52);
  rbBase = radio(pnCSPresets, 2, 2, 36, "B", "Base");
  rbStd = radio(pnCSPresets, 40, 2, 36, "S", "Standard");
  rbFull1 = radio(pnCSPresets, 78, 2, 36, "1", "User 1");
  rbFull2 = radio(pnCSPresets, 116, 2, 36, "2", "User 2");
  rbFull3 = radio(pnCSPresets, 154, 2, 36, "3", "User 3");
  rbBase->OnClick = Bind(this, &TForm1::rbBaseClick);
  // The display-mode buttons go back to the standard display.
  for (TToolButton* b : {StdBtn, StdBtn2}) b->OnClick = Bind(this, &TForm1::StdExecute);
  StdBtnX->OnClick = Bind(this, &TForm1::StdExecute);
  rbStd->OnClick = Bind(this, &TForm1::rbStdClick);
  for (TRadioButton* r : {rbFull1, rbFull2, rbFull3}) r->OnClick = Bind(this, &TForm1::rbFull1Click);
  btnS52 = new TSpeedButton(this);
  btnS52->Parent = pnCSPresets;
  btnS52->SetBounds(2, 26, 48, 22);
  btnS52->Caption = "S 52";
  btnS52->GroupIndex = 7;
  btnS52->Down = true;
  btnS52->OnClick = Bind(this, &TForm1::btnS52Click);
  btnInt1 = new TSpeedButton(this);
  btnInt1->Parent = pnCSPresets;
  btnInt1->SetBounds(52, 26, 48, 22);
  btnInt1->Caption = "INT 1";
  btnInt1->GroupIndex = 7;
  btnInt1->OnClick = Bind(this, &TForm1::btnInt1Click);
  auto toggle = [this](int left, const char* caption, std::function<void(bool)> TForm1::*show) {
    auto* b = new TSpeedButton(this);
    b->Parent = pnCSPresets;
    b->SetBounds(left, 2, 40, 22);
    b->Caption = caption;
    b->AllowAllUp = true;
    b->GroupIndex = left;  // a group of its own
    b->OnClick = [this, b, show](TObject*) {
      if (this->*show) (this->*show)(b->Down);
    };
    return b;
  };
  btnChartMore = toggle(192, "More", &TForm1::showViewGroups);
  btnChartMore->Hint = "Chart viewing groups";
  btnDangerHighlight = toggle(W - 84, "Hilite", &TForm1::showDangerHighlightDialog);
  btnDangerHighlight->Hint = "Select highlighting";
  ckNoAlarm = new TCheckBox(this);
  ckNoAlarm->Parent = pnCSPresets;
  ckNoAlarm->SetBounds(104, 26, 110, 20);
  ckNoAlarm->Caption = "Standby Mode";
  ckNoAlarm->OnClick = [this](TObject*) { ApplySettingsCountdown = 2; };
  pnChartTimer = panel(pnCSPresets, W - 40, 2, 38, 20);
  ckSafeHazards = new TCheckBox(this);
  ckSafeHazards->Parent = pnSafety;
  ckSafeHazards->SetBounds(6, pnSafety->Height - 2, 160, 20);
  ckSafeHazards->Caption = "Auto danger display";
  ckSafeHazards->Visible = false;
}

// The settings pages under their page selector: switches, contours,
// periods.
void TForm1::BuildChartSettingsPages(int W) {
  auto panel = [this](TWinControl* parent, int l, int t, int w, int h) { return CsPanel(this, parent, l, t, w, h); };
  auto label = [this](TWinControl* parent, int l, int t, const char* text) { return PlaceLabel(this, parent, l, t, text); };
  auto radio = [this](TWinControl* parent, int l, int t, int w, const char* text, const char* hint) {
    return CsRadio(this, parent, l, t, w, text, hint);
  };
  // The panel: page selector, then the four pages over each other.
  pnCSMain = panel(MainPanel, 4, 550, W, 250);
  TPanel* pnCSPageCtrl = panel(pnCSMain, 0, 0, W, 22);
  lblCSPage = label(pnCSPageCtrl, 2, 3, "Page");
  rbCSPage1 = radio(pnCSPageCtrl, 50, 1, 34, "1", "");
  rbCSPage2 = radio(pnCSPageCtrl, 86, 1, 34, "2", "");
  rbCSPage3 = radio(pnCSPageCtrl, 122, 1, 34, "3", "");
  rbCSPage4 = radio(pnCSPageCtrl, 158, 1, 34, "4", "");
  // The fourth page has nothing on it: its button shows the first page.
  for (TRadioButton* r : {rbCSPage1, rbCSPage2, rbCSPage3, rbCSPage4}) r->OnClick = Bind(this, &TForm1::rbCSPageClick);
  pnCSPage1 = panel(pnCSMain, 0, 24, W, 226);
  pnCSPage2 = panel(pnCSMain, 0, 24, W, 226);
  pnCSPage3 = panel(pnCSMain, 0, 24, W, 226);
  pnCSPage4 = panel(pnCSMain, 0, 24, W, 226);
  pnCSPage4->Caption = "Page 4";
  auto checks = [&](TPanel* page, const auto& rows) {
    int i = 0;
    for (const CheckRow& row : rows) {
      auto* c = new TCheckBox(this);
      c->Parent = page;
      c->Name = row.name;
      c->SetBounds(2 + (i % 2) * (W / 2), 2 + (i / 2) * 20, W / 2 - 4, 20);
      c->OnClick = Bind(this, &TForm1::ckCSClick);
      csCheck[static_cast<size_t>(row.id)] = c;
      ++i;
    }
  };
  checks(pnCSPage1, kPage1);
  checks(pnCSPage2, kPage2);
  checks(pnCSPage3, kPage3);

  TCheckBox* four = csCheck[kCfgFourShades];
  lblCSFourShadesLine2 = label(pnCSPage2, four->Left + 18, four->Top + 18, "shades");
  lblCSContourShallowDeep = label(pnCSPage2, 2, 150, "shallow (m) deep");
  auto contour = [&](int left, const char* text, TEdit*& edit, TUpDown*& ud) {
    edit = new TEdit(this);
    edit->Parent = pnCSPage2;
    edit->SetBounds(left, 170, 50, 22);
    edit->Text = text;
    edit->OnKeyUp = Bind(this, &TForm1::edCSContKeyUp);
    CommitTypedEntryOnEnterAndExit(edit);
    ud = new TUpDown(this);
    ud->Parent = pnCSPage2;
    ud->SetBounds(left + 50, 170, 16, 22);
    ud->Min = 0;
    ud->Max = kContourMax;
    ud->OnChangingEx = [this](TObject* s, bool& allow, short v, TUpDownDirection d) {
      udCSContChangingEx(s, allow, v, static_cast<int>(d));
    };
  };
  contour(2, " 10", edCSShallowCont, udCSShallowCont);
  contour(90, " 30", edCSDeepCont, udCSDeepCont);
  udCSShallowCont->Position = 10;
  udCSDeepCont->Position = 30;

  auto period = [&](int top, TLabel*& caption, TComboBox*& box, TDateTimePicker*& start, TLabel*& dash,
                    TDateTimePicker*& stop) {
    caption = label(pnCSPage3, 2, top, "");
    box = new TComboBox(this);
    box->Parent = pnCSPage3;
    box->SetBounds(2, top + 16, W - 4, 22);
    box->Style = csDropDownList;
    box->OnChange = Bind(this, &TForm1::cbCSChange);
    start = new TDateTimePicker(this);
    start->Parent = pnCSPage3;
    start->SetBounds(2, top + 40, W / 2 - 10, 22);
    dash = label(pnCSPage3, W / 2 - 6, top + 43, "-");
    stop = new TDateTimePicker(this);
    stop->Parent = pnCSPage3;
    stop->SetBounds(W / 2 + 4, top + 40, W / 2 - 8, 22);
    for (TDateTimePicker* p : {start, stop}) {
      p->OnChange = Bind(this, &TForm1::dtpCSChange);
      p->ParseInput = true;
      p->OnUserInput = [this](TObject* s, const std::string& text, TDateTime& date, bool& allow) {
        dtpCSUserInput(s, text, date, allow);
      };
    }
  };
  period(64, lblCSDateDep, cbCSDateDep, dtpCSDateDepStart, lblCSDateDash, dtpCSDateDepStop);
  period(132, lblCSUpdate, cbCSUpdate, dtpCSUpdateStart, lblCSUpdateDash, dtpCSUpdateStop);
  FillPeriodList(cbCSDateDep, kDateDepList, nullptr);
  FillPeriodList(cbCSUpdate, kUpdateList, nullptr);
}

void TForm1::AssignChartSettingTags() {
  for (size_t id = 0; id < csCheck.size(); ++id)
    if (csCheck[id]) csCheck[id]->Tag = static_cast<intptr_t>(id);
  const std::pair<TControl*, int> tagged[] = {
      {edCSShallowCont, 25},   {udCSShallowCont, 25}, {edCSDeepCont, 26},      {udCSDeepCont, 26},
      {cbCSDateDep, 27},       {dtpCSDateDepStart, 28}, {dtpCSDateDepStop, 29}, {cbCSUpdate, 30},
      {dtpCSUpdateStart, 31},  {dtpCSUpdateStop, 32},
  };
  for (auto [control, tag] : tagged) control->Tag = tag;
}

void TForm1::LoadChartSettingsTexts(const util::TIniFile* lng) {
  if (!CurrentMapConfig) return;
  const TMapConfig& c = *CurrentMapConfig;
  try {
    if (lng) {
      lblCSPage->Caption = lng->ReadString(kSection, "0t", lblCSPage->Caption.get());
      lblCSFourShadesLine2->Caption = lng->ReadString(kSection, "34t2", lblCSFourShadesLine2->Caption.get());
    }
    for (int id : kTextOrder) {
      TCheckBox* box = csCheck[static_cast<size_t>(id)];
      if (!box) continue;
      box->Caption = c.GetCaption(id);
      box->Hint = c.GetHint(id);
    }
    edCSShallowCont->Hint = udCSShallowCont->Hint = c.GetHint(kCfgShallowContour);
    edCSDeepCont->Hint = udCSDeepCont->Hint = c.GetHint(kCfgDeepContour);
    // One label over both edits: "shallow (m) deep".
    lblCSContourShallowDeep->Caption = c.GetCaption(kCfgShallowContour) + " (m) " + c.GetCaption(kCfgDeepContour);
    lblCSDateDep->Caption = c.GetCaption(kCfgDateDepIndex);
    cbCSDateDep->Hint = c.GetHint(kCfgDateDepIndex);
    dtpCSDateDepStart->Hint = c.GetHint(kCfgDateDepStart);
    dtpCSDateDepStop->Hint = c.GetHint(kCfgDateDepStop);
    lblCSUpdate->Caption = c.GetCaption(kCfgUpdRevIndex);
    cbCSUpdate->Hint = c.GetHint(kCfgUpdRevIndex);
    dtpCSUpdateStart->Hint = c.GetHint(kCfgUpdRevStart);
    dtpCSUpdateStop->Hint = c.GetHint(kCfgUpdRevStop);
    FillPeriodList(cbCSDateDep, kDateDepList, lng);
    FillPeriodList(cbCSUpdate, kUpdateList, lng);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::LoadChartSettingsTexts> ") + e.what());
  }
}

void TForm1::ShowChartSettings() {
  if (!CurrentMapConfig) return;
  TMapConfig& c = *CurrentMapConfig;
  bool changed = false;
  auto show = [&](int id) {
    TCheckBox* box = csCheck[static_cast<size_t>(id)];
    if (!box || box->Checked == c.GetBool(id)) return;
    box->Checked = c.GetBool(id);  // its click stores the same value again
    changed = true;
  };
  try {
    for (int id : kShowFirst) show(id);
    // Under INT 1 the position report names and berth numbers are off.
    const bool int1 = Settings.pres_mode == 1;
    if (int1) {
      c.SetBool(kCfgPosReportNames, false);
      c.SetBool(kCfgBerthNumber, false);
    }
    csCheck[kCfgPosReportNames]->Enabled = !int1;
    csCheck[kCfgBerthNumber]->Enabled = !int1;
    show(kCfgPosReportNames);
    show(kCfgBerthNumber);
    const bool fourWas = csCheck[kCfgFourShades]->Checked;
    show(kCfgFourShades);
    if (fourWas != csCheck[kCfgFourShades]->Checked) {
      const bool on = csCheck[kCfgFourShades]->Checked;
      for (TControl* x : std::initializer_list<TControl*>{lblCSContourShallowDeep, edCSShallowCont, edCSDeepCont,
                                                          udCSShallowCont, udCSDeepCont})
        x->Enabled = on;
    }
    for (int id : kShowLater) show(id);
    for (auto [ud, id] : {std::pair{udCSShallowCont, kCfgShallowContour}, {udCSDeepCont, kCfgDeepContour}}) {
      const short whole = static_cast<short>(std::clamp(std::floor(c.GetDouble(id)), 0.0, double(kContourMax)));
      if (ud->Position != whole) {
        g_showingContour = true;
        ud->Position = whole;
        g_showingContour = false;
        changed = true;
      }
    }
    // A stored index outside the list shows (and is stored as) its nearest
    // entry, so the rest of the panel still follows the settings.
    for (auto [box, id] : {std::pair{cbCSDateDep, kCfgDateDepIndex}, {cbCSUpdate, kCfgUpdRevIndex}}) {
      const int index = std::clamp(c.GetInt(id), 0, kPeriodCount - 1);
      if (index != c.GetInt(id)) {
        util::OutputDebugString(util::Format("<TForm1::ShowChartSettings> setting %d: period index %d outside 0..%d",
                                             id, c.GetInt(id), kPeriodCount - 1));
        c.SetInt(id, index);
      }
      if (box->ItemIndex != index) {
        box->ItemIndex = index;
        changed = true;
      }
    }
    const bool custom = cbCSDateDep->ItemIndex == kPeriodCount - 1;
    dtpCSDateDepStart->Enabled = custom;
    dtpCSDateDepStop->Enabled = custom;
    const bool review = cbCSUpdate->ItemIndex != 0;
    for (TControl* x : std::initializer_list<TControl*>{dtpCSUpdateStart, lblCSUpdateDash, dtpCSUpdateStop})
      x->Visible = review;
    if (UpdateDateDependentRange() || changed) pnCSMain->Invalidate();
    LockAutoDangerDisplay();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::ShowChartSettings> ") + e.what());
  }
}

void TForm1::ShowChartSettingsPage(int page) {
  if (page < 1 || page > 3) return;
  TPanel* pages[3] = {pnCSPage1, pnCSPage2, pnCSPage3};
  TRadioButton* buttons[3] = {rbCSPage1, rbCSPage2, rbCSPage3};
  for (int i = 0; i < 3; ++i)
    if (i != page - 1) pages[i]->Visible = false;
  pnCSPage4->Visible = false;
  if (!pages[page - 1]->Visible) pages[page - 1]->Visible = true;
  if (!buttons[page - 1]->Checked) buttons[page - 1]->Checked = true;
}

void TForm1::rbCSPageClick(TObject*) {
  ShowChartSettingsPage(rbCSPage2->Checked ? 2 : (rbCSPage3->Checked ? 3 : 1));
}

void TForm1::TabChartShow(TObject*) { ShowChartSettingsPage(1); }

void TForm1::CreateChartTab() {
  MakeToolPageControl();
  TabChart = new TTabSheet(this);
  TabChart->Name = "TabChart";
  TabChart->PageControl = ToolDlg;
  TabChart->Caption = "Chart";
  TabChart->OnShow = Bind(this, &TForm1::TabChartShow);
  // Under the data panel's navigation panels nobody could reach them.
  pnCSPresets->Parent = TabChart;
  pnCSPresets->SetBounds(0, 0, pnCSPresets->Width, pnCSPresets->Height);
  pnCSMain->Parent = TabChart;
  pnCSMain->SetBounds(0, pnCSPresets->Height, pnCSMain->Width, pnCSMain->Height);
}

void TForm1::ckCSClick(TObject* Sender) {
  auto* box = dynamic_cast<TCheckBox*>(Sender);
  if (!box || !CurrentMapConfig) return;
  const int id = static_cast<int>(box->Tag);
  CurrentMapConfig->SetBool(id, box->Checked);
  if (id == kCfgFourShades)
    for (TControl* x : std::initializer_list<TControl*>{lblCSContourShallowDeep, edCSShallowCont, edCSDeepCont,
                                                        udCSShallowCont, udCSDeepCont})
      x->Enabled = box->Checked;
  ShowChartSettings();
  ApplySettingsCountdown = 2;
}

void TForm1::cbCSChange(TObject* Sender) {
  auto* box = dynamic_cast<TComboBox*>(Sender);
  if (!box || !CurrentMapConfig || box->ItemIndex < 0) return;
  const int id = static_cast<int>(box->Tag);
  const int old = CurrentMapConfig->GetInt(id);
  CurrentMapConfig->SetInt(id, box->ItemIndex);
  if (id == kCfgDateDepIndex && old != box->ItemIndex) MarkActiveRouteForCheck();
  ShowChartSettings();
  ApplySettingsCountdown = 2;
}

void TForm1::dtpCSChange(TObject* Sender) {
  auto* picker = dynamic_cast<TDateTimePicker*>(Sender);
  if (!picker || !CurrentMapConfig) return;
  TMapConfig& c = *CurrentMapConfig;
  const int id = static_cast<int>(picker->Tag);
  const double day = std::floor(double(picker->Date));
  c.SetDouble(id, day);
  // Start no later than stop: the other end follows.
  const bool dateDep = id == kCfgDateDepStart || id == kCfgDateDepStop;
  const int start = dateDep ? kCfgDateDepStart : kCfgUpdRevStart;
  const int stop = dateDep ? kCfgDateDepStop : kCfgUpdRevStop;
  if (id == start && c.GetDouble(stop) < day) {
    c.SetDouble(stop, day);
    if (dateDep) dtpCSDateDepStop->Date = day;
  } else if (id == stop && c.GetDouble(start) > day) {
    c.SetDouble(start, day);
  }
  if (dateDep) MarkActiveRouteForCheck();
  ShowChartSettings();
  ApplySettingsCountdown = 2;
}

void TForm1::dtpCSUserInput(TObject* Sender, const std::string& UserString, TDateTime& DateAndTime,
                            bool& AllowChange) {
  AllowChange = false;
  if (!Sender || !CurrentMapConfig) return;
  // A date in the short date format is taken; any other text is refused
  // and the picker keeps its date.
  TDateTime typed = 0;
  if (!util::TryStrToDate(util::Trim(UserString), typed)) {
    util::OutputDebugString("<TForm1::dtpCSUserInput> \"" + UserString + "\" is no date: refused");
    return;
  }
  DateAndTime = std::floor(double(typed));
  AllowChange = true;
}

// Typed by the entries' rule (TForm1TypedEntries.cpp): whole metres.
void TForm1::edCSContKeyUp(TObject* Sender, WORD&, TShiftState) {
  lastContourKeyMs_ = util::GetTickCount64();
  TypedEntryKeyUp(Sender);
}

void TForm1::udCSContChangingEx(TObject* Sender, bool& AllowChange, short NewValue, int) {
  auto* ud = dynamic_cast<TUpDown*>(Sender);
  AllowChange = true;
  if (!ud || !CurrentMapConfig || g_showingContour) return;
  const short v = std::clamp<short>(NewValue, ud->Min, ud->Max);
  CurrentMapConfig->SetDouble(static_cast<int>(ud->Tag), v);
  if (util::GetTickCount64() - lastContourKeyMs_ > kContourKeyQuietMs) {
    TEdit* edit = ud == udCSShallowCont ? edCSShallowCont : edCSDeepCont;
    edit->Text = util::Format(" %g", double(v));
  }
  ApplySettingsCountdown = 2;
}

}  // namespace kovren
