// TLegend: the chart legend window. In legend mode it describes the cells
// the main view shows (one tab per cell when there are several, the cell at
// own ship or the view centre preselected, its area highlighted on the
// chart); in pick-report mode the cell at the position the operator picked.
// The grid's captions are fixed; column 1 is filled from the shown row.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "chartview/LegendData.h"
#include "platform/util/SharedTypes.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"

namespace kovren {

class MapView;

namespace vcl {
class TPageControl;
}  // namespace vcl

// What the legend needs of the main window (set by the program). Unset
// hooks mean: no main view, no own-ship position, no pick, nothing to
// release or redraw.
struct LegendHooks {
  std::function<MapView*()> mainView;
  // The chart follows own ship ("Auto" down) and own ship's position.
  std::function<bool()> followsOwnShip;
  std::function<GeoPoint()> ownShipPosition;
  // The position picked on the chart for the pick report (0, 0: none).
  std::function<GeoPoint()> pickPosition;
  std::function<int()> mainWindowHeight;
  // The main window's legend button goes up.
  std::function<void()> releaseButton;
  std::function<void()> requestOverlayRedraw;
  std::function<void()> requestChartRender;
  // Operator activity (mouse or key on the legend).
  std::function<void()> operatorActivity;
  // The zone of confidence dialog.
  std::function<void()> showZocDialog;
  // A pending key-panel selection: sent instead of handling the key.
  std::function<bool()> panelSelectionPending;
  std::function<void()> sendPanelSelection;
  // A key the legend does not use goes to the main window.
  std::function<void(WORD& key, vcl::TShiftState shift)> mainKeyDown;
  // The presentation library's version text (empty: none known).
  std::function<std::string()> presLibVersion;
};

class TLegend : public vcl::TForm {
 public:
  explicit TLegend(vcl::TComponent* Owner);

  vcl::TPageControl* tcDataSet = nullptr;
  vcl::TStringGrid* Grid = nullptr;
  std::vector<TMapLegendData> rows;
  bool pickReport = false;
  int tabCount = 0;
  // The row of the pick report; its atPosition tells whether one exists.
  TMapLegendData pickRow;
  LegendHooks hooks;

  void FormShow(vcl::TObject* Sender);
  void Refresh();
  void ShowRow(int index);
  void tcDataSetChange(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void GridMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void GridMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void GridDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
  void FormKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
};

// The texts the legend shows, apart from the window: the tab caption of a
// cell name (cut before a "." at position 5 or later), column 1 of rows
// 0..15 for one row, the libraries line and the window title.
std::string LegendTabCaption(const std::string& cellName);
std::vector<std::string> LegendRowTexts(const TMapLegendData& row);
std::string LegendLibrariesText(const std::string& presLibVersion, int kernelVersion, const std::string& kernelText,
                                int overlaySdkLevel);
std::string LegendTitle(const TMapLegendData& row, bool pickReport, size_t rowCount);

// The one instance, set by Application->CreateForm; null before.
extern TLegend* Legend;

}  // namespace kovren
