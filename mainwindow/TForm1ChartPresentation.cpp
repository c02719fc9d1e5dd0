// How the chart is presented (the chart page): the S-52 or paper-chart
// (INT-1) symbols, the X-factor of the symbol size kept per presentation,
// the legend, the supplementary layers window, the viewing-group window,
// the scroll pad that moves the chart by half a screen, and the Default
// buttons of the toolbars.
//
// The presentation byte `user_chart`: bits 0-1 the user selection 1..3,
// bit 2 the paper-chart presentation chosen, bit 3 the display-mode
// button's choice, bit 4 the standard selection. The buttons change its
// bits only when the operator clicked them (a sender); the tick, the
// keyboard and the notices switch the presentation without changing it.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "charts/forms/TCIMainWin.h"
#include "charts/forms/TSupplementaryDlg.h"
#include "chartview/ChartFunctions.h"
#include "chartview/DisplayPresets.h"
#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapRecords.h"
#include "chartview/MapView.h"
#include "chartview/forms/TLegend.h"
#include "chartview/forms/TViewGroupsDlg.h"
#include "mainwindow/ChartPointer.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "platform/util/Text.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TUpDown.h"
#include "sensors/SensorSupervision.h"
#include "shell/GlobalTables.h"
#include "shell/MainSettingsFile.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"
#include "platform/zeza/DisplayParameters.h"
#include "shell/StartupState.h"
#include "shell/TextFormats.h"
#include "targets/forms/TArpaDlg.h"
#include "targets/forms/TPiracyInfo.h"
#include "texts/forms/TDefaultsWin.h"

