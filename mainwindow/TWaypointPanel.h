// The main window's waypoint panel: the labels of route monitoring's
// progress texts (MakeWaypointPanelTexts, routes/WaypointPanel.h), the
// deviation arrow and the cross-track bar. Route monitoring refreshes it
// through its refreshPanel hook once a tick.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "routes/WaypointPanel.h"

namespace kovren {

class TWaypointPanel : public vcl::TPanel {
 public:
  explicit TWaypointPanel(vcl::TComponent* Owner);

  vcl::TLabel *btnWpEta, *txDTGend, *boxCTS, *txCTS, *txCTS2, *txROT, *txDTGwp, *txTTG, *txETA, *txXTE,
      *txXTEXnm, *txDev;
  vcl::TPaintBox* PaintCrs;  // the deviation arrow, 45 x 45
  vcl::TPaintBox* paintXTE;  // the cross-track bar

  // The panel's input from route 1, route monitoring, own ship, the
  // settings and the editor's typed ETA.
  static WaypointPanelInput CurrentInput();
  // Writes the texts into the labels and repaints the two pictures.
  void Refresh(const WaypointPanelInput& in);
  // The texts of the last refresh.
  const WaypointPanelTexts& Texts() const { return texts_; }

 private:
  WaypointPanelTexts texts_;
  double courseDifference_ = 0;
  double crossTrack_ = 0;
  double lane_ = 0;
};

}  // namespace kovren
