// The chart loader window's automatic loading, offscreen: when the update
// monitor starts and when not, the offer dropped while the window is shown
// and kept when a later run finds nothing, and the one-click load of an
// S-63 set with its overlay folder queued for "Load AIO".
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "charts/LoaderFlags.h"
#include "charts/S63Manager.h"
#include "charts/forms/TCIMainWin.h"
#include "charts/tests/S63TestSets.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Registry.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace vcl;
using namespace testsets;

class AutoLoadTest : public ::testing::Test {
 protected:
  AutoLoadTest() {
    util::SetProgramFolder(tmp_.str());
    win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kDatabaseEnumKey, "InstallFolder", (tmp_ / "dbs").string());
    Settings.disable_chart_update_monitor = false;
  }
  ~AutoLoadTest() override {
    win_.reset();
    ChartLoaderVariant = {};
    LoaderBusy = false;
    StopRequested = false;
    Settings.disable_chart_update_monitor = false;
    util::SetProgramFolder("");
  }
  TCIMainWin* Make() {
    win_ = std::make_unique<TCIMainWin>(nullptr);
    win_->Init();
    // The store's certificate message of the first start, read.
    if (!win_->LabelMessage->Caption.get().empty()) win_->ButtonMessageOk->Click();
    return win_.get();
  }
  void TrustTheSa() {
    fs::create_directories(tmp_ / "S63SYS");
    ASSERT_TRUE(
        util::WriteFileAtomic((tmp_ / "S63SYS" / "HW_ID.TXT").string(), s63::HwIdText(kStationHwId) + "\r\n").ok());
    ASSERT_TRUE(util::WriteFileAtomic((tmp_ / "IHO.crt").string(), Keys().saPem).ok());
    std::string name, message;
    ASSERT_TRUE(S63ManagerInstance->InstallCertificate((tmp_ / "IHO.crt").string(), name, message)) << message;
    ASSERT_TRUE(S63ManagerInstance->TrustCertificate("IHO", message)) << message;
  }
  std::string Set(const std::string& name, const std::string& cell,
                  zeza::ExchangeSetLayout layout = zeza::ExchangeSetLayout::S63) {
    auto options = S63Options(false);
    options.layout = layout;
    const std::string root = (tmp_ / name).string();
    auto set = zeza::WriteExchangeSet(root, {MakeCell(tmp_ / "cells" / name, cell, 10.0)}, options);
    EXPECT_TRUE(set.ok()) << (set.ok() ? "" : set.error());
    return root;
  }
  // Serves the main thread until `done` or a minute has passed.
  static bool Until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      util::MainThread::Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  testing::TempFolder tmp_;
  std::unique_ptr<TCIMainWin> win_;
};

TEST_F(AutoLoadTest, MonitorStartsOnlyWhileHiddenAndSwitchedOn) {
  auto* w = Make();
  const std::string set = Set("set", "XX5NEWA1");
  ASSERT_TRUE(w->UpdateMonitor());
  w->Show();
  w->StartUpdateMonitor(set, "");
  EXPECT_FALSE(w->UpdateMonitor()->Busy()) << "the window is shown";
  w->Hide();
  // "Disable 1-click chart update monitoring" ticked on the S-63 page.
  w->cbUpdateMonitorDisable->Checked = true;
  w->cbUpdateMonitorDisable->Click();
  ASSERT_TRUE(Settings.disable_chart_update_monitor);
  w->StartUpdateMonitor(set, "");
  EXPECT_FALSE(w->UpdateMonitor()->Busy()) << "switched off";
  w->cbUpdateMonitorDisable->Checked = false;
  w->cbUpdateMonitorDisable->Click();
  ASSERT_FALSE(Settings.disable_chart_update_monitor);

  w->StartUpdateMonitor(set, "");
  ASSERT_TRUE(Until([&] { return !w->UpdateMonitor()->Busy(); }));
  ASSERT_TRUE(w->HasUpdateOffer());
  std::string folder, second, database, text;
  w->TakeUpdateOffer(folder, second, database, text);
  EXPECT_EQ(folder, set);
  EXPECT_EQ(second, "");
  EXPECT_EQ(database, "(S63-XX)");
  EXPECT_EQ(text, "2 new cells");
  EXPECT_FALSE(w->HasUpdateOffer()) << "taken";

  // A later run that finds nothing keeps the pending offer.
  w->StartUpdateMonitor(set, "");
  ASSERT_TRUE(Until([&] { return !w->UpdateMonitor()->Busy(); }));
  fs::create_directories(tmp_ / "empty");
  w->StartUpdateMonitor((tmp_ / "empty").string(), "");
  ASSERT_TRUE(Until([&] { return !w->UpdateMonitor()->Busy(); }));
  ASSERT_TRUE(w->HasUpdateOffer());
  EXPECT_EQ(w->OfferText, "2 new cells");
  // Shown while an offer waits: the next poll drops it.
  w->Show();
  EXPECT_FALSE(w->HasUpdateOffer());
  w->Hide();
  EXPECT_FALSE(w->HasUpdateOffer());
  EXPECT_EQ(w->OfferFolder, "");
}

