#include "charts/forms/TSupplementaryDlg.h"

#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "platform/util/Text.h"

namespace kovren {

using namespace vcl;

TSupplementaryDlg* SupplementaryDlg = nullptr;

namespace {

constexpr int32_t kOverlaySet = 80;
constexpr int32_t kPiracySet = 229;
// Sets the S-52 presentation keeps as they are.
constexpr int32_t kFixedInS52[] = {185, 193, kPiracySet};
// The piracy window follows its set from this kernel version on.
constexpr int kPiracyWindowKernel = 402;

}  // namespace

std::string SupplementaryDatabaseName(const std::string& entry) {
  const size_t bracket = entry.find('[');
  if (bracket == std::string::npos) return entry;
  return util::Trim(entry.substr(0, bracket));
}

TSupplementaryDlg::TSupplementaryDlg(TComponent* Owner) : TForm(Owner) {
  Caption = "Supplementary Data";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons() << biSystemMenu;
  FormStyle = fsStayOnTop;
  Font->Name = "Haettenschweiler";
  Font->Height = -20;
  ClientWidth = 312;
  ClientHeight = 213;
  cmbDatabase = new TComboBox(this);
  cmbDatabase->Parent = this;
  cmbDatabase->Align = alTop;
  cmbDatabase->Style = csDropDownList;
  cmbDatabase->OnChange = Bind(this, &TSupplementaryDlg::cmbDatabaseChange);
  cklSuppData = new TCheckListBox(this);
  cklSuppData->Parent = this;
  cklSuppData->Align = alClient;
  cklSuppData->OnClickCheck = Bind(this, &TSupplementaryDlg::cklSuppDataClickCheck);
  cklSuppData->OnDblClick = Bind(this, &TSupplementaryDlg::cklSuppDataDblClick);
  OnShow = Bind(this, &TSupplementaryDlg::FormShow);
  OnClose = Bind(this, &TSupplementaryDlg::FormClose);
}

void TSupplementaryDlg::FormShow(TObject*) {
  int mainHeight = 0, chartWidth = 0;
  if (hooks.placement && hooks.placement(mainHeight, chartWidth)) {
    Top = mainHeight - Height;
    Left = chartWidth - Width;
  }
  cmbDatabase->Items->Clear();
  const auto entries = hooks.chartSets ? hooks.chartSets() : std::vector<std::pair<std::string, bool>>{};
  if (!entries.empty() && MapManagerInstance) {
    for (const auto& [text, checked] : entries) {
      if (!checked) continue;
      std::vector<TMapSupplementaryData> list;
      MapManagerInstance->GetSupplementaryData(SupplementaryDatabaseName(text), &list);
      if (!list.empty()) cmbDatabase->Items->Add(text);
    }
  }
  cmbDatabase->ItemIndex = cmbDatabase->Items->Count > 0 ? 0 : -1;
  cmbDatabaseChange(cmbDatabase);
}

bool TSupplementaryDlg::Switchable(const TMapSupplementaryData& set) const {
  if (s52Mode)
    for (int32_t t : kFixedInS52)
      if (set.type == t) return false;
  if (set.type == kOverlaySet) {
    MapView* view = MainMapView.load();
    return view && view->aioLayersOn();
  }
  return true;
}

void TSupplementaryDlg::cmbDatabaseChange(TObject*) {
  if (!MapManagerInstance) return;
  cklSuppData->Items->Clear();
  sets_.clear();
  const int chosen = cmbDatabase->ItemIndex;
  if (chosen < 0 || chosen >= cmbDatabase->Items->Count) return;
  MapManagerInstance->GetSupplementaryData(SupplementaryDatabaseName(cmbDatabase->Items->Strings[chosen]), &sets_);
  for (size_t i = 0; i < sets_.size(); ++i) {
    const int index = cklSuppData->Items->Add(sets_[i].title);
    cklSuppData->Checked[index] = sets_[i].visible;
    cklSuppData->ItemEnabled[index] = Switchable(sets_[i]);
  }
}

void TSupplementaryDlg::cklSuppDataClickCheck(TObject*) {
  if (!MapManagerInstance) return;
  const int item = cklSuppData->ItemIndex;
  const int chosen = cmbDatabase->ItemIndex;
  if (item < 0 || item >= static_cast<int>(sets_.size()) || chosen < 0) return;
  TMapSupplementaryData& set = sets_[static_cast<size_t>(item)];
  const std::string database = SupplementaryDatabaseName(cmbDatabase->Items->Strings[chosen]);
  const bool on = MapManagerInstance->SetSupplementaryVisible(database, set.type, cklSuppData->Checked[item], true);
  cklSuppData->Checked[item] = on;
  set.visible = on;
  if (set.type == kPiracySet && ChartKernelVersion() > kPiracyWindowKernel && hooks.piracyWindow)
    hooks.piracyWindow(on);
  if (hooks.chartRefresh) hooks.chartRefresh();
}

void TSupplementaryDlg::cklSuppDataDblClick(TObject*) {
  const int item = cklSuppData->ItemIndex;
  if (cklSuppData->Items->Count == 0 || item < 0 || !MainMapView.load()) return;
  if (!cklSuppData->Items->Strings[item].get().starts_with("AIO")) return;
  if (!hooks.openOverlayInspector || !hooks.openOverlayInspector()) return;
  Close();
  if (hooks.queryButtonDown) hooks.queryButtonDown();
}

void TSupplementaryDlg::FormClose(TObject*, TCloseAction&) {
  if (hooks.layersButtonUp) hooks.layersButtonUp();
  sets_.clear();
}

}  // namespace kovren