namespace kovren {

using namespace vcl;

namespace {

// The vendor supplementary layers the presentation switches, and the
// official overlay's layer.
constexpr int32_t kVendorLayers[] = {185, 193, kPiracyDataType};
// Bits of `user_chart`.
constexpr uint8_t kUserSelectionBits = 0x03;
constexpr uint8_t kPaperChartBit = 0x04;
constexpr uint8_t kDisplayModeBit = 0x08;
constexpr uint8_t kKeptBits = kPaperChartBit | kDisplayModeBit;
constexpr uint8_t kStandardBit = 0x10;
// The X-factor in tenths.
constexpr short kXFactorMin = 5, kXFactorMax = 15, kXFactorDefault = 10;
// The viewing-group window needs this chart kernel version or later.
constexpr int kViewGroupsKernel = 502;
// Seconds before the settings are saved after a presentation change.
constexpr int kPresentationSaveDelay = 3;

// Where each scroll arrow puts the view's centre, in halves of the chart
// panel (0 left or top, 1 middle, 2 right or bottom).
struct ScrollArrow {
  const char* caption;
  int halvesX, halvesY;
};
constexpr ScrollArrow kScrollArrows[] = {
    {"N", 1, 0}, {"NE", 2, 0}, {"E", 2, 1}, {"SE", 2, 2}, {"S", 1, 2}, {"SW", 0, 2}, {"W", 0, 1}, {"NW", 0, 0},
};

}  // namespace

namespace {

// The width a button needs to draw its caption at the font's own width.
int NaturalWidthOf(TControl* b) {
  constexpr int kFrame = 6, kWide = 1000;
  const int width = b->Width;
  b->Width = kWide;
  const int need = b->DrawnTextWidth(b->Caption) + kFrame;
  b->Width = width;
  return need;
}

}  // namespace

void TForm1::FitChartTabTexts() {
  if (lblCSPage && rbCSPage1) {
    int left = std::max(50, lblCSPage->Left + lblCSPage->Width + 4);
    for (TRadioButton* r : {rbCSPage1, rbCSPage2, rbCSPage3, rbCSPage4}) {
      r->Left = left;
      left += 36;
    }
  }
  if (!btnLegend || !edXfact || !udXfact) return;
  constexpr int kGap = 2, kLeast = 40;
  const int W = pnCSPresets->Width;
  // Each button at its design width or its caption's, wider; when the row
  // overflows, the room comes first from buttons wider than their captions,
  // then from the widest (its caption drawn condensed, to three quarters).
  struct Slot {
    TControl* button;
    int design, need, width;
  };
  Slot row[] = {{btnLegend, 50, 0, 0}, {btnSupData, 50, 0, 0}, {btnChartMore, 40, 0, 0}, {btnDangerHighlight, 40, 0, 0}};
  int used = kGap;
  // A hidden button (no layers to show) gives its place to the others.
  for (Slot& s : row)
    if (!s.button->Visible) s.design = 0;
  for (Slot& s : row) {
    if (!s.button->Visible) continue;
    s.need = NaturalWidthOf(s.button);
    s.width = std::max(s.design, s.need);
    used += s.width + kGap;
  }
  int over = used + kLeast + udXfact->Width + kGap - W;
  for (Slot& s : row) {
    if (!s.button->Visible) continue;
    // Room to spare (over below 0) stays with the X-factor field.
    const int give = std::max(0, std::min(over, s.width - s.need));
    s.width -= give;
    over -= give;
  }
  while (over > 0) {
    Slot* widest = &row[0];
    for (Slot& s : row)
      if (s.button->Visible && s.width - (s.need * 3 / 4 + 2) > widest->width - (widest->need * 3 / 4 + 2))
        widest = &s;
    const int give = std::min(over, widest->width - (widest->need * 3 / 4 + 2));
    if (give <= 0) break;
    widest->width -= give;
    over -= give;
  }
  int left = kGap;
  for (const Slot& s : row) {
    if (!s.button->Visible) continue;
    s.button->SetBounds(left, s.button->Top, s.width, s.button->Height);
    left += s.width + kGap;
  }
  edXfact->SetBounds(left, edXfact->Top, std::max(kLeast, W - left - udXfact->Width - kGap), edXfact->Height);
  udXfact->Left = edXfact->Left + edXfact->Width;
}

void TForm1::CreatePresentationControls() {
  const int W = pnCSPresets->Width;
  auto button = [this](int left, int top, int width, const char* caption, const char* hint) {
    auto* b = new TSpeedButton(this);
    b->Parent = pnCSPresets;
    b->SetBounds(left, top, width, 22);
    b->Caption = caption;
    b->Hint = hint;
    b->AllowAllUp = true;
    b->GroupIndex = 100 + left;  // a group of its own
    return b;
  };
  // A third row under the preset and presentation buttons: legend,
  // layers, viewing groups, danger highlighting and the X-factor (the
  // first row keeps the presets and the seconds since the last
  // application).
  pnCSPresets->Height = 76;
  btnLegend = button(2, 50, 50, "Legend", "Chart legend");
  btnSupData = button(54, 50, 50, "Layers", "Supplementary data layers");
  btnChartMore->SetBounds(106, 50, 40, 22);
  btnDangerHighlight->SetBounds(148, 50, 40, 22);
  btnLegend->OnClick = Bind(this, &TForm1::btnLegendClick);
  btnSupData->OnClick = Bind(this, &TForm1::btnSupDataClick);
  btnChartMore->OnClick = Bind(this, &TForm1::btnChartMoreClick);
  edXfact = new TEdit(this);
  edXfact->Parent = pnCSPresets;
  edXfact->SetBounds(190, 50, std::max(40, W - 212), 22);
  edXfact->ReadOnly = true;
  edXfact->Text = "x1.0";
  udXfact = new TUpDown(this);
  udXfact->Parent = pnCSPresets;
  udXfact->SetBounds(edXfact->Left + edXfact->Width, 50, 18, 22);
  udXfact->Min = kXFactorMin;
  udXfact->Max = kXFactorMax;
  udXfact->Position = kXFactorDefault;
  udXfact->OnChangingEx = [this](TObject* s, bool& allow, short v, TUpDownDirection d) {
    udXfactChangingEx(s, allow, v, static_cast<int>(d));
  };

  // The scroll pad over the chart's middle: eight arrows and "AUTO".
  pnScroll = new TPanel(this);
  pnScroll->Parent = MapPanel;
  pnScroll->SetBounds(MapPanel->Width / 2 - 60, MapPanel->Height / 2 - 60, 120, 120);
  pnScroll->Caption = "";
  pnScroll->Visible = false;
  for (size_t i = 0; i < std::size(kScrollArrows); ++i) {
    const ScrollArrow& a = kScrollArrows[i];
    auto* b = new TSpeedButton(this);
    b->Parent = pnScroll;
    b->SetBounds(a.halvesX * 40, a.halvesY * 40, 40, 40);
    b->Caption = a.caption;
    b->OnClick = [this, i](TObject*) { ScrollChart(static_cast<int>(i)); };
    btnScroll[i] = b;
  }
  btnScrollOff = new TSpeedButton(this);
  btnScrollOff->Parent = pnScroll;
  btnScrollOff->SetBounds(40, 40, 40, 40);
  btnScrollOff->Caption = "AUTO";
  btnScrollOff->OnClick = Bind(this, &TForm1::btnScrollOffClick);

  for (TToolButton* b : {DefBtn, DefBtn2}) {
    b->OnClick = Bind(this, &TForm1::DefBtnClick);
    b->OnMouseDown = Bind(this, &TForm1::DefBtnMouseDown);
  }
}

void TForm1::btnS52Click(TObject* Sender) {
  SelectPresentation(false, Sender != nullptr);
}

void TForm1::btnInt1Click(TObject* Sender) {
  SelectPresentation(true, Sender != nullptr);
}

void TForm1::SelectPresentation(bool paperChart, bool byOperator) {
  // The supplementary data dialog keeps some sets fixed in S-52 mode.
  if (SupplementaryDlg) SupplementaryDlg->s52Mode = !paperChart;
  // The X-factor kept for the presentation (the tick keeps the current
  // one's up to date).
  udXfact->Position = static_cast<short>(std::clamp<int>(paperChart ? xFactorInt1 : xFactorS52, kXFactorMin,
                                                          kXFactorMax));
  edXfact->Text = util::Format("x%.1f", udXfact->Position / 10.0);
  if (paperChart) {
    UserBtn->Down = true;
    UserBtn2->Down = true;
  }
  Settings.pres_mode = paperChart ? 1 : 0;
  if (byOperator) Settings.user_chart = (Settings.user_chart & ~kKeptBits) | (paperChart ? kPaperChartBit : 0);
  DisplayConfigChanged = true;
  if (overview()) overview()->SetPresentation(!paperChart);
  MarkGlyphColoursStale();
  paletteChanged = true;  // the glyphs and program colours follow on the next tick
  presentationChanged = true;
  if (ArpaDlg && ArpaDlg->Visible) ArpaDlg->Invalidate();

  MapView* view = mainView();
  if (view) {
    view->BeginUpdate();
    view->SetPresentation(!paperChart);
  }
  ApplyChartDisplaySettings();
  // The symbols at the presentation's own X-factor.
  ApplyXFactor();
  SwitchVendorLayers(paperChart);
  if (!paperChart && SupplementaryDlg && SupplementaryDlg->Visible) {
    btnSupData->Down = false;
    btnSupDataClick(btnSupData);
  }
  if (view) view->EndUpdate();
  // The program's colours follow the presentation's colour table.
  if (CurrentColourMode >= 0) LoadChartColours(CurrentColourMode);
  if (RadarBtn->Down) {
    if (!paperChart) Settings.radar_multicol = false;
    pnRadarCol->Color = paperChart ? clFuchsia : clGreen;
    if (!paperChart) slRadarHiLiPositionChangeUser(nullptr);
  }
  settingsSaveCountdown = kPresentationSaveDelay;
}

// S-52: the vendor layers off in the views (their stored states kept) and
// the piracy window closed. Paper chart: the stored states back, and the
// official overlay's layer too.
void TForm1::SwitchVendorLayers(bool paperChart) {
  MapManager* m = mapManager();
  if (!m) return;
  bool piracyOn = false;
  for (int32_t i = 0; i < m->GetDatabaseCount(); ++i) {
    std::string name, shown;
    m->GetDatabaseName(i, &name, &shown);
    if (name.empty()) continue;
    if (IsVendorChartFamily(name)) {
      for (int32_t layer : kVendorLayers) {
        if (!paperChart)
          m->SetSupplementaryVisible(name, layer, false, false);
        else if (m->ReadSupplementarySetting(name, layer) && layer == kPiracyDataType)
          piracyOn = true;
      }
    }
    if (paperChart && IsOfficialOverlayBase(name)) m->ReadSupplementarySetting(name, kOverlayDataType);
  }
  if (!paperChart && PiracyInfo && PiracyInfo->Visible) PiracyInfo->Hide();
  if (paperChart && piracyOn && presentationHooks.showPiracyInfo) presentationHooks.showPiracyInfo();
}

void TForm1::udXfactChangingEx(TObject*, bool& AllowChange, short NewValue, int Direction) {
  AllowChange = true;
  if (Direction == updNone) return;
  const short v = std::clamp<short>(NewValue, kXFactorMin, kXFactorMax);
  edXfact->Text = util::Format("x%.1f", v / 10.0);
  xFactor = v;
  if (Settings.pres_mode == 1)
    xFactorInt1 = v;
  else
    xFactorS52 = v;
  if (SdkLevel() > 0 && UserBtn->Down) Settings.user_res = static_cast<uint8_t>(v);
  // The chart's symbols take the factor on the tick after next.
  ApplySettingsCountdown = 2;
}

// The X-factor sizes the chart's symbols: the main view draws them at the
// screen's pixel density scaled by the factor, x1.0 at the density itself
// (0: the projection's).
void TForm1::ApplyXFactor() {
  MapView* view = mainView();
  if (!udXfact || !view) return;
  const int p = udXfact->Position;
  if (p == appliedXFactor_) return;
  const double r = SettingsBlock.ResFactMap == 0 ? 1.0 : SettingsBlock.ResFactMap / 100.0;
  const auto density = [r](int x) { return x * ((x - 10) * 0.05 + 1) * r * 300 + 1900; };
  const int32_t perMetre =
      p == kXFactorDefault ? 0
                           : static_cast<int32_t>(std::trunc(view->pixelsPerMetreX * density(p) / density(kXFactorDefault)));
  view->SetDisplayParam(zeza::GEODP_PIXELS_PER_METRE, com::Variant::Of<VT_I4>(perMetre));
  appliedXFactor_ = p;
}

// The legend button shows the legend in legend mode (a pick report on show
// becomes the legend) and hides a legend shown in legend mode.
void TForm1::btnLegendClick(TObject*) {
  if (!Legend) return;
  if (Legend->Visible && !Legend->pickReport) {
    Legend->Hide();
    btnLegend->Down = false;
    return;
  }
  Legend->pickReport = false;
  if (Legend->Visible)
    Legend->FormShow(nullptr);
  else
    Legend->Show();
  btnLegend->Down = true;
}

void TForm1::UpdateChartSetPanel() {
  if (!cklDataSet || cklDataSet->Items->Count == 0 || !mapManager() || !btnSupData || !btnChartMore) return;
  // "Layers" only while some chart set in use has supplementary data.
  bool supplementary = false;
  for (int i = 0; i < cklDataSet->Items->Count && !supplementary; ++i) {
    if (!cklDataSet->Checked[i]) continue;
    std::vector<TMapSupplementaryData> layers;
    mapManager()->GetSupplementaryData(StripBracketSuffix(cklDataSet->Items->Strings[i]), &layers);
    supplementary = !layers.empty();
  }
  btnSupData->Visible = supplementary;
  btnChartMore->Visible = true;
  // The viewing groups need a later chart kernel: the button says which.
  const bool groups = ChartKernelVersion() >= kViewGroupsKernel;
  btnChartMore->Enabled = groups;
  btnChartMore->Hint = groups ? "Chart viewing groups" : "Requires version 4.7.2";
  FitChartTabTexts();
}

void TForm1::btnSupDataClick(TObject*) {
  if (CIMainWin && CIMainWin->Visible) return;
  if (!SupplementaryDlg) return;
  if (btnSupData->Down)
    SupplementaryDlg->Show();
  else
    SupplementaryDlg->Hide();
}

void TForm1::btnChartMoreClick(TObject*) {
  const bool allowed = !(CIMainWin && CIMainWin->Visible) && ChartKernelVersion() >= kViewGroupsKernel;
  if (!allowed) {
    btnChartMore->Down = false;
    return;
  }
  const bool show = !(ViewGroupsDlg && ViewGroupsDlg->Visible);
  if (showViewGroups) showViewGroups(show);
  btnChartMore->Down = ViewGroupsDlg ? ViewGroupsDlg->Visible.get() : show;
}

void TForm1::ScrollChart(int arrow) {
  if (arrow < 0 || arrow >= static_cast<int>(std::size(kScrollArrows))) return;
  const ScrollArrow& a = kScrollArrows[arrow];
  const int cx = MapPanel->Width / 2, cy = MapPanel->Height / 2;
  if (MapView* view = mainView()) {
    const POINT target{static_cast<LONG>(a.halvesX * cx), static_cast<LONG>(a.halvesY * cy)};
    if (view->CenterAtPoint(target) != 0) ChartPointer.chartMovedSeconds = 0;  // 1: it moved
  }
  pnScroll->Visible = false;
}

void TForm1::btnScrollNClick(TObject*) { ScrollChart(0); }
void TForm1::btnScrollNEClick(TObject*) { ScrollChart(1); }
void TForm1::btnScrollEClick(TObject*) { ScrollChart(2); }
void TForm1::btnScrollSEClick(TObject*) { ScrollChart(3); }
void TForm1::btnScrollSClick(TObject*) { ScrollChart(4); }
void TForm1::btnScrollSWClick(TObject*) { ScrollChart(5); }
void TForm1::btnScrollWClick(TObject*) { ScrollChart(6); }
void TForm1::btnScrollNWClick(TObject*) { ScrollChart(7); }

void TForm1::btnScrollOffClick(TObject*) {
  if (OwnShipState.primaryFixReceived) {
    AutoBtn->Down = true;
    AutoBtn2->Down = true;
  }
  pnScroll->Visible = false;
}

void TForm1::DefBtnClick(TObject* Sender) {
  if (Sender == DefBtn2)
    DefBtn->Down = DefBtn2->Down.get();
  else
    DefBtn2->Down = DefBtn->Down.get();
  if (!DefaultsWin) return;
  if (DefaultsWin->Visible) {
    DefaultsWin->Hide();
    DefBtn->Down = false;
    DefBtn2->Down = false;
  } else {
    DefaultsWin->ShowPage(0);
    DefaultsWin->Show();
  }
}

void TForm1::DefBtnMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  NoteOperatorActivity(0);
  if (Button != mbRight || !DefaultsWin) return;
  if (DefaultsWin->Visible) {
    DefaultsWin->Hide();
  } else {
    DefaultsWin->ShowPage(1);
    DefaultsWin->Show();
  }
  DefBtn->Down = DefaultsWin->Visible.get();
  DefBtn2->Down = DefaultsWin->Visible.get();
}

