// The chart loader window's certificates page: the certificates the
// exchange-set manager knows, loading a certificate file into the store,
// marking a loaded one trusted once the operator has compared its key with
// the published key, and deleting a data server certificate.
#include <exception>
#include <filesystem>

#include "charts/S63Manager.h"
#include "charts/S63Results.h"
#include "charts/forms/TCIMainWin.h"
#include "charts/forms/LoaderPageButton.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"

namespace kovren {

using namespace vcl;

namespace {

namespace fs = std::filesystem;

constexpr const char* kSchemeAdministrator = "IHO";

// How to confirm a certificate before trusting it.
constexpr const char* kHelpIho =
    "  Compare the key with the Scheme Administrator public key that the IHO publishes on its web page "
    "(https://iho.int) to confirm the IHO certificate independently";
constexpr const char* kHelpDataServer =
    "  Contact the certificate supplier to independently confirm certificate authenticity";

// The Scheme Administrator's counterpart of a data server certificate's
// result, for the texts shown beside the IHO certificate.
struct ResultCounterpart {
  int dataServer;
  int schemeAdministrator;
};
constexpr ResultCounterpart kSaCounterparts[] = {
    {S63_E_CERT_INVALID, S63_E_SA_CERT_MISSING},
    {S63_E_KEY_TEXT_UNREADABLE, S63_E_SA_KEY_TEXT_UNREADABLE},
    {S63_E_CERT_NOT_LOADED, S63_E_SA_CERT_NOT_LOADED},
    {S63_E_CERT_EXPIRED, S63_E_SA_CERT_EXPIRED},
};

std::string CertificateErrorText(const std::string& name, int result) {
  if (name == kSchemeAdministrator)
    for (const auto& c : kSaCounterparts)
      if (c.dataServer == result) result = c.schemeAdministrator;
  return S63ErrorText(result);
}

bool SameCertificateKey(const S63_PublicKey& a, const S63_PublicKey& b) {
  return a.P == b.P && a.Q == b.Q && a.G == b.G && a.Y == b.Y;
}

int CertBox(const std::string& text, UINT flags) {
  return Application->MessageBox(text, ChartLoaderProgramName(), static_cast<int>(flags | MB_SYSTEMMODAL));
}

}  // namespace

void TCIMainWin::BuildCertificatesPage() {
  PanelCertR = new TPanel(this);
  PanelCertR->Parent = TabCertificates;
  PanelCertR->Align = alRight;
  PanelCertR->Width = 660;
  PanelCertR->BevelOuter = bvNone;
  PanelCertR->Visible = false;
  auto* titles = new TPanel(this);
  titles->Parent = PanelCertR;
  titles->Align = alTop;
  titles->Height = kLoaderLineHeight;
  titles->BevelOuter = bvNone;
  auto* titleCrt = new TLabel(this);
  titleCrt->Parent = titles;
  titleCrt->AutoSize = false;
  titleCrt->SetBounds(4, 2, 200, kLoaderLineHeight - 2);
  titleCrt->Caption = "Certificate (.CRT)";
  LabelCertMatch = new TLabel(this);
  LabelCertMatch->Parent = titles;
  LabelCertMatch->AutoSize = false;
  LabelCertMatch->SetBounds(214, 2, 112, kLoaderLineHeight - 2);
  LabelCertMatch->Alignment = taRightJustify;
  LabelCertMatch->Font->Style = TFontStyles() << fsBold;
  LabelCertMatch->Visible = false;
  auto* titleTxt = new TLabel(this);
  titleTxt->Parent = titles;
  titleTxt->AutoSize = false;
  titleTxt->SetBounds(334, 2, 320, kLoaderLineHeight - 2);
  titleTxt->Caption = "Key text (.TXT)";
  LabelCertHelp = new TLabel(this);
  LabelCertHelp->Parent = PanelCertR;
  LabelCertHelp->Align = alBottom;
  LabelCertHelp->WordWrap = true;
  LabelCertHelp->AutoSize = false;
  LabelCertHelp->Height = 50;
  LabelCertHelp->Visible = false;
  for (TMemo** memo : {&MemoCertCRT, &MemoCertTXT}) {
    *memo = new TMemo(this);
    (*memo)->Parent = PanelCertR;
    (*memo)->ReadOnly = true;
    (*memo)->ScrollBars = ssVertical;
    (*memo)->Font->Name = "Courier New";
    (*memo)->Font->Pitch = fpFixed;
  }
  for (TMemo* memo : {MemoCertCRT, MemoCertTXT}) {
    memo->Color = ColourGoodBack;
    memo->Font->Color = ColourGoodText;
  }
  MemoCertCRT->Align = alLeft;
  MemoCertCRT->Width = 330;
  MemoCertTXT->Align = alClient;

  ListBoxCerts = new TListBox(this);
  ListBoxCerts->Parent = TabCertificates;
  ListBoxCerts->Align = alClient;
  ListBoxCerts->OnClick = Bind(this, &TCIMainWin::ListBoxCertsClick);
  ButtonCertDel = new TButton(this);
  ButtonCertDel->Parent = TabCertificates;
  ButtonCertDel->Align = alBottom;
  ButtonCertDel->Height = kLoaderButtonHeight;
  ButtonCertDel->Caption = "Delete Selected";
  ButtonCertDel->Enabled = false;
  ButtonCertDel->OnClick = Bind(this, &TCIMainWin::ButtonCertDelClick);
  ButtonCertTrust = new TButton(this);
  ButtonCertTrust->Parent = TabCertificates;
  ButtonCertTrust->Align = alBottom;
  ButtonCertTrust->Height = kLoaderButtonHeight;
  ButtonCertTrust->Caption = "Trust Selected";
  ButtonCertTrust->Enabled = false;
  ButtonCertTrust->OnClick = Bind(this, &TCIMainWin::ButtonCertTrustClick);
  ButtonCertAdd = new TButton(this);
  ButtonCertAdd->Parent = TabCertificates;
  ButtonCertAdd->Align = alBottom;
  ButtonCertAdd->Height = kLoaderButtonHeight;
  ButtonCertAdd->Caption = "Load Certificate";
  ButtonCertAdd->OnClick = Bind(this, &TCIMainWin::ButtonCertAddClick);
  OpenDialogCert = new TOpenDialog(this);
  OpenDialogCert->Title = "Select Certificate to load";
  OpenDialogCert->Filter = "Certificates|*.crt;";
  OpenDialogCert->Options = TOpenOptions() << ofPathMustExist << ofFileMustExist;
  TabCertificates->OnShow = [this](TObject*) {
    FixedHeight = LoaderHeight();
    SetLoaderSize(LoaderWidth, LoaderHeight());
    FillCertificateList();
  };
}

int TCIMainWin::SelectedCertificate() const {
  if (!S63ManagerInstance) return -1;
  const int line = ListBoxCerts->ItemIndex;
  if (line < 0 || line >= static_cast<int>(certKeyIndex_.size())) return -1;
  const int index = certKeyIndex_[static_cast<size_t>(line)];
  if (index < 0 || index >= static_cast<int>(S63ManagerInstance->PublicKeys().size())) return -1;
  return index;
}

void TCIMainWin::FillCertificateList() {
  ListBoxCerts->Items->Clear();
  certKeyIndex_.clear();
  if (S63ManagerInstance) {
    const auto& keys = S63ManagerInstance->PublicKeys();
    int flagged = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
      const auto& k = keys[i];
      if (k.Name.empty()) continue;
      std::string line = k.Name;
      if (!k.Valid || !k.Loaded)
        line += " (errors)";
      else if (!k.Trusted)
        line += " (not yet trusted)";
      if (line.size() != k.Name.size() && flagged < 0) flagged = static_cast<int>(certKeyIndex_.size());
      ListBoxCerts->Items->Add(line);
      certKeyIndex_.push_back(static_cast<int>(i));
    }
    if (!certKeyIndex_.empty()) ListBoxCerts->ItemIndex = flagged >= 0 ? flagged : 0;
  }
  ShowCertificateDetails();
}

