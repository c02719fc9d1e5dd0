// The radar overlay in the main window: the manager made after the views
// with the stored corrections and radar choice, the view's hooks both ways
// (the main view calls the manager while it draws; the manager reaches the
// view through RadarViewHooks), the overlay buttons, the colour and
// transparency sliders, the radar message panel and the end.
#include <cmath>

#include "chartview/MapView.h"
#include "mainwindow/ChartEvents.h"
#include "mainwindow/TForm1.h"
#include "platform/util/MainThread.h"
#include "platform/util/Text.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TTrackBar.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "targets/RadarManager3.h"
#include "targets/forms/TRadarDlg.h"

namespace kovren {

using namespace vcl;

namespace {

// The main view as the radar overlay sees it: logical pixels with the
// origin at ((w + 1) / 2, h / 2) and y up.
RadarViewHooks RadarHooksFor(MapView* view) {
  RadarViewHooks h;
  auto size = [view](int* w, int* hgt) {
    RECT r{};
    if (!view->window() || !GetClientRect(view->window(), &r)) return false;
    *w = r.right - r.left;
    *hgt = r.bottom - r.top;
    return *w > 0 && *hgt > 0;
  };
  h.clientSize = size;
  h.ready = [view] { return view->initialised(); };
  h.geoToPixel = [view, size](const GeoPoint& g, double* x, double* y) {
    int w, ht;
    POINT p{};
    if (!size(&w, &ht) || !GeoToScreen(view, g, &p)) return false;
    *x = p.x - (w + 1) / 2;
    *y = ht / 2 - p.y;
    return true;
  };
  h.pixelToGeo = [view, size](double x, double y, GeoPoint* g) {
    int w, ht;
    if (!size(&w, &ht)) return false;
    const POINT p{static_cast<LONG>(std::lround(x)) + (w + 1) / 2,
                  ht / 2 - static_cast<LONG>(std::lround(y))};
    return ScreenToGeo(view, p, g);
  };
  h.rotationRad = [view] { return deg2rad(view->rotation()); };
  h.ownShip = [view](GeoPoint* p) {
    if (!view->ownShipSet()) return false;
    *p = view->ownShipPosition();
    return true;
  };
  h.centre = [view] {
    int32_t lon = 0, lat = 0;
    view->GetView(nullptr, &lon, &lat, nullptr, nullptr);
    return GeoPoint{lon, lat};
  };
  // The whole client area through the front scene's projection (no
  // window look-ups: this runs on the overlay's drawing thread).
  h.visibleArea = [view, size](GeoRect* r) {
    int w, ht;
    if (!size(&w, &ht)) return false;
    const RECT client{0, 0, w, ht};
    GeoRect out = GeoRect::World();
    if (!view->ScreenRectToGeo(&client, &out)) return false;
    *r = out;
    return true;
  };
  h.setRadarMode = [view](bool on) { view->SetRadarOverlay(on ? 1 : 0); };
  h.redraw = [view] {
    view->BeginUpdate();
    view->EndUpdate(false);
  };
  h.tokenColour = [view](int token, COLORREF* c) {
    uint8_t table[189];
    if (token < 0 || token >= 63 || !view->GetColourTable(view->paletteType(), table)) return false;
    *c = RGB(table[token * 3], table[token * 3 + 1], table[token * 3 + 2]);
    return true;
  };
  h.mainPalette = [view] { return view->paletteType(); };
  h.drawRadarOverlay = [view] { view->DrawRadarOverlay(); };
  h.postToMain = [](std::function<void()> task) { util::MainThread::Post(std::move(task)); };
  return h;
}

}  // namespace

void TForm1::CreateRadarPanel() {
  pnRadar = new TPanel(this);
  pnRadar->Parent = MapPanel;
  pnRadar->SetBounds(4, 4, 150, 84);
  pnRadar->Visible = false;
  slRadarHiLi = new TTrackBar(this);
  slRadarHiLi->Parent = pnRadar;
  slRadarHiLi->SetBounds(4, 2, 110, 24);
  slRadarHiLi->Min = 0;
  slRadarHiLi->Max = 2;
  slRadarHiLi->Position = 1;
  slRadarHiLi->OnChange = Bind(this, &TForm1::slRadarHiLiPositionChangeUser);
  pnRadarCol = new TPanel(this);
  pnRadarCol->Parent = pnRadar;
  pnRadarCol->SetBounds(120, 6, 24, 20);
  slRadarTrans = new TTrackBar(this);
  slRadarTrans->Parent = pnRadar;
  slRadarTrans->SetBounds(4, 42, 140, 24);
  slRadarTrans->Min = 0;
  slRadarTrans->Max = 6;
  slRadarTrans->Position = 6;
  slRadarTrans->OnChange = Bind(this, &TForm1::slRadarTransPositionChangeFinished);
  // Each switch position is named under it: the echo colour (multi-colour,
  // low, high) and the transparency steps.
  LabelSliderPositions(slRadarHiLi, {"Rd", "Lo", "Hi"});
  LabelSliderPositions(slRadarTrans, {"4", "5", "6", "7", "8", "9", "10"});
  pnRadarMsg = new TPanel(this);
  pnRadarMsg->Parent = MapPanel;
  pnRadarMsg->SetBounds(160, 4, 320, 28);
  pnRadarMsg->Caption = "Radar overlay lost connection to radar";
  pnRadarMsg->Visible = false;
  RadarBtn->OnClick = Bind(this, &TForm1::RadarExecute);
  RadarBtn2->OnClick = Bind(this, &TForm1::RadarExecute);
}

void TForm1::LabelSliderPositions(TTrackBar* slider, std::initializer_list<const char*> names) {
  constexpr int kThumbMargin = 8;  // the thumb's centre at the ends
  constexpr int kLabelWidth = 18;
  const int count = static_cast<int>(names.size());
  const int span = slider->Width - 2 * kThumbMargin;
  int i = 0;
  for (const char* name : names) {
    auto* l = new TLabel(this);
    l->Parent = slider->Parent;
    l->AutoSize = false;
    l->Alignment = taCenter;
    const int centre = slider->Left + kThumbMargin + (count > 1 ? span * i / (count - 1) : span / 2);
    l->SetBounds(centre - kLabelWidth / 2, slider->Top + slider->Height, kLabelWidth, 14);
    l->Caption = name;
    ++i;
  }
}

void TForm1::InitRadar() {
  MapView* view = mainView();
  if (!view) return;
  RadarManager = new RadarManager3();
  // RadarStatusReceiver: the codes become the radar message states.
  RadarManager->StatusCallback = [](int code, int stage, int error, int, const std::string& text) {
    if (!RadarManager) return 0;
    return OnRadarOverlayEvent(code, stage, nullptr, error, text);
  };
  // The view calls the manager while it draws.
  view->radarHooks.drawOverlay = [](HDC dc, int32_t) {
    if (RadarManager) RadarManager->DrawOverlay(dc);
  };
  view->radarHooks.paintOverlay = [](HDC dc) {
    if (RadarManager) RadarManager->PaintOverlay(dc);
  };
  view->radarHooks.buildEchoImage = [](HDC dc) {
    return RadarManager && RadarManager->BuildEchoImage(dc);
  };
  view->radarHooks.updateColourTable = [] {
    if (RadarManager) RadarManager->UpdateColourTable();
  };
  view->radarHooks.newDrawing = [] {
    if (!RadarManager) return;
    RadarManager->AbortBuild = true;
    RadarManager->SkipNextRedrawRequest = true;
  };
  RadarManager->SetTrim(0, Settings.radar_range, Settings.radar_head * 0.1);
  RadarManager->SetTrim(1, Settings.radar_range2, Settings.radar_head2 * 0.1);
  RadarManager->SelectRadar(0, Settings.radar_select);
  RadarManager->SelectRadar(1, Settings.radar_select2);
  if (RadarDlg) {
    RadarDlg->tbHead->Position = Settings.radar_head;
    RadarDlg->tbRange->Position = Settings.radar_range;
    RadarDlg->csSelect->Value = Settings.radar_select;
  }
  if (Settings.radar_transp < 4 || Settings.radar_transp > 10) Settings.radar_transp = 10;
  if (slRadarTrans) slRadarTrans->Position = Settings.radar_transp - 4;
  if (slRadarHiLi) slRadarHiLi->Position = Settings.radar_multicol ? 0 : Settings.radar_hicol ? 2 : 1;
}

void TForm1::FreeRadar() {
  if (!RadarManager) return;
  RadarManager->SwitchOff();
  MapView* view = mainView();
  // The main view calls the manager from its drawing thread: its radar
  // mode goes off and that thread ends before the manager goes.
  if (view) {
    view->SetRadarOverlay(0);
    view->StopBackgroundDraw();
  }
  RadarManager3* manager = RadarManager;
  RadarManager = nullptr;  // the library's callback and the status reports see none
  delete manager;          // Finish: both threads end before anything is freed
  if (view) view->radarHooks = {};
}

bool TForm1::RadarOverlayShown() { return RadarBtn && RadarBtn->Down; }

void TForm1::RadarExecute(TObject* Sender) {
  // Both buttons show the same state.
  if (Sender == RadarBtn2) RadarBtn->Down = RadarBtn2->Down.get();
  RadarBtn2->Down = RadarBtn->Down.get();
  if (!RadarManager) {
    RadarBtn->Down = false;
    RadarBtn2->Down = false;
    // Without the overlay the display can show the radar's own picture.
    if (Settings.other_video_source[0] >= 0 && viewCommandHooks.videoSource0) viewCommandHooks.videoSource0();
    return;
  }
  if (RadarBtn->Down) {
    if (WeatherBtn->Down) {
      WeatherBtn->Down = false;
      WeatherBtn2->Down = false;
      WeatherExecute(nullptr);
    }
    if (MapView* view = mainView()) {
      view->SetAlarmHighlight(false, false);
      RadarManager->AttachView(RadarHooksFor(view), "");
    }
    RadarManager->ShipHeadingRad = deg2rad(OwnShipState.heading);
    pnRadarCol->Color = Settings.radar_multicol ? clFuchsia : clGreen;
    slRadarHiLiPositionChangeUser(nullptr);
    pnRadar->Visible = true;
    ArrangePanels();
  } else {
    RadarManager->SwitchOff();
    if (RadarDlg) RadarDlg->Hide();
    pnRadar->Visible = false;
    pnRadarMsg->Visible = false;
  }
}

void TForm1::slRadarHiLiPositionChangeUser(TObject*) {
  // Multi-colour echoes only with the paper-chart presentation.
  Settings.radar_multicol = Settings.pres_mode == 1 && slRadarHiLi->Position == 0;
  Settings.radar_hicol = slRadarHiLi->Position == 2;
  if (RadarManager) {
    RadarManager->SetHiLight(Settings.radar_hicol);
    RadarManager->SetLoLight(Settings.radar_multicol);
  }
  slRadarTransPositionChangeFinished(nullptr);
}

void TForm1::slRadarTransPositionChangeFinished(TObject*) {
  Settings.radar_transp = slRadarTrans->Position + 4;
  double transparency;
  if (slRadarHiLi->Position == 2) {
    transparency = Settings.radar_transp * 0.1;  // 0.4 to 1.0
  } else {
    Settings.radar_transp += 2;
    transparency = Settings.radar_transp * 0.05;  // 0.3 to 0.6
  }
  if (RadarManager) RadarManager->SetTransparency(static_cast<float>(transparency));
}

void TForm1::ToggleRadarDlg() {
  if (!RadarDlg) return;
  if (RadarDlg->Visible) {
    RadarDlg->Hide();
  } else if (ServiceMode) {
    RadarDlg->Show();
  } else {
    ::MessageBox(0, "Option only allowed in Servicemode!", "Note !",
                 MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
  }
}

void TForm1::TickRadarPosition() {
  if (!RadarManager) return;
  // The antenna's position (zero while unknown: the view's own ship).
  RadarManager->RadarPosition = OwnShipState.radarAntenna1;
  if (RadarDlg && RadarDlg->Visible) RadarDlg->ShowBuildTime(RadarManager->LastBuildMs);
}

void TForm1::TickRadarMessages() {
  if (!pnRadarMsg) return;
  int& count = radarMessageCountdown_;
  const int state = ChartEvents.radarOverlayState.exchange(-1);
  auto show = [&](const std::string& text, int seconds) {
    pnRadarMsg->Caption = text;
    pnRadarMsg->Visible = true;
    pnRadarMsg->BringToFront();
    count = seconds;
  };
  switch (state) {
    case 99: show("Radar overlay lost connection to radar", 10); break;
    case 98: show(RadarOverlayErrorText(), 10); break;
    case 97: show("Radar overlay could not connect", 10); break;
    case 96: show("Radar overlay connecting", 60); break;
    case 95: show("Radar is in Stand-by", 10); break;
    case 0: count = 0; break;
    default: break;
  }
  if (count <= 0) {
    pnRadarMsg->Visible = false;
    return;
  }
  if (--count == 0) pnRadarMsg->Visible = false;
}

}  // namespace kovren
