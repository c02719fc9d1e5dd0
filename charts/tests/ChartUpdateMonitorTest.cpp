// The chart update monitor: the cell comparison as a table of catalogue
// files against installed cells, then whole inspections on media made by
// the exchange-set and chart-medium tools (S-63 sets with new and updated
// cells, overlay sets, CM93v3 media at the top and below), and the runs
// one at a time with their offers on the main thread.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "charts/ChartUpdateMonitor.h"
#include "charts/S63Manager.h"
#include "charts/SetupManager.h"
#include "charts/tests/S63TestSets.h"
#include "platform/util/FileIo.h"
#include "platform/util/MainThread.h"
#include "platform/util/Paths.h"
#include "platform/win/Registry.h"
#include "platform/zeza/ChartMedium.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/ExchangeSetFiles.h"
#include "platform/zeza/GeoDatabaseEnumerator.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/tools/ChartMediumWriter.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace testsets;

S63_Cell File(const std::string& name, int edition, double issue = 0) {
  S63_Cell c;
  c.FileName = name;
  c.Edition = edition;
  c.Update = std::stoi(name.substr(name.size() - 3));
  if (issue > 0) c.IssueDate = issue, c.IssueDateNotGiven = false;
  return c;
}

S57_VerifyData Installed(int edition, int update, double issue = 1.0) {
  S57_VerifyData v;
  v.Edition = v.BaseEdition = edition;
  v.Update = update;
  v.BaseUpdate = 0;
  v.IssueDate = issue;
  return v;
}

TEST(ChartUpdateMonitorCounts, CatalogueFilesAgainstInstalledCells) {
  struct Case {
    const char* what;
    std::vector<S63_Cell> files;
    int fresh, updated;
  };
  S63_Cell reissue = File("AA000002.000", 2);
  reissue.ReissueUpdate = 6;  // installed base is edition 2, update 0
  S63_Cell oldReissue = File("AA000002.000", 1);
  oldReissue.ReissueUpdate = 9;
  const std::vector<Case> cases = {
      {"a new cell with its base file and two updates counts 3",
       {File("NN000001.000", 1), File("NN000001.001", 1), File("NN000001.002", 1)}, 3, 0},
      {"a new cell with its cancellation leaves no trace",
       {File("NN000001.000", 1), File("NN000001.001", 1), File("NN000001.002", 0)}, 0, 0},
      {"a cancellation of an installed cell is an update", {File("AA000001.006", 0)}, 0, 1},
      {"installed edition 2 update 5, the same on the medium", {File("AA000001.005", 2)}, 0, 0},
      {"installed edition 2 update 5, update 6", {File("AA000001.006", 2)}, 0, 1},
      {"installed edition 2 update 5, edition 1", {File("AA000001.009", 1)}, 0, 0},
      {"installed edition 2 update 5, edition 3", {File("AA000001.000", 3)}, 0, 1},
      {"an earlier issue date than the installed one, whatever the edition",
       {File("AA000001.000", 4, 100.0)}, 0, 0},
      {"a re-issue newer than the installed base", {reissue}, 0, 1},
      {"a re-issue older than the installed base", {oldReissue}, 0, 0},
  };
  const std::map<std::string, S57_VerifyData> installed = {{"AA000001", Installed(2, 5, 200.0)},
                                                           {"AA000002", Installed(2, 0)}};
  for (const auto& c : cases) {
    std::map<std::string, S63_Cell> files;
    for (const auto& f : c.files) files[f.FileName] = f;
    const CellChangeCounts counts = CountCellChanges(files, installed);
    EXPECT_EQ(counts.fresh, c.fresh) << c.what;
    EXPECT_EQ(counts.updated, c.updated) << c.what;
  }
  EXPECT_EQ(CellChangeText({3, 2}), "3 new, 2 updated cells");
  EXPECT_EQ(CellChangeText({3, 0}), "3 new cells");
  EXPECT_EQ(CellChangeText({0, 2}), "2 updated cells");
  EXPECT_EQ(CellChangeText({0, 0}), "");

  // Overlay cells: not listed, cancelled, re-issued or newer count.
  InstalledCellMap listed;
  listed["GBAIO001"].Edition = 2;
  listed["GBAIO001"].Update = 1;
  std::map<std::string, S63_Cell> aio;
  for (const auto& f : {File("GBAIO001.001", 2), File("GBAIO002.000", 1)}) aio[f.FileName] = f;
  EXPECT_EQ(CountAioChanges(aio, listed), 1) << "the listed cell at its own update does not count";
  aio["GBAIO001.002"] = File("GBAIO001.002", 2);
  EXPECT_EQ(CountAioChanges(aio, listed), 2);
}

