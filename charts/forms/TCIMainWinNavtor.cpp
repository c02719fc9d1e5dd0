// The chart loader window's NAVTOR loading: overlay (AIO) exchange sets in
// either mode and, in NAVTOR loading mode, every source, compiled into SENC
// databases by the SDK on the SENC worker and followed every 500 ms.
#include <cmath>
#include <cstdio>

#include "charts/ChartLoaderHooks.h"
#include "charts/NavtorS63Manager.h"
#include "charts/S63Manager.h"
#include "charts/S63Medium.h"
#include "charts/S63LoadGate.h"
#include "charts/S63Results.h"
#include "charts/forms/TCIMainWin.h"
#include "platform/instruments/TiLed.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/WinUser.h"
#include "shell/Settings.h"

namespace kovren {

using namespace vcl;

namespace {

bool NavtorReady() { return NavtorS63ManagerInstance && NavtorS63ManagerInstance->Ready(); }

// The base-media question before an import, asked even in an automatic
// load: false when base media are missing and the operator says No. Its
// lines, without the question, go to the log lines.
bool ConfirmMissingBaseMedia(const std::vector<std::string>& missing, const std::string& dataServer,
                             std::vector<std::string>& logLines) {
  if (missing.empty()) return true;
  const std::string text =
      BaseMediaText(missing, S63_BaseListing::CountEntries(S63ManagerInstance->InstalledMedia(), dataServer));
  if (Application->MessageBox(text + "\nContinue anyway?", ChartLoaderProgramName(),
                              MB_YESNO | MB_ICONWARNING | MB_SYSTEMMODAL) != IDYES)
    return false;
  for (const std::string& line : util::Split(text, '\n', true)) logLines.push_back(line);
  return true;
}

}  // namespace

void TCIMainWin::InitNavtorInstall() {
  NavtorInstallView v;
  v.clearMemo = [this] { MemoProcessing->Lines->Clear(); };
  v.addLine = [this](const std::string& line) { AddProcessingLine(line, false, true); };
  v.setProcessing = [this](const std::string& t) { LabelProcessing->Caption = t; };
  v.setEta = [this](const std::string& t) { LabelETA->Caption = t; };
  v.setProgress = [this](int p) {
    ProgressBarLoad->Max = 100;
    ProgressBarLoad->Position = p;
  };
  v.showSpiral = [this](bool on) { LedSpiralProcessing->Visible = on; };
  v.stepSpiral = [this] { LedSpiralProcessing->Position = (LedSpiralProcessing->Position + 1) % 10; };
  v.setStopButton = [this](const std::string& caption, bool enabled) {
    ButtonProcessingStop->Caption = caption;
    ButtonProcessingStop->Enabled = enabled;
  };
  v.showProcessing = [this] {
    PageControlMain->ActivePage = TabProcessing;
    TabProcessing->Repaint();
  };
  v.enableTimer = [this](bool on) { TimerNavtorLoad->Enabled = on; };
  if (!ChartLoaderVariant.dravel) v.reload = [this] { ReloadReleasedDatabase(); };
  v.closeWhenDone = [this] { return CloseWhenDone; };
  v.registerMedium = [this](bool aio, bool navStick, bool senc) {
    if (aio || navStick || senc || !S63ManagerInstance) return;
    // The analysed medium, or for a media listing (whose record holds only
    // the sums) each of its selected media, so that its BASE media count
    // as installed for the updates that follow.
    std::vector<const S63_CD*> media;
    if (!S63ManagerInstance->Medium().SerialFile.empty()) {
      media.push_back(&S63ManagerInstance->Medium());
    } else {
      for (const auto& e : S63ManagerInstance->MediaListing().Entries)
        if (e.Loadable && e.Selected) media.push_back(&e.Medium);
    }
    for (const S63_CD* medium : media) {
      // An update medium is never recorded as an installed base.
      if (medium->SerialFile.empty() || medium->KindText == "UPDATE" || medium->SkipBaseCheck) continue;
      if (int r = S63ManagerInstance->RegisterInstalledMedia(medium->MakeBaseEntry(medium->TargetDatabase())); r < 0) {
        Application->MessageBox("Error registering media as installed: " + S63ErrorText(r), ChartLoaderProgramName(),
                                MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
        return;
      }
    }
  };
  auto worker = std::make_unique<TProcessSENCThread>([](const std::string& text, const std::string& caption) {
    Application->MessageBox(text, caption, MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
  });
  // Encrypted S-63 cells are opened by the SDK with the certificate store's
  // station.
  if (NavtorS63ManagerInstance) worker->SetCertificateFolder(NavtorS63ManagerInstance->CertificateFolder());
  navtorInstall_ = std::make_unique<NavtorInstallManager>(std::move(v), std::move(worker));
}

void TCIMainWin::TimerNavtorLoadTimer(TObject*) {
  try {
    if (navtorInstall_) navtorInstall_->Poll();
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::TimerNavtorLoadTimer> ") + e.what());
  }
}

void TCIMainWin::ShowAioSource() {
  ShowNoSource("Valid AIO data source found. Reading...");
  S63_CD& medium = S63ManagerInstance->Medium();
  // An unencrypted overlay set has no serial file: it is read as S-57 data.
  int r = medium.ReadMedia(SourceFolder, false, true, false, S63ManagerInstance.get());
  if (r < 0) r = medium.ReadMedia(SourceFolder, true, true, false, S63ManagerInstance.get());
  if (r < 0 || (medium.SignatureFilesMissing && medium.AioHasSerial && medium.Confidence < 1)) {
    ShowNoSource("No valid AIO data found in selected location");
    return;
  }
  medium.Aio = true;
  if (!NavtorReady()) {
    ShowNoSource("The system must be updated to enable AIO loading. (Brisca AIO Update is required)");
    return;
  }
  ButtonLoadChartsS63->Enabled = true;
  ButtonReadme->Enabled = !medium.ReadmeFile.empty();
  MemoConfDetails->Lines->Clear();
  if (medium.AioHasSerial) {
    LabelConfidence->Caption = "Confidence of authenticity is " + medium.ConfidenceLevelText();
    std::vector<std::string> reasons;
    medium.ListConfidenceReasons(reasons);
    for (const auto& line : reasons) MemoConfDetails->Lines->Add(line);
    LabelS63Name->Caption = "UKHO Admiralty Information Overlay (AIO), Issue: " + medium.Issue;
    LabelPubDate->Caption = medium.PublicationDate > 0 ? util::FormatDateTime("ddddd", medium.PublicationDate) : "";
  } else {
    LabelConfidence->Caption = "";
    LabelS63Name->Caption = "UKHO Admiralty Information Overlay (AIO), Unencrypted";
    LabelPubDate->Caption = "";
  }
  LabelNumCells->Caption = medium.CellCountText();
  LabelS63Stopped->Caption = "";
  ReadmeFile = medium.ReadmeFile;
  if (cbUpdateMonitorDisable) cbUpdateMonitorDisable->Visible = false;
  ButtonReturn->Visible = false;
  CheckBoxFullVerify->Visible = false;
  CheckBoxFullVerify->Enabled = false;
  CheckBoxIgnoreErrors->Visible = false;
  ButtonLoadChartsS63->Visible = true;
  ButtonReadme->Left = 198;
  ButtonResetDb->Visible = NavtorS63ManagerInstance->HasDatabase("AIO");
  PageControlChartRight->ActivePage = TabChartS63;
}

TCIMainWin::NavtorSource TCIMainWin::ClassifyNavtorSource(const std::string& folder) const {
  NavtorSource s;
  if (!NavtorReady()) return s;
  NavtorS63Manager& m = *NavtorS63ManagerInstance;
  std::string opArea, readme;
  if (m.ReadSencNavStick(folder, s.name, s.source, opArea, readme, s.senc, s.installed, s.compiled,
                         s.installedCompiled)) {
    s.navStick = s.recognised = true;
    return s;
  }
  if (m.ReadSencDatabase(folder, s.name, readme, s.installed, s.compiled, s.installedCompiled)) {
    s.senc = s.recognised = true;
    s.source = folder;
    return s;
  }
  for (const std::string& f : {folder, FindNoCase(folder, "ENC_ROOT")})
    if (!f.empty() && m.DatabaseNameOf(f, s.name)) {
      s.recognised = true;
      s.source = f;
      s.installed = m.HasDatabase(s.name);
      return s;
    }
  return s;
}

void TCIMainWin::StartNavtorImport() {
  try {
    if (!NavtorReady() || !navtorInstall_ || !S63ManagerInstance || SourceFolder.empty()) return;
    const bool aio = SourceKind == ChartSourceKind::Aio;
    NavtorSource s = ClassifyNavtorSource(SourceFolder);
    if (aio) {
      // The overlay's cells are an S-57 exchange set to the SDK.
      s.recognised = true;
      s.source = SourceFolder;
      s.name = "AIO";
      s.navStick = s.senc = false;
      s.installed = NavtorS63ManagerInstance->HasDatabase("AIO");
    }
    if (!s.recognised) {
      Application->MessageBox("The Navtor SDK doesn't recognize this directory as an ENC source.",
                              "Error Encountered", MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
      return;
    }
    // A stick not newer than the installed database is only validated.
    if (s.navStick && s.senc && s.compiled > 0 && s.compiled <= s.installedCompiled) {
      StartNavtorValidation();
      return;
    }
    if (PageControlChartRight->ActivePage.get() == TabChartS57 && CheckBoxS57SelDB->Checked &&
        !ComboBoxS57SelDB->Text.get().empty())
      s.name = "S57-" + ComboBoxS57SelDB->Text.get();
    S63ManagerInstance->TargetDatabase = s.name;
    const char* word = !s.senc ? "import" : s.installed ? "update" : "install";
    std::vector<std::string> lines;
    char line[512];
    if (s.senc) {
      std::snprintf(line, sizeof line,
                    s.navStick ? "Starting %s of Navtor Navstick SENC (%s)" : "Starting %s of Navtor SENC database (%s)",
                    word, s.name.c_str());
    } else {
      std::snprintf(line, sizeof line, "Starting %s of %s into the SENC database %s", word, SourceFolder.c_str(),
                    s.name.c_str());
    }
    lines.push_back(line);
    const S63_CD& medium = S63ManagerInstance->Medium();
    if (!aio && !s.senc && !s.navStick && !medium.SkipBaseCheck) {
      std::vector<std::string> missing;
      S63ManagerInstance->CheckRequiredBaseMedia(medium, missing);
      if (!ConfirmMissingBaseMedia(missing, medium.DataServer, lines)) return;
    }
    ReleaseTargetDatabase(s.name);
    navtorInstall_->SetSourceKind(aio, s.navStick, s.senc);
    navtorInstall_->StartImport(s.senc ? 4 : s.navStick ? 1 : 0, {s.source}, s.name, "", lines, ImportLogFile, {});
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::StartNavtorImport> ") + e.what());
  }
}

void TCIMainWin::StartNavtorMediaImport() {
  try {
    if (!NavtorMode || !NavtorReady() || !navtorInstall_ || !S63ManagerInstance || SourceFolder.empty()) return;
    const S63_MediaListing& listing = S63ManagerInstance->MediaListing();
    std::vector<const S63_MediaListingEntry*> chosen;
    for (const auto& e : listing.Entries)
      if (e.Loadable && e.Selected) chosen.push_back(&e);
    if (!listing.Valid || chosen.empty()) return;
    // The low-confidence question over the weakest medium, asked even in
    // an automatic load.
    const S63_CD* weakest = &chosen.front()->Medium;
    for (const auto* e : chosen)
      if (e->Medium.Confidence < weakest->Confidence) weakest = &e->Medium;
    S63SourceTrust trust;
    trust.signedBySa = weakest->SignedBySa;
    trust.signedByTrusted = weakest->SignedByTrusted;
    trust.signedByIncluded = weakest->SignedByIncluded;
    trust.confidence = weakest->Confidence;
    trust.suppressLowWarningA = weakest->SuppressLowWarningA;
    trust.suppressLowWarningB = weakest->SuppressLowWarningB;
    std::string question;
    if (CheckS63LoadGate(trust, false, &question) == S63LoadGate::AskLowConfidence &&
        Application->MessageBox(question, ChartLoaderProgramName(), MB_YESNO | MB_ICONWARNING | MB_SYSTEMMODAL) !=
            IDYES)
      return;
    std::vector<std::string> sources, descriptions;
    for (const auto* e : chosen) {
      const std::string root = FindNoCase(e->Medium.Folder, "ENC_ROOT");
      sources.push_back(root.empty() ? e->Medium.Folder : root);
      descriptions.push_back(e->Name + " (" + e->Description + ")");
    }
    std::vector<std::string> lines;
    std::vector<std::string> missing;
    S63ManagerInstance->CheckRequiredBaseMediaOfListing(listing, missing);
    if (!ConfirmMissingBaseMedia(missing, listing.DataServer, lines)) return;
    // The media of one listing go into the database of their producer.
    std::string name;
    if (!NavtorS63ManagerInstance->DatabaseNameOf(sources.front(), name) || name.empty()) {
      Application->MessageBox("The Navtor SDK doesn't recognize this directory as an ENC source.",
                              "Error Encountered", MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
      return;
    }
    S63ManagerInstance->TargetDatabase = name;
    lines.insert(lines.begin(), "Starting import of " + std::to_string(sources.size()) + " media of " +
                                    SourceFolder + " into the SENC database " + name);
    ReleaseTargetDatabase(name);
    navtorInstall_->SetSourceKind(false, false, false);
    navtorInstall_->StartImport(0, sources, name, "", lines, ImportLogFile, descriptions);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::StartNavtorMediaImport> ") + e.what());
  }
}

void TCIMainWin::StartNavtorValidation() {
  try {
    if (!NavtorMode || !NavtorReady() || !navtorInstall_) return;
    const NavtorSource s = ClassifyNavtorSource(SourceFolder);
    if (!s.recognised) return;
    const bool installed = !s.senc || (s.navStick && s.compiled > 0 && s.compiled <= s.installedCompiled);
    const std::string line = std::string(installed ? "Starting validation of installed Navtor SENC database ("
                                                   : "Starting validation of Navtor SENC database (") +
                             s.name + ")";
    // The installed copy is validated in its own folder.
    const std::string folder = installed ? NavtorS63ManagerInstance->DatabaseFolder(s.name) : s.source;
    if (folder.empty()) return;
    navtorInstall_->StartValidation(folder, false, {line}, ImportLogFile);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::StartNavtorValidation> ") + e.what());
  }
}

std::string CompileDateText(double date, double other) {
  const bool withTime = date > 0 && other > 0 && date != other && std::fabs(date - other) < 1;
  return util::FormatDateTime(withTime ? "ddddd t" : "ddddd", date);
}

void TCIMainWin::ShowNavtorSencDatabase() {
  ShowNoSource("Valid Navtor SENC database found. Reading...");
  std::string name, readme;
  bool installed = false;
  double a = 0, b = 0;
  if (!NavtorReady() || !NavtorS63ManagerInstance->ReadSencDatabase(SourceFolder, name, readme, installed, a, b)) {
    ShowNoSource("No valid chart data found in selected location");
    return;
  }
  ShowDatabasePage();  // resets the page; no CM93v3 state shows
  TControl* shown[] = {FoundHeader, FoundText, lblAlternativer, btnDBExecute, radInstall, lblInstall, radUpdate,
                       lblUpdate,   radRemove, lblRemove,       radValidate,  lblValidate};
  for (TControl* c : shown) c->Visible = true;
  lblUpdate->Caption = "Update existing Database.";
  radValidate->Caption = "Validate";
  lblValidate->Caption = "Check that the database is valid.";
  const std::pair<TRadioButton*, TLabel*> options[] = {
      {radInstall, lblInstall}, {radUpdate, lblUpdate}, {radRemove, lblRemove}, {radValidate, lblValidate}};
  for (auto [r, l] : options) {
    r->Enabled = l->Enabled = false;
    r->Checked = false;
  }
  auto enable = [&](TRadioButton* r) {
    for (auto [o, l] : options)
      if (o == r) o->Enabled = l->Enabled = true;
  };
  if (!installed) {
    enable(radInstall);
    enable(radValidate);
    radInstall->Checked = true;
    FoundText->Caption = "This Database has not been installed yet.";
  } else if (a == 0 || b == 0 || a > b) {
    enable(radUpdate);
    enable(radRemove);
    enable(radValidate);
    radUpdate->Checked = true;
    FoundText->Caption = a == 0 || b == 0 ? "A version of this database has been installed previously."
                                          : "This is a newer edition of an installed database   (compiled " +
                                                CompileDateText(b, a) + ").";
  } else {
    enable(radRemove);
    enable(radValidate);
    radValidate->Caption = "Validate installed";
    lblValidate->Caption = "Check that the installed database is valid.";
    radValidate->Checked = true;
    FoundText->Caption = a == b ? "This Database has already been installed."
                                : "This is an older edition of an installed database   (compiled " +
                                      CompileDateText(b, a) + ").";
  }
  FoundHeader->Caption = "Found: " + name + (a > 0 ? "   (Compiled " + CompileDateText(a, b) + ")" : "");
  PageControlChartRight->ActivePage = TabChartCM93v3;
}

void TCIMainWin::UpdateS57ResetButton() {
  if (!ButtonS57ResetDb || !S63ManagerInstance) return;
  ButtonS57ResetDb->Visible = NavtorMode && NavtorReady() &&
                              NavtorS63ManagerInstance->HasDatabase(S63ManagerInstance->TargetDatabase);
}

namespace {

constexpr const char* kUnidentifiedDatabase = "Could not identify an installed copy of the selected chart data.";

void ReportUnidentifiedDatabase() {
  Application->MessageBox(kUnidentifiedDatabase, "Error Encountered", MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
}

}  // namespace

void TCIMainWin::ButtonResetDbClick(TObject*) {
  try {
    if (!S63ManagerInstance || !NavtorReady() || (navtorInstall_ && navtorInstall_->Running())) return;
    if (SourceFolder.empty() || SourceKind == ChartSourceKind::None) return;
    const bool aio = SourceKind == ChartSourceKind::Aio;
    if (!NavtorMode && !aio) return;
    NavtorS63Manager& m = *NavtorS63ManagerInstance;
    const TTabSheet* page = PageControlChartRight->ActivePage.get();
    const S63_CD& medium = S63ManagerInstance->Medium();
    const std::string exchangeSet = medium.ExchangeSetFolder.empty() ? SourceFolder : medium.ExchangeSetFolder;
    std::string name;
    if (page == TabChartS63 && aio) {
      name = "AIO";
    } else if (!NavtorMode) {
      return;
    } else if (page == TabChartS63) {
      if (!m.DatabaseNameOf(exchangeSet, name) || name.empty()) return ReportUnidentifiedDatabase();
    } else if (page == TabChartS57) {
      name = S63ManagerInstance->TargetDatabase.empty() ? "S57" : S63ManagerInstance->TargetDatabase;
    } else if (page == TabChartNavSync) {
      std::string source, opArea, readme;
      bool senc = false, installed = false;
      double a = 0, b = 0;
      if (!m.ReadSencNavStick(SourceFolder, name, source, opArea, readme, senc, installed, a, b) || name.empty())
        if (!m.DatabaseNameOf(exchangeSet, name) || name.empty()) return ReportUnidentifiedDatabase();
    } else if (page == TabChartS63Media) {
      CheckBoxFullVerify3->Visible = false;
      CheckBoxIgnoreErrors3->Visible = false;
      const auto& entries = S63ManagerInstance->MediaListing().Entries;
      if (entries.empty()) return;
      const S63_CD& first = entries.front().Medium;
      // A database that is not installed is not offered: nothing is said.
      if (!m.DatabaseNameOf(first.ExchangeSetFolder.empty() ? first.Folder : first.ExchangeSetFolder, name) ||
          name.empty() || !m.HasDatabase(name))
        return;
    } else {
      return;
    }
    const std::string question = aio && page == TabChartS63
                                     ? std::string("All previously installed AIO data will be erased from the harddisk! Proceed?")
                                     : "The installed chart database '" + name +
                                           "' will be erased from the harddisk! Proceed?";
    if (Application->MessageBox(question, "WARNING", MB_YESNO | MB_ICONWARNING | MB_SYSTEMMODAL) != IDYES) return;
    ShowNoSource("Removing the chart database '" + name + "'. Please wait...");
    Repaint();
    ReleaseTargetDatabase(name);
    if (m.RemoveDatabase(name)) {
      ReleasedDatabase.clear();
      Application->MessageBox(aio && name == "AIO" ? "The AIO data has been successfully removed."
                                                   : "The chart database has been successfully removed.",
                              "Completed", MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL);
    } else {
      ReloadReleasedDatabase();
      Application->MessageBox(aio && name == "AIO"
                                  ? "An unknown error occurred while attempting to remove the AIO data."
                                  : "An unknown error occurred while attempting to remove the chart database.",
                              "Error Encountered", MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
    }
    DirListCDChange(nullptr);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::ButtonResetDbClick> ") + e.what());
  }
}

void TCIMainWin::NavtorDatabaseAction() {
  if (!navtorInstall_ || navtorInstall_->Running()) return;
  if (radInstall->Checked || radUpdate->Checked) {
    StartNavtorImport();
  } else if (radRemove->Checked) {
    if (Application->MessageBox("The chart database will be erased from the harddisk! Proceed?", "WARNING",
                                MB_YESNO | MB_ICONWARNING | MB_SYSTEMMODAL) != IDYES)
      return;
    ReleaseTargetDatabase(NavtorTargetDatabaseName());
    if (NavtorS63ManagerInstance->RemoveDatabaseOfFolder(SourceFolder)) {
      ReleasedDatabase.clear();
      Application->MessageBox("The chart database has been successfully removed.", "Completed",
                              MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL);
    } else {
      ReloadReleasedDatabase();
      Application->MessageBox("An unknown error occurred while attempting to remove the chart database.",
                              "Error Encountered", MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
    }
  } else if (radValidate->Checked) {
    StartNavtorValidation();
  }
  if (!navtorInstall_->Running()) DirListCDChange(nullptr);
}

}  // namespace kovren
