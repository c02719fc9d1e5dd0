#include <algorithm>
#include <cmath>
#include <utility>

#include "mainwindow/TForm1.h"
#include "chartview/MapView.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "sensors/RouteLink.h"
#include "shell/GlobalTables.h"
#include "shell/StartupState.h"

namespace kovren {

using namespace vcl;

namespace {

// The tool buttons of a toolbar when none is left out.
constexpr int kToolButtonCount = 30;

// The floating "Std" button over a toolbar's Std button.
void PlaceStdButtonOver(TPanel* panel, TSpeedButton* button, TToolButton* under) {
  const TPoint at = panel->Parent->ScreenToClient(under->ClientToScreen(TPoint(0, 0)));
  panel->SetBounds(at.x + 2, at.y + 2, under->Width, panel->Height);
  button->Width = under->Width;
  panel->Show();
  panel->BringToFront();
}

}  // namespace

void TForm1::LayoutToolbars() {
  const int W = ScreenWidth;
  const int H = ScreenHeight;
  const int n = std::max(visibleToolButtonCount, 1);
  if (W == 1280 && RadarBtn->Visible && WeatherBtn->Visible && Arpa1Btn->Visible && Arpa2Btn->Visible &&
      NavtexBtn->Visible)
    Abtn->Visible = false;
  if (W < 1280)
    for (TToolButton* b : {UserBtn, RadarBtn, ConningBtn, WeatherBtn, Arpa2Btn, EventMarkBtn, NavtexBtn})
      b->Visible = false;
  if (H < 1024)
    for (TToolButton* b : {UserBtn2, RadarBtn2, ConningBtn2, WeatherBtn2, Arpa2Btn2, EventMarkBtn2, NavtexBtn2})
      b->Visible = false;
  if (H <= 600) {
    ckHide->Checked = true;
    ckHide->Visible = false;
  }
  if (UseToolBar2) {
    ToolBar2->Height = H;
    if (H >= 1200) {
      ToolBar2->ButtonHeight =
          static_cast<int>(std::lround((ToolBar2->Height - pnLogo->Height - 2) / (n + 4.5)));
      pnLogo->SetBounds(2, H - pnLogo->Height - 2, pnLogo->Width, pnLogo->Height);
      pnLogo->Visible = true;
    } else {
      ToolBar2->ButtonHeight = static_cast<int>(std::lround(ToolBar2->Height / (n + 4.5)));
    }
  } else {
    const int buttonWidth = (W - 202) / n;
    ToolBar1->ButtonWidth = buttonWidth;
    tbSeparator->Width = std::max(W - buttonWidth * n - 201, 1);
  }
  ToolBtnX->Visible = false;
  ToolBtnX->Left = MiniPanel->Width - ToolBtnX->Width;
}

void TForm1::ShowArpaButtons(bool secondSet) {
  bool shown = false;
  for (auto [top, side] : {std::pair{Arpa1Btn, Arpa1Btn2}, std::pair{Arpa2Btn, Arpa2Btn2}}) {
    if (top == Arpa2Btn && !secondSet) break;
    if (top->Visible) continue;
    top->Visible = true;
    side->Visible = true;
    visibleToolButtonCount = std::min(visibleToolButtonCount + 1, kToolButtonCount);
    shown = true;
  }
  if (shown) LayoutToolbars();
}

void TForm1::ckHideClick(TObject*) {
  const int H = ScreenHeight;
  if (UseToolBar2) {
    MapPanel->Top = 0;
    MapPanel->Height = H;
  } else {
    MapPanel->Left = 0;
    if (ckHide->Checked) {
      MapPanel->Top = 0;
      MapPanel->Height = H;
      PlaceStdButtonOver(pnStdBtnX, StdBtnX, StdBtn);
    } else {
      MapPanel->Top = ToolBar1->Height;
      MapPanel->Height = H - ToolBar1->Height;
      pnStdBtnX->Visible = false;
    }
  }
  // The chart's pictures follow the panel at their next paint; the floating
  // panels are placed for it now.
  ArrangePanels();
}

void TForm1::ckHideXClick(TObject* Sender) {
  const int W = ScreenWidth;
  const int H = ScreenHeight;
  if (UseToolBar2) {
    MapPanel->Top = 0;
    MapPanel->Height = H;
  }
  int w = W;
  if (ckHide2->Checked || !UseToolBar2) {
    MapPanel->Left = 0;
  } else {
    MapPanel->Left = ToolBar2->Width;
    w -= ToolBar2->Width;
  }
  if (!ckHideX->Checked) w -= MainPanel->Width;
  MapPanel->Width = w;
  if (!ckHideX->Checked || AlarmOutputOn || CurrentRouteMonitorValues().monitoring) {
    MainPanel->Visible = true;
    SlavePanel->Visible = false;
  } else {
    MainPanel->Visible = false;
    SlavePanel->Visible = true;
  }
  SlavePanel->Top = MapPanel->Top;
  if (Sender && mainView()) mainView()->Refresh();
  // What stood against the data panel moves with it.
  ArrangePanels();
  if (Sender == ckHide2) {
    if (ckHide2->Checked)
      PlaceStdButtonOver(pnStdBtnX, StdBtnX, StdBtn2);
    else
      pnStdBtnX->Visible = false;
  }
}

}  // namespace kovren
