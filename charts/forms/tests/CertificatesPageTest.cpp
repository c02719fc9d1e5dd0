// The chart loader window's certificates page: loading certificate files
// into the store (refusals, the warning for a data server certificate, the
// question before a replacement), the key comparison beside the selected
// certificate, trusting and deleting the selected entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "charts/S63Manager.h"
#include "charts/S63Results.h"
#include "charts/forms/TCIMainWin.h"
#include "charts/tests/CertificateMaker.h"
#include "platform/util/Paths.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WinUser.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

namespace fs = std::filesystem;
using namespace vcl;
using testing::MakeCertificate;

class CertificatesPageTest : public ::testing::Test {
 protected:
  CertificatesPageTest() {
    util::SetProgramFolder(tmp_.str());
    win_ = std::make_unique<TCIMainWin>(nullptr);
    win_->Init();
  }
  ~CertificatesPageTest() override {
    win_.reset();
    util::SetProgramFolder("");
  }
  fs::path Store() const { return tmp_ / "S63SYS" / "CERT"; }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < win_->ListBoxCerts->Count; ++i) out.push_back(win_->ListBoxCerts->Items->Strings[i]);
    return out;
  }
  std::string Selected() const {
    const int i = win_->ListBoxCerts->ItemIndex;
    return i < 0 ? std::string() : std::string(win_->ListBoxCerts->Items->Strings[i]);
  }
  void Select(const std::string& line) {
    const auto lines = Lines();
    auto it = std::find(lines.begin(), lines.end(), line);
    ASSERT_NE(it, lines.end()) << line;
    win_->ListBoxCerts->ItemIndex = static_cast<int>(it - lines.begin());
    win_->ListBoxCertsClick(nullptr);
  }
  // "Load Certificate" on `file`, the boxes answered in order; the texts of
  // the boxes shown (the file dialog left out).
  std::vector<std::string> Load(const fs::path& file, std::vector<int> answers = {}) {
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(file.string());
    for (int a : answers) dialogs.Answer(a);
    win_->ButtonCertAdd->Click();
    std::vector<std::string> texts;
    for (size_t i = 1; i < dialogs.Requests.size(); ++i) texts.push_back(dialogs.Requests[i].text);
    return texts;
  }
  testing::TempFolder tmp_;
  std::unique_ptr<TCIMainWin> win_;
};

constexpr const char* kSse26 = "SSE 26-This ENC is not authenticated by the IHO acting as the Scheme Administrator.";

