// NAVTOR loading from the chart loader window offscreen, with the SDK's
// real builder and converter: an overlay (AIO) set compiled into the "AIO"
// SENC database in the main program's mode, ABORT, the chart loader
// program's NAVTOR mode importing S-57 data, and the validation of an
// installed database with one changed byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "charts/LoaderFlags.h"
#include "charts/NavtorS63Manager.h"
#include "charts/S63Manager.h"
#include "charts/forms/TCIMainWin.h"
#include "chartview/KernelAccess.h"
#include "charts/tests/S63TestSets.h"
#include "platform/navtor/SdkConfig.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/Registry.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/controls/TDirAx.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace vcl;

class NavtorLoadTest : public ::testing::Test {
 protected:
  NavtorLoadTest() {
    util::SetProgramFolder(tmp_.str());
    win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kDatabaseEnumKey, "InstallFolder", (tmp_ / "dbs").string());
    root_ = tmp_ / "geodatabase";
    fs::create_directories(root_);
    std::ofstream(tmp_ / "sdk_config.xml")
        << "<navtor_sdk><geodatabase><root_path>" << root_.string()
        << "</root_path></geodatabase><tools><s57_senc_converter>" KOVREN_BIN_DIR
           "/s57_senc_converter</s57_senc_converter></tools></navtor_sdk>";
    sdk::base::SDKSetConfigFile((tmp_ / "sdk_config.xml").string());
  }
  ~NavtorLoadTest() override {
    win_.reset();
    ChartLoaderVariant = {};
    NavtorLoadingMode = false;
    LoaderBusy = false;
    StopRequested = false;
    sdk::base::SDKSetConfigFile("");
    util::SetProgramFolder("");
  }
  TCIMainWin* Make() {
    win_ = std::make_unique<TCIMainWin>(nullptr);
    if (!ChartLoaderVariant.dravel) win_->Init();
    if (!win_->LabelMessage->Caption.get().empty()) win_->ButtonMessageOk->Click();
    return win_.get();
  }
  // A plain set of one cell; an overlay set when the cell is named so.
  std::string Set(const std::string& name, const std::string& cell) {
    const std::string root = (tmp_ / name).string();
    auto set = zeza::WriteExchangeSet(root, {testsets::MakeCell(tmp_ / "cells" / name, cell, 10.0)}, {});
    EXPECT_TRUE(set.ok()) << (set.ok() ? "" : set.error());
    return root;
  }
  // Polls the job as the 500 ms timer does until it has ended.
  bool FollowJob(TCIMainWin* w) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (w->TimerNavtorLoad->Enabled) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      util::MainThread::Drain();
      w->TimerNavtorLoadTimer(nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  std::string Memo(TCIMainWin* w) { return w->MemoProcessing->Lines->Text; }
  testing::TempFolder tmp_;
  fs::path root_;
  std::unique_ptr<TCIMainWin> win_;
};

