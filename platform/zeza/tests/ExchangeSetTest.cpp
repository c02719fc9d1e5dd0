// Exchange sets written by the tool and read back by the kernel: catalogue,
// serial, product, media and status files, and the S-63 check of every
// cell with a table of refused cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include "ChartTestSupport.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/zeza/ExchangeCatalogue.h"
#include "platform/zeza/ExchangeSetFiles.h"
#include "platform/zeza/S57MemoryImport.h"
#include "platform/zeza/S63.h"
#include "platform/zeza/S63Import.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/tools/ExchangeSetWriter.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "testsupport/TestData.h"

namespace kovren::zeza {
namespace {

const s63::HwId kHwId{0xAB, 0xCD, 0xEF, 0x01, 0x23};

struct TestKeys {
  s63::DsaKeyPair sa, ds, stranger;
  std::string saPem;
};
const TestKeys& Keys() {
  static const TestKeys* k = [] {
    auto* t = new TestKeys;
    t->sa = s63::DsaKeyPair::Generate(512).value();
    t->ds = s63::DsaKeyPair::Generate(512).value();
    t->stranger = s63::DsaKeyPair::Generate(512).value();
    t->saPem = t->sa.SelfSignedCertificatePem("Test SA", 365).value();
    return t;
  }();
  return *k;
}

std::string ReadExchangeFile(const std::string& path) {
  std::string s;
  EXPECT_TRUE(util::ReadFileString(path, s).ok()) << path;
  return s;
}

// The station of a test set: the set's permits, the SA certificate, a day.
s63::S63Station StationFor(const std::string& root, const s63::HwId& hw, const std::string& today = "20261217") {
  s63::S63Station st;
  st.hwId = hw;
  st.today = today;
  st.permits = s63::ParsePermitFile(ReadExchangeFile(root + "/PERMIT.TXT")).value();
  st.sa = s63::Certificate::Parse(Keys().saPem).value();
  return st;
}

class ExchangeSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto written = test::WriteCells(test::SampleDescription(), tmp_ / "cells");
    ASSERT_TRUE(written.ok()) << written.error();
    sample_.name = std::filesystem::path(written->front()).stem().string();
    sample_.files = *written;
    sample_.south = 54.1, sample_.west = 10.1, sample_.north = 54.3, sample_.east = 10.4;
  }
  ExchangeSetOptions S63Options(ExchangeSetLayout layout = ExchangeSetLayout::S63) const {
    ExchangeSetOptions o;
    o.layout = layout;
    o.dataServer = "XX";
    o.dataServerKey = &Keys().ds;
    o.saKey = &Keys().sa;
    o.saCertificatePem = Keys().saPem;
    o.hwId = kHwId;
    return o;
  }
  test::TempFolder tmp_;
  ExchangeSetCell sample_;
};

TEST_F(ExchangeSetTest, PlainSetListsEveryFileAndReadsBack) {
  auto r = WriteExchangeSet(tmp_ / "set", {sample_}, ExchangeSetOptions{});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(FindCatalogue031(tmp_ / "set"), tmp_ / "set/ENC_ROOT/CATALOG.031");
  auto cat = ReadCatalogue031(r->encRoot);
  ASSERT_TRUE(cat.ok()) << cat.error();
  EXPECT_TRUE(cat->refused.empty());
  for (const auto& f : sample_.files) {
    const CatalogueEntry* e = cat->FindByBaseName(util::FileNameOf(f));
    ASSERT_NE(e, nullptr) << f;
    EXPECT_FALSE(e->path.empty());
    EXPECT_EQ(e->crc, CatalogueCrcOfFile(e->path));
    EXPECT_EQ(ReadExchangeFile(e->path), ReadExchangeFile(f));  // plain: the cell as it was
  }
  EXPECT_FALSE(std::filesystem::exists(tmp_ / "set/SERIAL.ENC"));
  auto again = WriteExchangeSet(tmp_ / "set", {sample_}, ExchangeSetOptions{});
  EXPECT_FALSE(again.ok());  // never over an existing set
}

