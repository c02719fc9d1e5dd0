// The analysis of an S-63 exchange set: serial file, catalogue, cells and
// the confidence of authenticity by which certificate confirms the data
// server key of the signatures.
#include <gtest/gtest.h>

#include <filesystem>

#include "charts/S63LoadGate.h"
#include "charts/S63Manager.h"
#include "charts/S63Medium.h"
#include "charts/S63Results.h"
#include "charts/tests/S63TestSets.h"
#include "platform/util/FileIo.h"
#include "platform/zeza/ExchangeSetFiles.h"
#include "platform/util/Paths.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace testsets;

// Writes S-63 exchange sets at run time and checks what is read back from them, singly and through
// a media listing. A test usually writes a set, initialises an S63Manager, installs the SA
// certificate if the case needs it, and only then calls ReadMedia, because the manager's
// certificates decide how far the signatures are believed. The later tests carry the result on to
// the load gate, the product folder and the check for required base media. Sets are changed on
// disk after writing to produce the failing inputs.
class S63MediumTest : public ::testing::Test {
 protected:
  // tmp_ is already constructed when this body runs, since members come before the constructor
  // body. The program folder is a global setting, hence the reset in the destructor.
  S63MediumTest() { util::SetProgramFolder(tmp_.str()); }
  ~S63MediumTest() override { util::SetProgramFolder(""); }
  // Writes a set of two cells (the first with an update) into `name`.
  std::string WriteSet(const std::string& name, bool saOnMedium, std::vector<std::string> unsignedCells = {}) {
    // The cells are made beside the set, not in it, and in separate folders, so the set holds only
    // what WriteExchangeSet puts there.
    auto a = MakeCell(tmp_ / (name + "-cells") / "a", "XX5AAAA1", 10.6);
    auto b = MakeCell(tmp_ / (name + "-cells") / "b", "XX5BBBB1", 10.8);
    b.files.resize(1);  // the base alone
    auto o = S63Options(saOnMedium);
    o.unsignedCells = std::move(unsignedCells);
    auto set = zeza::WriteExchangeSet((tmp_ / name).string(), {a, b}, o);
    // A non-fatal check, because the ASSERT macros return without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(set.ok()) << (set.ok() ? "" : set.error());
    return (tmp_ / name).string();
  }
  // The SA certificate in the store, trusted when asked.
  void InstallSa(S63Manager& m, bool trusted) {
    ASSERT_TRUE(util::WriteFileAtomic((tmp_ / "IHO.crt").string(), Keys().saPem).ok());
    std::string name, message;
    ASSERT_TRUE(m.InstallCertificate((tmp_ / "IHO.crt").string(), name, message)) << message;
    if (trusted) {
      // "IHO" is the installed certificate's name, matching the file name IHO.crt without its
      // extension.
      ASSERT_TRUE(m.TrustCertificate("IHO", message)) << message;
    }
  }
  testing::TempFolder tmp_;
};

