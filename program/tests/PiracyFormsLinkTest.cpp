// The piracy window in the program: the main window on the "(S57)" database
// with the cell tool's sample piracy cell, its main view drawing offscreen,
// the window's hooks filled by the program. The window's period and type
// choices filter the main view's incidents, and a click on an incident on
// the chart opens the window on it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "chartview/KernelAccess.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/TForm1.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/StartupState.h"
#include "charts/forms/TSupplementaryDlg.h"
#include "program/ChartCatalogueLink.h"
#include "program/PiracyFormsLink.h"
#include "targets/forms/TPiracyInfo.h"

namespace kovren {
namespace {

using Clock = std::chrono::steady_clock;

std::string SamplePiracyCell() {
  std::string text;
  util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/platform/zeza/tools/sample-piracy.txt", text);
  return text;
}

class PiracyFormsLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(charts_.ok()) << charts_.error();
    const std::string folder = charts_.path().string();
    StartupComplete = MainLoopReady = StartupInitialisationDone = SettingsLoaded = StartupFailed = false;
    ASSERT_TRUE(util::WriteFileAtomic(folder + "/Pelagrin.ini", "[SelectedChartDBs]\r\n(S57)=1\r\n").ok());
    std::filesystem::copy_file(std::string(KOVREN_BIN_DIR) + "/symbols4.bmp",
                               folder + "/symbols4.bmp", std::filesystem::copy_options::overwrite_existing);
    Form1 = new TForm1(nullptr);
    Form1->Show();
    MainLoopReady = true;
    Form1->iTimers1Timer3(nullptr);
    ASSERT_TRUE(StartupComplete);
    Form1->iTimers1Timer3(nullptr);  // the views' hold released
    PiracyInfo = new TPiracyInfo(nullptr);
    InstallPiracyFormsHooks();
    view_ = Form1->mainView();
    ASSERT_NE(view_, nullptr);
    view_->BeginUpdate();
    const GeoPoint centre{deg2nrm(10.65), deg2nrm(59.0915)};
    view_->CenterAt(&centre);
    view_->SetScale(30000, 0);
    view_->EndUpdate(false);
  }
  void TearDown() override {
    SetChartKernelVersionOverride(0);
    MainLoopReady = false;
    delete PiracyInfo;
    PiracyInfo = nullptr;
    if (Form1) Form1->Free();
    Form1 = nullptr;
  }
  // Runs the main thread's work (posted tasks, the ticks) until `done`.
  template <class Pred>
  bool Run(Pred done, int ms = 20000) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    auto lastSecond = Clock::now();
    while (!done()) {
      if (Clock::now() > end) return false;
      util::MainThread::Drain();
      Form1->iTimers1Timer1(nullptr);
      if (Clock::now() - lastSecond > std::chrono::seconds(1)) {
        lastSecond = Clock::now();
        Form1->iTimers1Timer3(nullptr);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // The main window's countdown re-applies the display settings.
  void RunCountdown() {
    ASSERT_GT(Form1->ApplySettingsCountdown, 0);
    ASSERT_TRUE(Run([&] { return Form1->ApplySettingsCountdown == 0; }));
  }
  // Waits for the main view's first frame (its pixel conversions hold).
  void WaitForFrame() { ASSERT_TRUE(Run([&] { return view_->FramesPresented() > 0; })); }
  bool ClickAt(double lon, double lat) {
    const POINT p = ScreenOf(lon, lat);
    return ChartClickLink.piracyPick(p);
  }
  POINT ScreenOf(double lon, double lat) {
    POINT p{};
    EXPECT_TRUE(GeoToScreen(view_, GeoPoint{deg2nrm(lon), deg2nrm(lat)}, &p));
    return p;
  }

  test::ChartFolder charts_{false, SamplePiracyCell()};
  MapView* view_ = nullptr;
};

// The filter the window sets is the one the main view picks by (and draws
// by, the chart view's tests count that): the default latest 12 weeks hold
// none of the sample's incidents (2010, 1999), "All" holds them all, a type
// switched off cannot be picked.
TEST_F(PiracyFormsLinkTest, TheWindowsChoicesFilterThePickAndAClickOpensTheWindow) {
  ASSERT_TRUE(view_->piracyLayer());
  WaitForFrame();
  // The data set switched on: the compact window.
  PiracyDataSetSwitched(true);
  ASSERT_TRUE(PiracyInfo->Visible);
  EXPECT_EQ(PiracyInfo->Width.get(), TPiracyInfo::kCompactWidth);
  EXPECT_TRUE(PiracyInfo->ButtonPiracyNote->Enabled) << "the data set has a note";
  PiracyInfo->Hide();

  EXPECT_FALSE(ClickAt(10.690, 59.110)) << "outside the latest 12 weeks";
  EXPECT_FALSE(PiracyInfo->Visible);
  PiracyInfo->RadioButtonAll->Checked = true;
  PiracyInfo->RadioButtonAllClick(nullptr);
  EXPECT_TRUE(ClickAt(10.612, 59.113)) << "\"All\" has no lower bound: the incident of 1999";
  PiracyInfo->Hide();
  // Attempted boarding switched off, re-applied by the main window's
  // countdown.
  PiracyInfo->CheckBoxType[6]->Checked = false;
  PiracyInfo->CheckBoxTypeClick(7);
  RunCountdown();
  EXPECT_FALSE(ClickAt(10.690, 59.110));
  PiracyInfo->CheckBoxType[6]->Checked = true;
  PiracyInfo->CheckBoxTypeClick(7);
  RunCountdown();

  // A click on the incident: one tab, its details, its highlight.
  ASSERT_TRUE(ClickAt(10.690, 59.110));
  EXPECT_TRUE(PiracyInfo->Visible);
  ASSERT_EQ(PiracyInfo->Incidents.size(), 1u);
  EXPECT_TRUE(PiracyInfo->DetailsShown);
  EXPECT_EQ(PiracyInfo->TabControlInfo->PageCount, 1);
  EXPECT_EQ(PiracyInfo->TabControlInfo->Pages[0]->Caption.get(),
            util::FormatDateTime("ddddd", util::EncodeDate(2010, 12, 11)) + "  Attempted Boarding");
  EXPECT_EQ(PiracyInfo->LabelInfoTop->Caption.get(),
            "Vessel Name: Kov Star         Flag State: PA         Time: 14:35");
  EXPECT_NE(PiracyInfo->MemoInfo->Text.get().find("boarding failed"), std::string::npos);
  EXPECT_EQ(view_->highlightedObject().bytes, PiracyInfo->Incidents[0].objectId);
  EXPECT_FALSE(ClickAt(10.650, 59.098)) << "no incident in the island's middle";

  // With a chart kernel of 4.2 a click neither opens nor changes the window.
  PiracyInfo->Hide();
  SetChartKernelVersionOverride(402);
  EXPECT_FALSE(ClickAt(10.685, 59.075));
  EXPECT_FALSE(PiracyInfo->Visible);
  EXPECT_EQ(PiracyInfo->Incidents.size(), 1u);
}

// The piracy set switched on in the "Layers" dialog, as the program wires
// it: the window's incidents are read (the first reading sets its period
// and types) and it shows; switched off, it hides.
TEST_F(PiracyFormsLinkTest, ThePiracySetSwitchedInTheLayersDialogRefreshesAndShowsTheWindow) {
  WaitForFrame();
  SetChartKernelVersionOverride(403);
  auto dlg = std::make_unique<TSupplementaryDlg>(nullptr);
  SupplementaryDlg = dlg.get();
  InstallChartCatalogueHooks();
  dlg->Show();
  int piracy = -1;
  for (size_t i = 0; i < dlg->sets().size(); ++i)
    if (dlg->sets()[i].type == 229) piracy = static_cast<int>(i);
  ASSERT_GE(piracy, 0) << "the (S57) chart set's piracy data";
  ASSERT_FALSE(PiracyInfo->Initialised);
  dlg->cklSuppData->ItemIndex = piracy;
  for (bool on : {false, true}) {
    dlg->cklSuppData->Checked[piracy] = on;
    dlg->cklSuppDataClickCheck(nullptr);
    ASSERT_EQ(dlg->cklSuppData->Checked[piracy], on);
  }
  EXPECT_TRUE(PiracyInfo->Visible);
  EXPECT_TRUE(PiracyInfo->Initialised) << "shown without its incidents read";
  dlg->cklSuppData->Checked[piracy] = false;
  dlg->cklSuppDataClickCheck(nullptr);
  EXPECT_FALSE(PiracyInfo->Visible);
  dlg->Hide();
  SupplementaryDlg = nullptr;
}

}  // namespace
}  // namespace kovren
