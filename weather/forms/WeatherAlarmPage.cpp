#include "weather/forms/WeatherAlarmPage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "weather/WeatherManager2.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr const char* kOrPrefix = "OR: ";
constexpr const char* kAndSuffix = " AND";
// The terms panel is at least this wide; wider by its longest entry + 10.
constexpr int kAlarmTermsMinWidth = 244;
constexpr int kAlarmTermsMargin = 10;
// Wind speed in Beaufort is stored as whole forces.
constexpr int32_t kAlarmWindType = 4;
constexpr int32_t kAlarmSpeedId = 15;
constexpr int32_t kAlarmBeaufortUnit = 256;

bool AlarmStartsWithOr(const std::string& s) { return s.rfind(kOrPrefix, 0) == 0; }
bool AlarmEndsWithAnd(const std::string& s) {
  const size_t n = std::char_traits<char>::length(kAndSuffix);
  return s.size() >= n && s.compare(s.size() - n, n, kAndSuffix) == 0;
}
std::string AlarmBlankIfEmpty(const std::string& s) { return s.empty() ? " " : s; }

// The set entry's text without its prefix rule.
std::string AlarmSetEntryText(const TWAlarmSet& set) { return AlarmBlankIfEmpty(set.GetText()); }

TSpeedButton* AlarmModeButton(TComponent* owner, TWinControl* parent, const char* caption, int group, int left,
                         int top) {
  auto* b = new TSpeedButton(owner);
  b->Parent = parent;
  b->SetBounds(left, top, 60, 25);
  b->Caption = caption;
  b->GroupIndex = group;
  b->AllowAllUp = true;
  return b;
}

TButton* AlarmPlainButton(TComponent* owner, TWinControl* parent, const char* caption, int left, int top) {
  auto* b = new TButton(owner);
  b->Parent = parent;
  b->SetBounds(left, top, 60, 25);
  b->Caption = caption;
  return b;
}

// The group numbers of the four mode buttons (each its own group, so it
// stays down until clicked again).
enum AlarmModeGroup { kGroupAddSet = 181, kGroupEditSet, kGroupAddTerm, kGroupEditTerm };

}  // namespace

bool ParseAlarmValueText(const std::string& text, double* value) {
  size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return false;
  size_t e = text.find_last_not_of(" \t");
  std::string s = text.substr(b, e - b + 1);
  std::replace(s.begin(), s.end(), ',', '.');
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
  if (value) *value = v;
  return true;
}

double LimitAlarmValue(int32_t valueId, double v) {
  switch (valueId) {
    case 5: case 15: case 18: case 25: case 28:  // pressure, speeds, precipitation, heights, periods
      return v < 0 ? 0 : v;
    case 14: case 24:  // directions
      for (int i = 0; i < 10 && v >= 360; ++i) v -= 360;
      for (int i = 0; i < 10 && v < 0; ++i) v += 360;
      if (v >= 360) return 359.9;
      if (v < 0) return 0;
      return v;
    case 21: case 32:  // ice concentration, cloud cover
      return v < 0 ? 0 : v > 100 ? 100 : v;
    default:  // temperatures, sea level deviation
      return v;
  }
}

std::string AlarmValueText(double value) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.3f", value);
  std::string s = buf;
  std::replace(s.begin(), s.end(), ',', '.');
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

TWeatherAlarmPage::TWeatherAlarmPage(TComponent* owner, TWinControl* sheet, Hooks hooks) : hooks_(std::move(hooks)) {
  Build(owner, sheet);
}

