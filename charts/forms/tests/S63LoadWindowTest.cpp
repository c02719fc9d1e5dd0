// The S-63 load from the chart loader window, offscreen: the source page,
// the certificate refusal and the low-confidence question (and where an
// automatic load stops instead), and a load whose spoiled cells are each
// refused with their SSE text while the good one reaches the database,
// its contents, the installed media and the product folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <set>
#include <fstream>
#include <filesystem>
#include <thread>

#include "charts/ChartLoadThreads.h"
#include "charts/LoaderFlags.h"
#include "charts/S63Manager.h"
#include "charts/S63Medium.h"
#include "charts/S63Results.h"
#include "chartview/MapManager.h"
#include "charts/forms/TCIMainWin.h"
#include "charts/forms/TFormReadme.h"
#include "charts/tests/S63TestSets.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "platform/win/Registry.h"
#include "platform/zeza/CellVerifier.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/ExchangeCatalogue.h"
#include "platform/zeza/ExchangeSetFiles.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/controls/TDirAx.h"
#include "shell/Settings.h"
#include "charts/forms/tests/ErrorReportAnswers.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestData.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace vcl;
using namespace testsets;

class S63LoadWindowTest : public ::testing::Test {
 protected:
  S63LoadWindowTest() {
    util::SetProgramFolder(tmp_.str());
    win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kDatabaseEnumKey, "InstallFolder", (tmp_ / "dbs").string());
  }
  ~S63LoadWindowTest() override {
    win_.reset();
    ChartLoaderVariant = {};
    LoaderBusy = false;
    StopRequested = false;
    util::SetProgramFolder("");
  }
  TCIMainWin* Make() {
    win_ = std::make_unique<TCIMainWin>(nullptr);
    win_->Init();
    return win_.get();
  }
  void WriteStationHwId() {
    fs::create_directories(tmp_ / "S63SYS");
    ASSERT_TRUE(
        util::WriteFileAtomic((tmp_ / "S63SYS" / "HW_ID.TXT").string(), s63::HwIdText(kStationHwId) + "\r\n").ok());
  }
  void InstallTrustedSa() {
    ASSERT_TRUE(util::WriteFileAtomic((tmp_ / "IHO.crt").string(), Keys().saPem).ok());
    std::string name, message;
    ASSERT_TRUE(S63ManagerInstance->InstallCertificate((tmp_ / "IHO.crt").string(), name, message)) << message;
    ASSERT_TRUE(S63ManagerInstance->TrustCertificate("IHO", message)) << message;
  }
  bool WaitForLoadEnd(TCIMainWin* w) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline) {
      util::MainThread::Drain();
      if (!LoaderBusy && w->ButtonProcessingStop->Caption.get() == "Return") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  testing::TempFolder tmp_;
  std::unique_ptr<TCIMainWin> win_;
};

