// The chart loader window's NavStick and vendor page offscreen: the three
// vendor layouts, "Include AIO" by the stick's overlay part and the load it
// queues, the update monitoring box, and in NAVTOR loading mode a SENC
// NavStick offered by its compile date against the installed database,
// encrypted media compiled through the SDK and the base-media question
// before an update medium's import.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "charts/LoaderFlags.h"
#include "charts/NavtorS63Manager.h"
#include "charts/S63Manager.h"
#include "charts/forms/TCIMainWin.h"
#include "charts/tests/S63TestSets.h"
#include "platform/navtor/Gdb.h"
#include "platform/navtor/SdkConfig.h"
#include "platform/navtor/SencWorkspace.h"
#include "platform/util/DateTime.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Registry.h"
#include "platform/zeza/ExchangeSetFiles.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/controls/TDirAx.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace vcl;
using namespace testsets;

// Fixture that confines each test to a temporary folder: program folder, registry install folder,
// SDK configuration and compiled databases are all pointed there. Tests build exchange sets with
// Set(), open the window with Make(), examine a folder with Choose() and drive background work
// with Until() or FollowJob(). Since no message loop runs, timer ticks and queued main-thread work
// happen only when these helpers cause them.
class NavStickPageTest : public ::testing::Test {
 protected:
  // Runs before a test creates its window, so the managers find the temporary folders and the SDK
  // configuration already in place.
  NavStickPageTest() {
    util::SetProgramFolder(tmp_.str());
    win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kDatabaseEnumKey, "InstallFolder", (tmp_ / "dbs").string());
    // The SDK's geodatabase root: an installed database is a folder below it, for example
    // root_/S63-XX with its root.cat.
    root_ = tmp_ / "geodatabase";
    fs::create_directories(root_);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the SDK is told to use it.
    std::ofstream(tmp_ / "sdk_config.xml")
        << "<navtor_sdk><geodatabase><root_path>" << root_.string()
        << "</root_path></geodatabase><tools><s57_senc_converter>" KOVREN_BIN_DIR
           "/s57_senc_converter</s57_senc_converter></tools></navtor_sdk>";
    sdk::base::SDKSetConfigFile((tmp_ / "sdk_config.xml").string());
    Settings.disable_chart_update_monitor = false;
  }
  ~NavStickPageTest() override {
    // The window goes first, while the program folder, SDK configuration and variant it was
    // running with are still in force. Left to the member destructors, it would be destroyed after
    // the resets below.
    win_.reset();
    // These are process-wide globals, so a test that switched to the chart loader variant or
    // NAVTOR mode would otherwise pass that state on to the next test.
    ChartLoaderVariant = {};
    NavtorLoadingMode = false;
    LoaderBusy = false;
    StopRequested = false;
    Settings.disable_chart_update_monitor = false;
    sdk::base::SDKSetConfigFile("");
    util::SetProgramFolder("");
  }
  // Creates the window the fixture owns and returns a plain pointer that stays valid until the
  // next Make() or the end of the test. ChartLoaderVariant is read here, so a test that wants the
  // chart loader program has to set it before the call.
  TCIMainWin* Make() {
    win_ = std::make_unique<TCIMainWin>(nullptr);
    if (!ChartLoaderVariant.dravel) win_->Init();
    // A message left by the start is acknowledged, so that each test begins on a window without a
    // pending one.
    if (!win_->LabelMessage->Caption.get().empty()) win_->ButtonMessageOk->Click();
    return win_.get();
  }
  // Gives the station its hardware ID and makes the test authority's certificate trusted,
  // installing it first and then trusting it under the name "IHO", the stem of the file it came
  // from. It returns void because the fatal ASSERT macros need that. The tests call it after
  // Make().
  void TrustTheSa() {
    fs::create_directories(tmp_ / "S63SYS");
    ASSERT_TRUE(
        util::WriteFileAtomic((tmp_ / "S63SYS" / "HW_ID.TXT").string(), s63::HwIdText(kStationHwId) + "\r\n").ok());
    ASSERT_TRUE(util::WriteFileAtomic((tmp_ / "IHO.crt").string(), Keys().saPem).ok());
    std::string name, message;
    ASSERT_TRUE(S63ManagerInstance->InstallCertificate((tmp_ / "IHO.crt").string(), name, message)) << message;
    ASSERT_TRUE(S63ManagerInstance->TrustCertificate("IHO", message)) << message;
  }
  // Writes an exchange set with one cell and returns its root in the string form Choose() takes.
  // With s63 false the default options are used instead of the S-63 ones; the layout is applied in
  // both cases. A failed write is reported with EXPECT, since a function returning a value cannot
  // use ASSERT.
  std::string Set(const fs::path& root, const std::string& cell, zeza::ExchangeSetLayout layout, bool s63 = true) {
    auto options = s63 ? S63Options(false) : zeza::ExchangeSetOptions{};
    options.layout = layout;
    auto set = zeza::WriteExchangeSet(root.string(), {MakeCell(tmp_ / "cells" / cell, cell, 10.0)}, options);
    EXPECT_TRUE(set.ok()) << (set.ok() ? "" : set.error());
    return root.string();
  }
  // Polls a condition for up to 120 seconds. Work posted to the main thread runs only through the
  // Drain() here, so a plain sleep would wait for results that never arrive. The condition is
  // tested before the first drain, and a timeout returns false for the caller's ASSERT to report.
  static bool Until(const std::function<bool()>& done) {
    // A steady clock keeps the limit right when the system time is changed during the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      util::MainThread::Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  // Chooses the folder in the directory list and examines it (again when
  // it was chosen before).
  static bool Choose(TCIMainWin* w, const std::string& folder) {
    if (!w->DirListCD->SetPath(folder)) return false;
    w->DirListCDChange(nullptr);
    return true;
  }
  // Follows an SDK job to its end by calling the timer handler by hand until the handler has
  // switched its timer off. True says only that the timer is off, not that the import succeeded,
  // so callers go on to check the database, the status caption or the log.
  bool FollowJob(TCIMainWin* w) {
    return Until([&] {
      w->TimerNavtorLoadTimer(nullptr);
      return !w->TimerNavtorLoad->Enabled;
    });
  }
  // Declared first and therefore destroyed last, after the window that works with files in it.
  testing::TempFolder tmp_;
  fs::path root_;
  std::unique_ptr<TCIMainWin> win_;
};

