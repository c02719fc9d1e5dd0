// The weather panel's display presets (eight toggles, each a kind of
// weather picture) and custom layers (one area fill, two line sets, one
// value layer, five on/off layers). Both switch the display flags of the
// panel's copy of the parameter table and hand it whole to the manager.
#include "weather/forms/TWeatherDlg2.h"

#include <cstdint>
#include <initializer_list>

namespace kovren {

using namespace vcl;

namespace {

enum PresetClass : int32_t {
  kPresetPressure = 1,
  kPresetPressureHL = 2,
  kPresetTemperature = 3,
  kPresetWind = 4,
  kPresetRain = 6,
  kPresetSwell = 8,
  kPresetTotalWaves = 10,
  kPresetClouds = 12,
  kPresetAlarmZone = 15,
  kPresetCycloneTrack = 16,
  kPresetCyclone = 17,
};

TObject* PresetClassObject(int32_t cls) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(cls)); }

int32_t CustomListClass(TComboBox* list) {
  const int i = list->ItemIndex;
  if (i < 0 || i >= list->Items->Count) return 0;
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(static_cast<TObject*>(list->Items->Objects[i])));
}

bool CustomListShowsOff(TComboBox* list) { return list->ItemIndex <= 0; }

void ClearDisplayFlags(TWParam& p) {
  p.active = p.areaOn = p.linesOn = p.pointsOn = p.valuesMode = false;
}

bool PresetChosen(TSpeedButton* b) { return b->Enabled && b->Down; }
bool CustomTicked(TCheckBox* b) { return b->Enabled && b->Checked; }

// The preset button of a class, and the layer whose state it shows.
enum class PresetLayer { Lines, Area, Points };
struct PresetButtonOf {
  int32_t cls;
  TSpeedButton* TWeatherDlg2::*button;
  PresetLayer layer;
};
constexpr PresetButtonOf kPresetButtons[] = {
    {kPresetPressure, &TWeatherDlg2::sbtEasyPres, PresetLayer::Lines},
    {kPresetTemperature, &TWeatherDlg2::sbtEasyTemp, PresetLayer::Area},
    {kPresetWind, &TWeatherDlg2::sbtEasyWind, PresetLayer::Points},
    {kPresetRain, &TWeatherDlg2::sbtEasyRain, PresetLayer::Area},
    {kPresetTotalWaves, &TWeatherDlg2::sbtEasyWaves, PresetLayer::Area},
    {kPresetClouds, &TWeatherDlg2::sbtEasyClouds, PresetLayer::Area},
    {kPresetAlarmZone, &TWeatherDlg2::sbtEasyAlarms, PresetLayer::Area},
    {kPresetCyclone, &TWeatherDlg2::sbtEasyCyclones, PresetLayer::Points},
};

bool LayerOn(const TWParam& p, PresetLayer layer) {
  switch (layer) {
    case PresetLayer::Lines: return p.linesOn;
    case PresetLayer::Area: return p.areaOn;
    case PresetLayer::Points: return p.pointsOn;
  }
  return false;
}

// The arrow check of a class (Wind, Swell, Total Waves); null for others.
TCheckBox* ArrowCheckOf(TWeatherDlg2& d, int32_t cls) {
  switch (cls) {
    case kPresetWind: return d.chbCustomWind;
    case kPresetSwell: return d.chbCustomSwell;
    case kPresetTotalWaves: return d.chbCustomTotalWaves;
    default: return nullptr;
  }
}

// The easy presets as display flags: which buttons are chosen and how
// they combine.
struct EasyPresetChoice {
  bool P, W, AL, CY, WV, T, CL, R;
  bool single() const { return (P + W + WV + T + CL + R) == 1; }
  bool fill() const { return WV || T || CL || R; }
};

