// The chart loader window's NavStick and vendor page: NAVTOR NavSticks,
// Nautisk Forlag and ChartCo exchange sets (S-63 sets in a distributor's
// layout), and in NAVTOR loading mode NavSticks that carry a ready-built
// SENC database, offered for loading or validation by their compile dates.
#include "charts/ChartSources.h"
#include "charts/NavtorS63Manager.h"
#include "charts/S63Manager.h"
#include "charts/S63Medium.h"
#include "charts/S63Results.h"
#include "charts/forms/TCIMainWin.h"
#include "charts/forms/LoaderPageButton.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "shell/Settings.h"

namespace kovren {

using namespace vcl;

namespace {

// The caption of the page's load button; a SENC NavStick that is not newer
// than its installed copy turns it into the validation command.
constexpr const char* kNavLoadCaption = "LOAD CHARTS";
constexpr const char* kNavValidateCaption = "Validate the installed database";
// Where the page's left panel sits while the operating area is hidden.
constexpr int kNavLeftWithoutOpArea = 154;

bool NavPageSdkReady() { return NavtorS63ManagerInstance && NavtorS63ManagerInstance->Ready(); }

struct VendorPageText {
  const char* progress;
  const char* title;
};

// Indexed by TCIMainWin::VendorKind.
const VendorPageText kVendorPages[] = {
    {"Valid Navtor ENC NavStick found. Reading...", "Navtor ENC NavStick found"},
    {"Valid exchange set from Nautisk Forlag found. Reading...", "Nautisk Exchange Set found"},
    {"Valid exchange set from ChartCo found. Reading...", "ChartCo Exchange Set found"},
};

}  // namespace

void TCIMainWin::BuildNavStickPage() {
  PanelNavtorOpArea = new TPanel(this);
  PanelNavtorOpArea->Parent = TabChartNavSync;
  PanelNavtorOpArea->SetBounds(0, 0, 150, 330);
  PanelNavtorOpArea->Visible = false;
  ImageNavtorOpArea = new TImage(this);
  ImageNavtorOpArea->Parent = PanelNavtorOpArea;
  ImageNavtorOpArea->Align = alClient;
  PanelNavtorLeft = new TPanel(this);
  PanelNavtorLeft->Parent = TabChartNavSync;
  PanelNavtorLeft->SetBounds(kNavLeftWithoutOpArea, 0, 520, 330);
  LabelNavtorTitle = new TLabel(this);
  LabelNavtorTitle->Parent = PanelNavtorLeft;
  LabelNavtorTitle->Align = alTop;
  LabelNavtorTitle->OnMouseDown = Bind(this, &TCIMainWin::LabelNavtorTitleMouseDown);
  LabelNavtorPubDate = new TLabel(this);
  LabelNavtorPubDate->Parent = PanelNavtorLeft;
  LabelNavtorPubDate->Align = alTop;
  LabelNavtorPubDate->WordWrap = true;
  ButtonNavtorLoadCharts = AddButton(this, PanelNavtorLeft, kNavLoadCaption, true);
  ButtonNavtorLoadCharts->OnClick = Bind(this, &TCIMainWin::ButtonLoadChartsS63Click);
  ButtonNavtorReadme = AddButton(this, PanelNavtorLeft, "Show README.TXT", true);
  ButtonNavtorReadme->Enabled = false;
  ButtonNavtorReadme->OnClick = Bind(this, &TCIMainWin::ButtonReadmeClick);
  ButtonNavResetDb = AddButton(this, PanelNavtorLeft, "Remove Installed", false);
  ButtonNavResetDb->OnClick = Bind(this, &TCIMainWin::ButtonResetDbClick);
  CheckBoxNavstickLoadAIO = new TCheckBox(this);
  CheckBoxNavstickLoadAIO->Parent = PanelNavtorLeft;
  CheckBoxNavstickLoadAIO->Align = alBottom;
  CheckBoxNavstickLoadAIO->Height = kLoaderLineHeight;
  CheckBoxNavstickLoadAIO->Caption = "Include AIO";
  CheckBoxNavstickLoadAIO->Checked = true;
  if (!ChartLoaderVariant.dravel) {
    cbUpdateMonitorDisable2 = new TCheckBox(this);
    cbUpdateMonitorDisable2->Parent = PanelNavtorLeft;
    cbUpdateMonitorDisable2->Align = alBottom;
    cbUpdateMonitorDisable2->Height = kLoaderLineHeight;
    cbUpdateMonitorDisable2->Caption = "Disable 1-click chart update monitoring";
    cbUpdateMonitorDisable2->OnClick = Bind(this, &TCIMainWin::cbUpdateMonitorDisable2Click);
  }
}

void TCIMainWin::ShowNavStickSource() { ShowVendorSource(VendorKind::NavStick); }
void TCIMainWin::ShowNautiskSource() { ShowVendorSource(VendorKind::Nautisk); }
void TCIMainWin::ShowChartCoSource() { ShowVendorSource(VendorKind::ChartCo); }

void TCIMainWin::ShowVendorSource(VendorKind kind) {
  try {
    if (!S63ManagerInstance) return;
    const VendorPageText& text = kVendorPages[static_cast<int>(kind)];
    ShowNoSource(text.progress);
    TabLoadCharts->Repaint();
    S63_CD& medium = S63ManagerInstance->Medium();
    const int r = medium.ReadMedia(SourceFolder, false, false, false, S63ManagerInstance.get());
    if (r < 0) {
      ShowNoSource(S63ErrorText(r));
      return;
    }
    if (medium.SignatureFilesMissing && medium.Confidence < 1) {
      ShowNoSource(S63ErrorText(S63_E_NO_CHART_DATA));
      return;
    }
    medium.NavStick = kind == VendorKind::NavStick && IsNavStickExchangeSet(SourceFolder);
    medium.Nautisk = kind == VendorKind::Nautisk && IsNautiskExchangeSet(SourceFolder);
    medium.ChartCo = kind == VendorKind::ChartCo && IsChartCoExchangeSet(SourceFolder);
    if (!medium.NavStick && !medium.Nautisk && !medium.ChartCo) {
      ShowS63Source(false);
      return;
    }
    // The overlay part of a NavStick lies in its AIO folder.
    medium.NavStickAioFolder = medium.NavStick ? FindNoCase(SourceFolder, "AIO") : std::string();

    LabelNavtorTitle->Caption = text.title;
    LabelNavtorPubDate->Caption =
        "Updated " + (medium.PublicationDate > 0 ? util::FormatDateTime("ddddd", medium.PublicationDate) : "");
    if (kind == VendorKind::NavStick) ButtonNavtorLoadCharts->Caption = kNavLoadCaption;
    PanelNavtorOpArea->Visible = false;
    PanelNavtorLeft->Left = kNavLeftWithoutOpArea;
    ReadmeFile = medium.ReadmeFile;
    ButtonNavtorReadme->Enabled = !ReadmeFile.empty() && util::FindPathNoCase(ReadmeFile).has_value();
    // The ChartCo page leaves the box as the last page set it.
    if (cbUpdateMonitorDisable2 && kind != VendorKind::ChartCo)
      cbUpdateMonitorDisable2->Checked = Settings.disable_chart_update_monitor;
    CheckBoxNavstickLoadAIO->Visible = false;
    CheckBoxNavstickLoadAIO->Checked = false;
    ButtonNavResetDb->Visible = false;
    ButtonNavtorLoadCharts->Enabled = true;
    const bool sdk = NavPageSdkReady();
    if (NavtorMode && sdk) {
      NavtorS63Manager& m = *NavtorS63ManagerInstance;
      ButtonNavResetDb->Enabled = false;
      if (kind == VendorKind::NavStick) {
        std::string name, source, opArea, readme;
        bool senc = false, installed = false;
        double a = 0, b = 0;
        ButtonNavResetDb->Enabled =
            m.ReadSencNavStick(SourceFolder, name, source, opArea, readme, senc, installed, a, b) && installed;
      } else {
        const std::string folder = medium.ExchangeSetFolder.empty() ? SourceFolder : medium.ExchangeSetFolder;
        std::string name;
        ButtonNavResetDb->Enabled = m.DatabaseNameOf(folder, name) && m.HasDatabase(name);
      }
    } else if (kind == VendorKind::NavStick && sdk && !medium.NavStickAioFolder.empty()) {
      // "Include AIO" when the stick's overlay part reads as an overlay set.
      S63_CD aio;
      const std::string& folder = medium.NavStickAioFolder;
      int read = -1;
      if (IsAIOExchangeSet(folder)) {
        read = aio.ReadMedia(folder, false, true, false, S63ManagerInstance.get());
        if (read < 0) read = aio.ReadMedia(folder, true, true, false, S63ManagerInstance.get());
      }
      if (read >= 0) {
        CheckBoxNavstickLoadAIO->Visible = true;
        CheckBoxNavstickLoadAIO->Checked = aio.TotalCount > 0 || aio.CellCount > 0;
      }
    }
    PageControlChartRight->ActivePage = TabChartNavSync;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::ShowVendorSource> ") + e.what());
  }
}

void TCIMainWin::ShowNavtorSencStick() {
  try {
    if (!S63ManagerInstance || !NavPageSdkReady()) return;
    LabelNavtorTitle->Caption = "Navtor SENC NavStick found";
    std::string name, source, opArea, readme;
    bool senc = false, installed = false;
    double a = 0, b = 0;
    if (!NavtorS63ManagerInstance->ReadSencNavStick(SourceFolder, name, source, opArea, readme, senc, installed, a,
                                                    b)) {
      ShowNoSource(S63ErrorText(S63_E_NO_CHART_DATA));
      return;
    }
    if (a <= 0) {
      LabelNavtorPubDate->Caption = "(Database: " + name + ")";
      ButtonNavtorLoadCharts->Caption = kNavLoadCaption;
    } else if (b <= 0 || a > b) {
      LabelNavtorPubDate->Caption = "Updated " + CompileDateText(a, b);
      ButtonNavtorLoadCharts->Caption = kNavLoadCaption;
    } else if (a == b) {
      LabelNavtorPubDate->Caption = "Updated " + CompileDateText(a, b) + " (already installed)";
      ButtonNavtorLoadCharts->Caption = kNavValidateCaption;
    } else {
      LabelNavtorPubDate->Caption = "The installed version (compiled " + CompileDateText(b, a) +
                                    ") is newer than the navstick version (compiled " + CompileDateText(a, b) +
                                    ").";
      ButtonNavtorLoadCharts->Caption = kNavValidateCaption;
    }
    ButtonNavtorLoadCharts->Enabled = true;
    PanelNavtorOpArea->Visible = false;
    PanelNavtorLeft->Left = kNavLeftWithoutOpArea;
    ReadmeFile = readme;
    ButtonNavtorReadme->Enabled = !ReadmeFile.empty() && util::FindPathNoCase(ReadmeFile).has_value();
    ButtonNavResetDb->Visible = false;
    ButtonNavResetDb->Enabled = installed;
    CheckBoxNavstickLoadAIO->Visible = false;
    CheckBoxNavstickLoadAIO->Checked = false;
    PageControlChartRight->ActivePage = TabChartNavSync;
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TCIMainWin::ShowNavtorSencStick> ") + e.what());
  }
}

void TCIMainWin::LabelNavtorTitleMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbRight || !NavtorMode || SourceFolder.empty() || !NavPageSdkReady()) return;
  if (SourceKind == ChartSourceKind::None) return;
  ButtonNavResetDb->Visible = true;
}

void TCIMainWin::cbUpdateMonitorDisable2Click(TObject* Sender) {
  auto* box = dynamic_cast<TCheckBox*>(Sender);
  if (!box) box = cbUpdateMonitorDisable2;
  if (box) Settings.disable_chart_update_monitor = box->Checked;
}

std::string TCIMainWin::NavtorTargetDatabaseName() const {
  std::string name = ClassifyNavtorSource(SourceFolder).name;
  if (SourceKind == ChartSourceKind::Aio) name = "AIO";
  if (PageControlChartRight->ActivePage.get() == TabChartS57 && CheckBoxS57SelDB->Checked &&
      !ComboBoxS57SelDB->Text.get().empty())
    name = "S57-" + ComboBoxS57SelDB->Text.get();
  return name;
}

}  // namespace kovren
