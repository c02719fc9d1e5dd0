// TAisListDlg ("AIS Target List"): the AIS targets and the radar targets
// with AIS data shown on the chart, one row each with name, distance, CPA
// distance and CPA time, sorted by the clicked column header. A row click
// opens the target window on the target (a left click first centres the
// chart on a target outside the view). Every 10 s while shown the list is
// built again, except while the operator reads a scrolled list (touched
// within the last three minutes): then rows and order stay and only their
// values are updated, and the caption tells when the order was built.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"
#include "targets/AisTargetList.h"

namespace kovren {

namespace vcl {
class TTimer;
}

// What the list needs of the program; unset parts are absent (every target
// drawn, no chart to centre, height of the screen's work area unknown).
struct AisListHooks {
  std::function<bool(int slot)> targetDrawn;
  std::function<bool(const GeoPoint&)> pointVisible;  // in the main chart view
  std::function<void(const GeoPoint&)> centreChartAt;  // also ends own-ship following
  std::function<int()> mainWindowHeight;
  std::function<uint32_t()> alertTextColour;
  std::function<uint32_t()> activeTextColour;
  std::function<void()> showTarget;  // the target window on SelectedTargetIndex
};
extern AisListHooks AisListLink;

class TAisListDlg : public vcl::TForm {
 public:
  explicit TAisListDlg(vcl::TComponent* Owner);

  vcl::TStringGrid* Grid;
  std::vector<AisListEntry> TargetList;
  int SortMode = kSortDistance;
  bool OrderCurrent = true;
  double BuildTime = 0;       // days, local time
  double LastUserAction = 0;  // days, local time

  void BuildList();
  void FillCells();
  void Refresh();

  // The column widths for the grid's font (run when the dialog shows).
  void FitColumns();

  void FormShow(vcl::TObject* Sender);
  void GridMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void GridDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
};

// The one instance, set by Application->CreateForm; null before.
extern TAisListDlg* AisListDlg;

}  // namespace kovren