TEST_F(ExchangeSetTest, LayoutsCarryTheirMarks) {
  struct Case {
    ExchangeSetLayout layout;
    const char* folder;
    std::vector<const char*> marks;
    const char* serial;
  };
  const Case cases[] = {
      {ExchangeSetLayout::S63, "s63", {}, "SERIAL.ENC"},
      {ExchangeSetLayout::Aio, "aio", {}, "SERIAL.AIO"},
      {ExchangeSetLayout::NavStick, "stick", {"INFO/NAVTOR/OpArea.GML", "INFO/NAVTOR/InternalDB/ENCSync.db3"}, "SERIAL.ENC"},
      {ExchangeSetLayout::Nautisk, "nautisk", {"INFO/NAUTISK/Master", "INFO/NAUTISK/Backup"}, "SERIAL.ENC"},
      {ExchangeSetLayout::ChartCo, "ChartCo-weekly", {"INFO/CHARTCO"}, "SERIAL.ENC"},
  };
  for (const auto& c : cases) {
    std::string root = tmp_ / c.folder;
    auto r = WriteExchangeSet(root, {sample_}, S63Options(c.layout));
    ASSERT_TRUE(r.ok()) << c.folder << ": " << r.error();
    for (const char* m : c.marks) EXPECT_TRUE(std::filesystem::exists(root + "/" + m)) << c.folder << " " << m;
    auto serial = ParseSerialFile(ReadExchangeFile(root + "/" + c.serial));
    ASSERT_TRUE(serial.ok()) << c.folder << ": " << serial.error();
    EXPECT_EQ(serial->dataServer, "XX");
    EXPECT_EQ(serial->week, "WK50-26");
    EXPECT_EQ(serial->kind, "BASE");
    // The week field of the serial file's first line, as the product
    // check reads it: ten characters from the third.
    EXPECT_EQ(ReadExchangeFile(root + "/" + c.serial).substr(2, 10), "WK50-26   ");
    auto products = ParseProductsFile(ReadExchangeFile(root + "/INFO/PRODUCTS.TXT"));
    ASSERT_TRUE(products.ok());
    ASSERT_EQ(products->cells.size(), 1u);
    EXPECT_EQ(products->cells[0].cell, sample_.name);
    EXPECT_EQ(products->cells[0].update, static_cast<int>(sample_.files.size()) - 1);
    EXPECT_DOUBLE_EQ(products->cells[0].north, 54.3);
  }
}

TEST_F(ExchangeSetTest, S63CellsOpenOnlyWhenEveryCheckPasses) {
  auto r = WriteExchangeSet(tmp_ / "set", {sample_}, S63Options());
  ASSERT_TRUE(r.ok()) << r.error();
  std::string cellDir = r->encRoot + "/" + sample_.name;
  std::string base = cellDir + "/" + sample_.name + ".000";
  // Good: every file opens and gives the clear cell.
  for (const auto& f : sample_.files) {
    auto c = s63::OpenS63Cell(StationFor(r->root, kHwId), cellDir + "/" + util::FileNameOf(f));
    EXPECT_EQ(c.sse, s63::SseOk) << c.text;
    EXPECT_EQ(c.clear, ReadExchangeFile(f));
  }
  EXPECT_NE(ReadExchangeFile(base), ReadExchangeFile(sample_.files[0]));  // encrypted on the medium

  struct Case {
    const char* name;
    std::function<void(s63::S63Station&)> spoil;
    int sse;
  };
  std::string good = ReadExchangeFile(base);
  std::string goodSig = ReadExchangeFile(cellDir + "/" + s63::SignatureFileName(sample_.name + ".000"));
  auto restore = [&] {
    ASSERT_TRUE(util::WriteFileAtomic(base, good).ok());
    ASSERT_TRUE(util::WriteFileAtomic(cellDir + "/" + s63::SignatureFileName(sample_.name + ".000"), goodSig).ok());
  };
  const Case cases[] = {
      {"tampered byte",
       [&](s63::S63Station&) {
         std::string bad = good;
         bad[bad.size() / 3] ^= 0x20;
         ASSERT_TRUE(util::WriteFileAtomic(base, bad).ok());
       },
       s63::Sse09SignatureInvalid},
      {"missing signature",
       [&](s63::S63Station&) {
         std::filesystem::remove(cellDir + "/" + s63::SignatureFileName(sample_.name + ".000"));
       },
       s63::Sse24SignatureFormat},
      {"key not SA-signed",
       [&](s63::S63Station&) {
         ASSERT_TRUE(util::WriteFileAtomic(cellDir + "/" + s63::SignatureFileName(sample_.name + ".000"),
                                           s63::MakeSignatureFile(good, Keys().ds, Keys().stranger))
                         .ok());
       },
       s63::Sse06DataServerCertNotSaSigned},
      {"permit for another HW_ID", [&](s63::S63Station& st) { st.hwId[4] ^= 1; }, s63::Sse13PermitInvalid},
      {"expired permit", [&](s63::S63Station& st) { st.today = "21000101"; }, s63::Sse25PermitExpired},
      {"no permit", [&](s63::S63Station& st) { st.permits.permits.clear(); }, s63::Sse11PermitNotFound},
      {"no certificate", [&](s63::S63Station& st) { st.sa.reset(); }, s63::Sse05NoSaCertificate},
  };
  for (const auto& c : cases) {
    s63::S63Station st = StationFor(r->root, kHwId);
    c.spoil(st);
    auto res = s63::OpenS63Cell(st, base);
    EXPECT_EQ(res.sse, c.sse) << c.name << ": " << res.text;
    EXPECT_TRUE(res.clear.empty()) << c.name;
    EXPECT_NE(res.text.find(s63::SseText(c.sse)), std::string::npos) << c.name << ": " << res.text;
    restore();
  }
}

