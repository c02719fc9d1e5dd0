// The weather panel's legend page (the picture that explains one class's
// colours and symbols, from the "Weatherlegend" folder beside the program)
// and units page (the unit per kind of quantity the overlay labels its
// values in, and the detailed knots wind arrows).
#include "weather/forms/TWeatherDlg2.h"

#include <cstdint>
#include <exception>

#include "platform/vcl/TPicture.h"
#include "weather/WeatherLegendFiles.h"

namespace kovren {

using namespace vcl;

namespace {

// The class number itself is stored in the pointer slot of the list item. It must never be
// dereferenced or freed, and LegendClassOf turns it back.
TObject* LegendClassObject(int32_t cls) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(cls)); }
int32_t LegendClassOf(TObject* o) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(o)); }

// The classes the legend list leaves out: they share another class's
// picture or have none.
bool LegendListed(int32_t cls) { return cls != 2 && cls != 9 && cls != 11 && cls != 15 && cls != 16; }

struct FixedLegendItem {
  const char* name;
  int32_t cls;
};
// Offered while no forecast is loaded. Pressure has to stay first, because ShowLegendPage selects
// item 0 and shows class 1 with it.
constexpr FixedLegendItem kFixedLegendItems[] = {
    {"Pressure", 1},    {"Temperature", 3},  {"Wind", 4},         {"Current", 5},
    {"Rain/Snow", 6},   {"Ice Consentr.", 7}, {"Swell Waves", 8}, {"Total Waves", 10},
    {"Cloud Cover", 12}, {"Sea Temp.", 13},  {"Water Level", 14}, {"Cyclones", 17},
};

// One unit list: the codes of its items in order, the classes it sets
// and the classes whose being shown makes the overlay redraw at once.
struct UnitListRow {
  // A pointer to member rather than to a control, so one shared table serves any dialog object
  // through this->*.
  TComboBox* TWeatherDlg2::*list;
  // Entry i belongs to item i of the combo box, so the two orders must be changed together.
  std::vector<int32_t> codes;
  std::vector<int32_t> classes;
  std::vector<int32_t> redrawClasses;  // empty: never
  int32_t readClass;                   // the class whose unit the list shows
};

// Built once, at first use. Choosing the second item of the heights list, for example, sets code
// 2048 on classes 10, 8 and 9, while the list itself reads back class 10.
const std::vector<UnitListRow>& UnitRows() {
  static const std::vector<UnitListRow> rows = {
      {&TWeatherDlg2::WUcmbPressure, {1, 2}, {1, 2}, {1}, 1},
      {&TWeatherDlg2::WUcmbTemp, {4, 8, 16}, {3, 11, 13}, {3, 13}, 3},
      {&TWeatherDlg2::WUcmbSpeedWind, {32, 64, 128, 256}, {4}, {4}, 4},
      {&TWeatherDlg2::WUcmbSpeedCurrent, {32, 128, 512}, {5}, {5}, 5},
      {&TWeatherDlg2::WUcmbRain, {4096, 8192}, {6}, {6}, 6},
      {&TWeatherDlg2::WUcmbHeights, {1024, 2048}, {10, 8, 9}, {10, 8}, 10},
      {&TWeatherDlg2::WUcmbCyclone, {32, 64, 128}, {17, 16}, {}, 17},
  };
  return rows;
}

// Asks for less than loaded data, so units can be chosen before a forecast is opened.
bool WeatherComponentsReady(WeatherManager2* m) { return m && m->IsInitialized(); }

}  // namespace

void TWeatherDlg2::ShowLegendPage() {
  cmbLegend->Clear();
  PageLeaveReset();
  PageControlClient->ActivePage = TabSheetLegend;
  SetPanelSize(kWeatherPanelLegendWidth, kWeatherPanelHeight);
  WeatherManager2* m = WeatherManagerInstance;
  if (m && m->IsDataLoaded() && !displayParams.empty()) {
    // With data loaded, only classes present in the forecast are offered. If none qualifies, the
    // list stays empty and the picture is not changed.
    for (const TWParam& p : displayParams)
      if (p.present && LegendListed(p.type)) cmbLegend->Items->AddObject(p.name, LegendClassObject(p.type));
    if (cmbLegend->Items->Count > 0) {
      cmbLegend->ItemIndex = 0;
      ShowLegendImage(LegendClassOf(static_cast<TObject*>(cmbLegend->Items->Objects[0])), 0);
    }
    return;
  }
  for (const FixedLegendItem& item : kFixedLegendItems) cmbLegend->Items->AddObject(item.name, LegendClassObject(item.cls));
  cmbLegend->ItemIndex = 0;
  ShowLegendImage(1, 0);
}

void TWeatherDlg2::HideLegendPage() {
  SetPanelSize(kWeatherPanelCompactWidth, kWeatherPanelHeight);
  if (WtbTime->Enabled) {
    // Taking the focus can raise an exception, for instance while the panel is hidden, and that
    // must not stop the page from closing.
    try {
      WtbTime->SetFocus();
    } catch (const std::exception&) {
    }
  }
}

void TWeatherDlg2::cmbLegendChange(TObject*) {
  const int i = cmbLegend->ItemIndex;
  if (i < 0 || i >= cmbLegend->Items->Count) return;
  const int32_t cls = LegendClassOf(static_cast<TObject*>(cmbLegend->Items->Objects[i]));
  int32_t code = 0;
  // If the unit cannot be read, code 0 is used for the picture, as when the page opens.
  if (WeatherManager2* m = WeatherManagerInstance; WeatherComponentsReady(m) && m->GetClassUnits(cls, &code) < 0) code = 0;
  ShowLegendImage(cls, code);
}