// One window goes through all the layouts in turn, because part of what is tested is what a page
// keeps from the page before it. The order of the folders therefore matters.
TEST_F(NavStickPageTest, VendorPagesIncludeAioAndTheMonitoringBox) {
  auto* w = Make();
  ASSERT_TRUE(NavtorS63ManagerInstance && NavtorS63ManagerInstance->Ready());
  const std::string stick = Set(tmp_ / "stick", "XX5NEWA1", zeza::ExchangeSetLayout::NavStick);
  // The overlay part lies in the AIO folder below the stick's root, where examining the stick
  // finds it; one cell in it is enough to have the box ticked.
  Set(tmp_ / "stick" / "AIO", "GBAIO001", zeza::ExchangeSetLayout::Aio);
  // Set before the folder is chosen, because the page takes the box's state from the setting while
  // it is being filled.
  Settings.disable_chart_update_monitor = true;
  ASSERT_TRUE(Choose(w, stick));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartNavSync) << w->LabelNoSource->Caption.get();
  EXPECT_EQ(w->LabelNavtorTitle->Caption.get(), "Navtor ENC NavStick found");
  double published = 0;
  ASSERT_TRUE(util::TryEncodeDate(2026, 12, 17, published));
  // The expected text goes through the same formatter as the caption ("ddddd" is the short date),
  // so the check does not depend on the regional date format.
  EXPECT_EQ(w->LabelNavtorPubDate->Caption.get(), "Updated " + util::FormatDateTime("ddddd", published));
  EXPECT_EQ(w->ButtonNavtorLoadCharts->Caption.get(), "LOAD CHARTS");
  EXPECT_TRUE(w->ButtonNavtorLoadCharts->Enabled);
  EXPECT_FALSE(w->PanelNavtorOpArea->Visible);
  EXPECT_EQ(w->PanelNavtorLeft->Left.get(), 154);
  EXPECT_TRUE(w->cbUpdateMonitorDisable2->Checked);
  EXPECT_TRUE(w->CheckBoxNavstickLoadAIO->Visible);
  EXPECT_TRUE(w->CheckBoxNavstickLoadAIO->Checked) << "the overlay part holds a cell";
  EXPECT_FALSE(w->ButtonNavResetDb->Visible);
  // Outside NAVTOR loading mode a right click reveals nothing.
  w->LabelNavtorTitleMouseDown(w->LabelNavtorTitle, mbRight, {}, 0, 0);
  EXPECT_FALSE(w->ButtonNavResetDb->Visible);

  // The ChartCo page leaves the box as the NavStick page set it; the
  // Nautisk page sets it from the setting again.
  Settings.disable_chart_update_monitor = false;
  const std::string chartco = Set(tmp_ / "ChartCo-weekly", "XX5CCO01", zeza::ExchangeSetLayout::ChartCo);
  ASSERT_TRUE(Choose(w, chartco));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartNavSync);
  EXPECT_EQ(w->LabelNavtorTitle->Caption.get(), "ChartCo Exchange Set found");
  EXPECT_TRUE(w->cbUpdateMonitorDisable2->Checked);
  EXPECT_FALSE(w->CheckBoxNavstickLoadAIO->Visible);
  const std::string nautisk = Set(tmp_ / "nautisk", "XX5NAU01", zeza::ExchangeSetLayout::Nautisk);
  ASSERT_TRUE(Choose(w, nautisk));
  EXPECT_EQ(w->LabelNavtorTitle->Caption.get(), "Nautisk Exchange Set found");
  EXPECT_FALSE(w->cbUpdateMonitorDisable2->Checked);
  w->cbUpdateMonitorDisable2->Checked = true;
  // Click() runs the handler on the state just assigned, without toggling it: a ticked box stores
  // true in the setting, an unticked one false.
  w->cbUpdateMonitorDisable2->Click();
  EXPECT_TRUE(Settings.disable_chart_update_monitor);
  w->cbUpdateMonitorDisable2->Checked = false;
  w->cbUpdateMonitorDisable2->Click();
  EXPECT_FALSE(Settings.disable_chart_update_monitor);

  // An overlay part without cell or update files: the box unticked.
  const fs::path bare = tmp_ / "bare";
  Set(bare, "XX5NEWA1", zeza::ExchangeSetLayout::NavStick);
  auto options = S63Options(false);
  options.layout = zeza::ExchangeSetLayout::Aio;
  // An empty cell list still produces a valid overlay set, so the AIO option is offered below but
  // starts unticked.
  auto empty = zeza::WriteExchangeSet((bare / "AIO").string(), {}, options);
  ASSERT_TRUE(empty.ok()) << empty.error();
  ASSERT_TRUE(Choose(w, bare.string()));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartNavSync)
      << w->PageControlChartRight->ActivePage.get()->Caption.get() << " " << ChartSourceKindName(w->SourceKind);
  EXPECT_TRUE(w->CheckBoxNavstickLoadAIO->Visible);
  EXPECT_FALSE(w->CheckBoxNavstickLoadAIO->Checked);

  // Without a ready NAVTOR manager the box stays hidden.
  sdk::base::SDKSetConfigFile("");
  auto notReady = std::make_unique<NavtorS63Manager>();
  ASSERT_FALSE(notReady->Ready());
  // The global now holds the unready manager and the local keeps the working one. Between the two
  // swaps only non-fatal checks are used, so a failed check does not skip the swap back.
  std::swap(NavtorS63ManagerInstance, notReady);
  Choose(w, stick);
  EXPECT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartNavSync);
  EXPECT_FALSE(w->CheckBoxNavstickLoadAIO->Visible);
  // Puts the working manager back for the window's teardown; the unready one is destroyed with the
  // local at the end of the test.
  std::swap(NavtorS63ManagerInstance, notReady);
}