TEST_F(ExchangeSetTest, UnsignedCellsAreLeftWithoutSignatureFiles) {
  ExchangeSetOptions o = S63Options();
  o.unsignedCells = {sample_.name};
  auto r = WriteExchangeSet(tmp_ / "set", {sample_}, o);
  ASSERT_TRUE(r.ok()) << r.error();
  auto cat = ReadCatalogue031(r->encRoot);
  ASSERT_TRUE(cat.ok());
  EXPECT_EQ(cat->FindByBaseName(s63::SignatureFileName(sample_.name + ".000")), nullptr);
  EXPECT_NE(cat->FindByBaseName(sample_.name + ".000"), nullptr);
}

TEST(ExchangeSetFilesTest, ReadersKeepGoodLinesAndNameTheRest) {
  auto media = ParseMediaFile(":NAME Test listing\r\n:DATE 20261217\r\n:REGION North Sea\r\nM01,Base disc 1\r\n"
                              "M02,Base disc 2, with comma\r\n../M03,escape\r\n:OTHER\r\n");
  ASSERT_TRUE(media.ok()) << media.error();
  EXPECT_EQ(media->name, "Test listing");
  ASSERT_EQ(media->media.size(), 2u);
  EXPECT_EQ(media->media[1].description, "Base disc 2, with comma");
  ASSERT_EQ(media->refused.size(), 2u);
  EXPECT_NE(media->refused[0].find("line 6"), std::string::npos);
  EXPECT_FALSE(ParseMediaFile(":NAME x\r\n").ok());

  auto status = ParseStatusList("M01,BASE,WK50-26,12\r\nM02,WEEKLY,WK50-26,1\r\nM03,UPDATE,WK51-26,x\r\nM04,UPDATE,WK51-26,3\r\n");
  ASSERT_TRUE(status.ok());
  ASSERT_EQ(status->media.size(), 2u);
  EXPECT_EQ(status->media[1].cells, 3);
  EXPECT_EQ(status->refused.size(), 2u);

  auto products = ParseProductsFile(":DATE 20261217 00:00\r\n:VERSION 2\r\n:ENC\r\n"
                                    "US4MD81M,3,3,20261201,20261210,0,38.9,-76.6,39.3,-76.4\r\n"
                                    "US4MD81X,a,3,20261201,20261210,0,38.9,-76.6,39.3,-76.4\r\n"
                                    "US4MD81Y,3,3,2026-12-01,,0,1,2,3,4\r\n"
                                    "US4MD81Z,3,0,20261201,,1,1,2,3,4\r\n"
                                    ":ECS\r\nXX000001,1,0,20261201,,0,1,2,3,4\r\n");
  ASSERT_TRUE(products.ok());
  ASSERT_EQ(products->cells.size(), 2u);
  EXPECT_TRUE(products->cells[1].cancelled);
  EXPECT_EQ(products->cells[0].updateApplicationDate, "20261210");
  ASSERT_EQ(products->refused.size(), 2u);
  EXPECT_NE(products->refused[0].find("line 5: edition"), std::string::npos) << products->refused[0];

  // An UPDATE medium's base media: each line checked, the refused ones
  // named by line and field, and written back as read.
  auto update = ParseProductsFile(":DATE 20261217 00:00\r\n:VERSION 2\r\n"
                                  ":BASE WK40-26 1/2\r\n:BASE  WK40-26   2/2 \r\n"
                                  ":BASE WK40-26\r\n:BASE WK4-26 1/1\r\n:BASE WK40-26 3/2\r\n:BASE WK40-26 x/2\r\n"
                                  ":ENC\r\nUS4MD81M,3,3,20261201,20261210,0,38.9,-76.6,39.3,-76.4\r\n");
  ASSERT_TRUE(update.ok());
  EXPECT_EQ(update->baseMedia, (std::vector<std::string>{"WK40-26 1/2", "WK40-26 2/2"}));
  ASSERT_EQ(update->cells.size(), 1u) << "the base lines leave the ENC section as it is";
  ASSERT_EQ(update->refused.size(), 4u);
  EXPECT_NE(update->refused[0].find("line 5: base medium is not"), std::string::npos) << update->refused[0];
  EXPECT_NE(update->refused[1].find("line 6: base medium week"), std::string::npos) << update->refused[1];
  EXPECT_NE(update->refused[2].find("line 7: base medium set"), std::string::npos) << update->refused[2];
  auto again = ParseProductsFile(WriteProductsFile(*update));
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->baseMedia, update->baseMedia);
  EXPECT_EQ(again->cells.size(), 1u);

  struct SerialCase {
    std::string text;
    const char* expect;  // "" = accepted
  };
  const SerialCase serials[] = {
      {WriteSerialFile({"GB", "WK05-26", "20260201", "UPDATE", "02.00", 2, 3}), ""},
      {"GBWK05-26   20260201BASE      02.00", "39 expected"},
      {"G WK05-26   20260201BASE      02.000101", "data server"},
      {"GBWK05-26   2026020XBASE      02.000101", "issue date"},
      {"GBWK05-26   20260201WEEKLY    02.000101", "kind"},
      {"GBWK05-26   20260201BASE      02.000201", "set number"},
  };
  for (const auto& c : serials) {
    auto s = ParseSerialFile(c.text);
    if (!*c.expect) {
      ASSERT_TRUE(s.ok()) << s.error();
      EXPECT_EQ(s->setNumber, 2);
      EXPECT_EQ(s->setCount, 3);
      EXPECT_EQ(s->kind, "UPDATE");
    } else {
      ASSERT_FALSE(s.ok()) << c.text;
      EXPECT_NE(s.error().find(c.expect), std::string::npos) << s.error();
    }
  }
}

