// The alarm page of the weather panel: the operator lists, adds, edits,
// switches on and off and deletes the weather alarm sets and their terms.
// Every change goes straight into the weather manager's alarm condition
// (a threshold is brought into its kind's range as it is stored); a
// change that concerns an enabled set rebuilds the manager's alarm
// condition text and redraws the overlay at once, then the panel's route
// weather follows (hooks.alarmsChanged). Leaving the page (Leave) writes
// Weather.ini. Nothing here asks for confirmation.
//
// The controls are made on the page's sheet and owned by the panel's form;
// this object holds their handlers. Without a weather manager the page
// opens empty and no operation changes anything.
//
// List texts: a set entry is the set's readable text (a single blank when
// empty); while any set is ticked, every entry but the first ticked one
// begins with "OR: ". A term entry is the term's readable text followed by
// " AND", except the last. A set that is not available (it needs a
// parameter the loaded forecast lacks, or no forecast is loaded) shows
// greyed; a greyed set that is ticked shows its tick.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "weather/WeatherAlarms.h"

namespace kovren {

class WeatherManager2;

namespace vcl {
class TButton;
class TCheckBox;
class TCheckListBox;
class TComboBox;
class TComponent;
class TEdit;
class TLabel;
class TListBox;
class TObject;
class TPanel;
class TRadioButton;
class TSpeedButton;
class TWinControl;
}  // namespace vcl

// The threshold as the operator typed it: "." or "," as decimal point,
// blanks around allowed. False when it is no finite number.
bool ParseAlarmValueText(const std::string& text, double* value);
// A threshold brought into the range of its value kind: pressure, speeds,
// precipitation, heights and periods not below 0; directions into [0, 360)
// by at most ten turns (359.9 or 0 beyond); ice concentration and cloud
// cover 0 to 100; temperatures and sea level as they are.
double LimitAlarmValue(int32_t valueId, double value);
// "0.###" with "." as decimal point.
std::string AlarmValueText(double value);

class TWeatherAlarmPage {
 public:
  struct Hooks {
    // The weather manager; null or unset: none.
    std::function<WeatherManager2*()> manager;
    // After the manager's alarm text was rebuilt and redrawn: the panel
    // rebuilds its route weather and asks the chart for its overlays when
    // it holds route points.
    std::function<void()> alarmsChanged;
  };

  // Makes the page's controls on `sheet`, owned by `owner`.
  TWeatherAlarmPage(vcl::TComponent* owner, vcl::TWinControl* sheet, Hooks hooks);
  TWeatherAlarmPage(const TWeatherAlarmPage&) = delete;
  TWeatherAlarmPage& operator=(const TWeatherAlarmPage&) = delete;

  vcl::TLabel* LabelAlarmsTitle;
  vcl::TCheckListBox* WAclbSets;
  vcl::TSpeedButton* WAsbtAddSet;
  vcl::TSpeedButton* WAsbtEditSet;
  vcl::TButton* WAbtnDeleteSet;
  vcl::TPanel* WApnlRight;
  vcl::TListBox* WAlstTerms;
  vcl::TSpeedButton* WAsbtAddTerm;
  vcl::TSpeedButton* WAsbtEditTerm;
  vcl::TButton* WAbtnDeleteTerm;
  vcl::TPanel* WApnlBottom;
  vcl::TComboBox* WAcmbCondParam;
  vcl::TCheckBox* WAchbCondAllParams;
  vcl::TRadioButton* WArbtCondAbove;
  vcl::TRadioButton* WArbtCondBelow;
  vcl::TEdit* WAedtCondValue;
  vcl::TComboBox* WAcmbCondUnit;
  vcl::TLabel* WAlblCondUnit;
  vcl::TButton* WAbtnCondOk;
  // Unit codes parallel to WAcmbCondUnit's entries.
  std::vector<int32_t> conditionUnitCodes;

  // Opening: the terms list's font, the sets listed, a set mode still
  // active left, no set selected.
  void Open();
  // Leaving with the page's own button: the sets written to Weather.ini.
  void Leave();

  void FillAlarmSetList();
  void FillAlarmTermList();
  // For a new term (null) or for the given term.
  void FillConditionEditor(const TWAlarmTerm* term);
  void UpdateConditionButton();

  void WAclbSetsClick(vcl::TObject* Sender);
  void WAlstTermsClick(vcl::TObject* Sender);
  void WAclbSetsDblClick(vcl::TObject* Sender);
  void WAlstTermsDblClick(vcl::TObject* Sender);
  void WAclbSetsClickCheck(vcl::TObject* Sender);
  void WAsbtAddSetClick(vcl::TObject* Sender);
  void WAsbtEditSetClick(vcl::TObject* Sender);
  void WAsbtAddTermClick(vcl::TObject* Sender);
  void WAsbtEditTermClick(vcl::TObject* Sender);
  void WAbtnCondOkClick(vcl::TObject* Sender);
  void WAchbCondAllParamsClick(vcl::TObject* Sender);
  void WAcmbCondParamChange(vcl::TObject* Sender);
  void ConditionEdited(vcl::TObject* Sender);
  void WAbtnDeleteTermClick(vcl::TObject* Sender);
  void WAbtnDeleteSetClick(vcl::TObject* Sender);

  // Whether set entry i shows greyed (its set is not available).
  bool SetEntryGreyed(int i) const;

 private:
  WeatherManager2* Manager() const;
  void Build(vcl::TComponent* owner, vcl::TWinControl* sheet);
  void BuildEditor(vcl::TComponent* owner);
  // Entry i's tick and greyed look.
  void MarkSetEntry(int i, bool ticked, bool greyed);
  bool SetEntryTicked(int i) const;
  // The "OR: " rule over the set entries.
  void ApplyOrPrefixes();
  // The parameter list of the editor: every parameter, or those the loaded
  // forecast gives, each once.
  void FillParameterList(bool all);
  // The unit list of a parameter; the label or the combo box shown.
  void FillUnitList(const TWAttribute& param);
  void ShowUnitControls();
  void HideValueControls();
  void CloseTermEditor();
  void SizeTermsPanel();
  void PublishAlarmChange();
  void Release(vcl::TSpeedButton* button, void (TWeatherAlarmPage::*handler)(vcl::TObject*));

  Hooks hooks_;
  std::vector<bool> greyed_;
  // The parameters behind WAcmbCondParam's entries.
  std::vector<TWAttribute> listedParams_;
  // Set while the page fills its own controls: their change handlers wait.
  bool filling_ = false;
};

}  // namespace kovren