void TWeatherAlarmPage::Build(TComponent* owner, TWinControl* sheet) {
  auto* left = new TPanel(owner);
  left->Parent = sheet;
  left->Align = alLeft;
  left->Width = 380;
  left->BevelOuter = bvNone;
  // The title on top, the set buttons on the page's bottom edge and the
  // list in the height between, so the column fits whatever height the
  // sheet is given.
  auto band = [&](TWinControl* parent, TAlign align, int size) {
    auto* p = new TPanel(owner);
    p->Parent = parent;
    p->Align = align;
    if (align == alTop || align == alBottom)
      p->Height = size;
    else if (align != alClient)
      p->Width = size;
    p->BevelOuter = bvNone;
    return p;
  };
  TPanel* title = band(left, alTop, 26);
  LabelAlarmsTitle = new TLabel(owner);
  LabelAlarmsTitle->Parent = title;
  LabelAlarmsTitle->SetBounds(8, 4, 200, 20);
  LabelAlarmsTitle->Caption = "Alarm Conditions";
  TPanel* setButtons = band(left, alBottom, 31);
  WAsbtAddSet = AlarmModeButton(owner, setButtons, "Add", kGroupAddSet, 8, 4);
  WAsbtEditSet = AlarmModeButton(owner, setButtons, "Edit", kGroupEditSet, 72, 4);
  WAbtnDeleteSet = AlarmPlainButton(owner, setButtons, "Delete", 136, 4);
  TPanel* listArea = band(left, alClient, 0);
  band(listArea, alLeft, 8);
  band(listArea, alRight, 8);
  WAclbSets = new TCheckListBox(owner);
  WAclbSets->Parent = listArea;
  WAclbSets->Align = alClient;

  WApnlRight = new TPanel(owner);
  WApnlRight->Parent = sheet;
  WApnlRight->Align = alLeft;
  WApnlRight->Width = kAlarmTermsMinWidth;
  WApnlRight->BevelOuter = bvNone;
  auto* termButtons = new TPanel(owner);
  termButtons->Parent = WApnlRight;
  termButtons->Align = alTop;
  termButtons->Height = 30;
  termButtons->BevelOuter = bvNone;
  WAsbtAddTerm = AlarmModeButton(owner, termButtons, "Add", kGroupAddTerm, 4, 2);
  WAsbtEditTerm = AlarmModeButton(owner, termButtons, "Edit", kGroupEditTerm, 68, 2);
  WAbtnDeleteTerm = AlarmPlainButton(owner, termButtons, "Delete", 132, 2);
  BuildEditor(owner);
  WAlstTerms = new TListBox(owner);
  WAlstTerms->Parent = WApnlRight;
  WAlstTerms->Align = alClient;

  WApnlRight->Visible = false;
  WApnlBottom->Visible = false;
  for (TControl* c : std::initializer_list<TControl*>{WAsbtEditSet, WAbtnDeleteSet, WAsbtEditTerm, WAbtnDeleteTerm})
    c->Enabled = false;

  WAclbSets->OnClick = Bind(this, &TWeatherAlarmPage::WAclbSetsClick);
  WAclbSets->OnDblClick = Bind(this, &TWeatherAlarmPage::WAclbSetsDblClick);
  WAclbSets->OnClickCheck = Bind(this, &TWeatherAlarmPage::WAclbSetsClickCheck);
  WAlstTerms->OnClick = Bind(this, &TWeatherAlarmPage::WAlstTermsClick);
  WAlstTerms->OnDblClick = Bind(this, &TWeatherAlarmPage::WAlstTermsDblClick);
  WAsbtAddSet->OnClick = Bind(this, &TWeatherAlarmPage::WAsbtAddSetClick);
  WAsbtEditSet->OnClick = Bind(this, &TWeatherAlarmPage::WAsbtEditSetClick);
  WAsbtAddTerm->OnClick = Bind(this, &TWeatherAlarmPage::WAsbtAddTermClick);
  WAsbtEditTerm->OnClick = Bind(this, &TWeatherAlarmPage::WAsbtEditTermClick);
  WAbtnDeleteSet->OnClick = Bind(this, &TWeatherAlarmPage::WAbtnDeleteSetClick);
  WAbtnDeleteTerm->OnClick = Bind(this, &TWeatherAlarmPage::WAbtnDeleteTermClick);
}