TEST_F(S63LoadWindowTest, SpoiledCellsAreRefusedWithTheirTextsAndTheGoodOneIsLoaded) {
  WriteStationHwId();
  struct Spoil {
    const char* cell;
    std::function<void(const std::string& root, const std::string& file)> apply;
    const char* text;  // the refusal in the memo and the import log
  };
  const s63::HwId otherStation{0x12, 0x34, 0x56, 0x78, 0x9B};
  const std::vector<Spoil> spoils = {
      {"XX5TAMP1", [](const std::string&, const std::string& f) { TamperByte(f); }, "SSE 16-"},
      {"XX5NSIG1", nullptr, "no signature file"},
      {"XX5NOSA1", [](const std::string&, const std::string& f) { SignWithUnsignedKey(f); }, "SSE 06-"},
      {"XX5HWID1",
       [&](const std::string& root, const std::string&) { OverridePermit(root, "XX5HWID1", "20991231", otherStation); },
       "SSE 13-"},
      {"XX5EXPD1",
       [&](const std::string& root, const std::string&) { OverridePermit(root, "XX5EXPD1", "20200101", kStationHwId); },
       "SSE 25-"},
  };
  std::vector<zeza::ExchangeSetCell> cells{MakeCell(tmp_ / "cells" / "good", "XX5GOOD1", 10.0)};
  double lon = 10.2;
  for (const auto& s : spoils) {
    cells.push_back(MakeCell(tmp_ / "cells" / s.cell, s.cell, lon));
    cells.back().files.resize(1);
    lon += 0.2;
  }
  auto options = S63Options(false);
  options.unsignedCells = {"XX5NSIG1"};
  const std::string root = (tmp_ / "set").string();
  auto set = zeza::WriteExchangeSet(root, cells, options);
  ASSERT_TRUE(set.ok()) << set.error();
  for (const auto& s : spoils)
    if (s.apply) s.apply(root, set->encRoot + "/" + s.cell + "/" + s.cell + ".000");

  auto* w = Make();
  InstallTrustedSa();
  ASSERT_TRUE(w->DirListCD->SetPath(root));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63) << w->LabelNoSource->Caption.get();
  EXPECT_EQ(w->LabelS63Name->Caption.get(), "XX BASE CD, Issue: WK50-26");
  EXPECT_EQ(w->LabelNumCells->Caption.get(), "6 base cells,   1 updates");
  // A changed cell and a missing signature file lower the confidence, so
  // the operator is asked; this one answers yes.
  EXPECT_EQ(w->LabelConfidence->Caption.get(), "Confidence of authenticity is Low (1)");
  ASSERT_TRUE(w->ButtonLoadChartsS63->Enabled);
  ScriptedDialogs dialogs;
  dialogs.Answer(IDYES);
  w->ButtonLoadChartsS63->Click();
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].text.rfind("Warning: Confidence of authenticity is low", 0), 0u);
  EXPECT_TRUE(dialogs.Requests[0].flags & MB_SYSTEMMODAL);
  ASSERT_TRUE(WaitForLoadEnd(w)) << w->MemoProcessing->Lines->Text.get();

  const std::string memo = w->MemoProcessing->Lines->Text;
  std::string log;
  ASSERT_TRUE(util::ReadFileString(w->ImportLogFile, log).ok());
  for (const auto& s : spoils) {
    SCOPED_TRACE(s.cell);
    const size_t at = memo.find(std::string("Refused: ") + s.cell);
    ASSERT_NE(at, std::string::npos) << memo;
    EXPECT_NE(memo.substr(at, memo.find('\n', at) - at).find(s.text), std::string::npos)
        << memo.substr(at, memo.find('\n', at) - at);
    EXPECT_NE(log.find(std::string("Refused: ") + s.cell), std::string::npos);
  }
  EXPECT_NE(memo.find("1 cells loaded, 5 refused, 0 skipped"), std::string::npos) << memo;
  // Refused cells end the load with errors, said on the page and as the
  // log's last line.
  EXPECT_NE(memo.find("Loading completed with errors"), std::string::npos) << memo;
  EXPECT_EQ(w->LabelProcessing->Caption.get(), "Finished with errors");
  EXPECT_EQ(Settings.latest_chart_load_path, root);

  // The database holds the good cell with its update, and nothing else.
  auto db = zeza::FindInstalledDatabase("(S63-XX)");
  ASSERT_TRUE(db.has_value());
  EXPECT_FALSE(fs::exists(fs::path(db->folder) / kUpdateMarkerFile));
  auto store = zeza::ChartStore::Open(db->folder, false);
  ASSERT_TRUE(store.ok()) << store.error();
  auto sets = store.value()->DataSets();
  ASSERT_TRUE(sets.ok());
  ASSERT_EQ(sets.value()->size(), 1u);
  EXPECT_EQ(sets.value()->front().name, "XX5GOOD1");
  // Its objects as the update left them: the coverage, not the depth area
  // the update deleted.
  auto objects = store.value()->ObjectsAfter(sets.value()->front().id, 0, 100);
  ASSERT_TRUE(objects.ok());
  std::set<int32_t> classes;
  for (const auto& o : *objects) classes.insert(o.classCode);
  EXPECT_TRUE(classes.count(302)) << "M_COVR";
  EXPECT_FALSE(classes.count(42)) << "DEPARE";
  // No clear cell on the disk: what the database keeps of the cell is the
  // medium's encrypted file.
  std::string kept, medium;
  ASSERT_TRUE(util::ReadFileString(db->folder + "/cells/XX5GOOD1/XX5GOOD1.000", kept).ok());
  ASSERT_TRUE(util::ReadFileString(set->encRoot + "/XX5GOOD1/XX5GOOD1.000", medium).ok());
  EXPECT_EQ(kept, medium);

  // Contents, installed media and the product folder.
  std::map<std::string, S57_VerifyData> contents;
  ASSERT_EQ(S63ManagerInstance->LoadDatabaseContents("(S63-XX)", contents), 0);
  ASSERT_EQ(contents.size(), 1u);
  EXPECT_EQ(contents["XX5GOOD1"].Edition, 3);
  EXPECT_EQ(contents["XX5GOOD1"].Update, 1);
  ASSERT_EQ(S63ManagerInstance->InstalledMedia().size(), 1u);
  EXPECT_EQ(S63ManagerInstance->InstalledMedia()[0].Database, "(S63-XX)");
  EXPECT_EQ(S63ManagerInstance->InstalledCells().count("XXXX5GOOD1"), 1u);
  EXPECT_TRUE(fs::exists(tmp_ / "S63SYS" / "Products" / "XX" / "SERIAL.ENC"));
}