// The station from S63SYS and the medium, and the import of whole cells:
// a refused cell leaves nothing in the database, the others are imported.
TEST_F(ExchangeSetTest, S63CellsImportThroughTheStationOrAreRefusedWhole) {
  ExchangeSetCell second;
  std::filesystem::create_directories(tmp_ / "cells2");
  auto w = tools::WriteS57Cells(
      "cell XX5UNSG1 scale=22000\n"
      "M_COVR area 10.60,59.06 10.70,59.06 10.70,59.12 10.60,59.12 CATCOV=1 id=1\n",
      tmp_ / "cells2");
  ASSERT_TRUE(w.ok()) << w.error();
  second.name = "XX5UNSG1";
  second.files = *w;
  ExchangeSetOptions o = S63Options();
  o.unsignedCells = {"XX5UNSG1"};
  auto set = WriteExchangeSet(tmp_ / "set", {sample_, second}, o);
  ASSERT_TRUE(set.ok()) << set.error();

  std::string sys = tmp_ / "S63SYS";
  std::filesystem::create_directories(sys);
  EXPECT_FALSE(s63::LoadS63Station(sys, set->root, "20261217").ok());  // no HW_ID: no station
  ASSERT_TRUE(util::WriteFileAtomic(sys + "/HW_ID.TXT", s63::HwIdText(kHwId) + "\r\n").ok());
  ASSERT_TRUE(util::WriteFileAtomic(sys + "/IHO.CRT", "damaged").ok());
  auto damaged = s63::LoadS63Station(sys, set->root, "20261217");
  ASSERT_FALSE(damaged.ok());
  EXPECT_NE(damaged.error().find("SSE 08-"), std::string::npos) << damaged.error();
  ASSERT_TRUE(util::WriteFileAtomic(sys + "/IHO.CRT", Keys().saPem).ok());
  std::vector<std::string> warnings;
  auto station = s63::LoadS63Station(sys, set->root, "20261217", &warnings);
  ASSERT_TRUE(station.ok()) << station.error();
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(station->permits.permits.size(), 2u);

  auto store = ChartStore::Open(tmp_ / "db", true);
  ASSERT_TRUE(store.ok()) << store.error();
  auto good = s63::ImportS63Cell(**store, *station, set->encRoot + "/" + sample_.name + "/" + sample_.name + ".000");
  EXPECT_TRUE(good.imported) << good.text;
  EXPECT_EQ(good.report.dataSetName, sample_.name);
  EXPECT_EQ(good.report.update, static_cast<uint16_t>(sample_.files.size() - 1));
  // With the catalogue: a changed byte is a CRC error before any signature.
  auto catalogue = ReadCatalogue031(set->encRoot);
  ASSERT_TRUE(catalogue.ok()) << catalogue.error();
  std::string sampleBase = set->encRoot + "/" + sample_.name + "/" + sample_.name + ".000";
  std::string original = ReadExchangeFile(sampleBase);
  std::string changed = original;
  changed[changed.size() / 2] ^= 0x08;
  ASSERT_TRUE(util::WriteFileAtomic(sampleBase, changed).ok());
  auto crc = s63::ImportS63Cell(**store, *station, sampleBase, {}, {}, &catalogue.value());
  EXPECT_EQ(crc.sse, s63::Sse16CrcIncorrect) << crc.text;
  EXPECT_FALSE(crc.imported);
  ASSERT_TRUE(util::WriteFileAtomic(sampleBase, original).ok());
  EXPECT_TRUE(s63::ImportS63Cell(**store, *station, sampleBase, {}, {}, &catalogue.value()).imported);
  auto bad = s63::ImportS63Cell(**store, *station, set->encRoot + "/XX5UNSG1/XX5UNSG1.000");
  EXPECT_FALSE(bad.imported);
  EXPECT_EQ(bad.sse, s63::Sse24SignatureFormat);
  auto names = [&] {
    std::vector<std::string> n;
    for (const auto& d : *(*store)->DataSets().value()) n.push_back(d.name);
    return n;
  };
  std::vector<std::string> in = names();
  EXPECT_NE(std::find(in.begin(), in.end(), sample_.name), in.end());
  EXPECT_EQ(std::find(in.begin(), in.end(), "XX5UNSG1"), in.end());

  // A verifier that refuses: the cell is not imported again.
  std::string refuse = tmp_ / "refuse.sh";
  ASSERT_TRUE(util::WriteFileAtomic(refuse, "#!/bin/sh\ncat >/dev/null; echo \"$2: error: no\"; exit 2\n").ok());
  ::chmod(refuse.c_str(), 0755);
  auto store2 = ChartStore::Open(tmp_ / "db2", true);
  ASSERT_TRUE(store2.ok());
  auto vetoed = s63::ImportS63Cell(**store2, *station,
                                   set->encRoot + "/" + sample_.name + "/" + sample_.name + ".000", refuse);
  EXPECT_FALSE(vetoed.imported);
  EXPECT_NE(vetoed.text.find("error: no"), std::string::npos) << vetoed.text;
  EXPECT_TRUE((*store2)->DataSets().value()->empty());

  // Without the SA certificate every cell gives SSE 05.
  std::filesystem::remove(sys + "/IHO.CRT");
  auto noCert = s63::LoadS63Station(sys, set->root, "20261217");
  ASSERT_TRUE(noCert.ok());
  auto r = s63::ImportS63Cell(**store2, *noCert, set->encRoot + "/" + sample_.name + "/" + sample_.name + ".000");
  EXPECT_EQ(r.sse, s63::Sse05NoSaCertificate);
}

