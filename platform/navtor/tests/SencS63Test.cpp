// Encrypted S-63 exchange sets built into SENC databases: the converter
// opens each cell through the station of the builder's certificate folder
// (HW_ID, permits, the SA certificate, the catalogue's CRCs) and reads the
// clear cell from memory; a refused cell is named with its SSE code and
// the rest is built. A chart database keeps the installed cells a later
// medium does not carry; the overlay's is replaced whole.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/navtor/Gdb.h"
#include "platform/navtor/SdkConfig.h"
#include "platform/navtor/SencBuilder.h"
#include "platform/navtor/SencWorkspace.h"
#include "platform/util/FileIo.h"
#include "platform/util/Text.h"
#include "platform/zeza/S63.h"
#include "platform/zeza/tools/ExchangeSetWriter.h"
#include "platform/zeza/tools/S57CellWriter.h"
#include "testsupport/TempFolder.h"

namespace sdk::gdb {
namespace {

namespace fs = std::filesystem;
namespace s63 = kovren::zeza::s63;

// Records messages and ignores progress, as these tests look at which files were refused and why.
// It has no validation interface; the tests validate with a null listener.
class S63BuildListener final : public SDKObject<senc::ISENCBuilderEvents> {
 public:
  SDKResult OnProgress(const senc::SENCProgress*, bool*) override { return SDK_OK; }
  SDKResult OnMessage(uint32_t kind, SDKResult code, bool error, const SDKString* text) override {
    messages.push_back({kind, code, error, kovren::util::Utf16ToUtf8(SDKStringText(text))});
    return SDK_OK;
  }
  struct Message {
    uint32_t kind;
    SDKResult code;
    bool error;
    std::string text;
  };
  std::vector<Message> messages;
  // "kind code text" of each error, one a line.
  std::string Errors() const {
    std::string out;
    // The longest prefix is ten decimal digits, a space, eight hex digits and a space: 20
    // characters and the terminating zero, which fits in 32.
    char head[32];
    for (const Message& m : messages)
      if (m.error) {
        std::snprintf(head, sizeof head, "%u %08x ", m.kind, static_cast<unsigned>(m.code));
        out += head + m.text + "\n";
      }
    return out;
  }
  // Looks at informational messages as well as errors, and the text must match in full, so a file
  // name has to be the whole message text.
  bool Has(uint32_t kind, SDKResult code, const std::string& text) const {
    for (const Message& m : messages)
      if (m.kind == kind && m.code == code && m.text == text) return true;
    return false;
  }
};

// Used on both sides: it is written into the station's HW_ID.TXT and given to the exchange set
// writer. The two must agree for the cell permits to open.
const s63::HwId kS63BuildHwId{0x0A, 0x1B, 0x2C, 0x3D, 0x4E};

class SencS63Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    root = (dir / "Geodatabase").string();
    std::ofstream(dir / "sdk_config.xml")
        << "<navtor_sdk><geodatabase><root_path>" << root
        << "</root_path></geodatabase><tools><s57_senc_converter>" KOVREN_BIN_DIR
           "/s57_senc_converter</s57_senc_converter></tools></navtor_sdk>";
    base::SDKSetConfigFile((dir / "sdk_config.xml").string());
    // Two separate key pairs are made for each test. The station receives a certificate of sa
    // alone; S63Set hands both pairs to the writer.
    sa = s63::DsaKeyPair::Generate(512).value();
    ds = s63::DsaKeyPair::Generate(512).value();
    // HW_ID.TXT lies in S63SYS, one level above the certificates, while Build is given the CERT
    // folder. The layout therefore matters: the identifier is expected beside that folder, not in
    // it.
    fs::create_directories(dir / "S63SYS" / "CERT");
    ASSERT_TRUE(kovren::util::WriteFileAtomic((dir / "S63SYS" / "HW_ID.TXT").string(),
                                              s63::HwIdText(kS63BuildHwId) + "\r\n")
                    .ok());
    ASSERT_TRUE(kovren::util::WriteFileAtomic((dir / "S63SYS" / "CERT" / "IHO.CRT").string(),
                                              sa.SelfSignedCertificatePem("Test SA", 30).value())
                    .ok());
  }
  void TearDown() override { base::SDKSetConfigFile(""); }