void TCIMainWin::ListBoxCertsClick(TObject*) { ShowCertificateDetails(); }

void TCIMainWin::ShowCertificateDetails() {
  const int index = SelectedCertificate();
  if (index < 0) {
    PanelCertR->Visible = false;
    ButtonCertTrust->Enabled = false;
    ButtonCertDel->Enabled = false;
    return;
  }
  const S63_PublicKey& entry = S63ManagerInstance->PublicKeys()[static_cast<size_t>(index)];
  const std::string name = entry.Name;
  ButtonCertDel->Enabled = name != kSchemeAdministrator;
  if (entry.Valid && entry.Loaded && !entry.Trusted) {
    ButtonCertTrust->Enabled = true;
    LabelCertHelp->Caption = name == kSchemeAdministrator ? kHelpIho : kHelpDataServer;
    LabelCertHelp->Visible = true;
  } else {
    ButtonCertTrust->Enabled = false;
    LabelCertHelp->Visible = false;
  }
  auto paint = [this](TMemo* memo, bool good) {
    memo->Color = good ? ColourGoodBack : ColourBadBack;
    memo->Font->Color = good ? ColourGoodText : ColourBadText;
  };
  const std::string base = S63ManagerInstance->CertFolder() + "/" + util::NativeFromAnsi(name);
  const std::string crtFile = name + ".CRT";
  const std::string txtFile = name + ".TXT";

  S63_PublicKey certificate;
  MemoCertCRT->Lines->Clear();
  bool crtRead = false;
  if (int r = certificate.ReadCertificate(base + ".CRT"); r != 0) {
    MemoCertCRT->Lines->Add("<<" + crtFile + ": " + CertificateErrorText(name, r) + ">>");
    paint(MemoCertCRT, false);
  } else {
    std::vector<std::string> lines;
    certificate.WriteKeyText(lines);
    for (const auto& l : lines) MemoCertCRT->Lines->Add(l);
    crtRead = true;
    paint(MemoCertCRT, true);
  }

  S63_PublicKey published;
  MemoCertTXT->Lines->Clear();
  bool txtRead = false;
  std::error_code ec;
  if (int r = published.ReadKeyFile(base + ".TXT"); r != 0) {
    if (fs::exists(base + ".TXT", ec)) {
      MemoCertTXT->Lines->Add("<<" + txtFile + ": " + CertificateErrorText(name, r) + ">>");
      paint(MemoCertTXT, false);
    } else {
      MemoCertTXT->Lines->Add("<<" + txtFile + " has not been installed>>");
      paint(MemoCertTXT, true);
    }
  } else {
    MemoCertTXT->Lines->LoadFromFile(base + ".TXT");
    txtRead = true;
    paint(MemoCertTXT, true);
  }

  if (!crtRead || !txtRead) {
    LabelCertMatch->Visible = false;
  } else {
    const bool same = SameCertificateKey(certificate, published);
    LabelCertMatch->Caption = same ? "MATCHES" : "DIFFERENT!";
    if (!same) {
      paint(MemoCertCRT, false);
      paint(MemoCertTXT, false);
    }
    if (ChartLoaderVariant.dravel)
      LabelCertMatch->Font->Color = same ? static_cast<TColor>(RGB(0, 128, 0)) : clRed;
    LabelCertMatch->Visible = true;
  }
  PanelCertR->Visible = true;
}