// An update file that fails its signature leaves the cell at the update
// before it, with the refusal in the report; it never takes the cell, its
// base or its earlier updates away, nor takes a store back from a later
// update of the same edition.
TEST_F(ExchangeSetTest, S63UpdateRefusedKeepsTheCellAtItsLastGoodUpdate) {
  std::string description = test::SampleDescription() +
                            "\nupdate 2 issue=20240401\n"
                            "WRECKS point 10.618,59.102 CATWRK=1 VALSOU=9.1 WATLEV=3 id=43\n";
  auto written = test::WriteCells(description, tmp_ / "cells3");
  ASSERT_TRUE(written.ok()) << written.error();
  ASSERT_EQ(written->size(), 3u);
  ExchangeSetCell cell;
  cell.name = std::filesystem::path(written->front()).stem().string();
  cell.files = *written;
  auto set = WriteExchangeSet(tmp_ / "set3", {cell}, S63Options());
  ASSERT_TRUE(set.ok()) << set.error();
  auto station = StationFor(set->root, kHwId);
  const std::string folder = set->encRoot + "/" + cell.name + "/";
  const std::string base = folder + cell.name + ".000";
  auto storeUpdate = [](ChartStore& store, const std::string& name) {
    for (const auto& d : *store.DataSets().value())
      if (d.name == name) return static_cast<int>(d.info.update);
    return -1;
  };

  // A whole store first: the cell at update 2.
  auto whole = ChartStore::Open(tmp_ / "db-whole", true);
  ASSERT_TRUE(whole.ok());
  ASSERT_TRUE(s63::ImportS63Cell(**whole, station, base).imported);
  ASSERT_EQ(storeUpdate(**whole, cell.name), 2);

  // Update 2 signed by nobody the station trusts: its signature fails.
  const std::string second = folder + cell.name + ".002";
  std::string bytes = ReadExchangeFile(second);
  bytes[bytes.size() / 2] ^= 0x20;
  ASSERT_TRUE(util::WriteFileAtomic(second, bytes).ok());

  auto fresh = ChartStore::Open(tmp_ / "db-fresh", true);
  ASSERT_TRUE(fresh.ok());
  auto r = s63::ImportS63Cell(**fresh, station, base);
  ASSERT_TRUE(r.imported) << r.text;
  EXPECT_EQ(r.sse, s63::SseOk);
  EXPECT_EQ(r.report.update, 1);
  ASSERT_TRUE(r.report.updateRefused);
  EXPECT_EQ(r.report.updateRefused->file, cell.name + ".002");
  EXPECT_EQ(r.report.updateRefused->stayedAt, 1);
  EXPECT_NE(r.report.updateRefused->reason.find("SSE "), std::string::npos) << r.report.updateRefused->reason;
  const std::string said = S57UpdateRefusalText(*r.report.updateRefused);
  EXPECT_EQ(r.report.messages.back(), said);
  EXPECT_NE(said.find("the cell stays at update 1"), std::string::npos) << said;
  EXPECT_EQ(storeUpdate(**fresh, cell.name), 1) << "base and update 1 are in the store";

  // The store that holds update 2 keeps it: the refused cell is said so.
  auto back = s63::ImportS63Cell(**whole, station, base);
  EXPECT_FALSE(back.imported);
  EXPECT_NE(back.text.find(cell.name + ".002"), std::string::npos) << back.text;
  EXPECT_EQ(storeUpdate(**whole, cell.name), 2);

  // A refused base cell still refuses the cell.
  std::string baseBytes = ReadExchangeFile(base);
  baseBytes[baseBytes.size() / 2] ^= 0x20;
  ASSERT_TRUE(util::WriteFileAtomic(base, baseBytes).ok());
  auto other = ChartStore::Open(tmp_ / "db-other", true);
  ASSERT_TRUE(other.ok());
  auto refused = s63::ImportS63Cell(**other, station, base);
  EXPECT_FALSE(refused.imported);
  EXPECT_NE(refused.sse, s63::SseOk);
  EXPECT_EQ(storeUpdate(**other, cell.name), -1);
}