  // A cell with a coverage and a depth area, and its update 1 deleting the
  // depth area.
  kovren::zeza::ExchangeSetCell Cell(const std::string& name, double lon) {
    char text[512];
    // The box is 0.1 degrees wide from the given longitude, for example 10.00 to 10.10. Tests
    // place cells 0.2 degrees apart, so they do not overlap.
    std::snprintf(text, sizeof text,
                  "cell %s scale=22000 edition=3 issue=20261201\n"
                  "M_COVR area %.2f,59.06 %.2f,59.06 %.2f,59.12 %.2f,59.12 CATCOV=1 id=1\n"
                  "DEPARE area %.2f,59.06 %.2f,59.06 %.2f,59.12 %.2f,59.12 DRVAL1=5 DRVAL2=10 id=2\n"
                  "update 1 issue=20261210\n"
                  "delete 2\n",
                  name.c_str(), lon, lon + 0.1, lon + 0.1, lon, lon, lon + 0.1, lon + 0.1, lon);
    const fs::path folder = dir / "cells" / name;
    fs::create_directories(folder);
    auto w = kovren::zeza::tools::WriteS57Cells(text, folder.string());
    EXPECT_TRUE(w.ok()) << (w.ok() ? "" : w.error());
    kovren::zeza::ExchangeSetCell c;
    c.name = name;
    // The files are in order, the base cell first and update 1 after it. The update-only test
    // depends on this when it cuts the list from either end.
    if (w.ok()) c.files = *w;
    // Edition and bounds are not taken from the written cell; they repeat the numbers in the text
    // above, so a change there has to be made here too.
    c.edition = 3;
    c.south = 59.06, c.west = lon, c.north = 59.12, c.east = lon + 0.1;
    return c;
  }

  // A test that makes more than one medium must give each its own name, as they share the
  // temporary folder. A writing error is recorded as a test failure, but the path is still
  // returned.
  std::string S63Set(const std::vector<kovren::zeza::ExchangeSetCell>& cells, const std::string& name = "set") {
    kovren::zeza::ExchangeSetOptions o;
    o.layout = kovren::zeza::ExchangeSetLayout::S63;
    o.dataServerKey = &ds;
    o.saKey = &sa;
    o.hwId = kS63BuildHwId;
    const std::string set = (dir / name).string();
    auto w = kovren::zeza::WriteExchangeSet(set, cells, o);
    EXPECT_TRUE(w.ok()) << (w.ok() ? "" : w.error());
    return set;
  }

  SDKResult Build(const std::string& source, const std::string& certificates, S63BuildListener* events,
                  const std::string& database = "S63-XX") {
    SDKRefPtr<senc::ISENCBuilder> builder;
    if (SDKCreateInstance(senc::kSencBuilderCID, builder) != SDK_OK) return SDK_E_INTERNAL;
    SDKStringHandler c(kovren::util::Utf8ToUtf16(certificates));
    // An empty path is passed as null, meaning no certificate folder at all, which one of the
    // refusal cases needs. The handler c has to live until Build has returned.
    builder->SetCertificateFolder(certificates.empty() ? nullptr : c.Get());
    SDKString list;
    SDKStringInit(&list);
    const std::u16string w = kovren::util::Utf8ToUtf16(source);
    SDKStringCreateW(&list, w.data(), static_cast<uint32_t>(w.size()));
    SDKStringHandler n(kovren::util::Utf8ToUtf16(database));
    const SDKResult r = builder->Build(&list, 1, n.Get(), events);
    SDKStringDelete(&list);
    return r;
  }