// Follows the two loads of one click: first the stick through the S-63 loader, then its overlay
// through the SDK. The same button, ButtonProcessingStop, starts the second load and later
// dismisses it, so each press depends on the state reached before it.
TEST_F(NavStickPageTest, IncludeAioQueuesTheOverlayAndItsLoadLeavesTheWindowOpen) {
  auto* w = Make();
  TrustTheSa();
  const std::string stick = Set(tmp_ / "stick", "XX5NEWA1", zeza::ExchangeSetLayout::NavStick);
  // Written with the default options instead of the S-63 ones, unlike the stick itself.
  const std::string aio = Set(tmp_ / "stick" / "AIO", "GBAIO001", zeza::ExchangeSetLayout::S57, false);
  ScriptedDialogs dialogs;
  w->Show();
  ASSERT_TRUE(Choose(w, stick));
  ASSERT_TRUE(w->CheckBoxNavstickLoadAIO->Visible);
  ASSERT_TRUE(w->CheckBoxNavstickLoadAIO->Checked);
  w->ButtonNavtorLoadCharts->Click();
  // The follow-up is noted at the moment of the click, and the window must not close after the
  // first load, as the button offering the second one is on it.
  EXPECT_TRUE(w->AioFollowUp);
  EXPECT_FALSE(w->CloseWhenDone);
  // Both conditions are needed: the loader has to be idle and the button has to have changed to
  // the offer. On a timeout the caption and the log show how far the load came.
  ASSERT_TRUE(Until([&] { return !LoaderBusy && w->ButtonProcessingStop->Caption.get() == "Load AIO"; }))
      << w->ButtonProcessingStop->Caption.get() << "\n" << w->MemoProcessing->Lines->Text.get();
  // Compared as paths, so a difference in repeated separators does not count.
  EXPECT_EQ(fs::path(w->NextFolder), fs::path(aio));
  // "Load AIO": the overlay loads through the SDK with the window kept open.
  w->ButtonProcessingStop->Click();
  EXPECT_EQ(fs::path(w->SourceFolder), fs::path(aio));
  EXPECT_FALSE(w->CloseWhenDone);
  // The flag is used up by starting the overlay, so the overlay's own end does not offer another
  // one.
  EXPECT_FALSE(w->AioFollowUp);
  ASSERT_TRUE(FollowJob(w));
  EXPECT_NE(w->MemoProcessing->Lines->Text.get().find("AIO"), std::string::npos);
  w->ButtonProcessingStop->Click();
  EXPECT_TRUE(w->Visible);
  EXPECT_TRUE(NavtorS63ManagerInstance->HasDatabase("AIO")) << w->MemoProcessing->Lines->Text.get();
  w->Hide();
}

