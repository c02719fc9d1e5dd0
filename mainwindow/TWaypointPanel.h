// The main window's waypoint panel: route monitoring's progress texts
// (MakeWaypointPanelTexts, routes/WaypointPanel.h), one row each with its
// name on the left, the value and its unit on the right (or the large
// layout of the values steered by); the deviation arrow and the
// cross-track bar. Route monitoring refreshes it through its
// refreshPanel hook once a tick; Clear empties it when monitoring ends.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "routes/WaypointPanel.h"

namespace kovren {

class TWaypointPanel : public vcl::TPanel {
 public:
  explicit TWaypointPanel(vcl::TComponent* Owner);

  // Two layouts over the pictures, one shown at a time (the main window's
  // click on the panel swaps them): pnWpCts holds every row, pnWpCtsX the
  // course to steer, the next course, the time to the wheel-over and the
  // cross-track in large type. Each refresh writes both.
  vcl::TPanel *pnWpCts, *pnWpCtsX;
  vcl::TLabel *btnWpEta, *txDTGend, *boxCTS, *txCTS, *txCTS2, *txROT, *txDTGwp, *txTTG, *txETA, *txXTE, *txDev;
  vcl::TLabel *boxCTSX, *txCTSX, *txCTS2X, *txTTGX, *txXTEX, *txXTEXnm;
  // The time to go to the ETA waypoint (agrees with txETA).
  vcl::TLabel* txTTGeta;
  // Each row's name (and unit) labels, in the panel's top-down order.
  std::vector<vcl::TLabel*> rowNames, rowUnits;
  // The large layout's names.
  std::vector<vcl::TLabel*> largeNames;
  vcl::TPaintBox* PaintCrs;  // the deviation arrow, 45 x 45
  vcl::TPaintBox* paintXTE;  // the cross-track bar

  // The panel's input from route 1, route monitoring, own ship, the
  // settings and the editor's typed ETA.
  static WaypointPanelInput CurrentInput();
  // Writes the texts into the labels and repaints the two pictures.
  void Refresh(const WaypointPanelInput& in);
  // No route monitored: every value is emptied and the pictures show
  // nothing (the names stay).
  void Clear();
  // The texts of the last refresh.
  const WaypointPanelTexts& Texts() const { return texts_; }
  // The colour scheme's colour of a required ETA.
  static vcl::TColor RequiredEtaColour();
  // "name: value unit" of every row, top-down, joined by " | " (the log).
  std::string Summary() const;

 private:
  WaypointPanelTexts texts_;
  double courseDifference_ = 0;
  double crossTrack_ = 0;
  double lane_ = 0;
  bool cleared_ = false;
};

}  // namespace kovren