TEST_F(S63MediumTest, SetIsReadWithItsCellsSerialAndProducts) {
  const std::string root = WriteSet("set", true);
  S63Manager m;
  ASSERT_EQ(m.Init(), 0);
  S63_CD cd;
  ASSERT_EQ(cd.ReadMedia(root, false, false, false, &m), 0);
  EXPECT_EQ(cd.DataServer, "XX");
  EXPECT_EQ(cd.DbSuffix, "XX");
  EXPECT_EQ(cd.TargetDatabase(), "(S63-XX)");
  EXPECT_EQ(cd.KindText, "BASE");
  EXPECT_EQ(cd.Issue, "WK50-26");
  EXPECT_EQ(cd.CellCount, 2);
  // Counts files, not cells: two bases and the one update make 3, while CellCount above stays at
  // 2.
  EXPECT_EQ(cd.TotalCount, 3);
  EXPECT_EQ(cd.CellCountText(), "2 base cells,   1 updates");
  // Looked up with count first, because operator[] on the next line would insert an empty entry
  // for a missing key.
  ASSERT_TRUE(cd.Cells.count("XX5AAAA1.001"));
  EXPECT_EQ(cd.Cells["XX5AAAA1.001"].Update, 1);
  EXPECT_EQ(cd.Cells["XX5AAAA1.000"].Edition, 3);
  EXPECT_FALSE(cd.Cells["XX5AAAA1.000"].Path.empty());
  EXPECT_FALSE(cd.ReadmeFile.empty());
  EXPECT_TRUE(cd.Problems.empty()) << cd.Problems.front();
  auto entry = cd.MakeBaseEntry(cd.TargetDatabase());
  // Year before week: WK50-26 becomes 26 * 100 + 50 = 2650, so later issues compare greater across
  // a change of year.
  EXPECT_EQ(entry.Issue, 2650);
  EXPECT_EQ(entry.Database, "(S63-XX)");

  // Not a set: no serial file and no catalogue.
  fs::create_directories(tmp_ / "empty");
  EXPECT_EQ(cd.ReadMedia((tmp_ / "empty").string(), false, false, false, &m), S63_E_NO_CHART_DATA);
  // A serial file that does not parse.
  ASSERT_TRUE(util::WriteFileAtomic(root + "/SERIAL.ENC", "garbage").ok());
  // The catalogue and cells are still in place, so a bad serial file is an error of its own and
  // does not turn into "no chart data".
  EXPECT_EQ(cd.ReadMedia(root, false, false, false, &m), S63_E_SERIAL_FILE);
}

// Who confirms the data server key decides the score and the load gate.
TEST_F(S63MediumTest, ConfidenceFollowsTheCertificateThatConfirmsTheKeys) {
  // The score alone does not settle the gate. The third and fourth rows both score 3, yet a
  // certificate on the medium leads to a question and none at all to a refusal. The last row shows
  // that one missing signature file takes a set with a trusted SA from 6 to 3.
  struct Case {
    const char* what;
    bool saOnMedium;
    int sa;  // 0 none in the store, 1 loaded, 2 loaded and trusted
    bool unsignedCell;
    int score;
    const char* level;
    S63LoadGate gate;
  } cases[] = {
      {"SA certificate trusted", false, 2, false, 6, "High (6)", S63LoadGate::Proceed},
      {"SA certificate not yet trusted", false, 1, false, 4, "Medium (4)", S63LoadGate::Proceed},
      {"only the medium's certificate", true, 0, false, 3, "Low (3)", S63LoadGate::AskLowConfidence},
      {"no certificate at all", false, 0, false, 3, "Low (3)", S63LoadGate::Refused},
      {"a signature file missing", false, 2, true, 3, "Low (3)", S63LoadGate::AskLowConfidence},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own system folder, so a certificate installed for one row is not in the
    // store of the next.
    const std::string sys = (tmp_ / ("sys" + std::to_string(n))).string();
    // n is incremented here, after sys has used it, so a case's system folder and set share one
    // number.
    const std::string root = WriteSet("set" + std::to_string(n++), c.saOnMedium,
                                      c.unsignedCell ? std::vector<std::string>{"XX5BBBB1"} : std::vector<std::string>{});
    S63Manager m(sys);
    ASSERT_EQ(m.Init(), 0);
    // The store has to be filled before ReadMedia, which works out the confidence from it.
    if (c.sa) InstallSa(m, c.sa == 2);
    S63_CD cd;
    ASSERT_EQ(cd.ReadMedia(root, false, false, false, &m), 0);
    EXPECT_EQ(cd.Confidence, c.score);
    EXPECT_EQ(cd.ConfidenceLevelText(), c.level);
    EXPECT_EQ(cd.SignatureFilesMissing, c.unsignedCell);
    EXPECT_FALSE(cd.Reasons.empty());
    S63SourceTrust trust{cd.SignedBySa, cd.SignedByTrusted, cd.SignedByIncluded, cd.Confidence};
    std::string text;
    EXPECT_EQ(CheckS63LoadGate(trust, false, &text), c.gate) << text;
    if (c.gate == S63LoadGate::Refused) {
      // rfind with position 0 matches only at the start, so this asks whether the text begins with
      // the code.
      EXPECT_EQ(text.rfind("SSE 05", 0), 0u);
    }
    // Holds in both directions: a refused set names no signer certificate, and the other cases do
    // name one.
    EXPECT_EQ(cd.SignerCertificate.empty(), c.gate == S63LoadGate::Refused);
  }
}

