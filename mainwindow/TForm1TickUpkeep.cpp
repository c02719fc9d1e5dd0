// Small upkeep of the main window's timers: the 100 ms tick's colour-scheme
// lists, and the 5 s tick, which keeps the floating dialogs inside the
// chart area and adds a point to the depth graph from the depth samples of
// the 200 ms tick. The large depth panel that shows the graph is made here.
#include <algorithm>

#include "alerts/forms/TAlarmDlg.h"
#include "alerts/forms/TAlarmList.h"
#include "charts/forms/TCIMainWin.h"
#include "charts/forms/TCM93Inspector.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/TFormReadme.h"
#include "charts/forms/TSupplementaryDlg.h"
#include "chartview/forms/TDngHighlightDlg.h"
#include "chartview/forms/TInt1Dic.h"
#include "chartview/forms/TLegend.h"
#include "chartview/forms/TViewGroupsDlg.h"
#include "links/forms/TCRoutesDlg.h"
#include "links/forms/TFormReport.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "platform/vcl/TChart.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TPanel.h"
#include "routes/TRTZTransferDlg.h"
#include "routes/TWpDlg.h"
#include "routes/forms/TDlgFileEdit.h"
#include "routes/forms/TObjPic.h"
#include "routes/forms/TQueryDlg.h"
#include "routes/forms/TSymbDlg.h"
#include "routes/forms/TTrackDlg.h"
#include "sensors/TManage450Win.h"
#include "sensors/TSetupPort.h"
#include "targets/forms/TAisDbDlg.h"
#include "targets/forms/TAisListDlg.h"
#include "targets/forms/TArpaDlg.h"
#include "targets/forms/TPiracyInfo.h"
#include "tools/forms/TAPForm.h"
#include "tools/TAboutWin.h"
#include "tools/forms/TBrgList.h"
#include "tools/forms/TDockingForm.h"
#include "tools/forms/TEtaList.h"
#include "tools/forms/TMarCalc.h"
#include "tools/forms/TPositionDlg.h"
#include "tools/forms/TReplayDlg.h"
#include "tools/forms/TScreenDlg.h"
#include "tools/forms/TTideWin.h"
#include "tools/forms/TZocDlg.h"
#include "weather/forms/TSWRoutingDlg.h"
#include "weather/forms/TWeatherDlg2.h"

namespace kovren {

using namespace vcl;

namespace {

// The colour-scheme lists are looked at while the pointer is in this
// corner of the chart.
constexpr int kColourListCornerX = 200, kColourListCornerY = 10;
const char* const kColourSchemeNames[] = {"Day", "Dusk", "Night"};
constexpr int kColourSchemeCount = 3;

// The depth graph: 73 points 5 s apart (x in minutes), the last six
// minutes.
constexpr int kDepthGraphPoints = 73;
constexpr double kDepthGraphStepMinutes = 1.0 / 12.0;
constexpr int kDepthGraphHeight = 166;
constexpr int kDepthButtonRoom = 26;  // the panel's up button beside the graph

}  // namespace

// --- colour-scheme lists (100 ms) ---------------------------------------------------

bool TForm1::ColourSchemeListsLost() {
  return CursorPixel.x < kColourListCornerX && CursorPixel.y < kColourListCornerY && Daylight &&
         Daylight->Items->Count != kColourSchemeCount;
}

// Both lists get their three schemes again, the current one chosen; the
// second list whatever it holds.
void TForm1::TickColourSchemeLists() {
  for (TComboBox* list : {Daylight, Daylight2}) {
    if (!list) continue;
    list->Items->Clear();
    for (const char* name : kColourSchemeNames) list->Items->Add(name);
    list->ItemIndex = CurrentColourMode;
  }
}

// --- the 5 s tick -------------------------------------------------------------------

void TForm1::iTimers1Timer5(TObject*) {
  KeepDialogsInMapArea();
  AddDepthGraphPoint();
}

// The floating dialogs back inside the chart area, in a fixed order. The
// target and position dialogs docked at the screen's left edge (left at
// most 0) only come down below the tool bar, visible or not.
void TForm1::KeepDialogsInMapArea() {
  for (TForm* docked : std::initializer_list<TForm*>{ArpaDlg, PositionDlg}) {
    if (!docked) continue;
    if (docked->Left > 0) {
      KeepFormInMapArea(docked);
    } else if (MapPanel->Top > docked->Top) {
      docked->Top = MapPanel->Top.get();
    }
  }
  TForm* const dialogs[] = {
      DockingForm,  APForm,       TideWin,      Int1Dic,        MarCalc,         TrackDlg,
      SymbDlg,      ReplayDlg,    AisDbDlg,     DlgFileEdit,    SetupPort,       Legend,
      AlarmDlg,     AlarmList,    AisListDlg,   BrgList,        WpDlg,           QueryDlg,
      CM93Inspector, SupplementaryDlg, CRoutesDlg, ObjPic,      WeatherDlg2,     PiracyInfo,
      SWRoutingDlg, NavtorAIOInspector, ZocDlg, ScreenDlg,      EtaList,         CIMainWin,
      AboutWin,     FormReadme,   ViewGroupsDlg, DngHighlightDlg, FormReport,    Manage450Win,
      RTZTransferDlg, FormMU,
  };
  for (TForm* d : dialogs)
    if (d) KeepFormInMapArea(d);
}

// One point of the depth graph: the mean of the samples since the last
// one, drawn newest first at x 0. Without samples the graph stays as it
// is.
void TForm1::AddDepthGraphPoint() {
  if (depthSampleCount < 1) return;
  std::copy(depthHistory.begin() + 1, depthHistory.end(), depthHistory.begin());
  depthHistory.back() = depthSampleSum / depthSampleCount;
  depthSampleSum = 0;
  depthSampleCount = 0;
  if (!Series3) return;
  Series3->Clear();
  for (int k = 0; k < kDepthGraphPoints; ++k)
    Series3->AddXY(k * kDepthGraphStepMinutes, depthHistory[static_cast<size_t>(kDepthGraphPoints - 1 - k)], "",
                   clTeeColor);
}

// --- the large depth panel ----------------------------------------------------------

// The large depth panel takes the small one's place in the side panel's
// stack (UpdateDataPanels) while it is open.
void TForm1::CreateDepthGraph() {
  DepthPanelX = new TPanel(this);
  DepthPanelX->Parent = MainPanel;
  DepthPanelX->SetBounds(DepthPanel->Left, DepthPanel->Top, DepthPanel->Width, kDepthGraphHeight);
  DepthPanelX->Caption = "";
  DepthPanelX->Visible = false;
  sDepthPlot = new TChart(this);
  sDepthPlot->Parent = DepthPanelX;
  sDepthPlot->SetBounds(2, 2, DepthPanelX->Width - kDepthButtonRoom, kDepthGraphHeight - 4);
  Series3 = new TAreaSeries(this);
  Series3->Title = "SeriesDepth";
  Series3->ParentChart = sDepthPlot;
  ApplyDepthGraphColours();
}

void TForm1::ApplyDepthGraphColours() {
  if (!sDepthPlot || !Series3) return;
  sDepthPlot->Color = clWindow;
  Series3->AreaColor = static_cast<TColor>(CurrentColourScheme.chart.UINFB);
}

}  // namespace kovren