TEST_F(S63LoadWindowTest, NoCertificateRefusesAndAnAutomaticLoadStopsOnThePage) {
  WriteStationHwId();
  auto cell = MakeCell(tmp_ / "cells", "XX5GOOD1", 10.0);
  const std::string root = (tmp_ / "set").string();
  ASSERT_TRUE(zeza::WriteExchangeSet(root, {cell}, S63Options(false)).ok());
  auto* w = Make();
  ASSERT_TRUE(w->DirListCD->SetPath(root));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63);

  // The operator: the SSE 05 text, nothing starts.
  {
    ScriptedDialogs dialogs;
    w->ButtonLoadChartsS63->Click();
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].text, S63ErrorText(S63_E_SA_CERT_MISSING));
    EXPECT_EQ(dialogs.Requests[0].caption, "Brisca Chart Loading");
    EXPECT_FALSE(LoaderBusy);
    EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabMain);
  }
  // An automatic load asks nobody: it stops on the page with the text.
  {
    ScriptedDialogs dialogs;
    w->AutoLoading = true;
    w->ButtonLoadChartsS63->Click();
    w->AutoLoading = false;
    EXPECT_TRUE(dialogs.Requests.empty());
    EXPECT_EQ(w->LabelS63Stopped->Caption.get(), S63ErrorText(S63_E_SA_CERT_MISSING));
    EXPECT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63);
    EXPECT_FALSE(zeza::FindInstalledDatabase("(S63-XX)").has_value());
  }
  // With the SA certificate on the medium only: low confidence. An
  // operator's No starts nothing; an automatic load stops with the text.
  const std::string root2 = (tmp_ / "set2").string();
  ASSERT_TRUE(zeza::WriteExchangeSet(root2, {cell}, S63Options(true)).ok());
  ASSERT_TRUE(w->DirListCD->SetPath(root2));
  {
    ScriptedDialogs dialogs;
    dialogs.Answer(IDNO);
    w->ButtonLoadChartsS63->Click();
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_FALSE(LoaderBusy);
    w->AutoLoading = true;
    w->ButtonLoadChartsS63->Click();
    w->AutoLoading = false;
    EXPECT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(w->LabelS63Stopped->Caption.get().rfind("Warning: Confidence of authenticity is low", 0), 0u);
    EXPECT_FALSE(zeza::FindInstalledDatabase("(S63-XX)").has_value());
  }
}

// A set over two media (the base medium and an update medium carrying only
// the cell's update) and a listed medium that is not there.
TEST_F(S63LoadWindowTest, MediaListPageSelectsDetailsAndLoadsTwoMedia) {
  WriteStationHwId();
  const std::string root = (tmp_ / "media").string();
  auto base = MakeCell(tmp_ / "cells", "XX5GOOD1", 10.0);
  auto baseOnly = base;
  baseOnly.files.resize(1);
  auto updateOnly = base;
  updateOnly.files.erase(updateOnly.files.begin());
  auto o = S63Options(false);
  ASSERT_TRUE(zeza::WriteExchangeSet(root + "/M01", {baseOnly}, o).ok());
  o.kind = "UPDATE";
  o.week = "WK51-26";
  auto upd = zeza::WriteExchangeSet(root + "/M02", {updateOnly}, o);
  ASSERT_TRUE(upd.ok()) << upd.error();
  zeza::MediaFile listing;
  listing.name = "XX test service";
  listing.date = "20261217";
  listing.region = "Test waters";
  listing.media = {{"M01", "Base"}, {"M02", "Update"}, {"M03", "Not delivered"}};
  ASSERT_TRUE(util::WriteFileAtomic(root + "/MEDIA.TXT", zeza::WriteMediaFile(listing)).ok());

  auto* w = Make();
  InstallTrustedSa();
  ASSERT_TRUE(w->DirListCD->SetPath(root));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63Media) << w->LabelNoSource->Caption.get();
  EXPECT_EQ(w->LabelS63MediaName->Caption.get(), "XX test service");
  EXPECT_EQ(w->LabelS63MediaRegional->Caption.get(), "Test waters");
  auto* list = w->CheckListBoxMedia;
  ASSERT_EQ(list->Count.get(), 3);
  EXPECT_EQ(list->Items->Strings[0].operator std::string(), "M01 (Base)");
  EXPECT_TRUE(list->Checked[0]);
  EXPECT_TRUE(list->Checked[1]);
  EXPECT_FALSE(list->Checked[2]);
  EXPECT_FALSE(list->ItemEnabled[2]);
  // Two of three ticked is more than half.
  EXPECT_EQ(w->ButtonMediaSelect->Caption.get(), "SELECT NONE");
  EXPECT_TRUE(w->ButtonLoadChartsS63Media->Enabled);
  EXPECT_FALSE(w->ButtonMediaDetails->Enabled);
  w->ButtonMediaSelect->Click();
  EXPECT_FALSE(list->Checked[0]);
  EXPECT_FALSE(list->Checked[1]);
  EXPECT_EQ(w->ButtonMediaSelect->Caption.get(), "SELECT ALL");
  EXPECT_FALSE(w->ButtonLoadChartsS63Media->Enabled);
  w->ButtonMediaSelect->Click();
  EXPECT_TRUE(list->Checked[0]);
  EXPECT_FALSE(list->Checked[2]);  // not loadable: keeps its tick
  // Unticking one leaves one of three: "SELECT ALL", still loadable.
  list->ItemIndex = 1;
  list->Checked[1] = false;
  w->CheckListBoxMediaClickCheck(nullptr);
  EXPECT_EQ(w->ButtonMediaSelect->Caption.get(), "SELECT ALL");
  EXPECT_TRUE(w->ButtonLoadChartsS63Media->Enabled);
  list->Checked[1] = true;
  w->CheckListBoxMediaClickCheck(nullptr);

  // A text wider than the list becomes its hint; moving within the item
  // keeps the hint, moving to another item starts again.
  list->Align = alNone;
  list->Width = 80;
  const auto r0 = list->ItemRect(0), r1 = list->ItemRect(1);
  w->CheckListBoxMediaMouseMove(list, TShiftState(), r0.Left + 5, (r0.Top + r0.Bottom) / 2);
  EXPECT_EQ(list->Hint.get(), "M01 (Base)");
  EXPECT_EQ(w->MediaHintItem, 0);
  w->CheckListBoxMediaMouseMove(list, TShiftState(), r0.Left + 9, (r0.Top + r0.Bottom) / 2);
  EXPECT_EQ(w->MediaHintItem, 0);
  w->CheckListBoxMediaMouseMove(list, TShiftState(), r1.Left + 5, (r1.Top + r1.Bottom) / 2);
  EXPECT_EQ(w->MediaHintItem, 1);
  EXPECT_EQ(list->Hint.get(), "M02 (Update)");
  list->Width = 2000;
  w->CheckListBoxMediaMouseMove(list, TShiftState(), r1.Left + 5, (r1.Top + r1.Bottom) / 2);
  EXPECT_EQ(list->Hint.get(), "");  // fits: no hint

  // Details of the update medium, and back.
  w->CheckListBoxMediaClick(nullptr);
  EXPECT_TRUE(w->ButtonMediaDetails->Enabled);
  w->ButtonMediaDetails->Click();
  EXPECT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63);
  EXPECT_EQ(w->LabelS63Name->Caption.get(), "XX UPDATE CD, Issue: WK51-26");
  EXPECT_TRUE(w->ButtonReturn->Visible);
  EXPECT_FALSE(w->ButtonLoadChartsS63->Visible);
  w->ButtonReturn->Click();
  EXPECT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63Media);
  list->ItemIndex = 2;  // not loadable: no details
  w->ButtonMediaDetailsClick(nullptr);
  EXPECT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63Media);

  // The load of both media: the base, then its update from the second.
  w->ButtonLoadChartsS63Media->Click();
  ASSERT_TRUE(WaitForLoadEnd(w)) << w->MemoProcessing->Lines->Text.get();
  const std::string memo = w->MemoProcessing->Lines->Text;
  EXPECT_NE(memo.find("XX5GOOD1: updated to update 1"), std::string::npos) << memo;
  EXPECT_NE(memo.find("2 cells loaded, 0 refused, 0 skipped"), std::string::npos) << memo;
  std::map<std::string, S57_VerifyData> contents;
  ASSERT_EQ(S63ManagerInstance->LoadDatabaseContents("(S63-XX)", contents), 0);
  EXPECT_EQ(contents["XX5GOOD1"].Update, 1);
  EXPECT_EQ(S63ManagerInstance->InstalledMedia().size(), 2u);
  EXPECT_EQ(Settings.latest_chart_load_path, root);
}