  // "name/edition/update" of each dataset and the number of features.
  std::vector<std::string> Datasets(size_t* features, const std::string& database = "S63-XX") {
    // Entries are plain dataset names, such as "XX5GOOD1". If the database cannot be opened or
    // listed, the result is empty and the feature count keeps its old value, so callers start it
    // at 0.
    std::vector<std::string> out;
    SDKRefPtr<IWorkspace> ws;
    if (OpenSencWorkspace(root + "/" + database, ws) != SDK_OK) return out;
    SDKRefPtr<IEnumDataset> sets;
    if (ws->GetDatasets(nullptr, nullptr, sets.Put()) != SDK_OK) return out;
    *features = 0;
    SDKRefPtr<IDataset> d;
    while (sets->Next(d.Put()) == SDK_OK) {
      SDKStringHandler name;
      d->GetName(name.Get());
      out.push_back(name.Utf8());
      SDKRefPtr<IFeatureDataset> fd;
      SDKRefPtr<IEnumFeature> all;
      // The name has already been added at this point, so a dataset whose features cannot be read
      // is still listed but adds nothing to the count.
      if (SDKFailed(SDKQuery(d.Get(), fd)) || fd->GetFeatures(nullptr, 0, 0, all.Put()) != SDK_OK) continue;
      SDKRefPtr<IFeature> f;
      while (all->Next(f.Put()) == SDK_OK) ++*features;
    }
    // Sorted so that the comparisons do not depend on the order in which the database lists its
    // datasets.
    std::sort(out.begin(), out.end());
    return out;
  }

  kovren::testing::TempFolder dir{"navtor-s63"};
  std::string root;
  s63::DsaKeyPair sa, ds;
};