void TWeatherAlarmPage::BuildEditor(TComponent* owner) {
  WApnlBottom = new TPanel(owner);
  WApnlBottom->Parent = WApnlRight;
  WApnlBottom->Align = alBottom;
  WApnlBottom->Height = 90;
  WApnlBottom->BevelOuter = bvNone;
  WAcmbCondParam = new TComboBox(owner);
  WAcmbCondParam->Parent = WApnlBottom;
  WAcmbCondParam->Style = csDropDownList;
  WAcmbCondParam->SetBounds(4, 4, 150, 23);
  WAchbCondAllParams = new TCheckBox(owner);
  WAchbCondAllParams->Parent = WApnlBottom;
  WAchbCondAllParams->SetBounds(160, 4, 100, 21);
  WAchbCondAllParams->Caption = "Allow Missing";
  WArbtCondAbove = new TRadioButton(owner);
  WArbtCondAbove->Parent = WApnlBottom;
  WArbtCondAbove->SetBounds(4, 32, 60, 21);
  WArbtCondAbove->Caption = "Above";
  WArbtCondBelow = new TRadioButton(owner);
  WArbtCondBelow->Parent = WApnlBottom;
  WArbtCondBelow->SetBounds(66, 32, 60, 21);
  WArbtCondBelow->Caption = "Below";
  WAedtCondValue = new TEdit(owner);
  WAedtCondValue->Parent = WApnlBottom;
  WAedtCondValue->SetBounds(130, 32, 60, 23);
  WAcmbCondUnit = new TComboBox(owner);
  WAcmbCondUnit->Parent = WApnlBottom;
  WAcmbCondUnit->Style = csDropDownList;
  WAcmbCondUnit->SetBounds(4, 60, 150, 23);
  WAlblCondUnit = new TLabel(owner);
  WAlblCondUnit->Parent = WApnlBottom;
  WAlblCondUnit->SetBounds(4, 62, 150, 20);
  WAbtnCondOk = AlarmPlainButton(owner, WApnlBottom, "Set", 160, 58);

  WAcmbCondParam->OnChange = Bind(this, &TWeatherAlarmPage::WAcmbCondParamChange);
  WAchbCondAllParams->OnClick = Bind(this, &TWeatherAlarmPage::WAchbCondAllParamsClick);
  WArbtCondAbove->OnClick = Bind(this, &TWeatherAlarmPage::ConditionEdited);
  WArbtCondBelow->OnClick = Bind(this, &TWeatherAlarmPage::ConditionEdited);
  WAedtCondValue->OnChange = Bind(this, &TWeatherAlarmPage::ConditionEdited);
  WAcmbCondUnit->OnChange = Bind(this, &TWeatherAlarmPage::ConditionEdited);
  WAbtnCondOk->OnClick = Bind(this, &TWeatherAlarmPage::WAbtnCondOkClick);
}

WeatherManager2* TWeatherAlarmPage::Manager() const { return hooks_.manager ? hooks_.manager() : nullptr; }

// ---- the lists --------------------------------------------------------------------

bool TWeatherAlarmPage::SetEntryGreyed(int i) const {
  return i >= 0 && i < static_cast<int>(greyed_.size()) && greyed_[static_cast<size_t>(i)];
}

bool TWeatherAlarmPage::SetEntryTicked(int i) const {
  return i >= 0 && i < WAclbSets->Items->Count && WAclbSets->Checked[i];
}

void TWeatherAlarmPage::MarkSetEntry(int i, bool ticked, bool greyed) {
  if (i < 0 || i >= WAclbSets->Items->Count) return;
  if (greyed_.size() < static_cast<size_t>(WAclbSets->Items->Count))
    greyed_.resize(static_cast<size_t>(WAclbSets->Items->Count), false);
  greyed_[static_cast<size_t>(i)] = greyed;
  // A tick shows over the greyed look.
  WAclbSets->State[i] = ticked ? cbChecked : greyed ? cbGrayed : cbUnchecked;
}

void TWeatherAlarmPage::ApplyOrPrefixes() {
  TStrings* items = WAclbSets->Items;
  const int selected = WAclbSets->ItemIndex;
  int firstTicked = -1;
  for (int i = 0; i < items->Count; ++i)
    if (SetEntryTicked(i)) {
      firstTicked = i;
      break;
    }
  for (int i = 0; i < items->Count; ++i) {
    std::string s = items->Strings[i];
    if (AlarmStartsWithOr(s)) s.erase(0, std::char_traits<char>::length(kOrPrefix));
    if (firstTicked >= 0 && i != firstTicked) s = kOrPrefix + s;
    if (s != items->Strings[i].get()) items->Strings[i] = s;
  }
  WAclbSets->ItemIndex = selected;
}

void TWeatherAlarmPage::FillAlarmSetList() {
  WeatherManager2* m = Manager();
  const int oldCount = WAclbSets->Items->Count;
  const int selected = WAclbSets->ItemIndex;
  WAclbSets->Items->Clear();
  greyed_.clear();
  if (!m) return;
  for (const TWAlarmSet& set : m->alarms.Sets) {
    const int i = WAclbSets->Items->Add(AlarmSetEntryText(set));
    if (!set.GetText().empty()) MarkSetEntry(i, set.Enabled, !set.Available);
    else MarkSetEntry(i, false, false);
  }
  ApplyOrPrefixes();
  if (WAclbSets->Items->Count == oldCount) WAclbSets->ItemIndex = selected;
}