// An update medium whose cell's base the database does not hold: refused,
// nothing loaded, the medium not recorded as installed.
TEST_F(S63LoadWindowTest, UpdateWithoutItsBaseIsRefused) {
  WriteStationHwId();
  auto cell = MakeCell(tmp_ / "cells", "XX5GOOD1", 10.0);
  cell.files.erase(cell.files.begin());
  auto o = S63Options(false);
  o.kind = "UPDATE";
  const std::string root = (tmp_ / "upd").string();
  ASSERT_TRUE(zeza::WriteExchangeSet(root, {cell}, o).ok());
  auto* w = Make();
  InstallTrustedSa();
  ASSERT_TRUE(w->DirListCD->SetPath(root));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63) << w->LabelNoSource->Caption.get();
  EXPECT_EQ(w->LabelNumCells->Caption.get(), "0 base cells,   1 updates");
  w->ButtonLoadChartsS63->Click();
  ASSERT_TRUE(WaitForLoadEnd(w));
  const std::string memo = w->MemoProcessing->Lines->Text;
  EXPECT_NE(memo.find("Refused: XX5GOOD1: the base cell is not installed in (S63-XX)"), std::string::npos) << memo;
  EXPECT_TRUE(S63ManagerInstance->InstalledMedia().empty());
}

// Without any signature file a set is shown while its score is above 0
// (here: read, and every file with its CRC); a set listing no cell scores 0
// and is refused.
TEST_F(S63LoadWindowTest, UnsignedSetIsShownWhileItScoresAndAnEmptyOneIsRefused) {
  auto cell = MakeCell(tmp_ / "cells", "XX5GOOD1", 10.0);
  auto o = S63Options(false);
  o.unsignedCells = {"XX5GOOD1"};
  const std::string unsignedSet = (tmp_ / "unsigned").string();
  ASSERT_TRUE(zeza::WriteExchangeSet(unsignedSet, {cell}, o).ok());
  const std::string empty = (tmp_ / "empty").string();
  fs::create_directories(empty + "/ENC_ROOT");
  zeza::SerialFile serial;
  serial.dataServer = "XX";
  serial.week = "WK50-26";
  serial.date = "20261217";
  serial.kind = "BASE";
  ASSERT_TRUE(util::WriteFileAtomic(empty + "/SERIAL.ENC", zeza::WriteSerialFile(serial)).ok());
  ASSERT_TRUE(util::WriteFileAtomic(empty + "/ENC_ROOT/CATALOG.031", zeza::WriteCatalogue031({})).ok());

  auto* w = Make();
  ASSERT_TRUE(w->DirListCD->SetPath(unsignedSet));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63) << w->LabelNoSource->Caption.get();
  EXPECT_EQ(w->LabelConfidence->Caption.get(), "Confidence of authenticity is Low (2)");
  EXPECT_TRUE(w->ButtonLoadChartsS63->Enabled);
  ASSERT_TRUE(w->DirListCD->SetPath(empty));
  EXPECT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartNoSource);
  EXPECT_EQ(w->LabelNoSource->Caption.get(), "No valid chart data found in selected location");
}

