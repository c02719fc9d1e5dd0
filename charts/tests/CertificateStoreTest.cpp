// The certificate store: certificates made here with a throw-away 512-bit
// DSA key (the size the S-63 scheme uses), loaded, trusted, made stale by
// a changed byte, and marks that cannot be written reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "charts/S63Manager.h"
#include "charts/S63Results.h"
#include "charts/tests/CertificateMaker.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using testing::MakeCertificate;

class CertificateStoreTest : public ::testing::Test {
 protected:
  CertificateStoreTest() { util::SetProgramFolder(tmp_.str()); }
  ~CertificateStoreTest() override {
    util::SetFileWriteFaultHook({});
    util::SetProgramFolder("");
  }
  testing::TempFolder tmp_;
};

TEST_F(CertificateStoreTest, LoadTrustAndStaleMarks) {
  fs::create_directories(tmp_ / "medium");
  ASSERT_TRUE(MakeCertificate(tmp_ / "medium" / "iho.crt", -1, 365, tmp_ / "medium" / "IHO.TXT"));
  S63Manager m;
  ASSERT_EQ(m.Init(), 0);
  EXPECT_EQ(m.LoadCertificate("IHO"), S63_E_SA_CERT_MISSING);  // nothing in the store
  std::string name, message;
  ASSERT_TRUE(m.InstallCertificate((tmp_ / "medium" / "iho.crt").string(), name, message)) << message;
  EXPECT_EQ(name, "IHO");
  EXPECT_NE(message.find("has been loaded successfully"), std::string::npos);
  EXPECT_TRUE(fs::exists(fs::path(m.CertFolder()) / "IHO.TXT"));  // the matching key text came along
  EXPECT_EQ(m.LoadCertificate("IHO"), S63_E_SA_CERT_NOT_TRUSTED);
  ASSERT_TRUE(m.TrustCertificate("IHO", message)) << message;
  EXPECT_EQ(m.LoadCertificate("IHO"), 0);
  ASSERT_FALSE(m.PublicKeys().empty());
  EXPECT_EQ(m.PublicKeys()[0].Name, "IHO");
  EXPECT_EQ(m.PublicKeys()[0].Q.size(), 20u);

  // One changed byte of the certificate: its marks no longer match.
  std::string crt;
  ASSERT_TRUE(util::ReadFileString(m.CertFolder() + "/IHO.CRT", crt).ok());
  crt[crt.size() / 2] ^= 1;
  std::ofstream(m.CertFolder() + "/IHO.CRT", std::ios::binary) << crt;
  EXPECT_LT(m.LoadCertificate("IHO"), 0);
  EXPECT_FALSE(m.PublicKeys()[0].Trusted);
}

TEST_F(CertificateStoreTest, ResultCodesOfTheSaAndOtherCertificates) {
  const fs::path store = tmp_ / "S63SYS" / "CERT";
  fs::create_directories(store);
  ASSERT_TRUE(MakeCertificate(store / "IHO.CRT", -400, -30));  // expired
  ASSERT_TRUE(MakeCertificate(store / "DS.CRT", -1, 30));
  S63Manager m;
  ASSERT_EQ(m.Init(), 0);
  EXPECT_EQ(m.LoadCertificate("IHO"), S63_E_SA_CERT_EXPIRED);
  EXPECT_EQ(m.LoadCertificate("DS"), S63_E_CERT_NOT_LOADED);
  EXPECT_EQ(m.LoadCertificate(""), S63_E_EMPTY_NAME);
  EXPECT_EQ(m.LoadCertificate("NONE"), S63_E_CERT_INVALID);
  std::ofstream(store / "DS.TXT") << "// BIG p\nZZ.\n";
  uint32_t crc = 0xFFFFFFFFu;
  ASSERT_EQ(FileCRC32(crc, (store / "DS.CRT").string()), 0);
  std::ofstream(store / "DS.LOADED") << CRC32ToText(crc);
  EXPECT_EQ(m.LoadCertificate("DS"), S63_E_KEY_TEXT_UNREADABLE);
  fs::remove(store / "DS.TXT");
  EXPECT_EQ(m.LoadCertificate("DS"), S63_E_CERT_NOT_TRUSTED);
  std::vector<std::string> errors;
  ASSERT_EQ(m.ListLoadedCertificates(errors), 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "DS: Certificate has not yet been trusted");
}

TEST_F(CertificateStoreTest, MarksThatCannotBeWrittenAreReported) {
  ASSERT_TRUE(MakeCertificate(tmp_ / "ds.crt", -1, 30));
  S63Manager m;
  ASSERT_EQ(m.Init(), 0);
  std::string name, message;
  util::SetFileWriteFaultHook([](util::FileWriteStage s) { return s == util::FileWriteStage::Create ? 28 : 0; });
  EXPECT_FALSE(m.InstallCertificate((tmp_ / "ds.crt").string(), name, message));
  EXPECT_NE(message.find("The certificate has not been loaded."), std::string::npos) << message;
  EXPECT_NE(message.find("DS.LOADED"), std::string::npos) << message;
  EXPECT_EQ(m.LoadCertificate("DS"), S63_E_CERT_NOT_LOADED);

  util::SetFileWriteFaultHook({});
  ASSERT_TRUE(m.InstallCertificate((tmp_ / "ds.crt").string(), name, message)) << message;
  util::SetFileWriteFaultHook([](util::FileWriteStage s) { return s == util::FileWriteStage::Rename ? 13 : 0; });
  EXPECT_FALSE(m.TrustCertificate("DS", message));
  EXPECT_EQ(message.rfind("An error occurred while setting certificate trusted:\n\n", 0), 0u) << message;
  EXPECT_NE(message.find("DS.TRUSTED"), std::string::npos) << message;
  util::SetFileWriteFaultHook({});
  EXPECT_EQ(m.LoadCertificate("DS"), S63_E_CERT_NOT_TRUSTED);
}

}  // namespace
}  // namespace kovren