void TWeatherAlarmPage::SizeTermsPanel() {
  int widest = 0;
  std::string longest;
  for (int i = 0; i < WAlstTerms->Items->Count; ++i) {
    const std::string s = WAlstTerms->Items->Strings[i];
    if (s.size() > longest.size()) longest = s;
  }
  if (!longest.empty()) widest = WAlstTerms->Canvas.get()->TextWidth(longest);
  WApnlRight->Width = std::max(kAlarmTermsMinWidth, widest + kAlarmTermsMargin);
}

void TWeatherAlarmPage::FillAlarmTermList() {
  WeatherManager2* m = Manager();
  const int oldCount = WAlstTerms->Items->Count;
  const int selected = WAlstTerms->ItemIndex;
  WAlstTerms->Items->Clear();
  const int s = WAclbSets->ItemIndex;
  if (!m || s < 0 || s >= static_cast<int>(m->alarms.Sets.size())) return;
  const TWAlarmSet& set = m->alarms.Sets[static_cast<size_t>(s)];
  if (set.Terms.empty()) {
    WApnlRight->Width = kAlarmTermsMinWidth;
    return;
  }
  for (size_t j = 0; j < set.Terms.size(); ++j) {
    std::string entry = AlarmBlankIfEmpty(set.Terms[j].GetText());
    if (j + 1 < set.Terms.size()) entry += kAndSuffix;
    WAlstTerms->Items->Add(entry);
  }
  if (WAlstTerms->Items->Count == oldCount) WAlstTerms->ItemIndex = selected;
  SizeTermsPanel();
}

// ---- the condition editor ------------------------------------------------------------

void TWeatherAlarmPage::FillParameterList(bool all) {
  WeatherManager2* m = Manager();
  WAcmbCondParam->Items->Clear();
  listedParams_.clear();
  if (!m) return;
  const std::vector<TWAttribute>& source = all ? m->alarms.Parameters : m->alarms.AvailableParameters;
  for (const TWAttribute& p : source) {
    const bool listed = std::any_of(listedParams_.begin(), listedParams_.end(), [&](const TWAttribute& q) {
      return q.Type == p.Type && q.ValueId == p.ValueId;
    });
    if (listed) continue;
    listedParams_.push_back(p);
    WAcmbCondParam->Items->Add(p.Name);
  }
}

void TWeatherAlarmPage::FillUnitList(const TWAttribute& param) {
  WAcmbCondUnit->Items->Clear();
  conditionUnitCodes.clear();
  std::vector<std::string> names;
  TWAlarmCondition::GetParameterUnits(&param, &names, &conditionUnitCodes);
  for (const std::string& n : names) WAcmbCondUnit->Items->Add(n);
}

void TWeatherAlarmPage::ShowUnitControls() {
  WArbtCondAbove->Visible = true;
  WArbtCondBelow->Visible = true;
  WAedtCondValue->Visible = true;
  WAcmbCondUnit->Visible = conditionUnitCodes.size() >= 2;
  WAlblCondUnit->Visible = conditionUnitCodes.size() == 1;
  if (conditionUnitCodes.size() == 1) WAlblCondUnit->Caption = TWAlarmCondition::GetUnitName(conditionUnitCodes[0], false);
}

void TWeatherAlarmPage::HideValueControls() {
  WAcmbCondUnit->Visible = false;
  WAlblCondUnit->Visible = false;
  WAbtnCondOk->Enabled = false;
}

void TWeatherAlarmPage::FillConditionEditor(const TWAlarmTerm* term) {
  WeatherManager2* m = Manager();
  if (!m) return;
  filling_ = true;
  const bool forecast = !m->alarms.AvailableParameters.empty();
  const bool all = !forecast || (term && !term->Available);
  WAchbCondAllParams->Checked = all;
  WAchbCondAllParams->Enabled = forecast;
  FillParameterList(all);
  if (!term) {
    WArbtCondAbove->Checked = false;
    WArbtCondBelow->Checked = false;
    WAedtCondValue->Text = "";
    WAbtnCondOk->Caption = "Add";
    for (TControl* c : std::initializer_list<TControl*>{WArbtCondAbove, WArbtCondBelow, WAedtCondValue,
                                                        WAcmbCondUnit, WAlblCondUnit})
      c->Visible = false;
    conditionUnitCodes.clear();
    WAcmbCondUnit->Items->Clear();
    WAbtnCondOk->Enabled = false;
    filling_ = false;
    return;
  }
  for (size_t i = 0; i < listedParams_.size(); ++i)
    if (listedParams_[i].Type == term->Type && listedParams_[i].ValueId == term->ValueId)
      WAcmbCondParam->ItemIndex = static_cast<int>(i);
  // Operators other than "above" (also those a file may hold) show as "Below".
  if (term->Operator == kOpAbove) WArbtCondAbove->Checked = true;
  else WArbtCondBelow->Checked = true;
  WAedtCondValue->Text = AlarmValueText(term->Value);
  FillUnitList(TWAttribute{term->Type, term->ValueId, term->Name});
  for (size_t i = 0; i < conditionUnitCodes.size(); ++i)
    if (conditionUnitCodes[i] == term->Unit) WAcmbCondUnit->ItemIndex = static_cast<int>(i);
  WAbtnCondOk->Caption = "Set";
  ShowUnitControls();
  WAbtnCondOk->Enabled = !conditionUnitCodes.empty();
  filling_ = false;
}

