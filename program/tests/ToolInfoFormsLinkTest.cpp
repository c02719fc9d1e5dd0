// The program's links of the NAVTEX and zone of confidence windows: a click
// on the legend's quality row opens the zone of confidence window, and the
// NAVTEX window's alert reaches the alert manager as alert 1032 of
// instance 2032.
#include "program/ToolInfoFormsLink.h"

#include <gtest/gtest.h>

#include <memory>

#include "alerts/AlarmManager.h"
#include "chartview/forms/TLegend.h"
#include "platform/vcl/TStringGrid.h"
#include "program/LegendLink.h"
#include "tools/forms/TNavtexDlg.h"
#include "tools/forms/TZocDlg.h"

namespace kovren {
namespace {

TEST(ToolInfoFormsLinkTest, LegendQualityRowOpensTheZoneOfConfidenceWindow) {
  auto legend = std::make_unique<TLegend>(nullptr);
  auto zoc = std::make_unique<TZocDlg>(nullptr);
  Legend = legend.get();
  ZocDlg = zoc.get();
  InstallLegendHooks();
  InstallToolInfoFormsHooks();
  legend->Grid->RowCount = std::max(legend->Grid->RowCount.get(), 8);
  for (int row : {5, 6}) {
    SCOPED_TRACE(row);
    legend->Grid->TopRow = legend->Grid->FixedRows;
    vcl::TRect r = legend->Grid->CellRect(0, row);
    if (r.Bottom <= r.Top) {
      legend->Grid->TopRow = row;
      r = legend->Grid->CellRect(0, row);
    }
    ASSERT_GT(r.Bottom, r.Top);
    legend->GridMouseDown(nullptr, vcl::mbLeft, {}, r.Left + 2, r.Top + 2);
    EXPECT_EQ(zoc->Visible, row == 6);
  }
  EXPECT_EQ(zoc->sgZoc->Cells[0][1].get(), "A1") << "the table is filled on showing";
  zoc->Hide();
  Legend = nullptr;
  ZocDlg = nullptr;
  ZocLink = {};
  NavtexLink = {};
}

TEST(ToolInfoFormsLinkTest, NavtexWindowAlertIsTheCaution1032OfInstance2032) {
  auto manager = std::make_unique<AlarmManager>();
  AlarmManagerInstance = manager.get();
  InstallToolInfoFormsHooks();
  ASSERT_TRUE(NavtexLink.navtexAlert);
  auto cautions = [&] {
    int alarms = 0, warnings = 0, cautionCount = 0;
    manager->CountAlerts(&alarms, &warnings, &cautionCount);
    return alarms + warnings + cautionCount;
  };
  NavtexLink.navtexAlert(true);
  EXPECT_EQ(cautions(), 1);
  // Clearing goes to the same instance: the caution is gone.
  NavtexLink.navtexAlert(false);
  EXPECT_EQ(cautions(), 0);
  manager->RaiseAlert(2032, 1032, "");
  EXPECT_FALSE(manager->ClearAlert(2033, 1032)) << "another instance is another alert";
  EXPECT_FALSE(NavtexLink.buttonDown()) << "no main window, no button down";
  AlarmManagerInstance = nullptr;
  NavtexLink = {};
  ZocLink = {};
}

}  // namespace
}  // namespace kovren
