// The main window's data panels in the variants a click brings up: the
// navigation panel's large variant over it and the waypoint panel (shown
// as during route monitoring) in either layout, each value with the
// longest text it takes, so that a walk over the window measures them.
#pragma once

#include <utility>

#include "mainwindow/TForm1.h"
#include "mainwindow/TWaypointPanel.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"

namespace kovren::testing {

enum class DataPanelVariant { AsMade, LargeWithWideWaypoints, LargeWithLargeWaypoints };

inline void ShowDataPanelVariant(TForm1* form, DataPanelVariant variant) {
  const bool large = variant != DataPanelVariant::AsMade;
  form->GpsPanelX->Visible = large;
  if (large) form->GpsPanelX->BringToFront();
  // The waypoint panel is made with the route hooks, as the start-up
  // installs them.
  if (!form->WpPanel) form->InstallRouteHooks();
  TWaypointPanel* wp = form->WpPanel;
  wp->Visible = large;
  wp->pnWpCts->Visible = variant != DataPanelVariant::LargeWithLargeWaypoints;
  wp->pnWpCtsX->Visible = variant == DataPanelVariant::LargeWithLargeWaypoints;
  if (!large) {
    wp->Clear();
    form->UpdateDataPanels(0);
    return;
  }
  const std::pair<vcl::TLabel*, const char*> texts[] = {
      {form->txCOGX, "359.9 \xB0"}, {form->txCOGrefX, "(D.R.)"},     {form->txSOGX, "102.5"},
      {form->txSOGrefX, "(D.R.)"},  {form->txHDTX, "359.9 \xB0"},     {form->txSTWX, "102.5"},
      {wp->boxCTS, "To WOL 499 "},  {wp->txCTS, "359.9\xB0"},         {wp->txCTS2, "359.9 \xB0"},
      {wp->txROT, "999"},           {wp->txDTGwp, "999"},             {wp->txTTG, "12 d 23 hr 59 mi"},
      {wp->txETA, "28.  23:59"},    {wp->txXTE, "0.999"},             {wp->txDev, "-9.9 \xB0"},
      {wp->boxCTSX, "To WOL 499 "}, {wp->txCTSX, "359.9\xB0"},        {wp->txCTS2X, "360\xB0"},
      {wp->txTTGX, "12 d 23 hr 59 mi"}, {wp->txXTEX, "0.999"},        {wp->txXTEXnm, "NM"},
  };
  for (auto [label, text] : texts) label->Caption = text;
  form->txHDG2X->Visible = true;
  form->UpdateDataPanels(0);
}

}  // namespace kovren::testing