void TWeatherAlarmPage::UpdateConditionButton() {
  double v = 0;
  bool ok = WAcmbCondParam->ItemIndex >= 0 && (WArbtCondAbove->Checked || WArbtCondBelow->Checked) &&
            ParseAlarmValueText(WAedtCondValue->Text, &v) && !conditionUnitCodes.empty();
  if (conditionUnitCodes.size() >= 2 && WAcmbCondUnit->ItemIndex < 0) ok = false;
  WAbtnCondOk->Enabled = ok;
}

void TWeatherAlarmPage::ConditionEdited(TObject*) {
  if (filling_) return;
  UpdateConditionButton();
}

void TWeatherAlarmPage::WAchbCondAllParamsClick(TObject*) {
  WeatherManager2* m = Manager();
  if (filling_ || !m) return;
  filling_ = true;
  const int sel = WAcmbCondParam->ItemIndex;
  const bool had = sel >= 0 && sel < static_cast<int>(listedParams_.size());
  const TWAttribute remembered = had ? listedParams_[static_cast<size_t>(sel)] : TWAttribute{};
  const bool forecast = !m->alarms.AvailableParameters.empty();
  if (!forecast) WAchbCondAllParams->Checked = true;
  WAchbCondAllParams->Enabled = forecast;
  FillParameterList(WAchbCondAllParams->Checked);
  if (had)
    for (size_t i = 0; i < listedParams_.size(); ++i)
      if (listedParams_[i].Type == remembered.Type && listedParams_[i].ValueId == remembered.ValueId)
        WAcmbCondParam->ItemIndex = static_cast<int>(i);
  filling_ = false;
  if (WAcmbCondParam->ItemIndex < 0) HideValueControls();
}

void TWeatherAlarmPage::WAcmbCondParamChange(TObject*) {
  WeatherManager2* m = Manager();
  if (filling_ || !m) return;
  const int sel = WAcmbCondParam->ItemIndex;
  if (sel < 0 || sel >= static_cast<int>(listedParams_.size())) {
    HideValueControls();
    return;
  }
  const TWAttribute param = listedParams_[static_cast<size_t>(sel)];
  filling_ = true;
  FillUnitList(param);
  if (conditionUnitCodes.size() >= 2) {
    int32_t display = 0;
    m->GetClassUnits(param.Type, &display);
    for (size_t i = 0; i < conditionUnitCodes.size(); ++i)
      if (conditionUnitCodes[i] == display) WAcmbCondUnit->ItemIndex = static_cast<int>(i);
  }
  ShowUnitControls();
  filling_ = false;
  UpdateConditionButton();
}

// ---- modes ----------------------------------------------------------------------------

void TWeatherAlarmPage::Release(TSpeedButton* button, void (TWeatherAlarmPage::*handler)(TObject*)) {
  button->Down = false;
  (this->*handler)(button);
}

void TWeatherAlarmPage::CloseTermEditor() {
  WAlstTerms->Enabled = true;
  WAsbtAddTerm->Enabled = true;
  WAsbtAddTerm->Down = false;
  WAsbtEditTerm->Down = false;
  WAbtnDeleteTerm->Enabled = true;
  WApnlBottom->Visible = false;
}

