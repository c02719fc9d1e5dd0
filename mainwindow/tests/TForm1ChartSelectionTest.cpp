// The chart-set list, the chart menu and the release and reload of a chart
// database through the started window, over 22 installed (empty) chart
// databases: "World", "Professional+" and "Set 03".."Set 22". The list is
// worked with its keys (a row selected, the space bar toggles its box).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "chartview/MapManager.h"
#include "links/forms/TFormReport.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/util/FileIo.h"
#include "platform/util/IniFile.h"
#include "platform/util/Text.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/ChartKernelRuntime.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/S52Colours.h"
#include "shell/MainSettingsFile.h"
#include "shell/Settings.h"
#include "chartview/forms/TInt1Dic.h"
#include "targets/forms/TRadarDlg.h"

namespace kovren {
namespace {

using namespace vcl;

constexpr int kDatabaseCount = 22;

std::string DatabaseName(int n) {
  if (n == 1) return "World";
  if (n == 2) return "Professional+";
  return util::Format("Set %02d", n);
}

class ChartSelectionTest : public testing::StartedWindowTest {
 protected:
  ChartSelectionTest() : StartedWindowTest("kovren-chartselection") {}
  std::string ProgramIni() const override {
    return "[ShipData]\r\nmmsi=257123450\r\nscreen_size=24\r\n[SelectedChartDBs]\r\nSet 03=1\r\n";
  }
  void BeforeStart() override {
    for (bool& flag : Settings.chartset) flag = false;
    ASSERT_TRUE(zeza::InitializeChartKernel());
    const std::filesystem::path root = folder_.path();
    std::filesystem::create_directories(root / "Color");
    for (int n = 1; n <= kDatabaseCount; ++n) {
      const std::filesystem::path charts = root / "Charts" / util::Format("db%02d", n);
      std::filesystem::create_directories(charts);
      auto db = zeza::GeoDatabase::Create();
      ASSERT_EQ(db->OpenFolder(charts.string(), DatabaseName(n), true), S_OK) << DatabaseName(n);
      db = nullptr;
      ASSERT_TRUE(
          zeza::RegisterInstalledDatabase({DatabaseName(n), charts.string(), zeza::GEODB_TYPE_DEFAULT, 1}, n == 3));
    }
    ASSERT_TRUE(zeza::WriteDefaultPalFiles((root / "Color").string()));
    ASSERT_TRUE(zeza::RegisterPresentationTopics((root / "Color").string()));
  }
  void TearDown() override {
    SetSaveSettingsHooks({});
    StartedWindowTest::TearDown();
  }