TEST_F(SencS63Test, PermittedCellsBuildAndRefusedOnesAreNamed) {
  const std::string set =
      S63Set({Cell("XX5GOOD1", 10.0), Cell("XX5NOPRM", 10.2), Cell("XX5BADCR", 10.4), Cell("XX5OTHER", 10.6)});
  // No permit for one cell; another's permit is for a different station;
  // one cell file changed after the catalogue was written.
  std::string permits;
  ASSERT_TRUE(kovren::util::ReadFileString(set + "/PERMIT.TXT", permits).ok());
  std::string kept;
  // Drops the two cells' lines by their leading name and keeps the others, header lines included.
  // XX5NOPRM is left without a permit; XX5OTHER gets a new one below.
  for (const std::string& line : kovren::util::Split(permits, '\n', true))
    if (line.rfind("XX5NOPRM", 0) != 0 && line.rfind("XX5OTHER", 0) != 0) kept += line + "\n";
  const s63::CellKey key{0x11, 0x22, 0x33, 0x44, 0x55};
  // The permit is made for the identifier 1, 2, 3, 4, 5 and not for the station's own. The date in
  // 2099 keeps expiry from being the reason for the refusal.
  kept += s63::MakeCellPermit("XX5OTHER", "20991231", key, key, {1, 2, 3, 4, 5}) + ",0,3,XX,\r\n";
  kept += "XX5SHORT0000\r\n";  // a line that is no permit
  ASSERT_TRUE(kovren::util::WriteFileAtomic(set + "/PERMIT.TXT", kept).ok());
  const std::string bad = set + "/ENC_ROOT/XX5BADCR/XX5BADCR.000";
  std::string bytes;
  ASSERT_TRUE(kovren::util::ReadFileString(bad, bytes).ok());
  // Flips one bit in the middle. The length stays the same, so the change shows up in the checksum
  // and not in the file size.
  bytes[bytes.size() / 2] ^= 0x01;
  ASSERT_TRUE(kovren::util::WriteFileAtomic(bad, bytes).ok());

  S63BuildListener events;
  // Refused cells do not fail the build as long as one cell can be built; they are reported
  // through the messages instead. Compare the test below, where no cell is left and the result is
  // SDK_E_LOAD.
  ASSERT_EQ(Build(set, (dir / "S63SYS" / "CERT").string(), &events), SDK_OK) << events.Errors();
  EXPECT_TRUE(events.Has(senc::kMessageBuilder, static_cast<SDKResult>(0x81000011u), "XX5NOPRM.000"))
      << events.Errors();
  EXPECT_TRUE(events.Has(senc::kMessageBuilder, static_cast<SDKResult>(0x81000016u), "XX5BADCR.000"))
      << events.Errors();
  EXPECT_TRUE(events.Has(senc::kMessageBuilder, static_cast<SDKResult>(0x81000013u), "XX5OTHER.000"))
      << events.Errors();
  // The refused line is reported as information, not as an error. The check looks for the start of
  // the message and the word "line" after the file name, leaving the line number open.
  const bool refusedLine = std::any_of(events.messages.begin(), events.messages.end(), [](const auto& m) {
    return m.kind == senc::kMessageConverter && !m.error && m.text.rfind("permit file ", 0) == 0 &&
           m.text.find("PERMIT.TXT line") != std::string::npos;
  });
  EXPECT_TRUE(refusedLine) << "the refused permit line is shown";
  size_t features = 0;
  EXPECT_EQ(Datasets(&features), std::vector<std::string>{"XX5GOOD1"});
  // The description has two features, the coverage and the depth area. Update 1 deletes the
  // second, so 2 - 1 = 1 shows that the encrypted update was applied as well as the base cell.
  EXPECT_EQ(features, 1u) << "update 1 deleted the depth area";
  // No clear cell was written beside the database: the cell files kept
  // with it are the medium's encrypted ones.
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.path().extension() != ".000") continue;
    std::string head;
    ASSERT_TRUE(kovren::util::ReadFileString(e.path().string(), head).ok());
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // A clear cell file starts with an ISO 8211 leader, whose first five characters are the record
    // length in digits, so five leading digits would give a clear cell away. The size test keeps
    // the range within a shorter file.
    EXPECT_FALSE(head.size() >= 5 && std::all_of(head.begin(), head.begin() + 5, digit)) << e.path();
  }
  EXPECT_TRUE(fs::exists(root + "/S63-XX/cells/XX5GOOD1/XX5GOOD1.001"));
  EXPECT_TRUE(fs::exists(root + "/S63-XX/cells/XX5GOOD1/SXX5GOOD1.001")) << "with its signature file";
  EXPECT_FALSE(fs::exists(root + "/S63-XX/cells/XX5NOPRM")) << "a refused cell is not kept";
}

TEST_F(SencS63Test, WithoutAStationEveryEncryptedCellIsRefused) {
  const std::string set = S63Set({Cell("XX5GOOD1", 10.0)});
  struct Case {
    const char* what;
    std::string certificates;
    SDKResult code;
  };
  // The certificate is removed before the loop, so it is missing in all three cases. The first two
  // still expect the code for the missing identifier, so that one takes precedence over the
  // missing certificate.
  fs::remove(dir / "S63SYS" / "CERT" / "IHO.CRT");
  fs::create_directories(dir / "NoHwId" / "CERT");
  const Case cases[] = {
      {"no certificate folder", "", static_cast<SDKResult>(0x81000017u)},
      {"no HW_ID", (dir / "NoHwId" / "CERT").string(), static_cast<SDKResult>(0x81000017u)},
      {"no SA certificate", (dir / "S63SYS" / "CERT").string(), static_cast<SDKResult>(0x81000005u)},
  };
  for (const Case& c : cases) {
    S63BuildListener events;
    EXPECT_EQ(Build(set, c.certificates, &events), SDK_E_LOAD) << c.what << "\n" << events.Errors();
    EXPECT_TRUE(events.Has(senc::kMessageBuilder, c.code, "XX5GOOD1.000")) << c.what << "\n" << events.Errors();
    // The cases share one root, so a catalogue left behind by one of them would also show up in
    // the next.
    EXPECT_FALSE(fs::exists(root + "/S63-XX/root.cat")) << c.what;
  }
}