void TWeatherAlarmPage::WAsbtAddSetClick(TObject*) {
  if (!Manager()) return;
  if (WAsbtAddSet->Down) {
    WApnlRight->Visible = true;
    WAclbSets->ItemIndex = -1;
    WAlstTerms->Items->Clear();
    WAclbSets->Enabled = false;
    WAsbtEditSet->Enabled = false;
    WAbtnDeleteSet->Enabled = false;
    WAsbtAddTerm->Down = true;
    WAsbtAddTermClick(WAsbtAddTerm);
    return;
  }
  WApnlRight->Visible = false;
  WAclbSets->Enabled = true;
  WAsbtAddSet->Enabled = true;
  WAsbtEditSet->Enabled = false;
  WAbtnDeleteSet->Enabled = false;
  WAsbtEditTerm->Down = false;
  WAsbtAddTerm->Down = false;
  WAlstTerms->Enabled = true;
  WAsbtAddTerm->Enabled = true;
  const bool selected = WAclbSets->ItemIndex >= 0;
  WAsbtEditTerm->Enabled = selected;
  WAbtnDeleteTerm->Enabled = selected;
  WApnlBottom->Visible = false;
  WAlstTerms->Items->Clear();
}

void TWeatherAlarmPage::WAsbtEditSetClick(TObject*) {
  if (!Manager()) return;
  if (WAsbtEditSet->Down) {
    FillAlarmTermList();
    WApnlRight->Visible = true;
    WAclbSets->Enabled = false;
    WAsbtAddSet->Enabled = false;
    WAbtnDeleteSet->Enabled = false;
    return;
  }
  WApnlRight->Visible = false;
  WAclbSets->Enabled = true;
  WAsbtAddSet->Enabled = true;
  WAsbtEditSet->Enabled = true;
  WAbtnDeleteSet->Enabled = true;
  WAsbtEditTerm->Down = false;
  WAsbtAddTerm->Down = false;
  WAlstTerms->Enabled = true;
  WAsbtAddTerm->Enabled = true;
  WAsbtEditTerm->Enabled = false;
  WAbtnDeleteTerm->Enabled = false;
  WApnlBottom->Visible = false;
  WAlstTerms->Items->Clear();
}

void TWeatherAlarmPage::WAsbtAddTermClick(TObject*) {
  if (!Manager()) return;
  if (WAsbtAddTerm->Down) {
    WAlstTerms->ItemIndex = -1;
    WAlstTerms->Enabled = false;
    WAsbtEditTerm->Enabled = false;
    WAbtnDeleteTerm->Enabled = false;
    FillConditionEditor(nullptr);
    WApnlBottom->Visible = true;
    return;
  }
  WAlstTerms->Enabled = true;
  WAsbtEditTerm->Enabled = false;
  WAbtnDeleteTerm->Enabled = false;
  WApnlBottom->Visible = false;
}

void TWeatherAlarmPage::WAsbtEditTermClick(TObject*) {
  WeatherManager2* m = Manager();
  if (!m) return;
  if (WAsbtEditTerm->Down) {
    const int s = WAclbSets->ItemIndex, t = WAlstTerms->ItemIndex;
    const bool inRange = s >= 0 && s < static_cast<int>(m->alarms.Sets.size()) && t >= 0 &&
                         t < static_cast<int>(m->alarms.Sets[static_cast<size_t>(s)].Terms.size());
    if (!inRange) {
      WAsbtEditTerm->Down = false;
      return;
    }
    FillConditionEditor(&m->alarms.Sets[static_cast<size_t>(s)].Terms[static_cast<size_t>(t)]);
    WAlstTerms->Enabled = false;
    WAsbtAddTerm->Enabled = false;
    WAbtnDeleteTerm->Enabled = false;
    WApnlBottom->Visible = true;
    return;
  }
  WAlstTerms->Enabled = true;
  WAsbtAddTerm->Enabled = true;
  WAbtnDeleteTerm->Enabled = true;
  WApnlBottom->Visible = false;
}

// ---- clicks on the lists ----------------------------------------------------------------

void TWeatherAlarmPage::WAclbSetsClick(TObject*) {
  const bool selected = WAclbSets->ItemIndex >= 0;
  WAsbtEditSet->Enabled = selected;
  WAbtnDeleteSet->Enabled = selected;
}

void TWeatherAlarmPage::WAlstTermsClick(TObject*) {
  const bool selected = WAlstTerms->ItemIndex >= 0;
  WAsbtEditTerm->Enabled = selected;
  WAbtnDeleteTerm->Enabled = selected;
}

void TWeatherAlarmPage::WAclbSetsDblClick(TObject*) {
  if (!WAsbtEditSet->Enabled || WAsbtEditSet->Down) return;
  WAsbtEditSet->Down = true;
  WAsbtEditSetClick(WAsbtEditSet);
}

