// The CM93v3 page offscreen: install, update and removal of a database
// medium made by the chart-medium tool, through "Start" and the CM93 load
// thread: a good signature, a failed one (never installed) and one that
// cannot be checked (Yes installs and is logged as unverified, No stops),
// the "Continue?" box topmost for an install only, the log lines, the
// finished state; the one-click load of such media.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "charts/LoaderFlags.h"
#include "charts/S63Manager.h"
#include "charts/ChartLoaderHooks.h"
#include "charts/SetupManager.h"
#include "charts/forms/TCIMainWin.h"
#include "charts/tests/S63TestSets.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/Registry.h"
#include "platform/zeza/ChartMedium.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/controls/TDirAx.h"
#include "platform/zeza/tools/ChartMediumWriter.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace vcl;

void MakeEcKeys(const std::string& privateFile, const std::string& publicFile) {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  ASSERT_NE(key, nullptr);
  BIO* priv = BIO_new_file(privateFile.c_str(), "w");
  BIO* pub = BIO_new_file(publicFile.c_str(), "w");
  ASSERT_TRUE(priv && pub);
  EXPECT_EQ(PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr), 1);
  EXPECT_EQ(PEM_write_bio_PUBKEY(pub, key), 1);
  BIO_free(priv);
  BIO_free(pub);
  EVP_PKEY_free(key);
}

class Cm93DatabaseTest : public ::testing::Test {
 protected:
  Cm93DatabaseTest() {
    util::SetProgramFolder(tmp_.str());
    win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kDatabaseEnumKey, "InstallFolder", (tmp_ / "dbs").string());
    MakeEcKeys((tmp_ / "producer.key").string(), (tmp_ / zeza::kMediumPublicKey).string());
    MakeEcKeys((tmp_ / "stranger.key").string(), (tmp_ / "stranger.pub").string());
    auto cell = testsets::MakeCell(tmp_ / "cells", "XX5CM931", 10.0);
    auto store = zeza::ChartStore::Open((tmp_ / "source").string(), true);
    EXPECT_TRUE(store);
    if (store) EXPECT_TRUE(zeza::ImportS57Cell(*store.value(), cell.files.front()));
  }
  ~Cm93DatabaseTest() override {
    win_.reset();
    ChartLoaderVariant = {};
    LoaderBusy = false;
    StopRequested = false;
    ServiceMode = false;
    util::SetProgramFolder("");
  }
  TCIMainWin* Make() {
    win_ = std::make_unique<TCIMainWin>(nullptr);
    win_->Init();
    if (!win_->LabelMessage->Caption.get().empty()) win_->ButtonMessageOk->Click();
    return win_.get();
  }
  std::string Medium(const std::string& dir, int edition, const std::string& key = "producer.key") {
    auto r = zeza::WriteChartMedium((tmp_ / "source").string(), "World", edition, (tmp_ / key).string(),
                                    (tmp_ / dir).string());
    EXPECT_TRUE(r) << r.error();
    return (tmp_ / dir).string();
  }
  bool WaitForFinish(TCIMainWin* w) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      util::MainThread::Drain();
      const std::string end = w->LabelProcessing->Caption;
      if (!LoaderBusy && (end.rfind("Finished", 0) == 0 || end == "Aborted")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  std::string ImportLog(TCIMainWin* w) {
    std::string log;
    util::ReadFileString(w->ImportLogFile, log);
    return log;
  }
  int32_t InstalledEdition() {
    SetupManager m;
    m.Init();
    for (const auto& d : m.Installed)
      if (d.Name == "World") return d.Edition;
    return -1;
  }
  // Opens the page on a medium and presses Start with the given choice.
  void Start(TCIMainWin* w, const std::string& medium, TRadioButton* TCIMainWin::*choice) {
    w->LabelProcessing->Caption = "";
    ASSERT_TRUE(w->DirListCD->SetPath(medium));
    ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartCM93v3);
    (w->*choice)->Checked = true;
    w->btnDBExecute->Click();
  }
  testing::TempFolder tmp_;
  std::unique_ptr<TCIMainWin> win_;
};