// Sets one present entry's display flags by the preset rules.
void ApplyEasyPresetTo(TWParam& p, const EasyPresetChoice& c) {
  ClearDisplayFlags(p);
  auto show = [&p](bool area, bool lines, bool points) {
    p.active = true;
    p.areaOn = area;
    p.linesOn = lines;
    p.pointsOn = points;
  };
  switch (p.type) {
    case kPresetPressure: if (c.P) show(c.single(), true, false); break;
    case kPresetPressureHL: if (c.P) show(false, false, true); break;
    case kPresetTemperature: if (c.T) show(true, !(c.P || c.WV), false); break;
    case kPresetWind: if (c.W) show(!c.fill(), false, true); break;
    case kPresetRain: if (c.R) show(true, false, false); break;
    case kPresetTotalWaves: if (c.WV) show(true, !(c.P || c.T), !c.W); break;
    case kPresetClouds: if (c.CL) show(true, false, false); break;
    case kPresetAlarmZone: if (c.AL) show(true, false, false); break;
    case kPresetCycloneTrack: if (c.CY) show(false, true, false); break;
    case kPresetCyclone: if (c.CY) show(false, false, true); break;
    default: break;
  }
}

}  // namespace

void TWeatherDlg2::UpdateViewControls(bool easy, bool custom) {
  viewControlsUpdating = true;
  if (easy) {
    for (const PresetButtonOf& b : kPresetButtons) {
      (this->*b.button)->Enabled = false;
      (this->*b.button)->Down = false;
    }
  }
  TComboBox* const lists[] = {cmbCustomArea, cmbCustomValues, cmbCustomLines1, cmbCustomLines2};
  TCheckBox* const checks[] = {chbCustomAlarms, chbCustomCyclones, chbCustomWind, chbCustomTotalWaves, chbCustomSwell};
  if (custom) {
    for (TComboBox* list : lists) {
      list->Clear();
      list->Items->AddObject("Off", PresetClassObject(0));
      list->ItemIndex = 0;
    }
    for (TCheckBox* box : checks) {
      box->Enabled = false;
      box->Checked = false;
    }
  }
  WeatherManager2* m = WeatherManagerInstance;
  try {
    if (m && m->IsDataLoaded() && m->GetParams(&displayParams) >= 0) {
      for (const TWParam& p : displayParams) {
        if (!p.present) continue;
        if (easy) {
          for (const PresetButtonOf& b : kPresetButtons) {
            if (b.cls != p.type) continue;
            (this->*b.button)->Enabled = true;
            (this->*b.button)->Down = p.active && LayerOn(p, b.layer);
          }
        }
        if (!custom) continue;
        if (p.canArea && p.type != kPresetAlarmZone) {
          const int at = cmbCustomArea->Items->AddObject(p.name, PresetClassObject(p.type));
          if (CustomListShowsOff(cmbCustomArea) && p.active && p.areaOn) cmbCustomArea->ItemIndex = at;
        }
        if (p.canLines && p.type != kPresetCycloneTrack) {
          const int at1 = cmbCustomLines1->Items->AddObject(p.name, PresetClassObject(p.type));
          const int at2 = cmbCustomLines2->Items->AddObject(p.name, PresetClassObject(p.type));
          if (p.active && p.linesOn) {
            // A third line parameter is not shown.
            if (CustomListShowsOff(cmbCustomLines1))
              cmbCustomLines1->ItemIndex = at1;
            else if (CustomListShowsOff(cmbCustomLines2))
              cmbCustomLines2->ItemIndex = at2;
          }
        }
        if (p.canPoints && p.type != kPresetCyclone && p.type != kPresetAlarmZone && p.type != kPresetPressureHL) {
          const int at = cmbCustomValues->Items->AddObject(p.name, PresetClassObject(p.type));
          if (CustomListShowsOff(cmbCustomValues) && p.active && (p.valuesMode || (p.pointsOn && !p.canSymbols)))
            cmbCustomValues->ItemIndex = at;
        }
        if (TCheckBox* arrows = ArrowCheckOf(*this, p.type)) {
          arrows->Enabled = true;
          arrows->Checked = p.active && p.pointsOn && !p.valuesMode;
        } else if (p.type == kPresetAlarmZone) {
          chbCustomAlarms->Enabled = true;
          chbCustomAlarms->Checked = p.active && p.areaOn;
        } else if (p.type == kPresetCyclone) {
          chbCustomCyclones->Enabled = true;
          chbCustomCyclones->Checked = p.active && p.pointsOn;
        }
      }
    }
  } catch (const std::exception&) {
    // A refresh that fails leaves the controls as far as they got.
  }
  viewControlsUpdating = false;
}

