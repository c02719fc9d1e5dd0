// TAlarmList: the alert list ("Alert list"), a floating window on the
// bottom edge of the main window listing every active alert, newest first,
// with its time, text and state, in the colours of its priority and
// acknowledgement. A click on a safety-contour or hazard alert opens the
// anti-grounding dialog on its area page; on a special-area alert, the
// object inspector on the chart object behind it.
//
// The list works on its own full copy of the alert list (alertCopy),
// rebuilt on every refresh; it never holds references into the manager.
//
// Threads: main thread only.
#pragma once

#include <vector>

#include "alerts/TAlarm.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"

namespace kovren {

// Row heights and the form heights they give: 212 up to 7 grid rows, else
// rows x 25 + 37.
inline constexpr int kAlertListRowHeight = 24;
inline constexpr int kAlertListBaseHeight = 212;
int AlertListFormHeight(int gridRows);
// The Status column: "Silenced", else "Active" while the condition is
// present, else nothing (rectified, not yet acknowledged); acknowledged
// rows differ by their colours.
std::string AlertListStatus(const TAlarm& alert);
// The alert colour table entry of an alert's row: 0 unacknowledged alarm,
// 9 acknowledged alarm, 2 / 10 the same for warnings, 11 cautions (priority
// 1 or 0). Unacknowledged rows blink with the alert message area: in blink
// phase 1 they take the second pair of their kind (1 alarm, 3 warning).
// Silencing does not change it.
int AlertListColourEntry(const TAlarm& alert, int blinkPhase = 0);

// Set by a click on a special-area alert: the object inspector keeps the
// chart highlight on the alert's object until the next chart redraw.
extern bool InspectorPickFromAlert;

class TAlarmList : public vcl::TForm {
 public:
  explicit TAlarmList(vcl::TComponent* Owner);

  vcl::TStringGrid* Grid;
  // The rows' alerts: grid row r shows alertCopy[r - 1].
  std::vector<TAlarm> alertCopy;

  // Refills alertCopy and the grid from the alert manager, and sizes and
  // places the form on the main window's bottom edge.
  void RefreshList();

  // The blink phase (0 or 1) the rows of unacknowledged alerts are drawn
  // in, set by the main window's 200 ms display tick with the message area.
  int blinkPhase = 0;
  // Sets the phase and repaints the grid.
  void SetBlinkPhase(int phase);

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void GridDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
  void GridMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);

 private:
  void ApplyHighlighting(bool showing);
  void FitAlertColumn();
};

// The one instance, set by Application->CreateForm; null before.
extern TAlarmList* AlarmList;

}  // namespace kovren