TEST_F(CertificatesPageTest, LoadingRefusesWarnsAndAsksBeforeReplacing) {
  fs::create_directories(tmp_ / "medium");
  ASSERT_TRUE(MakeCertificate(tmp_ / "medium" / "iho.crt", -1, 365, tmp_ / "medium" / "IHO.TXT"));
  // A data server certificate whose key text has a name of its own.
  fs::create_directories(tmp_ / "ds");
  ASSERT_TRUE(MakeCertificate(tmp_ / "ds" / "DS1.crt", -1, 365, tmp_ / "ds" / "published.pub"));

  // Before anything is in the store the Scheme Administrator's entry lists
  // with its errors, so the operator sees what is missing.
  EXPECT_EQ(Lines(), std::vector<std::string>{"IHO (errors)"});

  auto boxes = Load(tmp_ / "medium" / "iho.crt");
  ASSERT_EQ(boxes.size(), 1u);  // no warning for the IHO's own certificate
  EXPECT_EQ(boxes[0].rfind("The certificate 'IHO' has been loaded successfully!", 0), 0u) << boxes[0];
  EXPECT_EQ(Lines(), std::vector<std::string>{"IHO (not yet trusted)"});
  EXPECT_TRUE(win_->ButtonCertTrust->Enabled);
  EXPECT_FALSE(win_->ButtonCertDel->Enabled);  // the IHO certificate is never deleted

  {
    ScriptedDialogs dialogs;
    win_->ButtonCertTrust->Click();
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].text,
              "Certificate 'IHO' has successfully been marked as trusted.\nIt will now be used in S-63 chart loading.");
  }
  EXPECT_EQ(Lines(), std::vector<std::string>{"IHO"});

  boxes = Load(tmp_ / "ds" / "DS1.crt");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], kSse26);  // warned, and loaded all the same
  EXPECT_EQ(boxes[1].rfind("The certificate 'DS1' has been loaded successfully!", 0), 0u) << boxes[1];
  EXPECT_TRUE(fs::exists(Store() / "DS1.TXT"));  // the only .PUB of the folder, stored as NAME.TXT
  EXPECT_EQ(Lines(), (std::vector<std::string>{"IHO", "DS1 (not yet trusted)"}));
  EXPECT_EQ(Selected(), "DS1 (not yet trusted)");  // the first flagged line
  EXPECT_EQ(win_->LabelCertMatch->Caption.get(), "MATCHES");

  // Over the trusted IHO certificate: asked first; Cancel changes nothing.
  boxes = Load(tmp_ / "medium" / "iho.crt", {IDCANCEL});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "The certificate will replace the currently installed 'IHO' certificate.\n"
            "Press 'Ok' to continue, or 'Cancel' to abort.");
  EXPECT_TRUE(fs::exists(Store() / "IHO.TRUSTED"));
  EXPECT_EQ(Lines()[0], "IHO");
  boxes = Load(tmp_ / "medium" / "iho.crt", {IDOK});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(Lines()[0], "IHO (not yet trusted)");  // a reloaded certificate starts untrusted
  EXPECT_FALSE(fs::exists(Store() / "IHO.TRUSTED"));

  // From the store folder itself, or a file that is not there.
  const std::vector<std::pair<fs::path, std::string>> refused = {
      {Store() / "DS1.CRT", "You cannot install certificates from this directory."},
      {tmp_ / "ds" / "gone.crt", "The specified certificate file does not exist."},
  };
  for (const auto& [file, text] : refused) {
    boxes = Load(file);
    ASSERT_EQ(boxes.size(), 1u) << file;
    EXPECT_EQ(boxes[0], text);
  }
}

TEST_F(CertificatesPageTest, DetailsCompareTheCertificateKeyWithItsKeyText) {
  // With nothing in the store the IHO entry shows the Scheme
  // Administrator's form of the error, in red.
  ASSERT_EQ(Selected(), "IHO (errors)");
  EXPECT_TRUE(win_->PanelCertR->Visible);
  EXPECT_EQ(std::string(win_->MemoCertCRT->Lines->Strings[0]),
            "<<IHO.CRT: " + S63ErrorText(S63_E_SA_CERT_MISSING) + ">>");
  EXPECT_EQ(win_->MemoCertCRT->Color.get(), win_->ColourBadBack);
  EXPECT_FALSE(win_->LabelCertMatch->Visible);
  EXPECT_FALSE(win_->ButtonCertTrust->Enabled);
  EXPECT_FALSE(win_->LabelCertHelp->Visible);

  fs::create_directories(Store());
  ASSERT_TRUE(MakeCertificate(Store() / "DS.CRT", -1, 365, tmp_ / "same.txt"));
  ASSERT_TRUE(MakeCertificate(tmp_ / "other.crt", -1, 365, tmp_ / "other.txt"));
  uint32_t crc = 0xFFFFFFFFu;
  ASSERT_EQ(FileCRC32(crc, (Store() / "DS.CRT").string()), 0);
  std::ofstream(Store() / "DS.LOADED") << CRC32ToText(crc);

  struct Case {
    const char* what;
    fs::path keyText;  // copied to DS.TXT; empty: none
    std::string firstTxtLine;
    std::string match;  // empty: label hidden
    bool good;
  };
  const std::string malformed = (tmp_ / "malformed.txt").string();
  std::ofstream(malformed) << "// BIG p\nZZ.\n";
  const Case cases[] = {
      {"same key", tmp_ / "same.txt", "// BIG p", "MATCHES", true},
      {"another key", tmp_ / "other.txt", "// BIG p", "DIFFERENT!", false},
      {"no key text", {}, "<<DS.TXT has not been installed>>", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Store() / "DS.TXT");
    if (!c.keyText.empty()) fs::copy_file(c.keyText, Store() / "DS.TXT");
    S63ManagerInstance->LoadCertificate("DS");
    win_->FillCertificateList();
    Select("DS (not yet trusted)");
    EXPECT_TRUE(win_->ButtonCertTrust->Enabled);
    EXPECT_TRUE(win_->ButtonCertDel->Enabled);
    EXPECT_EQ(win_->LabelCertHelp->Caption.get(),
              "  Contact the certificate supplier to independently confirm certificate authenticity");
    EXPECT_EQ(std::string(win_->MemoCertCRT->Lines->Strings[0]), "// BIG p");
    EXPECT_EQ(std::string(win_->MemoCertTXT->Lines->Strings[0]), c.firstTxtLine);
    EXPECT_EQ(win_->LabelCertMatch->Visible.get(), !c.match.empty());
    if (!c.match.empty()) EXPECT_EQ(win_->LabelCertMatch->Caption.get(), c.match);
    const TColor back = c.good ? win_->ColourGoodBack : win_->ColourBadBack;
    EXPECT_EQ(win_->MemoCertCRT->Color.get(), back);
    EXPECT_EQ(win_->MemoCertTXT->Color.get(), back);
  }
  // An unreadable key text: the store lists the certificate with errors,
  // and the page says which file and why.
  fs::remove(Store() / "DS.TXT");
  fs::copy_file(malformed, Store() / "DS.TXT");
  S63ManagerInstance->LoadCertificate("DS");
  win_->FillCertificateList();
  Select("DS (not yet trusted)");
  EXPECT_EQ(std::string(win_->MemoCertTXT->Lines->Strings[0]),
            "<<DS.TXT: " + S63ErrorText(S63_E_KEY_TEXT_UNREADABLE) + ">>");
  EXPECT_EQ(win_->MemoCertTXT->Color.get(), win_->ColourBadBack);
  EXPECT_FALSE(win_->LabelCertMatch->Visible);
}