TEST_F(SencS63Test, ChartDatabaseKeepsTheInstalledCellsANewMediumDoesNotCarry) {
  const std::string certs = (dir / "S63SYS" / "CERT").string();
  const std::string base = S63Set({Cell("XX5AAAA1", 10.0), Cell("XX5BBBB1", 10.2)}, "base");
  S63BuildListener first;
  ASSERT_EQ(Build(base, certs, &first), SDK_OK) << first.Errors();
  // The next medium: a new cell, and a file posing as the next update of
  // a kept cell that its catalogue does not list (refused, named; the
  // cell stays as it was).
  const std::string next = S63Set({Cell("XX5CCCC1", 10.4)}, "next");
  fs::create_directories(next + "/ENC_ROOT/XX5BBBB1");
  // The kept cell has its base and update 1, so .002 is the number that would continue its chain.
  // The expected code is the same as for a file whose content was changed, 0x81000016.
  std::ofstream(next + "/ENC_ROOT/XX5BBBB1/XX5BBBB1.002", std::ios::binary) << "update bytes";
  S63BuildListener second;
  ASSERT_EQ(Build(next, certs, &second), SDK_OK) << second.Errors();
  size_t features = 0;
  // Two cells come from the installed database and one from the new medium, which itself carries
  // just XX5CCCC1.
  EXPECT_EQ(Datasets(&features), (std::vector<std::string>{"XX5AAAA1", "XX5BBBB1", "XX5CCCC1"}));
  EXPECT_TRUE(second.Has(senc::kMessageConverter, SDK_OK, "2 cells of the installed database kept"))
      << second.Errors();
  EXPECT_TRUE(second.Has(senc::kMessageBuilder, static_cast<SDKResult>(0x81000016u), "XX5BBBB1.002"))
      << second.Errors();
  // The kept cells validate like built ones.
  SDKRefPtr<senc::ISENCBuilder> builder;
  ASSERT_EQ(SDKCreateInstance(senc::kSencBuilderCID, builder), SDK_OK);
  SDKStringHandler folder(kovren::util::Utf8ToUtf16(root + "/S63-XX"));
  EXPECT_EQ(builder->Validate(folder.Get(), nullptr), SDK_OK);

  // A damaged installed cell is not carried over.
  std::string catalogue;
  ASSERT_TRUE(kovren::util::ReadFileString(root + "/S63-XX/root.cat", catalogue).ok());
  // "<database>" is 10 characters long, so the position is moved to the first character of the
  // file name, which ends at the closing tag. Reading it from root.cat picks the database in use.
  const size_t at = catalogue.find("<database>") + 10;
  const std::string file = root + "/S63-XX/" + catalogue.substr(at, catalogue.find("</database>") - at);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Changes the class code of one cell's features. The file remains well-formed SQLite, so the
  // damage can be noticed only by checking the cell's content.
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE feature SET class_code = 999 WHERE dataset_id = "
                         "(SELECT id FROM dataset WHERE name = 'XX5AAAA1')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  S63BuildListener third;
  // The same medium is built again. XX5CCCC1 comes from it once more, XX5BBBB1 is carried over,
  // and XX5AAAA1 is left out with a message while the build still succeeds.
  ASSERT_EQ(Build(next, certs, &third), SDK_OK) << third.Errors();
  EXPECT_EQ(Datasets(&features), (std::vector<std::string>{"XX5BBBB1", "XX5CCCC1"}));
  EXPECT_TRUE(third.Has(senc::kMessageConverter, SDK_E_FORMAT,
                        "XX5AAAA1: the installed cell is damaged and is not kept in the new database"))
      << third.Errors();

  // The overlay's database is each set whole.
  S63BuildListener overlay;
  // The same two media in the same order as above, under the database name "AIO". Here the second
  // build leaves only its own cell, so the name decides whether installed cells are kept.
  ASSERT_EQ(Build(base, certs, &overlay, "AIO"), SDK_OK) << overlay.Errors();
  ASSERT_EQ(Build(next, certs, &overlay, "AIO"), SDK_OK) << overlay.Errors();
  EXPECT_EQ(Datasets(&features, "AIO"), std::vector<std::string>{"XX5CCCC1"});
}