TEST_F(NavtorLoadTest, OverlaySetCompiledIntoTheAioDatabaseAndAborted) {
  auto* w = Make();
  ASSERT_TRUE(NavtorS63ManagerInstance && NavtorS63ManagerInstance->Ready());
  const std::string aio = Set("aio", "GBAIO001");
  ASSERT_TRUE(w->DirListCD->SetPath(aio));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63) << w->LabelNoSource->Caption.get();
  EXPECT_EQ(w->LabelS63Name->Caption.get(), "UKHO Admiralty Information Overlay (AIO), Unencrypted");
  EXPECT_FALSE(w->ButtonResetDb->Visible);
  ScriptedDialogs dialogs;
  w->ButtonLoadChartsS63->Click();
  EXPECT_TRUE(w->TimerNavtorLoad->Enabled);
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabProcessing);
  ASSERT_TRUE(FollowJob(w));
  EXPECT_EQ(w->LabelETA->Caption.get(), "Completed successfully") << Memo(w);
  EXPECT_NE(Memo(w).find("Starting import of " + aio + " into the SENC database AIO"), std::string::npos) << Memo(w);
  EXPECT_EQ(w->ButtonProcessingStop->Caption.get(), "Return");
  EXPECT_TRUE(NavtorS63ManagerInstance->HasDatabase("AIO"));
  EXPECT_EQ(Settings.latest_aio_load_path, aio);
  EXPECT_TRUE(dialogs.Requests.empty());
  std::string log;
  ASSERT_TRUE(util::ReadFileString(w->ImportLogFile, log).ok());
  EXPECT_NE(log.find("Completed successfully"), std::string::npos);
  EXPECT_NE(log.find("\r\n\r\n\r\n"), std::string::npos);
  // Overlay sets are never recorded as installed media.
  EXPECT_TRUE(S63ManagerInstance->InstalledMedia().empty());

  // ABORT while the next import runs.
  w->ButtonProcessingStop->Click();
  ASSERT_TRUE(w->DirListCD->SetPath(aio));
  EXPECT_TRUE(w->ButtonResetDb->Visible) << "an installed AIO database can be removed";
  w->ButtonLoadChartsS63->Click();
  ASSERT_TRUE(w->TimerNavtorLoad->Enabled);
  w->ButtonProcessingStop->Click();
  ASSERT_TRUE(FollowJob(w));
  EXPECT_EQ(w->LabelETA->Caption.get(), "Aborted by user") << Memo(w);
  EXPECT_TRUE(NavtorS63ManagerInstance->HasDatabase("AIO")) << "an aborted build leaves the database as it was";

  // "Remove Installed" asks, removes the AIO database and says so.
  w->ButtonProcessingStop->Click();
  ASSERT_TRUE(w->DirListCD->SetPath(aio + "/ENC_ROOT"));
  ASSERT_TRUE(w->DirListCD->SetPath(aio));
  ASSERT_TRUE(w->ButtonResetDb->Visible);
  dialogs.Answer(IDNO);
  w->ButtonResetDb->Click();
  EXPECT_TRUE(NavtorS63ManagerInstance->HasDatabase("AIO")) << "No keeps it";
  dialogs.Answer(IDYES);
  dialogs.Answer(IDOK);
  const size_t before = dialogs.Requests.size();
  w->ButtonResetDb->Click();
  ASSERT_EQ(dialogs.Requests.size(), before + 2);
  EXPECT_EQ(dialogs.Requests[before].text, "All previously installed AIO data will be erased from the harddisk! Proceed?");
  EXPECT_EQ(dialogs.Requests[before + 1].text, "The AIO data has been successfully removed.");
  EXPECT_FALSE(NavtorS63ManagerInstance->HasDatabase("AIO"));
  EXPECT_FALSE(w->ButtonResetDb->Visible);
}

// Start-up names the step that makes the NAVTOR components only when the
// SDK is there.
TEST_F(NavtorLoadTest, StartUpNamesTheNavtorStepWhenTheSdkIsThere) {
  const std::string sdkConfig =
      "<navtor_sdk><global><version><sdk_version>1.5.4</sdk_version></version></global><geodatabase><root_path>" +
      root_.string() + "</root_path></geodatabase><tools><s57_senc_converter>" KOVREN_BIN_DIR
                       "/s57_senc_converter</s57_senc_converter></tools></navtor_sdk>";
  for (const bool withSdk : {true, false}) {
    SCOPED_TRACE(withSdk ? "with the SDK" : "without it");
    std::ofstream(tmp_ / "versioned.xml") << sdkConfig;
    sdk::base::SDKSetConfigFile((tmp_ / (withSdk ? "versioned.xml" : "none.xml")).string());
    CheckSdkVersion();
    ASSERT_EQ(SdkLevel() > 0, withSdk);
    std::vector<std::string> steps;
    ChartLoaderVariant.startupMessage = [&](const std::string& text, bool) { steps.push_back(text); };
    Make();
    const auto navtor = std::find(steps.begin(), steps.end(), "Initializing Navtor components...");
    EXPECT_EQ(navtor != steps.end(), withSdk);
    if (withSdk) {
      // After the exchange-set manager, before the certificates.
      const auto s63 = std::find(steps.begin(), steps.end(), "Initializing S-63 Manager...");
      const auto certs = std::find(steps.begin(), steps.end(), "Validating Scheme Administrator certificate...");
      EXPECT_LT(s63, navtor);
      EXPECT_LT(navtor, certs);
    }
    win_.reset();
    ChartLoaderVariant = {};
  }
  CheckSdkVersion();
}

TEST_F(NavtorLoadTest, OverlaySetWithoutTheSdk) {
  sdk::base::SDKSetConfigFile((tmp_ / "none.xml").string());
  auto* w = Make();
  const std::string aio = Set("aio", "GBAIO001");
  ASSERT_TRUE(w->DirListCD->SetPath(aio));
  EXPECT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartNoSource);
  EXPECT_EQ(w->LabelNoSource->Caption.get(),
            "The system must be updated to enable AIO loading. (Brisca AIO Update is required)");
}