TEST_F(Cm93DatabaseTest, InstallUpdateAndRemoveWithAGoodSignature) {
  auto* w = Make();
  const std::string issue2 = Medium("issue2", 2);
  ScriptedDialogs dialogs;
  Start(w, issue2, &TCIMainWin::radInstall);
  ASSERT_TRUE(WaitForFinish(w));
  EXPECT_TRUE(dialogs.Requests.empty()) << "an install asks nothing";
  EXPECT_EQ(InstalledEdition(), 2);
  EXPECT_EQ(Settings.latest_chart_load_path, issue2);
  const std::string memo = w->MemoProcessing->Lines->Text;
  EXPECT_NE(memo.find("Installing World(2)"), std::string::npos) << memo;
  EXPECT_NE(memo.find("The chart database has been successfully installed."), std::string::npos) << memo;
  const std::string log = ImportLog(w);
  for (const char* line : {"Checking World(2) signature", "Chart database signature is ok.", "Installing World(2)",
                           "The chart database has been successfully installed."})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_NE(log.find("\r\n\r\n\r\n"), std::string::npos) << "three empty lines end the run";
  EXPECT_EQ(w->ButtonProcessingStop->Caption.get(), "Return");
  EXPECT_TRUE(w->ButtonProcessingStop->Enabled);
  EXPECT_EQ(w->LabelETA->Caption.get().rfind("Finished at ", 0), 0u);
  EXPECT_EQ(w->LabelProcessing->Caption.get(), "Finished");
  EXPECT_EQ(w->ProgressBarLoad->Position.get(), w->ProgressBarLoad->Max.get());
  w->ButtonProcessingStop->Click();

  const std::string issue3 = Medium("issue3", 3);
  Start(w, issue3, &TCIMainWin::radUpdate);
  ASSERT_TRUE(WaitForFinish(w));
  EXPECT_EQ(InstalledEdition(), 3);
  EXPECT_NE(ImportLog(w).find("The chart database has been successfully updated."), std::string::npos);
  w->ButtonProcessingStop->Click();

  // Removal is offered in service mode; it asks first.
  ServiceMode = true;
  dialogs.Answer(IDYES);
  dialogs.Answer(IDOK);
  Start(w, issue3, &TCIMainWin::radRemove);
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[0].caption, "WARNING");
  EXPECT_EQ(dialogs.Requests[1].caption, "Completed");
  EXPECT_EQ(dialogs.Requests[1].text, "The chart database has been successfully removed.");
  EXPECT_EQ(InstalledEdition(), -1);
}

// A removal that fails leaves the database installed: the views get it
// back instead of going on without it.
TEST_F(Cm93DatabaseTest, FailedRemovalReopensTheReleasedDatabase) {
  std::vector<std::string> released, reloaded;
  ChartLoaderHooks.ReleaseChartDatabase = [&](const std::string& n) {
    released.push_back(n);
    return true;
  };
  ChartLoaderHooks.ReloadChartDatabase = [&](const std::string& n) { reloaded.push_back(n); };
  auto* w = Make();
  const std::string issue2 = Medium("issue2", 2);
  ScriptedDialogs dialogs;
  Start(w, issue2, &TCIMainWin::radInstall);
  ASSERT_TRUE(WaitForFinish(w));
  w->ButtonProcessingStop->Click();
  reloaded.clear();
  ServiceMode = true;
  ASSERT_TRUE(w->DirListCD->SetPath(issue2));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartCM93v3);
  w->radRemove->Checked = true;
  SetupManagerInstance->InstalledIndex = 99;  // the administration cannot remove it
  dialogs.Answer(IDYES);
  dialogs.Answer(IDOK);
  w->btnDBExecute->Click();
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[1].caption, "Error Encountered");
  EXPECT_EQ(dialogs.Requests[1].text, "An unknown error occurred while attempting to remove the chart database.");
  EXPECT_EQ(InstalledEdition(), 2);
  ASSERT_FALSE(released.empty());
  EXPECT_EQ(released.back(), "World");
  EXPECT_EQ(reloaded, std::vector<std::string>{"World"});
  EXPECT_TRUE(w->ReleasedDatabase.empty());
  ChartLoaderHooks = {};
}