// An update-only medium: its updates continue the chains of the cells kept
// with the database; updates the database has are passed over, an update
// of a cell it does not hold is named.
TEST_F(SencS63Test, UpdateOnlyMediumContinuesTheKeptCells) {
  const std::string certs = (dir / "S63SYS" / "CERT").string();
  auto a = Cell("XX5AAAA1", 10.0), b = Cell("XX5BBBB1", 10.2), c = Cell("XX5CCCC1", 10.4);
  auto bBase = b;
  // Keeps the first file, the base cell, and leaves out update 1, so B is installed with its depth
  // area still present.
  bBase.files.resize(1);
  S63BuildListener first;
  ASSERT_EQ(Build(S63Set({a, bBase}, "base"), certs, &first), SDK_OK) << first.Errors();
  size_t features = 0;
  ASSERT_EQ(Datasets(&features), (std::vector<std::string>{"XX5AAAA1", "XX5BBBB1"}));
  // A has one feature left after its update 1 and B has both of its own: 1 + 2 = 3.
  EXPECT_EQ(features, 3u) << "B's depth area is there";

  // The weekly medium: B's update 1 (new), A's update 1 (applied already)
  // and C's update 1 (no such cell installed).
  auto only = [](kovren::zeza::ExchangeSetCell cell) {
    cell.files.erase(cell.files.begin());
    return cell;
  };
  const std::string weekly = S63Set({only(a), only(b), only(c)}, "weekly");
  S63BuildListener second;
  ASSERT_EQ(Build(weekly, certs, &second), SDK_OK) << second.Errors();
  EXPECT_EQ(Datasets(&features), (std::vector<std::string>{"XX5AAAA1", "XX5BBBB1"}));
  // Now B has one feature too, 1 + 1 = 2. Had A's repeated update been treated as a fault, A would
  // be missing from the list above.
  EXPECT_EQ(features, 2u) << "B's update 1 deleted its depth area\n" << second.Errors();
  // The message carries the full path of the update file, unlike the refusals above, which give
  // the file name alone. The build succeeds although this file was not used.
  EXPECT_TRUE(second.Has(senc::kMessageConverter, SDK_E_NOT_FOUND,
                         weekly +
                             "/ENC_ROOT/XX5CCCC1/XX5CCCC1.001: an update whose base cell is neither in the source nor "
                             "installed is not applied"))
      << second.Errors();
  // B's new update must be stored with the kept files, so that a later medium can continue from
  // it; A's file is there from the first build and must survive the second.
  EXPECT_TRUE(fs::exists(root + "/S63-XX/cells/XX5BBBB1/XX5BBBB1.001"));
  EXPECT_TRUE(fs::exists(root + "/S63-XX/cells/XX5AAAA1/XX5AAAA1.001"));
  SDKRefPtr<senc::ISENCBuilder> builder;
  ASSERT_EQ(SDKCreateInstance(senc::kSencBuilderCID, builder), SDK_OK);
  SDKStringHandler folder(kovren::util::Utf8ToUtf16(root + "/S63-XX"));
  EXPECT_EQ(builder->Validate(folder.Get(), nullptr), SDK_OK);
  // No staging folder is left.
  for (const auto& e : fs::directory_iterator(root + "/S63-XX"))
    EXPECT_FALSE(e.path().filename().string().ends_with(".tmp")) << e.path();
}

}  // namespace
}  // namespace sdk::gdb