void TWeatherDlg2::ShowLegendImage(int32_t cls, int32_t unitCode) {
  WeatherManager2* m = WeatherManagerInstance;
  // Without a manager the knots pictures are chosen.
  const bool knots = !m || m->GetWindInKnots();
  const char* file = WeatherLegendFile(cls, unitCode, knots);
  if (!file) return;
  try {
    ImageLegend->Picture->LoadFromFile(legendFolder + file);
    // Reached only after a successful load, so the name keeps matching the picture on screen.
    legendFileShown = file;
  } catch (const std::exception&) {
    // A missing or unreadable picture leaves the one shown before.
  }
}

void TWeatherDlg2::sbtLegendClick(TObject*) {
  if (sbtLegend->Down)
    ShowLegendPage();
  else
    HideLegendPage();
}

// --- units page ---

void TWeatherDlg2::ShowUnitsPage() {
  PageControlClient->ActivePage = TabSheetUnits;
  PageLeaveReset();
  SetPanelSize(kWeatherPanelUnitsWidth, kWeatherPanelHeight);
  WeatherManager2* m = WeatherManagerInstance;
  const bool ready = WeatherComponentsReady(m);
  // The temperature list stands for the whole page, since all the controls are enabled and
  // disabled together.
  if (ready && !WUcmbTemp->Enabled) {
    for (const UnitListRow& row : UnitRows()) (this->*row.list)->Enabled = true;
    for (TLabel* l : unitLabels) l->Enabled = true;
    WUchbWindKnots->Enabled = true;
  }
  if (!ready) {
    for (const UnitListRow& row : UnitRows()) {
      (this->*row.list)->ItemIndex = -1;
      (this->*row.list)->Enabled = false;
    }
    for (TLabel* l : unitLabels) l->Enabled = false;
    WUchbWindKnots->Enabled = false;
    return;
  }
  WUchbWindKnots->Checked = m->GetWindInKnots();
  for (const UnitListRow& row : UnitRows()) {
    int32_t code = 0;
    if (m->GetClassUnits(row.readClass, &code) < 0) continue;
    // A code that is not in the list leaves the selection as it was.
    for (size_t i = 0; i < row.codes.size(); ++i)
      if (row.codes[i] == code) (this->*row.list)->ItemIndex = static_cast<int>(i);
  }
}

void TWeatherDlg2::HideUnitsPage() { HideLegendPage(); }

void TWeatherDlg2::sbtUnitsClick(TObject*) {
  if (sbtUnits->Down)
    ShowUnitsPage();
  else
    HideUnitsPage();
}

// Finds the table row by comparing control pointers, stores the chosen code for each class of that
// row, then redraws if one of its redraw classes is active.
void TWeatherDlg2::UnitListChanged(TComboBox* list) {
  WeatherManager2* m = WeatherManagerInstance;
  if (!WeatherComponentsReady(m)) return;
  for (const UnitListRow& row : UnitRows()) {
    if (this->*row.list != list) continue;
    const int i = list->ItemIndex;
    // An item without a code in the table, or no selection, changes nothing.
    if (i < 0 || i >= static_cast<int>(row.codes.size())) return;
    for (int32_t cls : row.classes) m->SetClassUnits(cls, row.codes[static_cast<size_t>(i)]);
    if (!m->IsDataLoaded()) return;
    // Reads the parameters again after the unit change, so that the set handed to SetParams below
    // is current.
    m->GetParams(&displayParams);
    // A class shown now is redrawn in the new unit at once; the cyclone
    // wind unit shows at the next redraw.
    for (int32_t cls : row.redrawClasses) {
      int32_t active = 0;
      if (m->GetClassActive(cls, &active) >= 0 && active) {
        m->SetParams(&displayParams, true);
        // One SetParams call passes the whole parameter set, so the first active class is enough.
        break;
      }
    }
    return;
  }
}

void TWeatherDlg2::WUcmbTempChange(TObject*) { UnitListChanged(WUcmbTemp); }
void TWeatherDlg2::WUcmbPressureChange(TObject*) { UnitListChanged(WUcmbPressure); }
void TWeatherDlg2::WUcmbSpeedCurrentChange(TObject*) { UnitListChanged(WUcmbSpeedCurrent); }
void TWeatherDlg2::WUcmbHeightsChange(TObject*) { UnitListChanged(WUcmbHeights); }
void TWeatherDlg2::WUcmbCycloneChange(TObject*) { UnitListChanged(WUcmbCyclone); }
void TWeatherDlg2::WUcmbRainChange(TObject*) { UnitListChanged(WUcmbRain); }
void TWeatherDlg2::WUcmbSpeedWindChange(TObject*) { UnitListChanged(WUcmbSpeedWind); }

void TWeatherDlg2::WUchbWindKnotsClick(TObject*) {
  WeatherManager2* m = WeatherManagerInstance;
  if (!m) return;
  // The choice is stored even without data; the redraw needs loaded data and an active wind class,
  // 4.
  m->SetWindInKnots(WUchbWindKnots->Checked);
  int32_t active = 0;
  if (m->IsDataLoaded() && m->GetClassActive(4, &active) >= 0 && active) m->SetParams(&displayParams, true);
}

}  // namespace kovren