// Writes a fresh EC key pair as PEM files (the chart media's signature).
void MakeMediumKeys(const std::string& privateFile, const std::string& publicFile) {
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

class ChartUpdateMonitorTest : public ::testing::Test {
 protected:
  ChartUpdateMonitorTest() {
    util::SetProgramFolder(tmp_.str());
    win::RegWriteString(win::HKEY_LOCAL_MACHINE, zeza::kDatabaseEnumKey, "InstallFolder", (tmp_ / "dbs").string());
    fs::create_directories(tmp_ / "S63SYS");
  }
  ~ChartUpdateMonitorTest() override { util::SetProgramFolder(""); }

  ChartUpdateSystem System(bool aio = false, InstalledCellMap cells = {}) {
    ChartUpdateSystem s;
    s.s63sysFolder = (tmp_ / "S63SYS").string();
    s.withSetupManager = true;
    s.aioReady = aio;
    s.aioCells = std::move(cells);
    return s;
  }
  // An S-63 set of cells named XX5CELLn: `files[n]` files each (1 or 2).
  std::string S63Set(const std::string& name, const std::vector<std::pair<std::string, int>>& cells,
                     zeza::ExchangeSetLayout layout = zeza::ExchangeSetLayout::S63) {
    std::vector<zeza::ExchangeSetCell> list;
    double lon = 10.0;
    for (const auto& [cell, files] : cells) {
      list.push_back(MakeCell(tmp_ / "cells" / name / cell, cell, lon));
      list.back().files.resize(static_cast<size_t>(files));
      lon += 0.2;
    }
    auto options = S63Options(false);
    options.layout = layout;
    const std::string root = (tmp_ / name).string();
    auto set = zeza::WriteExchangeSet(root, list, options);
    EXPECT_TRUE(set.ok()) << (set.ok() ? "" : set.error());
    return root;
  }
  void InstallContents(const std::string& database, const std::map<std::string, S57_VerifyData>& cells) {
    S63Manager m((tmp_ / "S63SYS").string());
    ASSERT_EQ(m.SaveDatabaseContents(database, cells), 0);
  }
  testing::TempFolder tmp_;
};

TEST_F(ChartUpdateMonitorTest, S63SetWithNewAndUpdatedCellsAndAnOverlayFolder) {
  // Two installed cells at edition 3 update 0 whose update 1 is on the
  // medium; a new cell with its update and a new cell alone: 3 new files.
  const std::string set = S63Set("set", {{"XX5OLDA1", 2}, {"XX5OLDB1", 2}, {"XX5NEWA1", 2}, {"XX5NEWB1", 1}});
  InstallContents("(S63-XX)", {{"XX5OLDA1", Installed(3, 0)}, {"XX5OLDB1", Installed(3, 0)}});
  const std::string aio = S63Set("aio", {{"GBAIO001", 1}, {"GBAIO002", 1}}, zeza::ExchangeSetLayout::Aio);

  ChartUpdateInspection run(set, aio, System(true));
  const ChartUpdateOffer offer = run.Run();
  EXPECT_EQ(offer.text, "3 new, 2 updated cells, AIO updates");
  EXPECT_EQ(offer.database, "(S63-XX)");
  EXPECT_EQ(offer.folder, set);
  EXPECT_EQ(offer.secondFolder, aio);

  // Without the overlay's manager the overlay folder yields nothing.
  ChartUpdateInspection noAio(set, aio, System(false));
  const ChartUpdateOffer plain = noAio.Run();
  EXPECT_EQ(plain.text, "3 new, 2 updated cells");
  EXPECT_EQ(plain.secondFolder, "");

  // An overlay folder alone: it moves to the second folder.
  InstalledCellMap listed;
  listed["GBAIO001"].Edition = 3;
  listed["GBAIO001"].Update = 0;
  ChartUpdateInspection aioOnly(aio, "", System(true, listed));
  const ChartUpdateOffer overlay = aioOnly.Run();
  EXPECT_EQ(overlay.text, "Updates");
  EXPECT_EQ(overlay.database, "AIO");
  EXPECT_EQ(overlay.folder, "");
  EXPECT_EQ(overlay.secondFolder, aio);
  // Both folders the same overlay folder: it is checked once.
  ChartUpdateInspection same(aio, aio, System(true));
  EXPECT_EQ(same.Run().text, "Updates");
  // Everything listed at its own edition: nothing.
  listed["GBAIO002"] = listed["GBAIO001"];
  ChartUpdateInspection upToDate(aio, "", System(true, listed));
  const ChartUpdateOffer none = upToDate.Run();
  EXPECT_EQ(none.text, "");
  EXPECT_EQ(none.folder, "");
  EXPECT_EQ(none.secondFolder, "");
}

TEST_F(ChartUpdateMonitorTest, MediaThatYieldNothing) {
  const std::string set = S63Set("set", {{"XX5OLDA1", 2}});
  // Installed at the medium's update: nothing, and the folder is emptied.
  InstallContents("(S63-XX)", {{"XX5OLDA1", Installed(3, 1)}});
  ChartUpdateInspection current(set, "", System());
  const ChartUpdateOffer offer = current.Run();
  EXPECT_EQ(offer.text, "");
  EXPECT_EQ(offer.folder, "");
  // A missing folder, a folder of no kind, and no exchange-set manager.
  ChartUpdateInspection missing((tmp_ / "nowhere").string(), "", System());
  EXPECT_EQ(missing.Run().text, "");
  fs::create_directories(tmp_ / "empty");
  ChartUpdateInspection empty((tmp_ / "empty").string(), "", System());
  EXPECT_EQ(empty.Run().text, "");
  ChartUpdateSystem without = System();
  without.s63sysFolder.clear();
  InstallContents("(S63-XX)", {});
  ChartUpdateInspection noManager(set, "", without);
  EXPECT_EQ(noManager.Run().text, "");
  // A database never loaded has no contents: every cell is new. Contents
  // that cannot be read end the check.
  fs::remove(tmp_ / "S63SYS" / "(S63-XX) contents.csv");
  ChartUpdateInspection neverLoaded(set, "", System());
  EXPECT_EQ(neverLoaded.Run().text, "2 new cells");
  std::ofstream(tmp_ / "S63SYS" / "(S63-XX) contents.csv", std::ios::binary) << "not the header\n";
  ChartUpdateInspection unreadable(set, "", System());
  EXPECT_EQ(unreadable.Run().text, "");
}

TEST_F(ChartUpdateMonitorTest, NavStickAndMediaListing) {
  const std::string stick =
      S63Set("stick", {{"XX5NEWA1", 2}}, zeza::ExchangeSetLayout::NavStick);
  InstallContents("(S63-XX)", {});
  ChartUpdateInspection run(stick, "", System());
  EXPECT_EQ(run.Run().text, "2 new cells");

  // A listing of two media: MEDIA.TXT names their folders.
  const std::string root = (tmp_ / "media").string();
  fs::create_directories(root);
  S63Set("media/M1", {{"XX5NEWA1", 2}});
  S63Set("media/M2", {{"XX5NEWB1", 1}});
  zeza::MediaFile file;
  file.name = "Test";
  file.media = {{"M1", "Base 1"}, {"M2", "Base 2"}};
  ASSERT_TRUE(util::WriteFileAtomic(root + "/MEDIA.TXT", zeza::WriteMediaFile(file)).ok());
  S63Manager probe((tmp_ / "S63SYS").string());
  S63_MediaListing listing;
  ASSERT_EQ(listing.Read(root, true, &probe), 0);
  ASSERT_TRUE(listing.Valid);
  ChartUpdateInspection media(root, "", System());
  const ChartUpdateOffer offer = media.Run();
  EXPECT_EQ(offer.text, "3 new cells");
  EXPECT_EQ(offer.database, "(S63-" + listing.NameSuffix + ")");
}

TEST_F(ChartUpdateMonitorTest, Cm93IssuesAtTheTopAndBelow) {
  MakeMediumKeys((tmp_ / "producer.key").string(), (tmp_ / zeza::kMediumPublicKey).string());
  zeza::ExchangeSetCell cell = MakeCell(tmp_ / "cells" / "cm93", "XX5CM931", 10.0);
  auto store = zeza::ChartStore::Open((tmp_ / "source").string(), true);
  ASSERT_TRUE(store) << store.error();
  ASSERT_TRUE(zeza::ImportS57Cell(*store.value(), cell.files.front()));
  store.value().reset();
  auto medium = [&](const std::string& dir, int edition) {
    auto r = zeza::WriteChartMedium((tmp_ / "source").string(), "World", edition, (tmp_ / "producer.key").string(),
                                    (tmp_ / dir).string());
    EXPECT_TRUE(r) << r.error();
    return (tmp_ / dir).string();
  };
  const std::string issue2 = medium("issue2", 2);
  // Not installed: a new issue.
  ChartUpdateInspection fresh(issue2, "", System());
  ChartUpdateOffer offer = fresh.Run();
  EXPECT_EQ(offer.text, "New issue [2]");
  EXPECT_EQ(offer.database, "World");

  SetupManager setup;
  setup.Init();
  setup.SearchFolder = issue2 + "/";
  setup.AnalyseMedia();
  ASSERT_EQ(setup.State, 1);
  ASSERT_EQ(setup.InstallDatabase(), 0);
  ChartUpdateInspection same(issue2, "", System());
  EXPECT_EQ(same.Run().text, "") << "installed with the same issue";
  const std::string issue3 = medium("issue3", 3);
  ChartUpdateInspection newer(issue3, "", System());
  EXPECT_EQ(newer.Run().text, "New issue [3]");

  // One folder down: the third entry is searched, the sixth is not.
  for (const char* d : {"a", "b"}) fs::create_directories(tmp_ / "down3" / d);
  medium("down3/c", 3);
  ChartUpdateInspection third((tmp_ / "down3").string(), "", System());
  EXPECT_EQ(third.Run().text, "New issue [3]");
  for (const char* d : {"a", "b", "c", "d", "e"}) fs::create_directories(tmp_ / "down6" / d);
  medium("down6/f", 3);
  ChartUpdateInspection sixth((tmp_ / "down6").string(), "", System());
  EXPECT_EQ(sixth.Run().text, "");

  // The same on the monitor's worker thread, with its own set-up manager.
  std::vector<ChartUpdateOffer> offers;
  ChartUpdateMonitor monitor([&](const ChartUpdateOffer& o) { offers.push_back(o); });
  monitor.Start(issue3, "", System());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (monitor.Busy() && std::chrono::steady_clock::now() < deadline) {
    util::MainThread::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].text, "New issue [3]");
  EXPECT_EQ(offers[0].database, "World");
  EXPECT_EQ(offers[0].folder, issue3);
}