TEST_F(S63MediumTest, ChangedCellIsAProblemAndCostsTheCrcPoint) {
  const std::string root = WriteSet("set", false);
  S63Manager m;
  ASSERT_EQ(m.Init(), 0);
  InstallSa(m, true);
  // The set is complete and signed before the byte flips, so the checksum recorded at writing no
  // longer fits the file.
  TamperByte(root + "/ENC_ROOT/XX5AAAA1/XX5AAAA1.000");
  S63_CD cd;
  // A damaged cell does not fail the read; it is reported in Problems and the other cells are
  // still read.
  ASSERT_EQ(cd.ReadMedia(root, false, false, false, &m), 0);
  ASSERT_EQ(cd.Problems.size(), 1u);
  EXPECT_NE(cd.Problems[0].find("XX5AAAA1.000: CRC"), std::string::npos) << cd.Problems[0];
  // The trusted SA would give 6, as in the first row of the confidence cases; the failed CRC takes
  // off one.
  EXPECT_EQ(cd.Confidence, 5);
}

TEST_F(S63MediumTest, ProductFolderHoldsSerialProductsAndCatalogue) {
  const std::string root = WriteSet("set", true);
  S63Manager m;
  ASSERT_EQ(m.Init(), 0);
  S63_CD cd;
  ASSERT_EQ(cd.ReadMedia(root, false, false, true, &m), 0);
  std::string error;
  ASSERT_TRUE(WriteProductFolder(m.SystemFolder(), cd, &error)) << error;
  // The folder is named after the data server, XX.
  const std::string product = m.SystemFolder() + "/Products/XX";
  std::string serial;
  ASSERT_TRUE(util::ReadFileString(product + "/SERIAL.ENC", serial).ok());
  // Measures the first line: up to the carriage return, or the whole text when there is none. It
  // has to be longer than 34 characters.
  EXPECT_GT(serial.find('\r') == std::string::npos ? serial.size() : serial.find('\r'), 34u);
  EXPECT_TRUE(fs::exists(product + "/INFO/PRODUCTS.TXT"));
  EXPECT_TRUE(fs::exists(product + "/ENC_ROOT/CATALOG.031"));
}

// A listing naming media outside its folder: refused with the reason, the
// medium inside still read; a listing with no loadable medium is no source.
TEST_F(S63MediumTest, ListingMediaOutsideTheSetAreRefused) {
  WriteSet("media/M01", false);
  // A complete set, so "../outside" is refused for where it lies and not because nothing could be
  // read there.
  WriteSet("outside", false);
  zeza::MediaFile listing;
  listing.name = "Test";
  listing.media = {{"M01", "Base"}, {"../outside", "Escape"}, {"/tmp", "Absolute"}};
  const std::string root = (tmp_ / "media").string();
  ASSERT_TRUE(util::WriteFileAtomic(root + "/MEDIA.TXT", zeza::WriteMediaFile(listing)).ok());
  S63Manager m;
  ASSERT_EQ(m.Init(), 0);
  S63_MediaListing l;
  // Refused entries do not fail the listing as long as one medium can be loaded.
  ASSERT_EQ(l.Read(root, true, &m), 0);
  ASSERT_EQ(l.Entries.size(), 1u);
  EXPECT_TRUE(l.Entries[0].Loadable);
  EXPECT_EQ(l.NameSuffix, "XX");
  EXPECT_EQ(l.SelectedCount(), 1);
  ASSERT_EQ(l.Problems.size(), 2u);
  for (const auto& p : l.Problems) EXPECT_EQ(p.rfind("MEDIA.TXT line ", 0), 0u) << p;

  listing.media = {{"../outside", "Escape"}};
  ASSERT_TRUE(util::WriteFileAtomic(root + "/MEDIA.TXT", zeza::WriteMediaFile(listing)).ok());
  // The same object is read again: with its only medium refused the listing fails, and Valid is
  // false despite the earlier success.
  EXPECT_EQ(l.Read(root, true, &m), S63_E_NO_CHART_DATA);
  EXPECT_FALSE(l.Valid);
}