void TWeatherAlarmPage::WAlstTermsDblClick(TObject*) {
  if (!WAsbtEditTerm->Enabled || WAsbtEditTerm->Down) return;
  WAsbtEditTerm->Down = true;
  WAsbtEditTermClick(WAsbtEditTerm);
}

void TWeatherAlarmPage::WAclbSetsClickCheck(TObject*) {
  WeatherManager2* m = Manager();
  if (!m) return;
  std::vector<TWAlarmSet>& sets = m->alarms.Sets;
  for (int i = 0; i < WAclbSets->Items->Count && i < static_cast<int>(sets.size()); ++i) {
    sets[static_cast<size_t>(i)].Enabled = SetEntryTicked(i);
    MarkSetEntry(i, sets[static_cast<size_t>(i)].Enabled, SetEntryGreyed(i));
  }
  ApplyOrPrefixes();
  PublishAlarmChange();
}

// ---- storing a term ---------------------------------------------------------------------

void TWeatherAlarmPage::WAbtnCondOkClick(TObject*) {
  WeatherManager2* m = Manager();
  if (!m) return;
  TWAlarmCondition& alarms = m->alarms;
  if (WAsbtAddTerm->Down) {
    if (WAclbSets->ItemIndex < 0) {
      TWAlarmSet set;
      set.Owner = &alarms;
      alarms.Sets.push_back(std::move(set));
      bool anyTicked = false;
      for (int i = 0; i < WAclbSets->Items->Count; ++i) anyTicked = anyTicked || SetEntryTicked(i);
      const int i = WAclbSets->Items->Add(anyTicked ? kOrPrefix : " ");
      MarkSetEntry(i, false, false);
      WAclbSets->ItemIndex = i;
    }
    const int s = WAclbSets->ItemIndex;
    if (WAlstTerms->ItemIndex < 0 && s >= 0 && s < static_cast<int>(alarms.Sets.size())) {
      TWAlarmTerm term;
      term.Owner = &alarms;
      term.Operator = 0;
      alarms.Sets[static_cast<size_t>(s)].Terms.push_back(std::move(term));
      const int j = WAlstTerms->Items->Add(" ");
      if (j > 0) WAlstTerms->Items->Strings[j - 1] = WAlstTerms->Items->Strings[j - 1].get() + kAndSuffix;
      WAlstTerms->ItemIndex = j;
    }
  }
  const int s = WAclbSets->ItemIndex, t = WAlstTerms->ItemIndex;
  if (s < 0 || t < 0 || s >= static_cast<int>(alarms.Sets.size()) ||
      t >= static_cast<int>(alarms.Sets[static_cast<size_t>(s)].Terms.size())) {
    CloseTermEditor();
    return;
  }
  TWAlarmSet& set = alarms.Sets[static_cast<size_t>(s)];
  TWAlarmTerm& term = set.Terms[static_cast<size_t>(t)];
  const int p = WAcmbCondParam->ItemIndex;
  if (p >= 0 && p < static_cast<int>(listedParams_.size())) {
    const TWAttribute& param = listedParams_[static_cast<size_t>(p)];
    term.Name = param.Name;
    term.Type = param.Type;
    term.ValueId = param.ValueId;
  }
  term.Operator = WArbtCondAbove->Checked ? kOpAbove : kOpBelow;
  double v = 0;
  ParseAlarmValueText(WAedtCondValue->Text, &v);
  term.Value = LimitAlarmValue(term.ValueId, v);
  if (conditionUnitCodes.size() >= 2) {
    const int u = WAcmbCondUnit->ItemIndex;
    if (u >= 0 && u < static_cast<int>(conditionUnitCodes.size())) term.Unit = conditionUnitCodes[static_cast<size_t>(u)];
  } else if (conditionUnitCodes.size() == 1) {
    term.Unit = conditionUnitCodes[0];
  }
  if (term.Type == kAlarmWindType && term.ValueId == kAlarmSpeedId && term.Unit == kAlarmBeaufortUnit)
    term.Value = std::floor(term.Value);

  set.CheckAvailable();
  alarms.ActiveSetsKept();
  const bool ticked = SetEntryTicked(s);
  MarkSetEntry(s, ticked, !set.Available);
  const std::string oldTerm = WAlstTerms->Items->Strings[t];
  WAlstTerms->Items->Strings[t] = AlarmBlankIfEmpty(term.GetText()) + (AlarmEndsWithAnd(oldTerm) ? kAndSuffix : "");
  const std::string oldSet = WAclbSets->Items->Strings[s];
  WAclbSets->Items->Strings[s] = (AlarmStartsWithOr(oldSet) ? kOrPrefix : "") + AlarmSetEntryText(set);

  bool switchedOff = false;
  if (!alarms.AvailableParameters.empty() && !set.Available) {
    switchedOff = true;
    set.Enabled = false;
    MarkSetEntry(s, false, true);
    ApplyOrPrefixes();
  }
  if (WAsbtEditTerm->Down) {
    CloseTermEditor();
  } else if (WAsbtAddTerm->Down) {
    WAlstTerms->ItemIndex = -1;
    FillConditionEditor(nullptr);
  }
  if (switchedOff || SetEntryTicked(s)) PublishAlarmChange();
  SizeTermsPanel();
}