TEST_F(NavtorLoadTest, LoaderProgramsNavtorModeImportsAndValidates) {
  ChartLoaderVariant.dravel = true;
  ChartLoaderVariant.endProgram = [] {};
  NavtorLoadingMode = true;
  ScriptedDialogs dialogs;
  auto* w = Make();
  ASSERT_TRUE(w->NavtorMode);
  const std::string set = Set("s57", "XX5NEWA1");
  ASSERT_TRUE(w->DirListCD->SetPath(set));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS57) << w->LabelNoSource->Caption.get();
  w->ButtonLoadChartsS57->Click();
  ASSERT_TRUE(w->TimerNavtorLoad->Enabled);
  ASSERT_TRUE(FollowJob(w));
  EXPECT_EQ(w->LabelETA->Caption.get(), "Completed successfully") << Memo(w);
  ASSERT_TRUE(NavtorS63ManagerInstance->HasDatabase("S63-XX")) << Memo(w);
  EXPECT_EQ(S63ManagerInstance->TargetDatabase, "S63-XX");

  // A copy of the database as a medium: validated, then with one changed
  // byte (a digit of a recorded checksum).
  const fs::path copy = tmp_ / "senc-medium";
  fs::copy(root_ / "S63-XX", copy, fs::copy_options::recursive);
  fs::remove(copy / "build.lock");
  w->SourceFolder = copy.string();
  w->StartNavtorValidation();
  ASSERT_TRUE(FollowJob(w));
  EXPECT_EQ(w->LabelETA->Caption.get(), "Validation succeeded, the database is valid") << Memo(w);
  std::string file;
  for (const auto& e : fs::directory_iterator(copy))
    if (e.path().extension() == ".sqlite") file = e.path().string();
  std::string bytes;
  ASSERT_TRUE(util::ReadFileString(file, bytes).ok());
  size_t at = std::string::npos;
  for (size_t i = 0, run = 0; i < bytes.size() && at == std::string::npos; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    run = std::isxdigit(c) && !std::isupper(c) ? run + 1 : 0;
    if (run == 32) at = i;
  }
  ASSERT_NE(at, std::string::npos);
  bytes[at] = bytes[at] == '0' ? '1' : '0';
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  w->StartNavtorValidation();
  ASSERT_TRUE(FollowJob(w));
  EXPECT_EQ(w->LabelETA->Caption.get(), "Validation failed, the database contains errors") << Memo(w);
  EXPECT_NE(Memo(w).find("Starting validation of Navtor SENC database (S63-XX)"), std::string::npos) << Memo(w);
}

TEST_F(NavtorLoadTest, SencDatabasePageInstallsValidatesAndRemoves) {
  ChartLoaderVariant.dravel = true;
  ChartLoaderVariant.endProgram = [] {};
  NavtorLoadingMode = true;
  ScriptedDialogs dialogs;
  auto* w = Make();
  const std::string set = Set("s57", "XX5NEWA1");
  ASSERT_TRUE(w->DirListCD->SetPath(set));
  w->ButtonLoadChartsS57->Click();
  ASSERT_TRUE(FollowJob(w));
  ASSERT_TRUE(NavtorS63ManagerInstance->HasDatabase("S63-XX")) << Memo(w);
  const fs::path copy = tmp_ / "senc-medium";
  fs::copy(root_ / "S63-XX", copy, fs::copy_options::recursive);
  fs::remove(copy / "build.lock");

  // The same compile date as the installed one: validate the installed one.
  ASSERT_TRUE(w->DirListCD->SetPath(copy.string()));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartCM93v3) << w->LabelNoSource->Caption.get();
  EXPECT_EQ(w->FoundText->Caption.get(), "This Database has already been installed.");
  EXPECT_EQ(w->FoundHeader->Caption.get().rfind("Found: S63-XX   (Compiled ", 0), 0u) << w->FoundHeader->Caption.get();
  EXPECT_TRUE(w->radValidate->Checked);
  EXPECT_EQ(w->radValidate->Caption.get(), "Validate installed");
  EXPECT_FALSE(w->radInstall->Enabled);
  EXPECT_FALSE(w->radUpdate->Enabled);
  w->btnDBExecute->Click();
  ASSERT_TRUE(FollowJob(w));
  // A SENC folder validates its own copy (an equal one).
  EXPECT_NE(Memo(w).find("Starting validation of Navtor SENC database (S63-XX)"), std::string::npos) << Memo(w);
  EXPECT_EQ(w->LabelETA->Caption.get(), "Validation succeeded, the database is valid");
  w->ButtonProcessingStop->Click();

  // A newer copy: an update, which installs it.
  std::string cat;
  ASSERT_TRUE(util::ReadFileString((copy / "root.cat").string(), cat).ok());
  const size_t at = cat.find("<compiled>") + 10;
  cat.replace(at, 4, "2099");
  std::ofstream(copy / "root.cat", std::ios::binary | std::ios::trunc) << cat;
  w->DirListCDChange(nullptr);
  EXPECT_EQ(w->FoundText->Caption.get().rfind("This is a newer edition of an installed database   (compiled ", 0), 0u)
      << w->FoundText->Caption.get();
  EXPECT_TRUE(w->radUpdate->Checked);
  w->btnDBExecute->Click();
  ASSERT_TRUE(FollowJob(w));
  EXPECT_NE(Memo(w).find("Starting update of Navtor SENC database (S63-XX)"), std::string::npos) << Memo(w);
  EXPECT_EQ(w->LabelETA->Caption.get(), "Completed successfully") << Memo(w);
  w->ButtonProcessingStop->Click();

  // Remove asks first; then the folder offers Install only.
  w->DirListCDChange(nullptr);
  EXPECT_EQ(w->FoundText->Caption.get(), "This Database has already been installed.");
  w->radRemove->Checked = true;
  dialogs.Answer(IDYES);
  dialogs.Answer(IDOK);
  const size_t before = dialogs.Requests.size();
  w->btnDBExecute->Click();
  ASSERT_EQ(dialogs.Requests.size(), before + 2);
  EXPECT_EQ(dialogs.Requests[before + 1].text, "The chart database has been successfully removed.");
  EXPECT_FALSE(NavtorS63ManagerInstance->HasDatabase("S63-XX"));
  EXPECT_TRUE(fs::exists(copy / "root.cat")) << "the medium stays";
  EXPECT_EQ(w->FoundText->Caption.get(), "This Database has not been installed yet.");
  EXPECT_TRUE(w->radInstall->Checked);
  EXPECT_TRUE(w->radValidate->Enabled);
  EXPECT_FALSE(w->radRemove->Enabled);
}