TEST_F(S63LoadWindowTest, ReadmeOfTheSetIsShownInTheViewer) {
  auto cell = MakeCell(tmp_ / "cells", "XX5GOOD1", 10.0);
  const std::string root = (tmp_ / "set").string();
  ASSERT_TRUE(zeza::WriteExchangeSet(root, {cell}, S63Options(true)).ok());
  ASSERT_TRUE(util::WriteFileAtomic(root + "/README.TXT", "Notes of this issue\r\nSecond line\r\n").ok());
  auto viewer = std::make_unique<TFormReadme>(nullptr);
  FormReadme = viewer.get();
  auto* w = Make();
  ASSERT_TRUE(w->DirListCD->SetPath(root));
  ASSERT_TRUE(w->ButtonReadme->Enabled);
  std::string shown;
  viewer->OnShow = [&](TObject*) {
    shown = viewer->MemoReadme->Lines->Strings[0];
    util::MainThread::Post([&] { viewer->ButtonClose->Click(); });
  };
  w->ButtonReadme->Click();
  EXPECT_EQ(shown, "Notes of this issue");
  EXPECT_FALSE(viewer->Visible);
  FormReadme = nullptr;
}

// The other half of the next test: run in a process of its own, it starts
// an S-63 load whose verifier never finishes, and waits to be killed.
TEST(S63KillChild, LoadsUntilKilled) {
  const char* dir = std::getenv("KOVREN_S63_KILL_DIR");
  if (!dir) GTEST_SKIP() << "run by S63LoadWindowTest.KilledLoadLeavesTheMarkerAndIsFinalizedAtTheNextStart";
  util::SetProgramFolder(dir);
  auto w = std::make_unique<TCIMainWin>(nullptr);
  w->Init();
  ASSERT_TRUE(w->DirListCD->SetPath(std::string(dir) + "/set"));
  w->ButtonLoadChartsS63->Click();
  for (;;) {  // until the parent kills the process
    util::MainThread::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST_F(S63LoadWindowTest, KilledLoadLeavesTheMarkerAndIsFinalizedAtTheNextStart) {
  WriteStationHwId();
  const fs::path stall = tmp_ / "bin" / "stall";
  const fs::path verifying = tmp_ / "verifying";  // the verifier has started
  fs::create_directories(stall.parent_path());
  std::ofstream(stall) << "#!/bin/sh\n: > '" << verifying.string() << "'\nexec sleep 60\n";
  fs::permissions(stall, fs::perms::owner_all);
  win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kVerifierKey, zeza::kVerifierValue, stall.string());
  auto cell = MakeCell(tmp_ / "cells", "XX5GOOD1", 10.0);
  ASSERT_TRUE(zeza::WriteExchangeSet((tmp_ / "set").string(), {cell}, S63Options(false)).ok());
  Make();
  InstallTrustedSa();
  win_.reset();

  // The load in a process of its own group, killed once the marker is there.
  std::vector<std::string> env{"KOVREN_S63_KILL_DIR=" + tmp_.str(), "QT_QPA_PLATFORM=offscreen"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "KOVREN_S63_KILL_DIR=", 20) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=S63KillChild.LoadsUntilKilled";
  char* argv[] = {exe.data(), filter.data(), nullptr};
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, exe.c_str(), nullptr, &attr, argv, envp.data()), 0);
  posix_spawnattr_destroy(&attr);
  const fs::path marker = tmp_ / "dbs" / "(S63-XX)" / kUpdateMarkerFile;
  // Killed inside the cell's verification, with the marker written.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(fs::exists(marker) && fs::exists(verifying)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(fs::exists(verifying)) << "the verifier never started";
  kill(-child, SIGKILL);  // the child's group: the load and its verifier
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(fs::exists(marker));
  ASSERT_TRUE(WIFSIGNALED(status));
  win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kVerifierKey, zeza::kVerifierValue, "");

  // The next start: the finalize page; Postpone keeps the marker.
  auto* w = Make();
  ASSERT_TRUE(w->FinalizePending);
  EXPECT_EQ(w->FinalizeDbName, "(S63-XX)");
  w->LabelMessage->Caption = "";
  w->Show();
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabFinalize);
  w->ButtonFinalizePostpone->Click();
  EXPECT_EQ(w->PageControlMain->ActivePage.get(), w->TabMain);
  EXPECT_TRUE(fs::exists(marker));
  // "Finalize now" completes it.
  w->PageControlMain->ActivePage = w->TabFinalize;
  w->ButtonFinalize->Click();
  ASSERT_TRUE(WaitForLoadEnd(w)) << w->MemoProcessing->Lines->Text.get();
  EXPECT_FALSE(w->FinalizePending);
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_NE(w->MemoProcessing->Lines->Text.get().find("Finalization completed"), std::string::npos);
  w->Hide();
}