// ---- deleting ---------------------------------------------------------------------------

void TWeatherAlarmPage::WAbtnDeleteTermClick(TObject*) {
  WeatherManager2* m = Manager();
  if (!m) return;
  TWAlarmCondition& alarms = m->alarms;
  const int s = WAclbSets->ItemIndex, t = WAlstTerms->ItemIndex;
  if (s < 0 || t < 0 || WAlstTerms->Items->Count == 0 || s >= static_cast<int>(alarms.Sets.size()) ||
      t >= static_cast<int>(alarms.Sets[static_cast<size_t>(s)].Terms.size()))
    return;
  const bool ticked = SetEntryTicked(s);
  TWAlarmSet& set = alarms.Sets[static_cast<size_t>(s)];
  set.Terms.erase(set.Terms.begin() + t);
  FillAlarmTermList();
  WAlstTerms->ItemIndex = t > 0 ? t - 1 : -1;
  if (WAlstTerms->ItemIndex < 0) {
    WAsbtEditTerm->Enabled = false;
    WAbtnDeleteTerm->Enabled = false;
  }
  if (!set.Terms.empty()) {
    set.CheckAvailable();
    alarms.ActiveSetsKept();
    MarkSetEntry(s, SetEntryTicked(s), !set.Available);
    const std::string old = WAclbSets->Items->Strings[s];
    WAclbSets->Items->Strings[s] = (AlarmStartsWithOr(old) ? kOrPrefix : "") + AlarmSetEntryText(set);
  } else {
    alarms.Sets.erase(alarms.Sets.begin() + s);
    if (WAsbtAddSet->Down) Release(WAsbtAddSet, &TWeatherAlarmPage::WAsbtAddSetClick);
    if (WAsbtEditSet->Down) Release(WAsbtEditSet, &TWeatherAlarmPage::WAsbtEditSetClick);
    FillAlarmSetList();
  }
  if (ticked) PublishAlarmChange();
}

void TWeatherAlarmPage::WAbtnDeleteSetClick(TObject*) {
  WeatherManager2* m = Manager();
  if (!m) return;
  std::vector<TWAlarmSet>& sets = m->alarms.Sets;
  const int s = WAclbSets->ItemIndex;
  if (s < 0 || s >= static_cast<int>(sets.size())) return;
  const bool ticked = SetEntryTicked(s);
  sets.erase(sets.begin() + s);
  FillAlarmSetList();
  WAclbSets->ItemIndex = s > 0 ? s - 1 : -1;
  if (WAclbSets->ItemIndex < 0) {
    WAsbtEditSet->Enabled = false;
    WAbtnDeleteSet->Enabled = false;
  }
  if (ticked) PublishAlarmChange();
}

// ---- opening, leaving, publishing ---------------------------------------------------------

void TWeatherAlarmPage::Open() {
  if (!Manager()) return;
  WAlstTerms->Font->Name = "Haettenschweiler";
  WAlstTerms->Font->Size = 14;
  FillAlarmSetList();
  if (WAsbtAddSet->Down) Release(WAsbtAddSet, &TWeatherAlarmPage::WAsbtAddSetClick);
  if (WAsbtEditSet->Down) Release(WAsbtEditSet, &TWeatherAlarmPage::WAsbtEditSetClick);
  WAclbSets->ItemIndex = -1;
  WAclbSetsClick(WAclbSets);
}

void TWeatherAlarmPage::Leave() {
  if (WeatherManager2* m = Manager()) m->alarms.SaveToIni(m->IniPath());
}

void TWeatherAlarmPage::PublishAlarmChange() {
  WeatherManager2* m = Manager();
  if (!m) return;
  m->UpdateAlarmText(true);
  if (hooks_.alarmsChanged) hooks_.alarmsChanged();
}

}  // namespace kovren