TEST_F(Cm93DatabaseTest, SignaturesThatFailOrCannotBeChecked) {
  auto* w = Make();
  // Signed by another producer: never installed.
  const std::string forged = Medium("forged", 2, "stranger.key");
  ScriptedDialogs dialogs;
  Start(w, forged, &TCIMainWin::radInstall);
  ASSERT_TRUE(WaitForFinish(w));
  EXPECT_EQ(InstalledEdition(), -1);
  EXPECT_NE(ImportLog(w).find("Signature check of the chart database failed, and it can not be loaded."),
            std::string::npos);
  EXPECT_EQ(ImportLog(w).find("Installing World"), std::string::npos);
  // The end says it failed: no "Finished" with a full bar.
  EXPECT_EQ(w->LabelProcessing->Caption.get(), "Finished with errors");
  EXPECT_LT(w->ProgressBarLoad->Position.get(), w->ProgressBarLoad->Max.get());
  w->ButtonProcessingStop->Click();

  // No public key for the media: the operator is asked.
  const std::string issue2 = Medium("issue2", 2);
  fs::remove(tmp_ / zeza::kMediumPublicKey);
  dialogs.Answer(IDNO);
  Start(w, issue2, &TCIMainWin::radInstall);
  ASSERT_TRUE(WaitForFinish(w));
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Continue?");
  EXPECT_TRUE(dialogs.Requests[0].flags & MB_TOPMOST) << "topmost for an install";
  EXPECT_EQ(InstalledEdition(), -1);
  EXPECT_NE(ImportLog(w).find("(operation stopped by user)"), std::string::npos);
  EXPECT_EQ(w->LabelProcessing->Caption.get(), "Aborted");
  w->ButtonProcessingStop->Click();

  dialogs.Answer(IDYES);
  Start(w, issue2, &TCIMainWin::radInstall);
  ASSERT_TRUE(WaitForFinish(w));
  EXPECT_EQ(InstalledEdition(), 2);
  std::string log = ImportLog(w);
  EXPECT_NE(log.find("(operation continued by user)"), std::string::npos);
  // Installed, without a signature that could be checked.
  EXPECT_EQ(w->LabelProcessing->Caption.get(), "Finished with warnings") << log;
  w->ButtonProcessingStop->Click();

  // An update asks in a box that is not topmost.
  const std::string issue3 = Medium("issue3", 3);
  dialogs.Answer(IDYES);
  Start(w, issue3, &TCIMainWin::radUpdate);
  ASSERT_TRUE(WaitForFinish(w));
  ASSERT_EQ(dialogs.Requests.size(), 3u);
  EXPECT_FALSE(dialogs.Requests[2].flags & MB_TOPMOST);
  EXPECT_EQ(InstalledEdition(), 3);
  EXPECT_NE(ImportLog(w).find("(operation continued by user)"), std::string::npos);
  EXPECT_EQ(w->LabelProcessing->Caption.get(), "Finished with warnings");
}

TEST_F(Cm93DatabaseTest, HiddenChoicesAndTheOneClickLoad) {
  auto* w = Make();
  const std::string issue2 = Medium("issue2", 2);
  ScriptedDialogs dialogs;
  // A checked radio button that is hidden counts as not checked.
  ASSERT_TRUE(w->DirListCD->SetPath(issue2));
  w->radInstall->Checked = true;
  w->radInstall->Visible = false;
  w->btnDBExecute->Click();
  util::MainThread::Drain();
  EXPECT_FALSE(LoaderBusy);
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabMain);

  // Not installed: the one-click load installs it and closes when left.
  w->AutoLoadCharts(issue2, "");
  EXPECT_TRUE(w->CloseWhenDone);
  ASSERT_TRUE(WaitForFinish(w));
  EXPECT_EQ(InstalledEdition(), 2);
  EXPECT_EQ(w->ButtonProcessingStop->Caption.get(), "Close");
  w->ButtonProcessingStop->Click();
  EXPECT_FALSE(w->Visible);

  // An older medium than the installed database: nothing is pressed and
  // the window stays on the database page.
  const std::string issue3 = Medium("issue3", 3);
  w->LabelProcessing->Caption = "";
  w->AutoLoadCharts(issue3, "");
  ASSERT_TRUE(WaitForFinish(w));
  EXPECT_EQ(InstalledEdition(), 3);
  w->ButtonProcessingStop->Click();
  const std::string issue1 = Medium("issue1", 1);
  w->LabelProcessing->Caption = "";
  w->AutoLoadCharts(issue1, "");
  util::MainThread::Drain();
  EXPECT_FALSE(LoaderBusy);
  EXPECT_FALSE(w->CloseWhenDone);
  EXPECT_TRUE(w->Visible);
  EXPECT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartCM93v3);
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabMain);
  EXPECT_TRUE(dialogs.Requests.empty());
}

}  // namespace
}  // namespace kovren