TEST_F(ChartUpdateMonitorTest, OneRunAtATimeWithOffersOnTheMainThread) {
  const std::string set = S63Set("set", {{"XX5NEWA1", 2}});
  const std::string other = S63Set("other", {{"XX5NEWB1", 1}});
  InstallContents("(S63-XX)", {});
  std::vector<ChartUpdateOffer> offers;
  std::vector<bool> onMain;
  ChartUpdateMonitor monitor([&](const ChartUpdateOffer& o) {
    offers.push_back(o);
    onMain.push_back(util::MainThread::IsCurrent());
  });
  monitor.Start(set, "", System());
  EXPECT_TRUE(monitor.Busy());
  monitor.Start((tmp_ / "nowhere").string(), "", System());  // replaced by the next start
  monitor.Start(other, "", System());
  EXPECT_TRUE(monitor.StartQueued());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((monitor.Busy() || offers.size() < 2) && std::chrono::steady_clock::now() < deadline) {
    util::MainThread::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0].folder, set);
  EXPECT_EQ(offers[0].text, "2 new cells");
  EXPECT_EQ(offers[1].folder, other);
  EXPECT_EQ(offers[1].text, "1 new cells");
  EXPECT_EQ(onMain, (std::vector<bool>{true, true}));
  EXPECT_FALSE(monitor.StartQueued());

  // A monitor gone before its run ends delivers nothing.
  std::vector<ChartUpdateOffer> late;
  {
    ChartUpdateMonitor gone([&](const ChartUpdateOffer& o) { late.push_back(o); });
    gone.Start(set, "", System());
  }
  util::MainThread::Drain();
  EXPECT_TRUE(late.empty());
}

}  // namespace
}  // namespace kovren