void TWeatherDlg2::ApplyEasyView() {
  WeatherManager2* m = WeatherManagerInstance;
  if (!m || !m->IsDataLoaded() || displayParams.empty()) return;
  const EasyPresetChoice c{PresetChosen(sbtEasyPres),  PresetChosen(sbtEasyWind), PresetChosen(sbtEasyAlarms), PresetChosen(sbtEasyCyclones),
                           PresetChosen(sbtEasyWaves), PresetChosen(sbtEasyTemp), PresetChosen(sbtEasyClouds), PresetChosen(sbtEasyRain)};
  for (TWParam& p : displayParams)
    if (p.present) ApplyEasyPresetTo(p, c);
  m->SetParams(&displayParams, true);
}

HRESULT TWeatherDlg2::ApplyCustomView() {
  WeatherManager2* m = WeatherManagerInstance;
  if (!m) return E_ABORT;
  const int32_t area = CustomListClass(cmbCustomArea), lines1 = CustomListClass(cmbCustomLines1),
                lines2 = CustomListClass(cmbCustomLines2), values = CustomListClass(cmbCustomValues);
  const bool pressureLines = lines1 == kPresetPressure || lines2 == kPresetPressure;
  for (TWParam& p : displayParams) {
    if (!p.present) continue;
    ClearDisplayFlags(p);
    if (p.canArea && p.type == area) p.active = p.areaOn = true;
    if (p.canLines && (p.type == lines1 || p.type == lines2)) p.active = p.linesOn = true;
    if (p.canPoints && p.type == values) {
      p.active = p.pointsOn = true;
      p.valuesMode = p.canSymbols;
    }
    if (p.type == kPresetPressureHL && pressureLines) p.active = p.pointsOn = true;
    if (TCheckBox* arrows = ArrowCheckOf(*this, p.type); arrows && CustomTicked(arrows) && !p.valuesMode)
      p.active = p.pointsOn = true;
    if (p.type == kPresetAlarmZone && CustomTicked(chbCustomAlarms)) p.active = p.areaOn = true;
    if (p.type == kPresetCycloneTrack && CustomTicked(chbCustomCyclones)) p.active = p.linesOn = true;
    if (p.type == kPresetCyclone && CustomTicked(chbCustomCyclones)) p.active = p.pointsOn = true;
  }
  return m->SetParams(&displayParams, true);
}

void TWeatherDlg2::btnViewModeClick(TObject*) {
  if (!sbtLegend->Down && !sbtUnits->Down && !sbtTimeline->Down && !sbtAlarms->Down)
    SetPanelSize(Width, kWeatherPanelHeight);
  ReadViewModeCaptions();
  if (PageControlVisibility->ActivePage == TabSheetVisEasy) {
    UpdateViewControls(false, true);
    PageControlVisibility->ActivePage = TabSheetVisCustom;
    btnViewMode->Caption = captionShowEasy;
  } else {
    UpdateViewControls(true, false);
    PageControlVisibility->ActivePage = TabSheetVisEasy;
    btnViewMode->Caption = captionShowCustom;
  }
}

// --- preset buttons (each has toggled before its handler runs) ---