  int Row(const std::string& name) const { return form_->ChartSetRowOf(name); }
  bool Ticked(const std::string& name) const { return form_->cklDataSet->Checked[Row(name)]; }
  bool Open(const std::string& name) const { return form_->mapManager()->IsBaseOpen(name); }
  // The chart menu and the chart-set list are on the Setup tab: the
  // operator opens the tool pages ("Tools") and that tab first.
  void ShowSetupTab() {
    if (!form_->ToolDlg->Visible) {
      form_->ToolBtn->Down = true;
      form_->ToolsExecute(form_->ToolBtn);
    }
    ASSERT_TRUE(form_->ToolDlg->Visible);
    form_->ToolDlg->ActivePage = form_->TabSetup;
  }
  // A choice made in the control itself (the operator's pick in its open
  // list or on its box), sent as the control's own key: the window's key
  // preview, which takes arrows and space as chart keys, is held back.
  void Key(WORD key, TWinControl* focus) {
    ShowSetupTab();
    focus->SetFocus();
    Application->ProcessMessages();
    form_->KeyPreview = false;
    keybd_event(static_cast<BYTE>(key), 0, 0, 0);
    keybd_event(static_cast<BYTE>(key), 0, KEYEVENTF_KEYUP, 0);
    form_->KeyPreview = true;
    Application->ProcessMessages();
  }
  // The operator toggles a row's box.
  void ToggleRow(int row) {
    ASSERT_GE(row, 0);
    form_->cklDataSet->ItemIndex = row;
    Key(VK_SPACE, form_->cklDataSet);
  }
};

TEST_F(ChartSelectionTest, StartUpListsEveryDatabaseAndOpensTheChosenOne) {
  ASSERT_EQ(static_cast<int>(form_->chartSets.size()), kDatabaseCount);
  EXPECT_TRUE(Ticked("Set 03"));
  EXPECT_TRUE(Open("Set 03"));
  EXPECT_FALSE(Open("World"));
  // The settings block's flags follow the first 20 rows.
  for (int n = 1; n <= kChartSetCount; ++n) EXPECT_EQ(Settings.chartset[n], n == Row("Set 03") + 1) << n;
  EXPECT_TRUE(form_->cklDataSet->Enabled);
}

// "World" and "Professional+" exclude each other: the one not clicked is
// unticked and closed. With a world set alone the world check is forced.
TEST_F(ChartSelectionTest, WorldAndProfessionalExcludeEachOther) {
  struct Step {
    const char* click;
    bool world, professional, set03, set04;
    bool worldCheckForced;
  };
  const Step steps[] = {
      {"World", true, false, true, false, false},
      {"Professional+", false, true, true, false, false},
      {"World", true, false, true, false, false},
      {"Set 03", true, false, false, false, true},  // "World" alone
      {"Set 04", true, false, false, true, false},  // another set frees the check
      {"Set 04", true, false, false, false, true},
      {"Professional+", false, true, false, false, true},  // "Professional+" alone
  };
  for (const Step& s : steps) {
    ToggleRow(Row(s.click));
    EXPECT_EQ(Ticked("World"), s.world) << s.click;
    EXPECT_EQ(Open("World"), s.world) << s.click;
    EXPECT_EQ(Ticked("Professional+"), s.professional) << s.click;
    EXPECT_EQ(Open("Professional+"), s.professional) << s.click;
    EXPECT_EQ(Ticked("Set 03"), s.set03) << s.click;
    EXPECT_EQ(Open("Set 03"), s.set03) << s.click;
    EXPECT_EQ(Ticked("Set 04"), s.set04) << s.click;
    EXPECT_EQ(form_->ckWorldCheck->Checked.get(), s.worldCheckForced) << s.click;
    EXPECT_EQ(form_->ckWorldCheck->Enabled.get(), !s.worldCheckForced) << s.click;
    EXPECT_TRUE(form_->cklDataSet->Enabled) << s.click;
  }
  // The window's rows follow the list.
  for (const TForm1::ChartSetRow& row : form_->chartSets)
    EXPECT_EQ(row.checked, Ticked(row.label)) << row.label;
}

// The settings block has flags for the first 20 rows; a later row is kept
// by name alone and writes nothing past the flags.
TEST_F(ChartSelectionTest, RowsBeyondTheTwentiethAreKeptByNameOnly) {
  const bool hintsBefore = Settings.hints;
  const std::string twentieth = form_->chartSets[19].label;
  const std::string twentySecond = form_->chartSets[21].label;
  ToggleRow(19);
  ToggleRow(21);
  EXPECT_TRUE(Open(twentieth));
  EXPECT_TRUE(Open(twentySecond));
  EXPECT_TRUE(Settings.chartset[20]);
  for (int n = 1; n < 20; ++n) EXPECT_EQ(Settings.chartset[n], n == Row("Set 03") + 1) << n;
  EXPECT_EQ(Settings.hints, hintsBefore) << "nothing written past the flags";

  SaveSettingsHooks hooks;
  hooks.chartDatabaseList = [this] { return form_->ChartDatabaseList(); };
  SetSaveSettingsHooks(std::move(hooks));
  ASSERT_TRUE(SaveSettings(false).iniWritten);
  const util::TIniFile ini(folder_.str() + "/Pelagrin.ini");
  EXPECT_TRUE(ini.ReadBool("SelectedChartDBs", twentySecond, false));
  EXPECT_TRUE(ini.ReadBool("SelectedChartDBs", twentieth, false));
  EXPECT_TRUE(ini.ReadBool("SelectedChartDBs", "Set 03", false));
  EXPECT_FALSE(ini.ReadBool("SelectedChartDBs", form_->chartSets[20].label, true));
  EXPECT_TRUE(ini.ReadBool("MenuSetup", "chartset_20", false));
  EXPECT_FALSE(ini.ValueExists("MenuSetup", "chartset_21"));
  EXPECT_FALSE(ini.ValueExists("MenuSetup", "chartset_22"));

  // Unticked again: closed, and the name says so.
  ToggleRow(21);
  EXPECT_FALSE(Open(twentySecond));
  ASSERT_TRUE(SaveSettings(false).iniWritten);
  const util::TIniFile again(folder_.str() + "/Pelagrin.ini");
  EXPECT_FALSE(again.ReadBool("SelectedChartDBs", twentySecond, true));
}

// A database the chart loader is writing into is refused with the message
// and stays unticked.
TEST_F(ChartSelectionTest, ADatabaseBeingLoadedIsRefused) {
  const std::filesystem::path db = folder_.path() / "Charts" / "db05";
  ASSERT_TRUE(util::WriteFileAtomic((db / kUpdateMarkerFile).string(), "Set 05\r\n").ok());
  dialogs_.Answer(IDOK);
  ToggleRow(Row("Set 05"));
  ASSERT_EQ(dialogs_.Requests.size(), 1u);
  EXPECT_EQ(dialogs_.Requests[0].caption, "Cannot load database");
  EXPECT_EQ(dialogs_.Requests[0].flags & (MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL),
            UINT{MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL});
  EXPECT_NE(dialogs_.Requests[0].text.find("The database Set 05 can not be used until loading is completed"),
            std::string::npos);
  EXPECT_FALSE(Ticked("Set 05"));
  EXPECT_FALSE(Open("Set 05"));
  EXPECT_FALSE(Settings.chartset[Row("Set 05") + 1]);
}

// The chart loader's release and reload: the database closed and the list
// locked while it loads, opened and ticked again after; the overlay "AIO"
// released and taken back by an empty name.
TEST_F(ChartSelectionTest, ReleaseAndReloadAroundAChartLoad) {
  EXPECT_FALSE(form_->ReleaseChartDatabase("World")) << "not open";
  EXPECT_TRUE(form_->releasedDatabase.empty());
  ASSERT_TRUE(form_->ReleaseChartDatabase("Set 03"));
  EXPECT_FALSE(Open("Set 03"));
  EXPECT_EQ(form_->releasedDatabase, "Set 03");
  EXPECT_FALSE(form_->cklDataSet->Enabled) << "no change while the loader writes";
  EXPECT_EQ(Row("Set 03"), -1) << "not listed while the loader writes";
  EXPECT_GE(Row("Set 04"), 0);
  form_->RefreshChartSetList(true);
  EXPECT_EQ(Row("Set 03"), -1) << "nor after another refresh";
  form_->ReloadChartDatabase("");
  EXPECT_TRUE(Open("Set 03"));
  ASSERT_GE(Row("Set 03"), 0);
  EXPECT_TRUE(Ticked("Set 03"));
  EXPECT_TRUE(form_->releasedDatabase.empty());
  EXPECT_TRUE(form_->cklDataSet->Enabled);
  // Nothing remembered: nothing happens.
  form_->ReloadChartDatabase("");
  EXPECT_TRUE(Open("Set 03"));

  // A reload that fails (the loader left its marker) leaves the database
  // closed and its row unticked.
  ASSERT_TRUE(form_->ReleaseChartDatabase("Set 03"));
  const std::filesystem::path db = folder_.path() / "Charts" / "db03";
  ASSERT_TRUE(util::WriteFileAtomic((db / kUpdateMarkerFile).string(), "Set 03\r\n").ok());
  form_->ReloadChartDatabase("");
  EXPECT_FALSE(Open("Set 03"));
  EXPECT_FALSE(Ticked("Set 03"));
  EXPECT_TRUE(form_->cklDataSet->Enabled);
  std::filesystem::remove(db / kUpdateMarkerFile);

  ASSERT_TRUE(form_->ReleaseChartDatabase("AIO"));
  EXPECT_EQ(form_->releasedDatabase, "AIO");
  EXPECT_FALSE(Open("Set 03")) << "the chart databases stay as they are";
  form_->ReloadChartDatabase("");
  EXPECT_TRUE(form_->releasedDatabase.empty());
}

// The chart menu returns to its title after every choice; the radar trim
// outside the service mode only shows the note.
TEST_F(ChartSelectionTest, ChartMenuRadarTrimOutsideServiceMode) {
  TComboBox* menu = form_->cmbSetup;
  ASSERT_EQ(menu->Items->Count.get(), 8);
  EXPECT_EQ(menu->Items->Strings[2], "Load Charts");
  EXPECT_EQ(menu->Items->Strings[5], "ENC update status");
  RadarDlg = new TRadarDlg(nullptr);
  ServiceMode = false;
  dialogs_.Answer(IDOK);
  menu->ItemIndex = 6;
  Key(VK_DOWN, menu);  // "radar trim"
  EXPECT_EQ(menu->ItemIndex.get(), 0);
  ASSERT_EQ(dialogs_.Requests.size(), 1u);
  EXPECT_EQ(dialogs_.Requests[0].text, "Option only allowed in Servicemode!");
  EXPECT_EQ(dialogs_.Requests[0].caption, "Note !");
  EXPECT_EQ(dialogs_.Requests[0].flags & (MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL),
            UINT{MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL});
  EXPECT_FALSE(RadarDlg->Visible);
  // In service mode the window opens, and the next choice closes it.
  ServiceMode = true;
  menu->ItemIndex = 6;
  Key(VK_DOWN, menu);
  EXPECT_TRUE(RadarDlg->Visible);
  menu->ItemIndex = 6;
  Key(VK_DOWN, menu);
  EXPECT_FALSE(RadarDlg->Visible);
  EXPECT_EQ(dialogs_.Requests.size(), 1u);
  ServiceMode = false;
  delete RadarDlg;
  RadarDlg = nullptr;
  // The INT-1 dictionary opens; the update order without its form changes
  // nothing while charts are available.
  Int1Dic = new TInt1Dic(nullptr);
  menu->ItemIndex = 5;
  Key(VK_DOWN, menu);
  EXPECT_TRUE(Int1Dic->Visible);
  // It lists the object classes of the open chart database.
  EXPECT_GT(Int1Dic->Grid->RowCount, 100);
  EXPECT_EQ(Int1Dic->Grid->Cells[0][0].get(), "INT-1");
  EXPECT_EQ(menu->ItemIndex.get(), 0);
  const bool hidden = form_->ckHideX->Checked;
  menu->ItemIndex = 3;
  Key(VK_DOWN, menu);
  EXPECT_EQ(form_->ckHideX->Checked.get(), hidden);
  // With the vendor's update window the entry opens it.
  int vendorWindows = 0;
  form_->showVendorUpdateWindow = [&] { ++vendorWindows; };
  menu->ItemIndex = 3;
  Key(VK_DOWN, menu);
  EXPECT_EQ(vendorWindows, 1);
  form_->showVendorUpdateWindow = nullptr;
  delete std::exchange(Int1Dic, nullptr);
}

// "ENC update status" shows the full status report whichever report the
// window showed last (the route report, or the route-filtered one of its
// "ENC Update Status" button), in the scheme's colours.
TEST_F(ChartSelectionTest, ChartMenuUpdateStatusShowsTheFullChartReport) {
  TComboBox* menu = form_->cmbSetup;
  FormReport = new TFormReport(nullptr);
  int recoloured = 0;
  form_->recolourReportWindow = [&] { ++recoloured; };
  const struct {
    int type;
    bool routeFiltered;
  } last[] = {{1, false}, {1, true}, {2, true}};
  for (const auto& c : last) {
    FormReport->SetReportType(c.type);
    FormReport->SetRouteFiltered(c.routeFiltered);
    recoloured = 0;
    menu->ItemIndex = 4;
    Key(VK_DOWN, menu);  // "ENC update status"
    EXPECT_EQ(menu->ItemIndex.get(), 0);
    EXPECT_TRUE(FormReport->Visible) << c.type << " " << c.routeFiltered;
    EXPECT_EQ(FormReport->ReportType(), 2) << c.type << " " << c.routeFiltered;
    EXPECT_FALSE(FormReport->RouteFiltered()) << c.type << " " << c.routeFiltered;
    EXPECT_EQ(recoloured, 1);
    FormReport->Hide();
  }
  form_->recolourReportWindow = nullptr;
  delete std::exchange(FormReport, nullptr);
}

}  // namespace
}  // namespace kovren