// A NavStick carrying a SENC database, in the chart loader program's NAVTOR
// mode, against the installed copy of the same database.
TEST_F(NavStickPageTest, SencStickByItsCompileDate) {
  // Set before Make(), which reads the variant. The empty endProgram gives the window something to
  // call without any effect on the test process.
  ChartLoaderVariant.dravel = true;
  ChartLoaderVariant.endProgram = [] {};
  NavtorLoadingMode = true;
  ScriptedDialogs dialogs;
  auto* w = Make();
  const std::string set = Set(tmp_ / "s57", "XX5NEWA1", zeza::ExchangeSetLayout::S57, false);
  // Imports straight from the source folder without going through a page, to have an installed
  // S63-XX database the stick can be compared with.
  w->SourceFolder = set;
  w->StartNavtorImport();
  ASSERT_TRUE(FollowJob(w));
  ASSERT_TRUE(NavtorS63ManagerInstance->HasDatabase("S63-XX")) << w->MemoProcessing->Lines->Text.get();
  w->ButtonProcessingStop->Click();
  std::string cat;
  ASSERT_TRUE(util::ReadFileString((root_ / "S63-XX" / "root.cat").string(), cat).ok());
  // Ten is the length of "<compiled>", so the position is the first character of the date, which
  // runs up to the next '<'.
  const size_t at = cat.find("<compiled>") + 10;
  const std::string installedIso = cat.substr(at, cat.find('<', at) - at);
  const double b = NavtorS63Manager::CompileDate(installedIso);
  // The comparisons below need a real date on the installed side, so an unreadable one ends the
  // test here.
  ASSERT_GT(b, 0) << installedIso;

  const std::string stick = Set(tmp_ / "stick", "XX5NEWA1", zeza::ExchangeSetLayout::NavStick);
  // The stick carries a copy of the installed database itself, which leaves the compile date
  // written by stamp() as what sets the two apart.
  fs::copy(root_ / "S63-XX", fs::path(stick) / "SENC", fs::copy_options::recursive);
  fs::remove(fs::path(stick) / "SENC" / "build.lock");
  // Gives the stick's database another compile date and returns it as a number. It starts from the
  // catalogue text read at the beginning, not from the file, so the position and the replaced
  // length stay right however often it is called.
  auto stamp = [&](const std::string& iso) {
    std::string text = cat;
    text.replace(at, installedIso.size(), iso);
    std::ofstream(stick + "/SENC/root.cat", std::ios::binary | std::ios::trunc) << text;
    return NavtorS63Manager::CompileDate(iso);
  };
  // Builds a date on the same day with another hour. For an installed "2026-05-04T13:20:00Z" the
  // day is "2026-05-04", the hour becomes "00" and the rest ":20:00Z"; an installed hour of "00"
  // becomes "01" instead.
  const std::string day = installedIso.substr(0, 10);
  const std::string hour = installedIso.substr(11, 2) == "00" ? "01" : "00";
  struct Case {
    const char* what;
    std::string iso;  // the stick's compile date
    const char* caption;
  };
  // A newer stick offers the load; the same or an older one offers to validate what is installed.
  // The last case has no expected caption because its order depends on the time of the run: hour
  // "00" is older than the installed date, hour "01" is newer.
  const Case cases[] = {
      {"newer by years", "2099-01-02T03:04:05Z", "LOAD CHARTS"},
      {"the same", installedIso, "Validate the installed database"},
      {"older by years", "2001-01-02T03:04:05Z", "Validate the installed database"},
      {"the same day, another hour", day + "T" + hour + installedIso.substr(13), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double a = stamp(c.iso);
    ASSERT_TRUE(Choose(w, stick));
    ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartNavSync) << w->LabelNoSource->Caption.get();
    EXPECT_EQ(w->LabelNavtorTitle->Caption.get(), "Navtor SENC NavStick found");
    std::string text;
    // Here a is the stick's date and b the installed one. Each date is formatted with the other as
    // reference, because CompileDateText adds the time of day when the two are close.
    if (a > b)
      text = "Updated " + CompileDateText(a, b);
    else if (a == b)
      text = "Updated " + CompileDateText(a, b) + " (already installed)";
    else
      text = "The installed version (compiled " + CompileDateText(b, a) +
             ") is newer than the navstick version (compiled " + CompileDateText(a, b) + ").";
    EXPECT_EQ(w->LabelNavtorPubDate->Caption.get(), text);
    if (*c.caption) EXPECT_EQ(w->ButtonNavtorLoadCharts->Caption.get(), c.caption);
    EXPECT_FALSE(w->ButtonNavResetDb->Visible);
    EXPECT_TRUE(w->ButtonNavResetDb->Enabled) << "installed";
    EXPECT_FALSE(w->CheckBoxNavstickLoadAIO->Visible);
  }
  // Compile dates a few hours apart show the time of day.
  const double a = NavtorS63Manager::CompileDate(cases[3].iso);
  EXPECT_NE(CompileDateText(a, b), util::FormatDateTime("ddddd", a));
  EXPECT_EQ(CompileDateText(a, b), util::FormatDateTime("ddddd t", a));
  // With 0 as the other date there is nothing close to tell apart, so the day alone is shown.
  EXPECT_EQ(CompileDateText(a, 0), util::FormatDateTime("ddddd", a));

  // Validating from the page (the stick is older): the installed copy.
  stamp("2001-01-02T03:04:05Z");
  ASSERT_TRUE(Choose(w, stick));
  w->ButtonNavtorLoadCharts->Click();
  ASSERT_TRUE(FollowJob(w));
  EXPECT_NE(w->MemoProcessing->Lines->Text.get().find("Starting validation of installed Navtor SENC database (S63-XX)"),
            std::string::npos)
      << w->MemoProcessing->Lines->Text.get();
  w->ButtonProcessingStop->Click();

  // Without its SENC folder the stick is an ENC NavStick: the load caption
  // comes back; "Remove Installed" shows only on a right click.
  fs::remove_all(fs::path(stick) / "SENC");
  ASSERT_TRUE(Choose(w, stick));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartNavSync) << w->LabelNoSource->Caption.get();
  EXPECT_EQ(w->LabelNavtorTitle->Caption.get(), "Navtor ENC NavStick found");
  EXPECT_EQ(w->ButtonNavtorLoadCharts->Caption.get(), "LOAD CHARTS");
  EXPECT_FALSE(w->ButtonNavResetDb->Visible);
  EXPECT_TRUE(w->ButtonNavResetDb->Enabled);
  EXPECT_EQ(w->cbUpdateMonitorDisable2, nullptr) << "the chart loader program has no monitoring box";
  w->LabelNavtorTitleMouseDown(w->LabelNavtorTitle, mbLeft, {}, 0, 0);
  EXPECT_FALSE(w->ButtonNavResetDb->Visible);
  w->LabelNavtorTitleMouseDown(w->LabelNavtorTitle, mbRight, {}, 0, 0);
  EXPECT_TRUE(w->ButtonNavResetDb->Visible);
  // Its removal names the stick's database and asks first.
  dialogs.Answer(IDYES);
  dialogs.Answer(IDOK);
  // Requests accumulate over the whole test, so new ones are found by counting from here: the
  // question is at index before, the report at before + 1.
  const size_t before = dialogs.Requests.size();
  w->ButtonNavResetDb->Click();
  ASSERT_EQ(dialogs.Requests.size(), before + 2);
  EXPECT_EQ(dialogs.Requests[before].text, "The installed chart database 'S63-XX' will be erased from the harddisk! Proceed?");
  EXPECT_EQ(dialogs.Requests[before + 1].text, "The chart database has been successfully removed.");
  EXPECT_FALSE(NavtorS63ManagerInstance->HasDatabase("S63-XX"));
  // The page is examined again after the removal and finds nothing installed, which disables the
  // button.
  EXPECT_FALSE(w->ButtonNavResetDb->Enabled) << "examined again";
}