TEST_F(CertificatesPageTest, TrustAndDeleteTakeTheSelectedEntryWhateverItsName) {
  fs::create_directories(tmp_ / "ds");
  ASSERT_TRUE(MakeCertificate(tmp_ / "ds" / "my server.crt", -1, 365));
  auto boxes = Load(tmp_ / "ds" / "my server.crt");
  ASSERT_EQ(boxes.size(), 2u);
  ASSERT_EQ(Selected(), "IHO (errors)");  // the first flagged line
  Select("MY SERVER (not yet trusted)");
  {
    ScriptedDialogs dialogs;
    win_->ButtonCertTrust->Click();
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].text.rfind("Certificate 'MY SERVER' has successfully been marked", 0), 0u)
        << dialogs.Requests[0].text;
  }
  EXPECT_TRUE(fs::exists(Store() / "MY SERVER.TRUSTED"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"IHO (errors)", "MY SERVER"}));

  // One changed byte of the trusted certificate: its marks are stale.
  {
    std::fstream f(Store() / "MY SERVER.CRT", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(40);
    f.put('#');
  }
  S63ManagerInstance->LoadCertificate("MY SERVER");
  win_->FillCertificateList();
  EXPECT_EQ(Lines()[1], "MY SERVER (errors)");

  Select("IHO (errors)");
  EXPECT_FALSE(win_->ButtonCertDel->Enabled);
  Select("MY SERVER (errors)");
  ASSERT_TRUE(win_->ButtonCertDel->Enabled);
  {
    ScriptedDialogs dialogs;
    dialogs.Answer(IDNO);
    win_->ButtonCertDel->Click();
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].text,
              "WARNING: This will permanently delete the certificate 'MY SERVER'!\nDo you wish to continue?");
  }
  EXPECT_TRUE(fs::exists(Store() / "MY SERVER.CRT"));
  {
    ScriptedDialogs dialogs;
    dialogs.Answer(IDYES);
    win_->ButtonCertDel->Click();
    ASSERT_EQ(dialogs.Requests.size(), 2u);
    EXPECT_EQ(dialogs.Requests[1].text, "The certificate 'MY SERVER' has successfully been deleted.");
  }
  for (const char* ext : {".CRT", ".LOADED", ".TRUSTED"}) EXPECT_FALSE(fs::exists(Store() / ("MY SERVER" + std::string(ext))));
  EXPECT_EQ(Lines(), std::vector<std::string>{"IHO (errors)"});
}

}  // namespace
}  // namespace kovren
