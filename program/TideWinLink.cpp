/*
 * Joins the tide window to the main window and to the chart's mouse handling. A picked station is
 * fetched from the chart manager as an object and handed to the window, and the Tide button is
 * then set to match whether the window is visible.
 */
#include "program/TideWinLink.h"

#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/IGeoObject.h"
#include "tools/forms/TTideWin.h"

namespace kovren {

void InstallTideWinHooks() {
  TideWinHooks& h = TideWinLink;
  h.mainWindowHeight = [] { return Form1 ? static_cast<int>(Form1->Height) : 0; };
  h.arrangePanels = [] {
    if (Form1) Form1->ArrangePanels();
  };
  h.tideButtonUp = [] {
    if (Form1 && Form1->btnTide) Form1->btnTide->Down = false;
  };
  ChartClickLink.showTideStation = [](const SpecialSearch& station) {
    if (!TideWin || !MapManagerInstance) return;
    com::ComPtr<zeza::IGeoObject> object;
    // Only a result of 1 counts as found; otherwise the window and the button stay as they are.
    // The smart pointer releases the object when the lambda returns.
    if (MapManagerInstance->GetTideObject(station.key, object.ReleaseAndGetAddressOf()) != 1) return;
    TideWin->ShowStation(object.get());
    if (Form1 && Form1->btnTide) Form1->btnTide->Down = TideWin->Visible;
  };
  ChartClickLink.tideValues = [] {
    if (TideWin && TideWin->Visible) TideWin->UpdateCurrentValues();
  };
}

}  // namespace kovren