// "Remove Installed" of the S-57 and media pages in NAVTOR loading mode.
TEST_F(NavStickPageTest, RemoveInstalledOnTheS57AndMediaPages) {
  ChartLoaderVariant.dravel = true;
  ChartLoaderVariant.endProgram = [] {};
  NavtorLoadingMode = true;
  ScriptedDialogs dialogs;
  auto* w = Make();
  const std::string set = Set(tmp_ / "s57", "XX5NEWA1", zeza::ExchangeSetLayout::S57, false);
  ASSERT_TRUE(Choose(w, set));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS57);
  EXPECT_FALSE(w->CheckListBoxS57Cells->Visible);
  EXPECT_FALSE(w->CheckBoxS57LoadAll->Enabled);
  EXPECT_FALSE(w->ButtonS57ResetDb->Visible) << "no S57 database installed";
  w->CheckBoxS57SelDB->Checked = true;
  // The handlers are called directly after each assignment. Ticking the box shows the prefix "
  // S57-", and the name typed in the combo box is appended to it, giving the target S57-Harbour.
  w->CheckBoxS57SelDBClick(nullptr);
  EXPECT_EQ(w->EditS57SelDB->Text.get(), " S57-");
  w->ComboBoxS57SelDB->Text = "Harbour";
  w->ComboBoxS57SelDBChange(nullptr);
  ASSERT_EQ(S63ManagerInstance->TargetDatabase, "S57-Harbour");
  w->ButtonLoadChartsS57->Click();
  ASSERT_TRUE(FollowJob(w));
  ASSERT_TRUE(NavtorS63ManagerInstance->HasDatabase("S57-Harbour")) << w->MemoProcessing->Lines->Text.get();
  w->ButtonProcessingStop->Click();
  // Examined again the page names no database ("S57", not installed).
  EXPECT_FALSE(w->ButtonS57ResetDb->Visible);
  const size_t asked = dialogs.Requests.size();
  dialogs.Answer(IDNO);
  // The button is hidden at this point, so its handler is called directly. The answer No leaves it
  // at one request, without a report of a removal.
  w->ButtonResetDbClick(w->ButtonS57ResetDb);
  ASSERT_EQ(dialogs.Requests.size(), asked + 1);
  EXPECT_EQ(dialogs.Requests[asked].text, "The installed chart database 'S57' will be erased from the harddisk! Proceed?");
  // Examining the folder after the load cleared the choice, so the name is entered again before
  // the button can refer to S57-Harbour.
  w->CheckBoxS57SelDB->Checked = true;
  w->CheckBoxS57SelDBClick(nullptr);
  w->ComboBoxS57SelDB->Text = "Harbour";
  w->ComboBoxS57SelDBChange(nullptr);
  EXPECT_TRUE(w->ButtonS57ResetDb->Visible);
  dialogs.Answer(IDYES);
  dialogs.Answer(IDOK);
  w->ButtonS57ResetDb->Click();
  EXPECT_EQ(dialogs.Requests[asked + 1].text,
            "The installed chart database 'S57-Harbour' will be erased from the harddisk! Proceed?");
  EXPECT_FALSE(NavtorS63ManagerInstance->HasDatabase("S57-Harbour"));

  // The media page: the first medium's database, offered only when it is
  // installed; the verification boxes are hidden either way.
  w->SourceFolder = set;
  w->StartNavtorImport();
  ASSERT_TRUE(FollowJob(w));
  ASSERT_TRUE(NavtorS63ManagerInstance->HasDatabase("S63-XX"));
  w->ButtonProcessingStop->Click();
  // Writes a listing with a single base medium and returns its root. The two listings made with it
  // differ only in name and cell, so the cell's leading letters are what decide the database:
  // XX5MINE1 leads to the installed S63-XX, YY5OTHR1 to one that is not installed.
  auto listed = [&](const std::string& name, const std::string& cell) {
    const std::string root = (tmp_ / name).string();
    Set(tmp_ / name / "M01", cell, zeza::ExchangeSetLayout::S63);
    zeza::MediaFile listing;
    listing.name = name;
    listing.date = "20261217";
    listing.media = {{"M01", "Base"}};
    EXPECT_TRUE(util::WriteFileAtomic(root + "/MEDIA.TXT", zeza::WriteMediaFile(listing)).ok());
    return root;
  };
  const std::string other = listed("other", "YY5OTHR1");
  ASSERT_TRUE(Choose(w, other));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63Media) << w->LabelNoSource->Caption.get();
  EXPECT_FALSE(w->ButtonMediaResetDb->Visible);
  EXPECT_FALSE(w->CheckBoxFullVerify3->Visible);
  EXPECT_FALSE(w->CheckBoxIgnoreErrors3->Visible);
  const size_t silent = dialogs.Requests.size();
  w->ButtonResetDbClick(w->ButtonMediaResetDb);
  EXPECT_EQ(dialogs.Requests.size(), silent) << "a database not installed: nothing is said";
  const std::string mine = listed("mine", "XX5MINE1");
  ASSERT_TRUE(Choose(w, mine));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63Media);
  EXPECT_TRUE(w->ButtonMediaResetDb->Visible);
  dialogs.Answer(IDYES);
  dialogs.Answer(IDOK);
  w->ButtonMediaResetDb->Click();
  // The press for the database that was not installed added no request, so silent is still the
  // right base: silent + 2 means one question and one report.
  ASSERT_EQ(dialogs.Requests.size(), silent + 2);
  EXPECT_EQ(dialogs.Requests[silent].text, "The installed chart database 'S63-XX' will be erased from the harddisk! Proceed?");
  EXPECT_FALSE(NavtorS63ManagerInstance->HasDatabase("S63-XX"));
  EXPECT_FALSE(w->ButtonMediaResetDb->Visible) << "examined again";
}