// Which BASE media an UPDATE medium requires, from its product list,
// against the installed media of its data server, and over a listing
// that carries some of them itself.
TEST_F(S63MediumTest, RequiredBaseMediaOfAnUpdateMedium) {
  // Writes a set of one cell. Week, set number and set count together give the medium's name, so
  // week WK40-26 with 1 and 2 becomes "WK40-26 1/2".
  const auto write = [&](const std::string& folder, const std::string& cell, const std::string& kind, int set,
                         int sets, std::vector<std::string> baseMedia) {
    auto o = S63Options(false);
    o.kind = kind;
    o.week = kind == "BASE" ? "WK40-26" : "WK44-26";
    o.setNumber = set;
    o.setCount = sets;
    o.baseMedia = std::move(baseMedia);
    auto w = zeza::WriteExchangeSet((tmp_ / folder).string(), {MakeCell(tmp_ / (folder + "-cells"), cell, 10.0)}, o);
    EXPECT_TRUE(w.ok()) << (w.ok() ? "" : w.error());
    return (tmp_ / folder).string();
  };
  const std::string base1 = write("media/B1", "XX5BASE1", "BASE", 1, 2, {});
  // Requires two base media, of which only the first is written to disk; the second appears later
  // just as a registered entry.
  write("media/U1", "XX5UPDT1", "UPDATE", 1, 1, {"WK40-26 1/2", "WK40-26 2/2"});
  S63Manager m;
  ASSERT_EQ(m.Init(), 0);
  S63_CD update;
  ASSERT_EQ(update.ReadMedia((tmp_ / "media/U1").string(), false, false, true, &m), 0);
  EXPECT_EQ(update.RequiredBaseMedia, (std::vector<std::string>{"WK40-26 1/2", "WK40-26 2/2"}));
  S63_CD base;
  ASSERT_EQ(base.ReadMedia(base1, false, false, true, &m), 0);
  EXPECT_TRUE(base.RequiredBaseMedia.empty());
  // The entry's name has the same form as the update's required list, which lets the two be
  // matched as text.
  EXPECT_EQ(base.MakeBaseEntry("(S63-XX)").Name, "WK40-26 1/2");

  // By what is installed: nothing, another data server's media, an UPDATE
  // entry of the same name, then the first base, then both.
  struct Step {
    InstalledMedium add;
    std::vector<std::string> missing;
    int ofServer;
  };
  // The steps build on each other in one manager. An entry satisfies a requirement only if data
  // server, name and kind all fit: GB's base does not count, and XX's UPDATE entry raises the
  // server's count to 1 but leaves both bases missing. The last step keeps the count at 2, as its
  // entry shares its name with that UPDATE entry.
  const Step steps[] = {
      {{}, {"WK40-26 1/2", "WK40-26 2/2"}, 0},
      {{"GB", "WK40-26 1/2", "BASE", 2640, "(S63-GB)"}, {"WK40-26 1/2", "WK40-26 2/2"}, 0},
      {{"XX", "WK40-26 2/2", "UPDATE", 2640, "(S63-XX)"}, {"WK40-26 1/2", "WK40-26 2/2"}, 1},
      {base.MakeBaseEntry("(S63-XX)"), {"WK40-26 2/2"}, 2},
      {{"XX", "WK40-26 2/2", "BASE", 2640, "(S63-XX)"}, {}, 2},
  };
  for (const Step& st : steps) {
    // The first step has an empty name and registers nothing, which tests the state before any
    // installation.
    if (!st.add.Name.empty()) ASSERT_EQ(m.RegisterInstalledMedia(st.add), 0);
    // The leftover entry shows that the call replaces the list and does not append to it.
    std::vector<std::string> missing{"stale"};
    EXPECT_EQ(m.CheckRequiredBaseMedia(update, missing), st.missing.empty()) << st.add.Name;
    EXPECT_EQ(missing, st.missing) << st.add.Name << " " << st.add.Kind;
    EXPECT_EQ(S63_BaseListing::CountEntries(m.InstalledMedia(), "XX"), st.ofServer) << st.add.Name;
  }

  // A listing carrying the first base with the update: only the second is
  // missing, and both once the base medium is not selected.
  S63Manager fresh((tmp_ / "fresh").string());
  ASSERT_EQ(fresh.Init(), 0);
  zeza::MediaFile media;
  media.name = "XX";
  media.media = {{"B1", "Base one"}, {"U1", "Update"}};
  ASSERT_TRUE(util::WriteFileAtomic((tmp_ / "media/MEDIA.TXT").string(), zeza::WriteMediaFile(media)).ok());
  S63_MediaListing listing;
  ASSERT_EQ(listing.Read((tmp_ / "media").string(), true, &fresh), 0);
  std::vector<std::string> missing;
  EXPECT_FALSE(fresh.CheckRequiredBaseMediaOfListing(listing, missing));
  EXPECT_EQ(missing, std::vector<std::string>{"WK40-26 2/2"});
  // Entries follow the order of the listing, so index 0 is the base and index 1 the update.
  listing.Entries[0].Selected = false;
  EXPECT_FALSE(fresh.CheckRequiredBaseMediaOfListing(listing, missing));
  EXPECT_EQ(missing, (std::vector<std::string>{"WK40-26 1/2", "WK40-26 2/2"}));
  // With the update deselected too, nothing is left that requires a base.
  listing.Entries[1].Selected = false;
  EXPECT_TRUE(fresh.CheckRequiredBaseMediaOfListing(listing, missing));
}