TEST_F(AutoLoadTest, OneClickLoadOfAnS63SetWithItsOverlayFolderQueued) {
  auto* w = Make();
  TrustTheSa();
  const std::string set = Set("set", "XX5NEWA1");
  const std::string aio = Set("aio", "GBAIO001", zeza::ExchangeSetLayout::Aio);
  ScriptedDialogs dialogs;  // an automatic load asks nothing

  w->AutoLoadCharts(set, aio);
  EXPECT_FALSE(w->AutoLoading);
  EXPECT_TRUE(w->Visible);
  EXPECT_TRUE(w->CloseWhenDone);
  EXPECT_EQ(w->NextFolder, aio);
  ASSERT_TRUE(Until([&] { return !LoaderBusy && w->ButtonProcessingStop->Caption.get() == "Load AIO"; }))
      << w->ButtonProcessingStop->Caption.get() << "\n" << w->MemoProcessing->Lines->Text.get();
  EXPECT_TRUE(dialogs.Requests.empty());
  EXPECT_EQ(Settings.latest_chart_load_path, set);
  // "Load AIO": the window closes for the finished load and opens again at
  // once on the overlay folder.
  w->ButtonProcessingStop->Click();
  EXPECT_TRUE(w->Visible);
  EXPECT_EQ(w->SourceFolder, aio);
  EXPECT_EQ(w->NextFolder, "");
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabMain);
  EXPECT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartNoSource);
  EXPECT_FALSE(w->AioFollowUp);
}

TEST_F(AutoLoadTest, FoldersTheOneClickLoadTakes) {
  auto* w = Make();
  TrustTheSa();
  const std::string set = Set("set", "XX5NEWA1");
  const std::string missing = (tmp_ / "missing").string();
  ScriptedDialogs dialogs;
  struct Case {
    const char* what;
    std::string first, second;
    std::string loaded;  // the source folder examined; empty: nothing
  };
  const Case cases[] = {
      {"the same folder twice loads it once and queues nothing", set, set, set},
      {"a missing first folder: the second is loaded, nothing queued", missing, set, set},
      {"both missing: nothing", missing, (tmp_ / "missing2").string(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w->SourceFolder.clear();
    w->CloseWhenDone = false;
    w->ButtonProcessingStop->Caption = "";  // the last load's caption stays until the next start step
    w->AutoLoadCharts(c.first, c.second);
    EXPECT_EQ(w->SourceFolder, c.loaded);
    EXPECT_EQ(w->NextFolder, "");
    if (c.loaded.empty()) {
      EXPECT_FALSE(w->Visible);
      continue;
    }
    ASSERT_TRUE(Until([&] { return !LoaderBusy && w->ButtonProcessingStop->Caption.get() == "Close"; }))
        << w->ButtonProcessingStop->Caption.get();
    // Leaving the processing page closes the window.
    w->ButtonProcessingStop->Click();
    EXPECT_FALSE(w->Visible);
    EXPECT_FALSE(w->CloseWhenDone);
  }
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST_F(AutoLoadTest, UnauthenticatedSetStopsOnItsPageWithTheWindowOpen) {
  auto* w = Make();
  const std::string set = Set("set", "XX5NEWA1");  // no SA certificate in the store
  ScriptedDialogs dialogs;
  w->AutoLoadCharts(set, "");
  EXPECT_TRUE(dialogs.Requests.empty());
  EXPECT_FALSE(LoaderBusy);
  EXPECT_TRUE(w->Visible);
  EXPECT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63);
  EXPECT_FALSE(w->LabelS63Stopped->Caption.get().empty());
}

TEST_F(AutoLoadTest, CellRemovalFromTheChartLibrary) {
  auto* w = Make();
  TrustTheSa();
  const std::string set = Set("set", "XX5NEWA1");
  ScriptedDialogs dialogs;
  w->AutoLoadCharts(set, "");
  ASSERT_TRUE(Until([&] { return !LoaderBusy && w->ButtonProcessingStop->Caption.get() == "Close"; }));
  w->ButtonProcessingStop->Click();
  std::map<std::string, S57_VerifyData> contents;
  ASSERT_EQ(S63ManagerInstance->LoadDatabaseContents("(S63-XX)", contents), 0);
  ASSERT_EQ(contents.count("XX5NEWA1"), 1u);

  w->DeleteChartCell("(S63-XX)", "");
  EXPECT_FALSE(w->Visible) << "an empty cell name does nothing";
  w->DeleteChartCell("(S63-XX)", "XX5NEWA1");
  EXPECT_TRUE(w->Visible);
  ASSERT_TRUE(Until([&] { return !LoaderBusy && w->ButtonProcessingStop->Caption.get() == "Return"; }));
  const std::string memo = w->MemoProcessing->Lines->Text;
  EXPECT_NE(memo.find("Cell XX5NEWA1 removed"), std::string::npos) << memo;
  ASSERT_EQ(S63ManagerInstance->LoadDatabaseContents("(S63-XX)", contents), 0);
  EXPECT_EQ(contents.count("XX5NEWA1"), 0u);
  // The monitor offers the cell again.
  w->ButtonProcessingStop->Click();
  w->Hide();
  w->StartUpdateMonitor(set, "");
  ASSERT_TRUE(Until([&] { return !w->UpdateMonitor()->Busy(); }));
  EXPECT_EQ(w->OfferText, "2 new cells");
}

}  // namespace
}  // namespace kovren