void TWeatherDlg2::sbtEasyPresClick(TObject*) {
  if (!viewControlsUpdating) ApplyEasyView();
}
void TWeatherDlg2::sbtEasyWindClick(TObject*) {
  if (!viewControlsUpdating) ApplyEasyView();
}
void TWeatherDlg2::sbtEasyAlarmsClick(TObject*) {
  if (!viewControlsUpdating) ApplyEasyView();
}
void TWeatherDlg2::sbtEasyCyclonesClick(TObject*) {
  if (!viewControlsUpdating) ApplyEasyView();
}

// At most one of Waves, Temp. and the pair Clouds and Rain/Snow is chosen.
void TWeatherDlg2::sbtEasyWavesClick(TObject*) {
  if (viewControlsUpdating) return;
  for (TSpeedButton* b : {sbtEasyTemp, sbtEasyClouds, sbtEasyRain}) b->Down = false;
  ApplyEasyView();
}
void TWeatherDlg2::sbtEasyTempClick(TObject*) {
  if (viewControlsUpdating) return;
  for (TSpeedButton* b : {sbtEasyWaves, sbtEasyClouds, sbtEasyRain}) b->Down = false;
  ApplyEasyView();
}
// Clouds and Rain/Snow stay down together only when none of Pressure,
// Wind, Alarms and Cyclones is down.
void TWeatherDlg2::sbtEasyCloudsClick(TObject*) {
  if (viewControlsUpdating) return;
  const bool other = sbtEasyPres->Down || sbtEasyWind->Down || sbtEasyAlarms->Down || sbtEasyCyclones->Down;
  sbtEasyTemp->Down = false;
  sbtEasyWaves->Down = false;
  if (other) sbtEasyRain->Down = false;
  ApplyEasyView();
}
void TWeatherDlg2::sbtEasyRainClick(TObject*) {
  if (viewControlsUpdating) return;
  const bool other = sbtEasyPres->Down || sbtEasyWind->Down || sbtEasyAlarms->Down || sbtEasyCyclones->Down;
  sbtEasyTemp->Down = false;
  sbtEasyWaves->Down = false;
  if (other) sbtEasyClouds->Down = false;
  ApplyEasyView();
}

// --- custom controls ---

void TWeatherDlg2::cmbCustomAreaChange(TObject*) {
  if (!viewControlsUpdating) ApplyCustomView();
}
void TWeatherDlg2::cmbCustomLines1Change(TObject*) {
  if (!viewControlsUpdating) ApplyCustomView();
}
void TWeatherDlg2::cmbCustomLines2Change(TObject*) {
  if (!viewControlsUpdating) ApplyCustomView();
}
// Values and arrows exclude each other per class: the class shown as
// numbers loses its arrow check.
void TWeatherDlg2::cmbCustomValuesChange(TObject*) {
  if (viewControlsUpdating) return;
  const int32_t values = CustomListClass(cmbCustomValues);
  for (int32_t cls : {kPresetWind, kPresetSwell, kPresetTotalWaves}) {
    TCheckBox* arrows = ArrowCheckOf(*this, cls);
    if (cls == values) {
      // Unchecking from code clicks; the guard keeps that click from
      // applying a half-changed view.
      viewControlsUpdating = true;
      arrows->Checked = false;
      viewControlsUpdating = false;
      arrows->Enabled = false;
    } else {
      arrows->Enabled = true;
    }
  }
  ApplyCustomView();
}
void TWeatherDlg2::chbCustomAlarmsClick(TObject*) {
  if (!viewControlsUpdating) ApplyCustomView();
}
void TWeatherDlg2::chbCustomCyclonesClick(TObject*) {
  if (!viewControlsUpdating) ApplyCustomView();
}
void TWeatherDlg2::chbCustomWindClick(TObject*) {
  if (!viewControlsUpdating) ApplyCustomView();
}
void TWeatherDlg2::chbCustomTotalWavesClick(TObject*) {
  if (!viewControlsUpdating) ApplyCustomView();
}
void TWeatherDlg2::chbCustomSwellClick(TObject*) {
  if (!viewControlsUpdating) ApplyCustomView();
}

}  // namespace kovren
