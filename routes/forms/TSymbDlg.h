// TSymbDlg ("Mariner Objects"): which user symbols and user lines and
// areas are drawn over the chart (by kind, colour and date), the date
// labels of the objects, the main window's symbol and line editing bars,
// the pick of an important line and its position list.
//
// The dialog draws nothing: it writes the display settings (Settings:
// obj_sel_color, obj_sel_from/to/after, obj_sel_fixed, symb_show,
// line_show, obj_show_date) and the drawing's filters (DrawFilters), and
// asks the main window to redraw, at once or after 1 or 3 seconds so that
// quick changes are drawn once.
//
// Threads: main thread only.
#pragma once

#include "platform/vcl/TForm.h"

namespace kovren {

namespace vcl {
class TButton;
class TCheckBox;
class TCheckListBox;
class TDateTimePicker;
class TGroupBox;
class TLabel;
class TRadioButton;
}  // namespace vcl

// The colours of the selection list, bit i of obj_sel_color for item i.
inline constexpr int kObjectColourCount = 6;

// The drawing's filters (DrawFilters) from the display settings: the
// switch, the kinds, the colours and the three dates as seconds since 1970
// at the start of their local day ("to": at its end, so the last day of
// the range is shown). The dialog's handlers call it; the program calls it
// once the settings are read.
void ApplyObjectSelectionSettings();

class TSymbDlg : public vcl::TForm {
 public:
  explicit TSymbDlg(vcl::TComponent* Owner);

  vcl::TGroupBox* gbSelection;
  vcl::TCheckListBox* cklSelObjColor;
  vcl::TCheckBox *ckSymbols, *ckLines, *ckShowDate;
  vcl::TRadioButton *rbSel, *ckAll;
  vcl::TDateTimePicker *TimeFrom, *TimeTo, *TimeAfter;
  vcl::TLabel *txFrom, *txTo, *txAfter;
  vcl::TButton *btnShow, *btnHide, *btnEditSymb, *btnEditLine, *btnSelect, *btnPrint;

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void ckSymbolsClick(vcl::TObject* Sender);
  void ckLinesClick(vcl::TObject* Sender);
  void TimeFromChange(vcl::TObject* Sender);
  void TimeToChange(vcl::TObject* Sender);
  void TimeAfterChange(vcl::TObject* Sender);
  void cklSelObjColorClick(vcl::TObject* Sender);
  void rbSelClick(vcl::TObject* Sender);
  // With a sender "Show all" is chosen; without one the selection is.
  void ckAllClick(vcl::TObject* Sender);
  void ckShowDateClick(vcl::TObject* Sender);
  void btnShowClick(vcl::TObject* Sender);
  void btnHideClick(vcl::TObject* Sender);
  void btnEditSymbClick(vcl::TObject* Sender);
  void btnEditLineClick(vcl::TObject* Sender);
  void btnSelectClick(vcl::TObject* Sender);
  void btnPrintClick(vcl::TObject* Sender);

 private:
  void Build();
  // The selection controls enabled while the selection is in force.
  void EnableSelection(bool on);
  // True while FormShow loads the controls: their handlers do nothing.
  bool filling_ = false;
};

// The one instance, set by Application->CreateForm; null before.
extern TSymbDlg* SymbDlg;

}  // namespace kovren
