// Which chart databases the views show: the chart-set list (a click opens
// or closes a database), the chart menu of the setup page (chart library,
// chart loader, manual updates, update order, update status report, INT-1
// dictionary, radar trim), and the release and reload of one database (or
// of the information overlay "AIO") around a chart load.
//
// The check state of every row is kept by name in [SelectedChartDBs]; the
// settings block has flags for the first 20 rows only, and a later row is
// kept by name alone.
#include <algorithm>
#include <filesystem>
#include <string>

#include "charts/forms/TCIMainWin.h"
#include "charts/forms/TCM93Inspector.h"
#include "charts/forms/TFormCC.h"
#include "charts/forms/TFormMU.h"
#include "charts/forms/TSupplementaryDlg.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/forms/TInt1Dic.h"
#include "chartview/forms/TLegend.h"
#include "links/forms/TFormReport.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/TForm1.h"
#include "overlay/forms/TNavtorAIOInspector.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/IniFile.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStrings.h"
#include "platform/vcl/WinUser.h"
#include "routes/forms/TQueryDlg.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "shell/TextFormats.h"
#include "targets/forms/TRadarDlg.h"
#include "texts/NumberedMessages.h"
#include "tools/forms/TTideWin.h"

namespace kovren {

using namespace vcl;

namespace {

constexpr const char* kWorldDatabase = "World";
constexpr const char* kProfessionalWorldDatabase = "Professional+";
constexpr const char* kOverlayName = "AIO";
// The overlay bases whose layer 80 a reload of "AIO" restores, in order.
constexpr const char* kOverlayLayerBases[] = {"CAES", "(S63-GB)"};
constexpr const char* kSupplementaryFile = "Supplementary.ini";

// The chart menu: language key, default text and entry, in list order
// (item 0 is the title).
enum class ChartMenuEntry {
  Title, Library, Loader, ManualUpdates, UpdateOrder, UpdateStatus, Int1Dictionary, RadarTrim
};
struct ChartMenuItem {
  const char* key;
  const char* defaultText;
  ChartMenuEntry entry;
};
constexpr ChartMenuItem kChartMenu[] = {
    {"2a", "", ChartMenuEntry::Title},
    {"2b", "", ChartMenuEntry::Library},
    {"2h", "Load Charts", ChartMenuEntry::Loader},
    {"2c", "", ChartMenuEntry::ManualUpdates},
    {"2d", "", ChartMenuEntry::UpdateOrder},
    {"2i", "ENC update status", ChartMenuEntry::UpdateStatus},
    {"2f", "", ChartMenuEntry::Int1Dictionary},
    {"2g", "", ChartMenuEntry::RadarTrim},
};

bool Shown(TForm* form) { return form && form->Visible; }

void HideIfVisible(TForm* form) {
  if (Shown(form)) form->Hide();
}

// Key 80 of a section of Supplementary.ini as a number: -1 when missing or
// not a number.
int StoredOverlayLayer(const util::TIniFile& ini, const char* section) {
  const std::string text = util::Trim(ini.ReadString(section, "80", ""));
  if (text.empty()) return -1;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (!end || *end != '\0') return -1;
  return static_cast<int>(v);
}

}  // namespace

void TForm1::CreateChartMenu() {
  cmbSetup = new TComboBox(this);
  // Placed on the Setup tab with the chart-set list (CreateSettingsTabs).
  cmbSetup->Parent = MainPanel;
  cmbSetup->Style = csDropDownList;
  cmbSetup->OnChange = Bind(this, &TForm1::cmbSetupChange);
  cklDataSet->OnClickCheck = Bind(this, &TForm1::cklDataSetClickCheck);
  LoadChartMenuTexts(nullptr);
}

void TForm1::LoadChartMenuTexts(const util::TIniFile* lng) {
  cmbSetup->Items->BeginUpdate();
  cmbSetup->Items->Clear();
  // From a language file a missing key shows "!" (the entries without an
  // English default of their own).
  for (const ChartMenuItem& item : kChartMenu) {
    const std::string fallback = *item.defaultText ? item.defaultText : "!";
    cmbSetup->Items->Add(lng ? lng->ReadString("MenuSetup", item.key, fallback) : item.defaultText);
  }
  cmbSetup->DropDownCount = cmbSetup->Items->Count;
  cmbSetup->Items->EndUpdate();
  cmbSetup->ItemIndex = 0;
}

// An unreadable language file leaves the default texts: it is no fault of
// the stored settings, which start-up is applying around this.
void TForm1::LoadChartMenu() {
  try {
    const std::string language = LanguageFilePath();
    std::error_code ec;
    if (!std::filesystem::exists(language, ec)) return;
    const util::TIniFile lng(language);
    LoadChartMenuTexts(&lng);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::LoadChartMenu> ") + e.what());
  }
}

int TForm1::ClickedChartSetRow() const {
  // The row whose box no longer matches what the window keeps; the list's
  // current row when none does.
  const int rows = std::min(static_cast<int>(chartSets.size()), cklDataSet->Items->Count.get());
  for (int i = 0; i < rows; ++i)
    if (cklDataSet->Checked[i] != chartSets[static_cast<size_t>(i)].checked) return i;
  const int current = cklDataSet->ItemIndex;
  return current >= 0 && current < rows ? current : -1;
}

void TForm1::SetChartSetRow(int row, bool checked) {
  if (row < 0 || row >= static_cast<int>(chartSets.size())) return;
  chartSets[static_cast<size_t>(row)].checked = checked;
  if (cklDataSet->Checked[row] != checked) cklDataSet->Checked[row] = checked;
  // The settings block's flags cover the first rows only; every row is
  // kept by name in [SelectedChartDBs] (ChartDatabaseList).
  if (row < kChartSetCount) Settings.chartset[row + 1] = checked;
}

int TForm1::ChartSetRowOf(const std::string& name) const {
  for (int i = 0; i < static_cast<int>(chartSets.size()); ++i)
    if (StripBracketSuffix(chartSets[static_cast<size_t>(i)].label) == name) return i;
  return -1;
}

void TForm1::cklDataSetClickCheck(TObject*) {
  if (!SettingsLoaded || !mapManager()) return;
  HideIfVisible(SupplementaryDlg);
  if (btnSupData) btnSupData->Down = false;
  const int row = ClickedChartSetRow();
  if (row < 0) return;
  const std::string name = StripBracketSuffix(chartSets[static_cast<size_t>(row)].label);
  bool checked = cklDataSet->Checked[row];

  // The two world-wide base sets exclude each other: the one not clicked
  // goes, and its database is closed with its mark.
  const int world = ChartSetRowOf(kWorldDatabase);
  const int professional = ChartSetRowOf(kProfessionalWorldDatabase);
  if (world >= 0 && professional >= 0 && cklDataSet->Checked[world] && cklDataSet->Checked[professional]) {
    const int other = name == kWorldDatabase ? professional : world;
    if (other != row) {
      SetChartSetRow(other, false);
      mapManager()->RemoveBase(StripBracketSuffix(chartSets[static_cast<size_t>(other)].label));
    }
  }

  cklDataSet->Enabled = false;
  cklDataSet->Invalidate();
  if (checked) {
    if (mapManager()->IsBaseBeingUpdated(name)) {
      ::MessageBox(0,
                   util::Format("The database %s can not be used until loading is completed in Dravel.\n"
                                "Return to Dravel to complete loading.",
                                name.c_str()),
                   "Cannot load database", MB_ICONWARNING | MB_TOPMOST | MB_TASKMODAL);
      checked = false;
    } else if (!mapManager()->IsBaseOpen(name) && mapManager()->AddBase(name) == 0) {
      util::OutputDebugString("<TForm1::cklDataSetClickCheck> the chart database " + name + " could not be opened");
      checked = false;
    }
  } else {
    mapManager()->RemoveBase(name);
  }
  SetChartSetRow(row, checked);
  if (MapView* view = mainView()) {
    view->BeginUpdate();
    view->EndUpdate();
  }
  UpdateWorldCheck();
  UpdateChartSetPanel();
  cklDataSet->Enabled = true;
}

// The world chart alone is no chart to navigate by: with only "World" or
// only "Professional+" in use the anti-grounding check covers the whole
// world and cannot be turned off; with another set it is free again.
void TForm1::UpdateWorldCheck() {
  int ticked = 0;
  bool worldOnly = false;
  for (const ChartSetRow& row : chartSets) {
    if (!row.checked) continue;
    ++ticked;
    const std::string name = StripBracketSuffix(row.label);
    worldOnly = name == kWorldDatabase || name == kProfessionalWorldDatabase;
  }
  if (ticked == 1 && worldOnly) {
    ckWorldCheck->Checked = true;
    ckWorldCheck->Enabled = false;
  } else if (!ckWorldCheck->Enabled) {
    ckWorldCheck->Enabled = true;
    ckWorldCheck->Checked = false;
  }
}

// The chart maintenance windows open through the chart synchronizer's
// link when there is one (it asks the synchronizer for leave), else at once.
void TForm1::RequestChartTaskOr(int task, TForm* window) {
  if (messagePanelHooks.requestChartTask) messagePanelHooks.requestChartTask(task);
  else window->Show();
}

void TForm1::cmbSetupChange(TObject*) {
  const int index = cmbSetup->ItemIndex;
  cmbSetup->ItemIndex = 0;
  if (index <= 0 || index >= static_cast<int>(std::size(kChartMenu))) return;
  const bool loaderShown = Shown(CIMainWin);
  switch (kChartMenu[index].entry) {
    case ChartMenuEntry::Title:
      break;
    case ChartMenuEntry::Library:
      if (!loaderShown && ChartsReady && FormCC) RequestChartTaskOr(3, FormCC);
      break;
    case ChartMenuEntry::Loader:
      if (ChartsReady && CIMainWin) RequestChartTaskOr(4, CIMainWin);
      break;
    case ChartMenuEntry::ManualUpdates:
      if (loaderShown) break;
      // The manual updates offer their service functions by the medium in
      // the drive now, not by the last check.
      CheckServiceMode();
      if (ChartsReady && FormMU) {
        FormMU->m_serviceMode = ServiceMode;
        RequestChartTaskOr(2, FormMU);
      }
      break;
    case ChartMenuEntry::UpdateOrder:
      // The vendor's update window, through the chart synchronizer's link
      // when there is one; without charts the entry gives the chart the
      // whole screen.
      if (!loaderShown && !ChartsReady) {
        ckHideX->Checked = !ckHideX->Checked;
      } else if (!loaderShown && showVendorUpdateWindow) {
        if (messagePanelHooks.requestChartTask)
          messagePanelHooks.requestChartTask(1);
        else
          showVendorUpdateWindow();
      }
      break;
    case ChartMenuEntry::UpdateStatus:
      // The full status report of a database, whichever report the
      // window showed last, in the colours of the scheme shown.
      if (!loaderShown && ChartsReady && FormReport) {
        HideIfVisible(FormReport);
        FormReport->SetRouteFiltered(false);
        FormReport->SetReportType(2);
        if (recolourReportWindow) recolourReportWindow();
        FormReport->Show();
      }
      break;
    case ChartMenuEntry::Int1Dictionary:
      if (Int1Dic) Int1Dic->Show();
      break;
    case ChartMenuEntry::RadarTrim:
      if (!Shown(RadarDlg) && !ServiceMode) SetCursorPos(Left + Width / 2 - 25, Top + Height / 2 + 60);
      ToggleRadarDlg();
      break;
  }
}

bool TForm1::ReleaseChartDatabase(const std::string& name) {
  try {
    if (mainView() && name == kOverlayName) {
      mainView()->ClearAioCellList();
      releasedDatabase = name;
      return true;
    }
    if (mapManager() && mapManager()->IsBaseOpen(name)) {
      cklDataSet->Enabled = false;
      if (mapManager()->RemoveBase(name) > 0) {
        releasedDatabase = name;
        RefreshChartSetList(false);
        cklDataSet->Enabled = false;  // until the reload
        return true;
      }
      releasedDatabase.clear();
      cklDataSet->Enabled = true;
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::ReleaseChartDatabase> ") + name + ": " + e.what());
  }
  return false;
}

void TForm1::ReloadChartDatabase(const std::string& name) {
  try {
    if (!name.empty()) releasedDatabase = name;
    if (releasedDatabase.empty()) return;
    bool reloaded = false;
    if (releasedDatabase == kOverlayName) {
      if (mapManager() && mainView()) {
        mainView()->InitAioLayers();
        const util::TIniFile ini(util::ProgramFolder() + "/" + kSupplementaryFile);
        for (const char* base : kOverlayLayerBases) {
          const int stored = StoredOverlayLayer(ini, base);
          if (stored != -1) mapManager()->SetSupplementaryVisible(base, kOverlayDataType, stored != 0, false);
          if (stored > 0 || stored < -1) {
            reloaded = true;
            break;
          }
        }
      }
      releasedDatabase.clear();
    } else if (mapManager()) {
      cklDataSet->Enabled = false;
      reloaded = mapManager()->AddBase(releasedDatabase) > 0;
      // A database that did not open again stays closed, and its row says
      // so.
      if (!reloaded) SetChartSetRow(ChartSetRowOf(releasedDatabase), false);
      releasedDatabase.clear();
    }
    RefreshChartSetList(reloaded);
    cklDataSet->Enabled = true;
    if (reloaded && mainView()) {
      mainView()->BeginUpdate();
      mainView()->EndUpdate();
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::ReloadChartDatabase> ") + e.what());
  }
}

void TForm1::HideChartWindows(bool includeLoader) {
  try {
    if (includeLoader) HideIfVisible(CIMainWin);
    TForm* const forms[] = {FormCC, CM93Inspector, NavtorAIOInspector, SupplementaryDlg,
                            Legend, QueryDlg,      TideWin,            FormReport};
    for (TForm* f : forms) HideIfVisible(f);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<TForm1::HideChartWindows> ") + e.what());
  }
}

}  // namespace kovren