// A multi-media S-63 listing in NAVTOR loading mode: the ticked media go
// to the SDK as one import, a source per medium.
TEST_F(NavStickPageTest, MultiMediaListingImportedThroughTheSdk) {
  ChartLoaderVariant.dravel = true;
  ChartLoaderVariant.endProgram = [] {};
  NavtorLoadingMode = true;
  ScriptedDialogs dialogs;
  auto* w = Make();
  TrustTheSa();
  const fs::path root = tmp_ / "media";
  {
    auto options = S63Options(false);
    // Only the count is set, and the set keeps its default number; it is later recorded as
    // "WK50-26 1/2".
    options.setCount = 2;
    auto set = zeza::WriteExchangeSet((root / "M01").string(), {MakeCell(tmp_ / "cells" / "XX5MEDA1", "XX5MEDA1", 10.0)},
                                      options);
    ASSERT_TRUE(set.ok()) << (set.ok() ? "" : set.error());
  }
  {
    // The second medium: one cell whose permit the station lacks.
    auto options = S63Options(false);
    // The number and the count are both 2, which gives the name "WK50-26 2/2".
    options.setNumber = options.setCount = 2;
    auto set = zeza::WriteExchangeSet(
        (root / "M02").string(),
        {MakeCell(tmp_ / "cells" / "XX5MEDB1", "XX5MEDB1", 10.2), MakeCell(tmp_ / "cells" / "XX5MEDC1", "XX5MEDC1", 10.4)},
        options);
    ASSERT_TRUE(set.ok()) << (set.ok() ? "" : set.error());
    std::string permits, kept;
    ASSERT_TRUE(util::ReadFileString((root / "M02" / "PERMIT.TXT").string(), permits).ok());
    // Finding the cell name at position 0 means the line begins with it. Just the permit of
    // XX5MEDC1 is dropped; every other line is written back, so XX5MEDB1 can still be opened.
    for (const std::string& line : util::Split(permits, '\n', true))
      if (line.rfind("XX5MEDC1", 0) != 0) kept += line + "\n";
    ASSERT_TRUE(util::WriteFileAtomic((root / "M02" / "PERMIT.TXT").string(), kept).ok());
  }
  zeza::MediaFile listing;
  listing.name = "XX test service";
  listing.date = "20261217";
  // The first name of each pair is the medium's folder below the listing's root, so it has to
  // match the folders written above.
  listing.media = {{"M01", "Base one"}, {"M02", "Base two"}};
  ASSERT_TRUE(util::WriteFileAtomic((root / "MEDIA.TXT").string(), zeza::WriteMediaFile(listing)).ok());
  ASSERT_TRUE(Choose(w, root.string()));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63Media) << w->LabelNoSource->Caption.get();
  ASSERT_TRUE(w->ButtonLoadChartsS63Media->Enabled);
  const size_t asked = dialogs.Requests.size();
  w->ButtonLoadChartsS63Media->Click();
  EXPECT_EQ(dialogs.Requests.size(), asked) << "a trusted set: no question";
  EXPECT_EQ(S63ManagerInstance->TargetDatabase, "S63-XX");
  ASSERT_TRUE(FollowJob(w));
  const std::string memo = w->MemoProcessing->Lines->Text.get();
  EXPECT_NE(memo.find("Starting import of 2 media of " + root.string() + " into the SENC database S63-XX"),
            std::string::npos)
      << memo;
  EXPECT_NE(memo.find("Starting import of M01 (Base one)"), std::string::npos) << memo;
  EXPECT_NE(memo.find("Starting import of M02 (Base two)"), std::string::npos) << memo;
  // The encrypted cells are opened with the station's permits; the one
  // without a permit is named in the summary and the rest is installed.
  EXPECT_EQ(w->LabelETA->Caption.get(), "Completed successfully") << memo;
  const size_t summary = memo.find("The following errors and/or warnings were issued during the loading process:");
  ASSERT_NE(summary, std::string::npos) << memo;
  // The search starts at the summary heading, so the same error logged earlier during the import
  // would not satisfy the check.
  EXPECT_NE(memo.find("SENC Builder error: " + s63::SseText(s63::Sse11PermitNotFound) + ", CellName: XX5MEDC1.000",
                      summary),
            std::string::npos)
      << memo;
  EXPECT_TRUE(NavtorS63ManagerInstance->HasDatabase("S63-XX"));
  sdk::SDKRefPtr<sdk::gdb::IWorkspace> ws;
  // The result is read back from disk through the SDK, independently of what the window reports.
  ASSERT_EQ(sdk::gdb::OpenSencWorkspace((root_ / "S63-XX").string(), ws), sdk::SDK_OK);
  sdk::SDKRefPtr<sdk::gdb::IEnumDataset> sets;
  ASSERT_EQ(ws->GetDatasets(nullptr, nullptr, sets.Put()), sdk::SDK_OK);
  std::vector<std::string> names;
  sdk::SDKRefPtr<sdk::gdb::IDataset> d;
  while (sets->Next(d.Put()) == sdk::SDK_OK) {
    sdk::SDKStringHandler name;
    d->GetName(name.Get());
    names.push_back(name.Utf8());
  }
  // Sorted because the test relies on no particular order of enumeration. XX5MEDC1 must be missing
  // from the list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"XX5MEDA1", "XX5MEDB1"}));
  // Both BASE media of the listing are recorded as installed.
  std::vector<std::string> installed;
  for (const auto& m : S63ManagerInstance->InstalledMedia()) installed.push_back(m.Name + " " + m.Kind);
  EXPECT_EQ(installed, (std::vector<std::string>{"WK50-26 1/2 BASE", "WK50-26 2/2 BASE"}));
}