// The presentation stored at the last save, once the views show: its
// X-factor and the S-52 or paper-chart symbols, as the operator left them.
void TForm1::RestorePresentation(bool symbols) {
  short stored = Settings.user_res;
  if (stored < kXFactorMin || stored > kXFactorMax) stored = kXFactorDefault;
  xFactorS52 = xFactorInt1 = kXFactorDefault;
  if (Settings.user_chart & kPaperChartBit) xFactorInt1 = stored;
  xFactor = stored;
  udXfact->Position = stored;
  edXfact->Text = util::Format("x%.1f", stored / 10.0);
  if (!symbols) return;
  if (Settings.user_chart & kPaperChartBit) {
    btnInt1->Down = true;
    btnInt1Click(nullptr);
  } else {
    btnS52->Down = true;
    btnS52Click(nullptr);
  }
}

// A display preset chosen by its button: the User buttons pressed and the
// choice kept in the presentation byte (the paper-chart and display-mode
// bits stay).
void TForm1::StorePresetChoice(int preset) {
  UserBtn->Down = true;
  UserBtn2->Down = true;
  uint8_t byte = Settings.user_chart & kKeptBits;
  if (preset == 1)
    byte |= kStandardBit;
  else if (preset >= 2)
    byte |= static_cast<uint8_t>((preset - 1) & kUserSelectionBits);
  Settings.user_chart = byte;
  settingsSaveCountdown = 2;
}

// The 1 s tick: the X-factor of the current presentation follows its
// up-down.
void TForm1::KeepPresentationXFactor() {
  if (!udXfact) return;
  if (Settings.pres_mode == 1)
    xFactorInt1 = udXfact->Position;
  else
    xFactorS52 = udXfact->Position;
}

// The 1 s tick: the settings save countdown.
void TForm1::TickSettingsSave() {
  if (settingsSaveCountdown <= 0 || --settingsSaveCountdown > 0) return;
  SaveSettings(false);
}

}  // namespace kovren