// Two inputs choose the text: a count of 0 for the data server gives "not been installed yet" and
// a higher one "not compatible", while one or several missing media change the layout of the
// names. The comparison is exact, down to spaces and line breaks.
TEST(BaseMediaTextTest, OneOrSeveralMissingNewOrIncompatible) {
  struct Case {
    std::vector<std::string> missing;
    int ofServer;
    const char* text;
  };
  const Case cases[] = {
      {{"WK40-26 1/1"}, 0,
       "The required BASE media have not been installed yet. Please install \n'WK40-26 1/1'\nand then install this "
       "UPDATE media."},
      {{"WK40-26 1/1"}, 3,
       "This update is not compatible with currently installed ENCs. Please install \n'WK40-26 1/1'\nand then "
       "continue with the update process."},
      {{"WK40-26 1/2", "WK40-26 2/2"}, 0,
       "The required BASE media have not been installed yet. Please install\nthe following media and then install "
       "this UPDATE media again:\n'WK40-26 1/2'\n'WK40-26 2/2'"},
      {{"WK40-26 1/2", "WK40-26 2/2"}, 1,
       "This update is not compatible with currently installed ENCs.Please install\n the following exchange sets and "
       "then continue with the update process:\n'WK40-26 1/2'\n'WK40-26 2/2'"},
  };
  for (const Case& c : cases) EXPECT_EQ(BaseMediaText(c.missing, c.ofServer), c.text);
}

}  // namespace
}  // namespace kovren