// An UPDATE medium in NAVTOR loading mode: the base media its product
// list names are looked for among the installed media before the import;
// a BASE medium is registered as installed once compiled, an UPDATE one
// never.
TEST_F(NavStickPageTest, BaseMediaQuestionBeforeAnUpdateImport) {
  ChartLoaderVariant.dravel = true;
  ChartLoaderVariant.endProgram = [] {};
  NavtorLoadingMode = true;
  ScriptedDialogs dialogs;
  auto* w = Make();
  TrustTheSa();
  const auto medium = [&](const std::string& folder, const std::string& cell, const std::string& kind,
                          const std::string& week, std::vector<std::string> baseMedia) {
    auto options = S63Options(false);
    options.kind = kind;
    options.week = week;
    options.baseMedia = std::move(baseMedia);
    const std::string root = (tmp_ / folder).string();
    auto set = zeza::WriteExchangeSet(root, {MakeCell(tmp_ / "cells" / cell, cell, 10.0)}, options);
    EXPECT_TRUE(set.ok()) << (set.ok() ? "" : set.error());
    return root;
  };
  // Chooses a folder and starts its load from the S-63 page. It returns false without clicking
  // when another page comes up, so a wrongly recognised set fails here and not later as a missing
  // result.
  const auto load = [&](const std::string& folder) {
    if (!Choose(w, folder)) return false;
    if (w->PageControlChartRight->ActivePage.get() != w->TabChartS63) return false;
    w->ButtonLoadChartsS63->Click();
    return true;
  };

  // The update medium carries only the update of the base medium's cell.
  const std::string update = (tmp_ / "update").string();
  {
    auto options = S63Options(false);
    options.kind = "UPDATE";
    options.week = "WK42-26";
    options.baseMedia = {"WK40-26 1/1"};
    auto cell = MakeCell(tmp_ / "cells" / "XX5BASE1", "XX5BASE1", 10.0);
    // The first file of the cell is its base and the rest are updates, so removing it leaves a
    // medium that can only be applied to a cell already installed.
    cell.files.erase(cell.files.begin());
    auto set = zeza::WriteExchangeSet(update, {cell}, options);
    ASSERT_TRUE(set.ok()) << (set.ok() ? "" : set.error());
  }
  // The base is not installed: No stops before anything starts.
  size_t asked = dialogs.Requests.size();
  // After No there must be exactly one request, no running timer and no database, which shows that
  // the question comes before any work begins.
  dialogs.Answer(IDNO);
  ASSERT_TRUE(load(update)) << w->LabelNoSource->Caption.get();
  EXPECT_EQ(S63ManagerInstance->Medium().RequiredBaseMedia, std::vector<std::string>{"WK40-26 1/1"});
  ASSERT_EQ(dialogs.Requests.size(), asked + 1);
  EXPECT_EQ(dialogs.Requests[asked].text,
            "The required BASE media have not been installed yet. Please install \n'WK40-26 1/1'\nand then install "
            "this UPDATE media.\nContinue anyway?");
  EXPECT_EQ(dialogs.Requests[asked].caption, "Kovren Chart Loader");
  EXPECT_FALSE(w->TimerNavtorLoad->Enabled);
  EXPECT_FALSE(NavtorS63ManagerInstance->HasDatabase("S63-XX"));

  // The BASE medium compiled is registered as installed.
  asked = dialogs.Requests.size();
  const std::string base = (tmp_ / "base").string();
  {
    auto options = S63Options(false);
    options.week = "WK40-26";
    auto cell = MakeCell(tmp_ / "cells" / "XX5BASE1", "XX5BASE1", 10.0);
    // The counterpart of the update medium: only the first file, the base, is kept, so the later
    // update has something to add.
    cell.files.resize(1);
    auto set = zeza::WriteExchangeSet(base, {cell}, options);
    ASSERT_TRUE(set.ok()) << (set.ok() ? "" : set.error());
  }
  ASSERT_TRUE(load(base));
  ASSERT_TRUE(FollowJob(w));
  EXPECT_EQ(w->LabelETA->Caption.get(), "Completed successfully") << w->MemoProcessing->Lines->Text.get();
  EXPECT_EQ(dialogs.Requests.size(), asked) << "a BASE medium requires none";
  ASSERT_EQ(S63ManagerInstance->InstalledMedia().size(), 1u);
  EXPECT_EQ(S63ManagerInstance->InstalledMedia()[0].Name, "WK40-26 1/1");
  EXPECT_EQ(S63ManagerInstance->InstalledMedia()[0].Kind, "BASE");
  w->ButtonProcessingStop->Click();

  // Now the update goes ahead without a question, applied to the
  // installed cell, and is not registered.
  ASSERT_TRUE(load(update));
  ASSERT_TRUE(FollowJob(w));
  EXPECT_EQ(w->LabelETA->Caption.get(), "Completed successfully") << w->MemoProcessing->Lines->Text.get();
  // The update file XX5BASE1.001 lies beside the installed cell, which shows that it was applied
  // there and not skipped.
  EXPECT_TRUE(fs::exists(root_ / "S63-XX" / "cells" / "XX5BASE1" / "XX5BASE1.001"));
  EXPECT_EQ(dialogs.Requests.size(), asked);
  EXPECT_EQ(S63ManagerInstance->InstalledMedia().size(), 1u) << "an UPDATE medium is never registered";
  w->ButtonProcessingStop->Click();

  // An update of another base issue, with media of its data server
  // installed: "not compatible", asked even in an automatic load; Yes
  // imports, and the lines without the question are logged.
  const std::string later =
      medium("later", "XX5UPDB1", "UPDATE", "WK52-26", {"WK50-26 1/2", "WK50-26 2/2", "WK40-26 1/1"});
  ASSERT_TRUE(Choose(w, later));
  // The folder is chosen before the flag is set, and the flag is taken back right after the click,
  // so only the start of the load runs as an automatic one. This is why load() is not used here.
  w->AutoLoading = true;
  dialogs.Answer(IDYES);
  w->ButtonLoadChartsS63->Click();
  w->AutoLoading = false;
  ASSERT_EQ(dialogs.Requests.size(), asked + 1);
  EXPECT_EQ(dialogs.Requests[asked].text,
            "This update is not compatible with currently installed ENCs.Please install\n the following exchange sets "
            "and then continue with the update process:\n'WK50-26 1/2'\n'WK50-26 2/2'\nContinue anyway?");
  ASSERT_TRUE(FollowJob(w));
  const std::string memo = w->MemoProcessing->Lines->Text.get();
  EXPECT_EQ(w->LabelETA->Caption.get(), "Completed successfully") << memo;
  EXPECT_NE(memo.find("the following exchange sets and then continue with the update process:"), std::string::npos)
      << memo;
  EXPECT_NE(memo.find("'WK50-26 2/2'"), std::string::npos) << memo;
  // The log keeps the explanation and the names of the media but leaves out the closing question,
  // which makes sense only in the dialog.
  EXPECT_EQ(memo.find("Continue anyway?"), std::string::npos) << memo;
  std::string log;
  // The import's log file is checked as well as the window's memo, so the warning can still be
  // found once the window is closed.
  ASSERT_TRUE(util::ReadFileString(w->ImportLogFile, log).ok());
  EXPECT_NE(log.find("'WK50-26 1/2'"), std::string::npos);
}

}  // namespace
}  // namespace kovren
