// S-63: permits, cell decryption, signatures and the check of one cell.
// Every key here is made at test time (a test-only scheme administrator
// and data server); none belongs to a real scheme.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "ChartTestSupport.h"
#include "platform/util/FileIo.h"
#include "platform/zeza/S57MemoryImport.h"
#include "platform/zeza/S63.h"
#include "testsupport/TestData.h"

namespace kovren::zeza::s63 {
namespace {

const HwId kHwId{0x12, 0x34, 0x56, 0x78, 0x9A};
const HwId kOtherHwId{0x12, 0x34, 0x56, 0x78, 0x9B};
const CellKey kKey1{0xC1, 0xCB, 0x51, 0x8E, 0x9C};
const CellKey kKey2{0x42, 0x15, 0x71, 0xCC, 0x66};

// The keys are slow to make: once for all tests.
struct Keys {
  DsaKeyPair sa, dataServer, stranger;
  Certificate saCert, strangerCert;
};
const Keys& TestKeys() {
  static const Keys* keys = [] {
    auto* k = new Keys;
    k->sa = DsaKeyPair::Generate(512).value();
    k->dataServer = DsaKeyPair::Generate(512).value();
    k->stranger = DsaKeyPair::Generate(512).value();
    k->saCert = Certificate::Parse(*k->sa.SelfSignedCertificatePem("Test SA", 365)).value();
    k->strangerCert = Certificate::Parse(*k->stranger.SelfSignedCertificatePem("Stranger", 365)).value();
    return k;
  }();
  return *keys;
}

TEST(S63Test, HwIdIsTenHexDigitsAndHasNoDefault) {
  EXPECT_EQ(ParseHwId(" 123456789a \r"), kHwId);
  EXPECT_EQ(HwIdText(kHwId), "123456789A");
  for (const char* bad : {"", "123456789", "123456789AB", "12345678 9A", "12345678ZZ"})
    EXPECT_FALSE(ParseHwId(bad).has_value()) << bad;
  test::TempFolder sys;
  auto none = ReadStationHwId(sys.path());
  ASSERT_FALSE(none.ok());
  EXPECT_NE(none.error().find("HW_ID"), std::string::npos);
  ASSERT_TRUE(util::WriteFileAtomic(sys / "hw_id.txt", "123456789A\r\n").ok());
  auto id = ReadStationHwId(sys.path());
  ASSERT_TRUE(id.ok()) << id.error();
  EXPECT_EQ(*id, kHwId);
}

TEST(S63Test, PermitOpensOnlyWithItsStationsHwIdAndIntact) {
  std::string permit = MakeCellPermit("US4MD81M", "20301231", kKey1, kKey2, kHwId);
  ASSERT_EQ(permit.size(), 64u);
  EXPECT_EQ(permit.substr(0, 16), "US4MD81M20301231");
  CellPermit p;
  p.permit = permit;
  CellKeys keys;
  EXPECT_EQ(OpenCellPermit(p, kHwId, keys), SseOk);
  EXPECT_EQ(keys.key1, kKey1);
  EXPECT_EQ(keys.key2, kKey2);

  struct Case {
    const char* name;
    std::string permit;
    HwId hw;
    int sse;
  };
  std::string tampered = permit;
  tampered[20] = tampered[20] == '0' ? '1' : '0';  // inside key 1
  std::string otherDate = permit;
  otherDate[15] = '0';  // 20301230: a changed expiry date
  const Case cases[] = {
      {"another station", permit, kOtherHwId, Sse13PermitInvalid},
      {"key changed", tampered, kHwId, Sse13PermitInvalid},
      {"expiry changed", otherDate, kHwId, Sse13PermitInvalid},
      {"short", permit.substr(0, 60), kHwId, Sse12PermitFormat},
      {"not hex", permit.substr(0, 63) + "G", kHwId, Sse12PermitFormat},
      {"date not digits", "US4MD81M2030X231" + permit.substr(16), kHwId, Sse12PermitFormat},
  };
  for (const auto& c : cases) {
    CellPermit q;
    q.permit = c.permit;
    EXPECT_EQ(OpenCellPermit(q, c.hw, keys), c.sse) << c.name;
  }
}

TEST(S63Test, PermitFileKeepsGoodLinesAndNamesTheRefusedOnes) {
  std::string good = MakeCellPermit("US4MD81M", "20301231", kKey1, kKey2, kHwId);
  std::string later = MakeCellPermit("US4MD81M", "20351231", kKey1, kKey2, kHwId);
  std::string text = ":DATE 20261217 10:00\r\n:VERSION 2\r\n:ENC\r\n" + good + ",0,3,GB,\r\n" + "TOOSHORT,0,1,GB\r\n" +
                     later + ",1,4,US,the comment, with a comma\r\n:ECS\r\n" +
                     MakeCellPermit("US4MD81X", "20301231", kKey1, kKey2, kHwId) + ",0,1,GB,\r\n:BOGUS\r\n";
  auto f = ParsePermitFile(text);
  ASSERT_TRUE(f.ok()) << f.error();
  EXPECT_EQ(f->date, "20261217 10:00");
  EXPECT_EQ(f->version, "2");
  ASSERT_EQ(f->permits.size(), 2u);  // the :ECS permit is not an ENC permit
  EXPECT_EQ(f->permits[1].comment, "the comment, with a comma");
  EXPECT_EQ(f->permits[1].dataServer, "US");
  EXPECT_EQ(f->Find("US4MD81M")->expiry, "20351231");  // the last one counts
  EXPECT_EQ(f->Find("US4MD81X"), nullptr);
  ASSERT_EQ(f->refused.size(), 2u);
  EXPECT_NE(f->refused[0].find("line 5"), std::string::npos) << f->refused[0];
  EXPECT_NE(f->refused[1].find(":BOGUS"), std::string::npos) << f->refused[1];
  EXPECT_FALSE(ParsePermitFile(std::string(100, 'x'), 50).ok());
}

TEST(S63Test, CellDecryptsWithEitherKeyAndRefusesDamage) {
  std::string clear = "an S-57 cell's bytes " + std::string(5000, 'x');
  auto enc = EncryptCell(clear, "US4MD81M.000", kKey2);
  ASSERT_TRUE(enc.ok()) << enc.error();
  EXPECT_EQ(enc->size() % 8, 0u);
  EXPECT_EQ(enc->find("an S-57"), std::string::npos);
  std::string out;
  EXPECT_EQ(DecryptCell(*enc, CellKeys{kKey1, kKey2}, out), SseOk);  // key 2 after key 1 fails
  EXPECT_EQ(out, clear);

  struct Case {
    const char* name;
    std::string bytes;
    CellKeys keys;
    int sse;
  };
  std::string flipped = *enc;
  flipped[flipped.size() / 2] ^= 0x01;  // inside the deflated data
  const Case cases[] = {
      {"neither key", *enc, CellKeys{kKey1, kKey1}, Sse21DecryptionFailed},
      {"not whole blocks", enc->substr(0, enc->size() - 3), CellKeys{kKey1, kKey2}, Sse21DecryptionFailed},
      {"cut short", enc->substr(0, enc->size() - 16), CellKeys{kKey1, kKey2}, Sse21DecryptionFailed},
      {"damaged data", flipped, CellKeys{kKey1, kKey2}, 0 /* 16 or 21 */},
      {"empty", "", CellKeys{kKey1, kKey2}, Sse21DecryptionFailed},
  };
  for (const auto& c : cases) {
    std::string detail;
    int r = DecryptCell(c.bytes, c.keys, out, &detail);
    if (c.sse) EXPECT_EQ(r, c.sse) << c.name << ": " << detail;
    else EXPECT_TRUE(r == Sse16CrcIncorrect || r == Sse21DecryptionFailed) << c.name << ": " << r;
    EXPECT_TRUE(out.empty()) << c.name;
    EXPECT_FALSE(detail.empty()) << c.name;
  }
  // The size cap holds for the clear cell.
  EXPECT_NE(DecryptCell(*enc, CellKeys{kKey2, kKey2}, out, nullptr, 100), SseOk);
}

TEST(S63Test, SignatureNeedsTheSaSignedKeyAndTheUnchangedCell) {
  const Keys& k = TestKeys();
  std::string cell = *EncryptCell("cell", "X.000", kKey1);
  auto sig = ParseSignatureFile(MakeSignatureFile(cell, k.dataServer, k.sa));
  ASSERT_TRUE(sig.ok()) << sig.error();
  EXPECT_EQ(VerifyCellSignature(cell, *sig, k.saCert), SseOk);

  std::string changed = cell;
  changed[0] ^= 1;
  EXPECT_EQ(VerifyCellSignature(changed, *sig, k.saCert), Sse09SignatureInvalid);
  // Key signed by another than the SA of the certificate.
  auto strangers = ParseSignatureFile(MakeSignatureFile(cell, k.dataServer, k.stranger));
  EXPECT_EQ(VerifyCellSignature(cell, *strangers, k.saCert), Sse06DataServerCertNotSaSigned);
  EXPECT_EQ(VerifyCellSignature(cell, *strangers, k.strangerCert), SseOk);
  // A key swapped in the file no longer matches the SA's signature.
  SignatureFile swapped = *sig;
  swapped.keyText[swapped.keyText.size() - 5] = swapped.keyText[swapped.keyText.size() - 5] == 'A' ? 'B' : 'A';
  EXPECT_EQ(VerifyCellSignature(cell, swapped, k.saCert), Sse06DataServerCertNotSaSigned);
}

TEST(S63Test, SignatureFileParserRefusesMalformedText) {
  const Keys& k = TestKeys();
  std::string good = MakeSignatureFile("x", k.dataServer, k.sa);
  struct Case {
    const char* name;
    std::string text;
    const char* expect;
  };
  std::string noY = good.substr(0, good.find("// BIG y"));
  std::string badHex = good;
  badHex.replace(badHex.find('\n') + 1, 1, "Z");
  std::string reordered = good;
  reordered.replace(reordered.find("// BIG q"), 8, "// BIG g");
  const Case cases[] = {
      {"missing y", noY, "ends before"},
      {"not hex", badHex, "not hexadecimal"},
      {"parts out of order", reordered, "\"// BIG q\" expected"},
      {"value first", "ABCD\r\n" + good, "before the first part"},
      {"empty part", "// Signature part R:\r\n// Signature part S:\r\n", "ends before"},
      {"huge", std::string(70000, 'A'), "64 KiB"},
  };
  for (const auto& c : cases) {
    auto r = ParseSignatureFile(c.text);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_NE(r.error().find(c.expect), std::string::npos) << c.name << ": " << r.error();
  }
}

TEST(S63Test, CertificateMustHoldADsaKey) {
  const Keys& k = TestKeys();
  auto pem = *k.sa.SelfSignedCertificatePem("IHO test", 10);
  auto c = Certificate::Parse(pem);
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_NE(c->subject.find("IHO test"), std::string::npos);
  EXPECT_EQ(c->notAfter.size(), 8u);
  EXPECT_FALSE(c->ExpiredOn("20000101"));
  EXPECT_TRUE(c->ExpiredOn("99991231"));
  EXPECT_FALSE(Certificate::Parse("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n").ok());
  EXPECT_FALSE(Certificate::Parse("garbage").ok());
}

// One cell end to end: each fault leaves no clear bytes and its SSE text.
TEST(S63Test, OneCellIsOpenedOnlyWhenEveryCheckPasses) {
  const Keys& k = TestKeys();
  test::TempFolder medium;
  std::string clear = "clear cell";
  std::string cell = *EncryptCell(clear, "US4MD81M.000", kKey1);
  ASSERT_TRUE(util::WriteFileAtomic(medium / "US4MD81M.000", cell).ok());
  ASSERT_TRUE(util::WriteFileAtomic(medium / SignatureFileName("US4MD81M.000"),
                                    MakeSignatureFile(cell, k.dataServer, k.sa))
                  .ok());
  auto station = [&](std::string permitExpiry, HwId permitFor) {
    S63Station s;
    s.hwId = kHwId;
    s.sa = Certificate::Parse(*k.sa.SelfSignedCertificatePem("IHO test", 10)).value();
    s.today = "20261217";
    s.permits = *ParsePermitFile(":ENC\n" + MakeCellPermit("US4MD81M", permitExpiry, kKey1, kKey2, permitFor) + ",0,1,XX,\n");
    return s;
  };
  auto ok = OpenS63Cell(station("20301231", kHwId), medium / "US4MD81M.000");
  EXPECT_EQ(ok.sse, SseOk) << ok.text;
  EXPECT_EQ(ok.clear, clear);

  auto expired = OpenS63Cell(station("20261216", kHwId), medium / "US4MD81M.000");
  EXPECT_EQ(expired.sse, Sse25PermitExpired);
  EXPECT_NE(expired.text.find("SSE 25-"), std::string::npos) << expired.text;
  EXPECT_TRUE(expired.clear.empty());
  EXPECT_EQ(OpenS63Cell(station("20301231", kOtherHwId), medium / "US4MD81M.000").sse, Sse13PermitInvalid);
  S63Station noPermit = station("20301231", kHwId);
  noPermit.permits.permits.clear();
  EXPECT_EQ(OpenS63Cell(noPermit, medium / "US4MD81M.000").sse, Sse11PermitNotFound);
  S63Station noCert = station("20301231", kHwId);
  noCert.sa.reset();
  EXPECT_EQ(OpenS63Cell(noCert, medium / "US4MD81M.000").sse, Sse05NoSaCertificate);

  std::string tampered = cell;
  tampered[10] ^= 0x40;
  ASSERT_TRUE(util::WriteFileAtomic(medium / "US4MD81M.000", tampered).ok());
  auto bad = OpenS63Cell(station("20301231", kHwId), medium / "US4MD81M.000");
  EXPECT_EQ(bad.sse, Sse09SignatureInvalid);
  EXPECT_NE(bad.text.find("US4MD81M.000: SSE 09-ENC Signature is invalid."), std::string::npos) << bad.text;
  std::filesystem::remove(medium / SignatureFileName("US4MD81M.000"));
  EXPECT_EQ(OpenS63Cell(station("20301231", kHwId), medium / "US4MD81M.000").sse, Sse24SignatureFormat);
}

TEST(S63Test, SseTableHasEveryNamedCodeOnce) {
  std::set<int> seen;
  for (const auto& row : SseTable()) {
    EXPECT_TRUE(seen.insert(row.sse).second) << row.sse;
    EXPECT_NE(std::string(row.text), "");
  }
  EXPECT_EQ(SseText(5).substr(0, 7), "SSE 05-");
  EXPECT_EQ(SseText(26), "SSE 26-This ENC is not authenticated by the IHO acting as the Scheme Administrator.");
  EXPECT_EQ(SseText(0), "");
}

// A decrypted NOAA cell read from memory gives what the file on disk gives.
TEST(S63Test, NoaaCellDecryptedInMemoryImportsLikeThePlainCell) {
  std::string dir = test::NoaaCellFolder();
  if (dir.empty()) GTEST_SKIP() << "no NOAA test cells in " << kovren::testing::TestDataDir();
  std::vector<MemoryCellFile> files;
  for (const char* ext : {".000", ".001", ".002", ".003"}) {
    std::string name = std::string("US4MD81M") + ext;
    std::string bytes;
    ASSERT_TRUE(util::ReadFileString(dir + "/" + name, bytes).ok());
    auto enc = EncryptCell(bytes, name, kKey1);
    ASSERT_TRUE(enc.ok());
    std::string clear;
    ASSERT_EQ(DecryptCell(*enc, CellKeys{kKey2, kKey1}, clear), SseOk);
    files.push_back({name, std::move(clear)});
  }
  S57ImportReport fromMemory, fromDisk;
  auto a = ReadS57CellFromMemory(files, &fromMemory);
  ASSERT_TRUE(a.ok()) << a.error();
  auto b = ReadS57Cell(dir + "/US4MD81M.000", &fromDisk);
  ASSERT_TRUE(b.ok()) << b.error();
  EXPECT_EQ(fromMemory.update, 3);
  EXPECT_EQ(fromMemory.update, fromDisk.update);
  EXPECT_EQ(fromMemory.objectCount, fromDisk.objectCount);
  EXPECT_EQ(fromMemory.objectsByClass, fromDisk.objectsByClass);
  EXPECT_FALSE(ReadS57CellFromMemory({{"../x.000", "y"}}).ok());
}

}  // namespace
}  // namespace kovren::zeza::s63