TEST_F(S63LoadWindowTest, AbortStopsTheS63LoadBetweenCells) {
  WriteStationHwId();
  const fs::path slow = tmp_ / "bin" / "slow";
  fs::create_directories(slow.parent_path());
  std::ofstream(slow) << "#!/bin/sh\ncat > /dev/null\nsleep 0.3\nexit 0\n";
  fs::permissions(slow, fs::perms::owner_all);
  win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kVerifierKey, zeza::kVerifierValue, slow.string());
  std::vector<zeza::ExchangeSetCell> cells;
  for (const char* name : {"XX5AAAA1", "XX5BBBB1", "XX5CCCC1"}) {
    cells.push_back(MakeCell(tmp_ / "cells" / name, name, 10.0));
    cells.back().files.resize(1);
  }
  ASSERT_TRUE(zeza::WriteExchangeSet((tmp_ / "set").string(), cells, S63Options(false)).ok());
  auto* w = Make();
  InstallTrustedSa();
  ASSERT_TRUE(w->DirListCD->SetPath((tmp_ / "set").string()));
  w->ButtonLoadChartsS63->Click();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (w->PageControlMain->ActivePage.get() != w->TabProcessing && std::chrono::steady_clock::now() < deadline)
    util::MainThread::Drain();
  ASSERT_TRUE(LoaderBusy);
  w->ButtonProcessingStop->Click();
  EXPECT_TRUE(StopRequested);
  ASSERT_TRUE(WaitForLoadEnd(w));
  win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kVerifierKey, zeza::kVerifierValue, "");
  const std::string memo = w->MemoProcessing->Lines->Text;
  EXPECT_NE(memo.find("Loading aborted by the operator"), std::string::npos) << memo;
  EXPECT_EQ(memo.find("Loading completed"), std::string::npos) << memo;
  EXPECT_EQ(w->LabelProcessing->Caption.get(), "Aborted");
  EXPECT_EQ(memo.find("(3 of 3)"), std::string::npos) << memo;
  // What was loaded is finalized and recorded; the medium is not installed.
  EXPECT_FALSE(fs::exists(tmp_ / "dbs" / "(S63-XX)" / kUpdateMarkerFile));
  EXPECT_TRUE(S63ManagerInstance->InstalledMedia().empty());
}

// The NOAA cell with its three updates as an S-63 set, loaded through the
// window (skipped without the test data).
TEST_F(S63LoadWindowTest, NoaaCellWithItsUpdatesLoadsAsAnS63Set) {
  const fs::path dir = kovren::testing::TestDataDir() / "enc" / "US4MD81M";
  if (!fs::exists(dir / "US4MD81M.000")) GTEST_SKIP() << "no NOAA test cells in " << dir;
  WriteStationHwId();
  zeza::ExchangeSetCell noaa;
  noaa.name = "US4MD81M";
  for (const char* ext : {".000", ".001", ".002", ".003"}) noaa.files.push_back((dir / ("US4MD81M" + std::string(ext))).string());
  auto o = S63Options(false);
  o.dataServer = "US";
  ASSERT_TRUE(zeza::WriteExchangeSet((tmp_ / "noaa").string(), {noaa}, o).ok());
  auto* w = Make();
  InstallTrustedSa();
  ASSERT_TRUE(w->DirListCD->SetPath((tmp_ / "noaa").string()));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63) << w->LabelNoSource->Caption.get();
  EXPECT_EQ(w->LabelConfidence->Caption.get(), "Confidence of authenticity is High (6)");
  EXPECT_EQ(w->LabelNumCells->Caption.get(), "1 base cells,   3 updates");
  ScriptedDialogs dialogs;
  w->ButtonLoadChartsS63->Click();
  EXPECT_TRUE(dialogs.Requests.empty());  // high confidence, nothing to ask
  ASSERT_TRUE(WaitForLoadEnd(w)) << w->MemoProcessing->Lines->Text.get();
  const std::string memo = w->MemoProcessing->Lines->Text;
  EXPECT_NE(memo.find("1 cells loaded, 0 refused, 0 skipped"), std::string::npos) << memo;
  EXPECT_EQ(w->LabelProcessing->Caption.get(), "Finished");
  std::map<std::string, S57_VerifyData> contents;
  ASSERT_EQ(S63ManagerInstance->LoadDatabaseContents("(S63-US)", contents), 0);
  EXPECT_EQ(contents["US4MD81M"].Update, 3);
  auto db = zeza::FindInstalledDatabase("(S63-US)");
  ASSERT_TRUE(db.has_value());
  auto store = zeza::ChartStore::Open(db->folder, false);
  ASSERT_TRUE(store.ok());
  auto set = store.value()->FindDataSet("US4MD81M");
  ASSERT_TRUE(set.ok() && set->has_value());
  EXPECT_GT((*set)->objectCount, 100);
}

