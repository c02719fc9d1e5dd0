// TPiracyInfo ("Piracy Information"): the filter the main chart view draws
// piracy incidents by (the period: all, the latest weeks, one month; the
// eight incident types), and the details of the incidents picked on the
// chart, newest first, one tab each, the one read highlighted on the chart;
// a second page shows the piracy data set's general note.
//
// The window draws nothing itself: it writes the main view's filter
// (PiracyViewFilter, targets/PiracyFilter.h), which the view's drawing
// applies and counts. What it needs of the chart side goes through
// PiracyLink.
//
// Threads: main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/TForm.h"
#include "targets/PiracyFilter.h"

namespace kovren {

namespace vcl {
class TButton;
class TCheckBox;
class TLabel;
class TMemo;
class TPageControl;
class TPanel;
class TRadioButton;
class TTabSheet;
class TUpDown;
}  // namespace vcl

struct PiracyHooks {
  // The chart kernel's version (major x 100 + minor); piracy needs 403 or
  // more. Unset: 403.
  std::function<int()> kernelVersion;
  // The main view's filter; null without a main view.
  std::function<PiracyViewFilter*()> viewFilter;
  // The incidents of the picked chart objects, appended to `out`: 0 some
  // found, 1 none, negative no piracy data set. Unset: -1.
  std::function<int(const std::vector<std::array<uint8_t, 16>>& ids, std::vector<PiracyIncident>& out)>
      readIncidents;
  std::function<std::string()> note;  // the data set's general note; "|" breaks lines
  std::function<void(const std::array<uint8_t, 16>* id)> highlight;  // null clears
  std::function<void()> refreshView;      // redraw now
  std::function<void()> refreshSoon;      // re-apply the display settings in two seconds
  std::function<int()> availableWidth;    // the wide layout's width
  std::function<int()> homeLeft;
  std::function<int()> screenHeight;
  std::function<void()> arrangePanels;
};
extern PiracyHooks PiracyLink;

class TPiracyInfo : public vcl::TForm {
 public:
  explicit TPiracyInfo(vcl::TComponent* Owner);

  vcl::TPanel* PanelLeft;
  // The period choice and the type switches, each under its heading.
  vcl::TGroupBox *GroupBoxFilter, *GroupBoxTypes;
  vcl::TRadioButton *RadioButtonAll, *RadioButtonLastWeeks, *RadioButtonMonth;
  vcl::TUpDown *UpDownWeeks, *UpDownMonth;
  vcl::TButton *ButtonPiracyNote, *ButtonHideDetails, *ButtonSelectAll;
  std::array<vcl::TCheckBox*, 8> CheckBoxType{};  // type 1..8 at index 0..7
  vcl::TPageControl* PageControlRight;
  vcl::TTabSheet *TabSheetInfo, *TabSheetNote;
  vcl::TPageControl* TabControlInfo;  // one tab per incident
  vcl::TLabel* LabelInfoTop;
  vcl::TMemo *MemoInfo, *MemoNote;

  std::vector<PiracyIncident> Incidents;
  int Weeks = 12;
  int SelectedMonth = 1, SelectedYear = 1910, ReferenceMonth = 1, ReferenceYear = 1910;
  bool DetailsShown = false, Busy = false, Initialised = false;

  static constexpr int kCompactWidth = 326;
  static constexpr int kHeight = 258;

  void ShowIncidents(const std::vector<std::array<uint8_t, 16>>& ids);
  void FillIncidentTabs();
  void ShowIncidentDetails(int index);
  void HideDetails(bool refresh);
  void UpdateSelectAllCaption();

  void CheckBoxTypeClick(int type);
  void ButtonSelectAllClick(vcl::TObject* Sender);
  void RadioButtonAllClick(vcl::TObject* Sender);
  void RadioButtonLastWeeksClick(vcl::TObject* Sender);
  void RadioButtonMonthClick(vcl::TObject* Sender);
  void UpDownWeeksClick(vcl::TObject* Sender);
  void UpDownMonthClick(vcl::TObject* Sender);
  void ButtonPiracyNoteClick(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void FormCanResize(vcl::TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);

 private:
  void Build();
  void MoveHome();
  void SetWide();
  PiracyViewFilter* Filter() const;
  void SetPeriod(const PiracyPeriod& p);
};

// The one instance, set by Application->CreateForm; null before.
extern TPiracyInfo* PiracyInfo;

}  // namespace kovren
