// TNavtexDlg ("Navtex"): the NAVTEX messages of the store (shell/
// NavtexStore.h), newest first, filtered by transmitter area and message
// type letters and by age (New, 66 hr., All; tools/NavtexList.h builds the
// rows). The operator opens a message in full, keeps it beyond the age
// limits, adds notes, prints it, centres the chart on its position and
// looks at the receiver's selection masks. The caption counts the new
// messages; the main window's 1 s tick calls UpdateNewMessageStatus when
// the sentence input stored a message.
//
// What the window needs of the main window and the alert manager goes
// through `NavtexLink`, which the program fills.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/util/SharedTypes.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"
#include "tools/NavtexList.h"

namespace kovren {

namespace vcl {
class TButton;
class TCheckListBox;
class TEdit;
class TMemo;
class TPanel;
class TPrinter;
class TRadioButton;
class TSpeedButton;
class TStringGrid;
}  // namespace vcl

struct NavtexHooks {
  // The main window's chart panel: its bottom left corner (screen) and its
  // width less the autopilot panel's when that shows.
  std::function<void(int& left, int& bottom, int& width)> placement;
  std::function<void()> arrangePanels;
  std::function<void()> requestChartRedraw;
  // Both Auto buttons released and the main view centred on `position`.
  std::function<void(GeoPoint position)> centreChart;
  // The main window's NAVTEX button is down.
  std::function<bool()> buttonDown;
  std::function<bool()> programClosing;
  // Alert 1032 "Refer to Navtex window" raised or cleared.
  std::function<void(bool raise)> navtexAlert;
  std::function<void()> noteActivity;
  // Ship time now and the computer clock now (TDateTime); the ship's zone
  // offset in days.
  std::function<double()> shipNow, clockNow;
  std::function<double()> zoneDays;
  // The current date and time as the note stamp shows it.
  std::function<std::string()> noteStamp;
  // The text colour of kept messages' rows.
  std::function<vcl::TColor()> keptColour;
};
extern NavtexHooks NavtexLink;

class TNavtexDlg : public vcl::TForm {
 public:
  explicit TNavtexDlg(vcl::TComponent* Owner);

  vcl::TStringGrid* Grid = nullptr;
  vcl::TMemo* Memo1 = nullptr;
  vcl::TButton *btnPrint = nullptr, *btnKeep = nullptr, *btnChart = nullptr, *btnNote = nullptr;
  vcl::TPanel* PanelNote = nullptr;
  vcl::TEdit* EditNote = nullptr;
  vcl::TButton *ButtonAddNote = nullptr, *ButtonCancelNote = nullptr;
  vcl::TCheckListBox *cklArea = nullptr, *cklType = nullptr;
  vcl::TButton *btnAllAreas = nullptr, *btnAllTypes = nullptr;
  vcl::TRadioButton *rbNew = nullptr, *rb66 = nullptr, *rbAll = nullptr;
  vcl::TSpeedButton* btnShowMask = nullptr;
  vcl::TMemo* MemoMask = nullptr;

  // Rebuilds the list and the caption.
  void UpdateNewMessageStatus();

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void GridSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void GridMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void GridDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
  void cklAreaClickCheck(vcl::TObject* Sender);
  void cklTypeClickCheck(vcl::TObject* Sender);
  void cklTypeMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void rbNewClick(vcl::TObject* Sender);
  void rb66Click(vcl::TObject* Sender);
  void rbAllClick(vcl::TObject* Sender);
  void btnKeepClick(vcl::TObject* Sender);
  void btnChartClick(vcl::TObject* Sender);
  void btnNoteClick(vcl::TObject* Sender);
  void ButtonAddNoteClick(vcl::TObject* Sender);
  void ButtonCancelNoteClick(vcl::TObject* Sender);
  void EditNoteKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void EditNoteChange(vcl::TObject* Sender);
  void btnPrintClick(vcl::TObject* Sender);
  void btnAllAreasClick(vcl::TObject* Sender);
  void btnAllTypesClick(vcl::TObject* Sender);
  void btnShowMaskClick(vcl::TObject* Sender);

  // Prints the message text on `printer` (the program's printer when
  // null); false with `printError` set when the job failed.
  bool PrintMessage(vcl::TPrinter* printer = nullptr);
  std::string printError;

  // A message's mark picked on the chart: the window shows with the row of
  // message `slot` current and the message open. False (nothing changes)
  // when the list has no row for it.
  bool OpenMessageOfSlot(int slot);

  // Ring slot of a grid row, -1 for a row without a message.
  int MessageOfRow(int row) const;
  int ShownMessage() const { return shown_; }
  int KeptCount() const { return kept_; }
  int NewCount() const { return fresh_; }
  bool Modified() const { return modified_; }
  NavtexView View() const;

 private:
  void BuildControls();
  void BuildFilterControls();
  void SetView(NavtexView view);
  void ShowMessagePanel(bool show, bool keepEnabled);
  void ApplyLetterList(bool area);
  void SelectFirstRow();
  void SetAllCaption(bool area);
  void Redraw();

  int shown_ = -1;
  int lastSelectedRow_ = -1;
  int lastClickedRow_ = -1;
  int kept_ = 0;
  int fresh_ = 0;
  bool modified_ = false;
  bool busy_ = false;
  bool placing_ = false;  // FormShow is setting the view buttons
  int typeUnderMouse_ = -1;
};

// The one instance, set by Application->CreateForm; null before.
extern TNavtexDlg* NavtexDlg;

}  // namespace kovren