// A protected cell whose update 2 is damaged inside its encryption: loaded
// at update 1 with a warning naming the file, counted as not up to date,
// and only the files applied kept for later update media.
TEST_F(S63LoadWindowTest, CellWhoseSecondUpdateIsDamagedLoadsAtUpdateOneAndSaysSo) {
  WriteStationHwId();
  const fs::path clear = tmp_ / "cells" / "stop";
  fs::create_directories(clear);
  auto written = zeza::tools::WriteS57Cells(
      "cell XX5STOP3 scale=22000 edition=3 issue=20261201\n"
      "M_COVR area 10.00,59.06 10.10,59.06 10.10,59.12 10.00,59.12 CATCOV=1 id=1\n"
      "DEPARE area 10.00,59.06 10.10,59.06 10.10,59.12 10.00,59.12 DRVAL1=5 DRVAL2=10 id=2\n"
      "update 1 issue=20261205\n"
      "LNDARE area 10.01,59.07 10.02,59.07 10.02,59.08 id=3\n"
      "update 2 issue=20261210\n"
      "LNDARE area 10.03,59.07 10.04,59.07 10.04,59.08 id=4\n"
      "update 3 issue=20261215\n"
      "LNDARE area 10.05,59.07 10.06,59.07 10.06,59.08 id=5\n",
      clear.string());
  ASSERT_TRUE(written.ok()) << written.error();
  fs::resize_file(clear / "XX5STOP3.002", fs::file_size(clear / "XX5STOP3.002") / 2);
  zeza::ExchangeSetCell cell;
  cell.name = "XX5STOP3";
  cell.files = *written;
  cell.edition = 3;
  cell.south = 59.06, cell.west = 10.0, cell.north = 59.12, cell.east = 10.1;
  ASSERT_TRUE(zeza::WriteExchangeSet((tmp_ / "set").string(), {cell}, S63Options(false)).ok());
  auto* w = Make();
  InstallTrustedSa();
  ASSERT_TRUE(w->DirListCD->SetPath((tmp_ / "set").string()));
  ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63) << w->LabelNoSource->Caption.get();
  ScriptedDialogs dialogs;
  w->ButtonLoadChartsS63->Click();
  ASSERT_TRUE(WaitForLoadEnd(w)) << w->MemoProcessing->Lines->Text.get();
  const std::string memo = w->MemoProcessing->Lines->Text;
  EXPECT_NE(memo.find("Warning: XX5STOP3.002: XX5STOP3 is not up to date: update file XX5STOP3.002 not applied: it "
                      "is damaged ("),
            std::string::npos)
      << memo;
  EXPECT_EQ(w->LabelProcessing->Caption.get(), "Finished with warnings");
  EXPECT_NE(memo.find("the cell stays at update 1, XX5STOP3.003 not applied either"), std::string::npos) << memo;
  EXPECT_NE(memo.find("1 cells loaded (1 not up to date), 0 refused, 0 skipped"), std::string::npos) << memo;
  std::string log;
  ASSERT_TRUE(util::ReadFileString(w->ImportLogFile, log).ok());
  EXPECT_NE(log.find("Warning: XX5STOP3.002: XX5STOP3 is not up to date: update file XX5STOP3.002"),
            std::string::npos)
      << log;
  std::map<std::string, S57_VerifyData> contents;
  ASSERT_EQ(S63ManagerInstance->LoadDatabaseContents("(S63-XX)", contents), 0);
  EXPECT_EQ(contents["XX5STOP3"].Update, 1);
  auto db = zeza::FindInstalledDatabase("(S63-XX)");
  ASSERT_TRUE(db.has_value());
  const std::string kept = db->folder + "/cells/XX5STOP3/";
  EXPECT_TRUE(fs::exists(kept + "XX5STOP3.001"));
  EXPECT_FALSE(fs::exists(kept + "XX5STOP3.002"));
  EXPECT_FALSE(fs::exists(kept + "XX5STOP3.003"));
}

// The chart loader program refuses the same way, in its own caption, and
// leaves the main program's load path alone.
TEST_F(S63LoadWindowTest, ChartLoaderProgramRefusesInItsOwnCaption) {
  auto cell = MakeCell(tmp_ / "cells", "XX5GOOD1", 10.0);
  const std::string root = (tmp_ / "set").string();
  ASSERT_TRUE(zeza::WriteExchangeSet(root, {cell}, S63Options(false)).ok());
  ChartLoaderVariant.dravel = true;
  ChartLoaderVariant.endProgram = [] {};
  Settings.latest_chart_load_path = "unchanged";
  {
    ScriptedDialogs init;  // the certificate warning at start-up
    win_ = std::make_unique<TCIMainWin>(nullptr);
  }
  auto* w = win_.get();
  EXPECT_EQ(w->cbUpdateMonitorDisable, nullptr);
  ASSERT_TRUE(w->DirListCD->SetPath(root));
  ScriptedDialogs dialogs;
  w->ButtonLoadChartsS63->Click();
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].caption, "Kovren Chart Loader");
  EXPECT_EQ(dialogs.Requests[0].text.rfind("SSE 05", 0), 0u);
  EXPECT_EQ(Settings.latest_chart_load_path, "unchanged");
}