TEST_F(NavtorLoadTest, ProblemSummaryAndAStickNotNewerThanTheInstalledDatabase) {
  ChartLoaderVariant.dravel = true;
  ChartLoaderVariant.endProgram = [] {};
  NavtorLoadingMode = true;
  ScriptedDialogs dialogs;
  auto* w = Make();
  // A set with a cell file that is no S-57 cell beside a good one.
  const std::string set = Set("s57", "XX5NEWA1");
  std::string encRoot = set + "/ENC_ROOT";
  fs::create_directories(encRoot + "/XX5BAD01");
  std::ofstream(encRoot + "/XX5BAD01/XX5BAD01.000", std::ios::binary) << "00241LR  2200097   5504 not a cell";
  ASSERT_TRUE(w->DirListCD->SetPath(set));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS57);
  w->ButtonLoadChartsS57->Click();
  ASSERT_TRUE(FollowJob(w));
  const std::string memo = Memo(w);
  const size_t summary = memo.find("The following errors and/or warnings were issued during the loading process:");
  ASSERT_NE(summary, std::string::npos) << memo;
  EXPECT_NE(memo.find("XX5BAD01", summary), std::string::npos) << memo;
  EXPECT_NE(memo.find("----------------------------------------", summary), std::string::npos);
  std::string log;
  ASSERT_TRUE(util::ReadFileString(w->ImportLogFile, log).ok());
  EXPECT_NE(log.find("The following errors and/or warnings were issued during the loading process:"),
            std::string::npos);
  w->ButtonProcessingStop->Click();
  fs::remove_all(encRoot + "/XX5BAD01");

  // The good set installed; a NavStick carrying an older compile of it is
  // validated, not installed.
  w->SourceFolder = set;
  w->StartNavtorImport();
  ASSERT_TRUE(FollowJob(w));
  ASSERT_EQ(w->LabelETA->Caption.get(), "Completed successfully") << Memo(w);
  w->ButtonProcessingStop->Click();
  auto options = testsets::S63Options(false);
  options.layout = zeza::ExchangeSetLayout::NavStick;
  const std::string stick = (tmp_ / "stick").string();
  ASSERT_TRUE(
      zeza::WriteExchangeSet(stick, {testsets::MakeCell(tmp_ / "cells" / "stick", "XX5NEWA1", 10.0)}, options).ok());
  fs::copy(root_ / "S63-XX", fs::path(stick) / "SENC", fs::copy_options::recursive);
  fs::remove(fs::path(stick) / "SENC" / "build.lock");
  std::string cat;
  ASSERT_TRUE(util::ReadFileString(stick + "/SENC/root.cat", cat).ok());
  cat.replace(cat.find("<compiled>") + 10, 4, "2001");
  std::ofstream(stick + "/SENC/root.cat", std::ios::binary | std::ios::trunc) << cat;
  ASSERT_TRUE(w->DirListCD->SetPath(stick));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartNavSync);
  ASSERT_EQ(w->ButtonNavtorLoadCharts->Caption.get(), "Validate the installed database");
  w->ButtonNavtorLoadCharts->Click();
  ASSERT_TRUE(FollowJob(w));
  EXPECT_NE(Memo(w).find("Starting validation of installed Navtor SENC database (S63-XX)"), std::string::npos)
      << Memo(w);
  EXPECT_EQ(w->LabelETA->Caption.get(), "Validation succeeded, the database is valid");
}

}  // namespace
}  // namespace kovren