// The NOAA cell with its three updates as an S-63 set: every file opens,
// and the decrypted files import like the plain cell.
TEST_F(ExchangeSetTest, NoaaCellAsS63SetImportsFromMemory) {
  std::string dir = test::NoaaCellFolder();
  if (dir.empty()) GTEST_SKIP() << "no NOAA test cells in " << kovren::testing::TestDataDir();
  ExchangeSetCell noaa;
  noaa.name = "US4MD81M";
  for (const char* ext : {".000", ".001", ".002", ".003"}) noaa.files.push_back(dir + "/US4MD81M" + ext);
  auto r = WriteExchangeSet(tmp_ / "noaa", {noaa}, S63Options());
  ASSERT_TRUE(r.ok()) << r.error();
  auto station = StationFor(r->root, kHwId);
  std::vector<MemoryCellFile> files;
  for (const auto& f : noaa.files) {
    std::string name = util::FileNameOf(f);
    auto c = s63::OpenS63Cell(station, r->encRoot + "/US4MD81M/" + name);
    ASSERT_EQ(c.sse, s63::SseOk) << c.text;
    files.push_back({name, std::move(c.clear)});
  }
  S57ImportReport fromSet, plain;
  ASSERT_TRUE(ReadS57CellFromMemory(files, &fromSet).ok());
  ASSERT_TRUE(ReadS57Cell(dir + "/US4MD81M.000", &plain).ok());
  EXPECT_EQ(fromSet.update, 3);
  EXPECT_EQ(fromSet.objectsByClass, plain.objectsByClass);
}

}  // namespace
}  // namespace kovren::zeza