void TCIMainWin::ButtonCertAddClick(TObject*) {
  try {
    if (SelectedCertificate() < 0) {
      CertBox("An unspecified error occurred while preparing to load certificate", MB_OK | MB_ICONERROR);
      return;
    }
    if (!OpenDialogCert->Execute()) return;
    S63Manager::CertificateQuestions ask;
    ask.warn = [](const std::string& text) { CertBox(text, MB_OK | MB_ICONWARNING); };
    ask.confirm = [](const std::string& text) { return CertBox(text, MB_OKCANCEL | MB_ICONQUESTION) == IDOK; };
    std::string name, message;
    const bool ok = S63ManagerInstance->InstallCertificate(OpenDialogCert->FileName, name, message, ask);
    if (ok) FillCertificateList();
    if (!message.empty()) CertBox(message, MB_OK | (ok ? MB_ICONINFORMATION : MB_ICONERROR));
    if (!ok) FillCertificateList();  // the store as far as the command got
  } catch (const std::exception& e) {
    CertBox(std::string("An exception occurred while loading a certificate:\n\n") + e.what(), MB_OK | MB_ICONERROR);
  }
}

void TCIMainWin::ButtonCertTrustClick(TObject*) {
  const int index = SelectedCertificate();
  if (index < 0) return;
  // The entry's own name: names may hold blanks.
  const std::string name = S63ManagerInstance->PublicKeys()[static_cast<size_t>(index)].Name;
  try {
    std::string message;
    const bool ok = S63ManagerInstance->TrustCertificate(name, message);
    FillCertificateList();
    CertBox(message, MB_OK | (ok ? MB_ICONINFORMATION : MB_ICONERROR));
  } catch (const std::exception& e) {
    CertBox(std::string("An exception occurred while setting certificate trusted:\n\n") + e.what(), MB_OK | MB_ICONERROR);
  }
}

void TCIMainWin::ButtonCertDelClick(TObject*) {
  try {
    const int index = SelectedCertificate();
    if (index < 0) {
      CertBox("An unspecified error occurred while deleting the certificate", MB_OK | MB_ICONERROR);
      return;
    }
    const std::string name = S63ManagerInstance->PublicKeys()[static_cast<size_t>(index)].Name;
    if (name == kSchemeAdministrator) {
      CertBox("Error: IHO certificate cannot be deleted, only replaced!", MB_OK | MB_ICONERROR);
      return;
    }
    if (CertBox("WARNING: This will permanently delete the certificate '" + name + "'!\nDo you wish to continue?",
            MB_YESNO | MB_ICONWARNING) != IDYES)
      return;
    const std::string errors = S63ManagerInstance->DeleteCertificate(name);
    FillCertificateList();
    if (!errors.empty())
      CertBox("Errors occurred while attempting to delete the certificate '" + name + "':\n\n" + errors,
          MB_OK | MB_ICONERROR);
    else
      CertBox("The certificate '" + name + "' has successfully been deleted.", MB_OK | MB_ICONINFORMATION);
  } catch (const std::exception& e) {
    CertBox(std::string("An exception occurred while deleting the certificate:\n\n") + e.what(), MB_OK | MB_ICONERROR);
  }
}

}  // namespace kovren