// An update whose signature fails: the cell stays at its last good update
// (base and update 1 in the database), the refusal is said naming the
// update file, and the load ends with warnings; with "Ignore S-57 Import
// Errors / Warnings" unticked the operator is asked first, and Skip leaves
// the cell out (errors), Stop ends the load (aborted).
TEST_F(S63LoadWindowTest, UpdateWithAFailingSignatureKeepsTheCellAtItsLastGoodUpdate) {
  WriteStationHwId();
  struct Case {
    const char* name;
    bool ignore;
    int answer;  // 0: nothing asked
    const char* caption;
    int storedUpdate;  // -1: not in the database
  } cases[] = {
      {"errors ignored", true, 0, "Finished with warnings", 1},
      {"asked, Continue", false, 1, "Finished with warnings", 1},
      {"asked, Skip", false, 2, "Finished with errors", -1},
      {"asked, Stop", false, 3, "Aborted", -1},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path clear = tmp_ / ("sig-" + std::to_string(++run));
    fs::create_directories(clear);
    auto written = zeza::tools::WriteS57Cells("cell XX5SIGN1 scale=22000 edition=3 issue=20261201\n"
                                              "M_COVR area 10.00,59.06 10.10,59.06 10.10,59.12 10.00,59.12 CATCOV=1 id=1\n"
                                              "LNDARE area 10.04,59.09 10.05,59.09 10.05,59.10 id=2\n"
                                              "update 1 issue=20261205\n"
                                              "LNDARE area 10.01,59.07 10.02,59.07 10.02,59.08 id=4\n"
                                              "update 2 issue=20261210\n"
                                              "LNDARE area 10.03,59.07 10.04,59.07 10.04,59.08 id=5\n",
                                              clear.string());
    ASSERT_TRUE(written.ok()) << written.error();
    zeza::ExchangeSetCell cell;
    cell.name = "XX5SIGN1";
    cell.files = *written;
    cell.edition = 3;
    cell.south = 59.06, cell.west = 10.0, cell.north = 59.12, cell.east = 10.1;
    const fs::path root = tmp_ / ("sigset-" + std::to_string(run));
    auto set = zeza::WriteExchangeSet(root.string(), {cell}, S63Options(false));
    ASSERT_TRUE(set.ok()) << set.error();
    // Update 2 signed with a key no certificate vouches for.
    SignWithUnsignedKey(set->encRoot + "/XX5SIGN1/XX5SIGN1.002");
    testing::ErrorReportAnswers answers(c.answer ? c.answer : 2);
    win_.reset();
    auto* w = Make();
    InstallTrustedSa();
    ASSERT_TRUE(w->DirListCD->SetPath(root.string()));
    ASSERT_EQ(w->PageControlChartRight->ActivePage.get(), w->TabChartS63) << w->LabelNoSource->Caption.get();
    w->CheckBoxIgnoreErrors->Checked = c.ignore;
    ScriptedDialogs dialogs;
    dialogs.Answer(IDYES);  // the low confidence of a set with a bad signature
    w->ButtonLoadChartsS63->Click();
    ASSERT_TRUE(WaitForLoadEnd(w)) << w->MemoProcessing->Lines->Text.get();
    const std::string memo = w->MemoProcessing->Lines->Text;
    EXPECT_EQ(w->LabelProcessing->Caption.get(), c.caption) << memo;
    if (c.answer) {
      ASSERT_EQ(answers.questions.size(), 1u) << memo;
      EXPECT_NE(answers.questions[0].text.find("update file XX5SIGN1.002 not applied: SSE 06-"), std::string::npos)
          << answers.questions[0].text;
    } else {
      EXPECT_TRUE(answers.questions.empty());
      EXPECT_NE(memo.find("Warning: XX5SIGN1.002: XX5SIGN1 is not up to date: update file XX5SIGN1.002 not applied: "
                          "SSE 06-"),
                std::string::npos)
          << memo;
      EXPECT_NE(memo.find("the cell stays at update 1"), std::string::npos) << memo;
    }
    const std::string database = "(S63-XX)";
    auto db = zeza::FindInstalledDatabase(database);
    int stored = -1;
    if (db) {
      auto store = zeza::ChartStore::Open(db->folder, false);
      ASSERT_TRUE(store.ok());
      auto held = store.value()->FindDataSet("XX5SIGN1");
      if (held && held.value()) stored = held.value()->info.update;
    }
    EXPECT_EQ(stored, c.storedUpdate) << memo;
    if (c.storedUpdate >= 0) {
      std::map<std::string, S57_VerifyData> contents;
      ASSERT_EQ(S63ManagerInstance->LoadDatabaseContents(database, contents), 0);
      EXPECT_EQ(contents["XX5SIGN1"].Update, 1);
    }
    // Each case starts from an empty database.
    win_.reset();
    if (db) {
      zeza::UnregisterInstalledDatabase(database);
      std::error_code ec;
      fs::remove_all(db->folder, ec);
      fs::remove(tmp_ / "S63SYS" / (database + " contents.csv"), ec);
    }
  }
}

}  // namespace
}  // namespace kovren
