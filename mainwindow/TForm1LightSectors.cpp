// The chart's lights on the main window: fetched with every new chart
// frame while a light feature is on, their sectors tested against the
// observer, flashes in the rhythm of their character, lights picked with
// the mouse, and the light at the hover point named in the camera's
// caption lines.
#include <algorithm>
#include <cmath>

#include "chartview/LightSectors.h"
#include "chartview/MapView.h"
#include "chartview/ProgramColours.h"
#include "chartview/TMapConfig.h"
#include "chartview/DisplayPresets.h"
#include "mainwindow/OverlayPass.h"
#include "mainwindow/OverlayPrimitives.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "shell/SensorOffsets.h"
#include "shell/Settings.h"
#include "shell/GlobalTables.h"

namespace kovren {

using namespace vcl;

namespace {

ColourRef FlashColour(int colourClass) {
  switch (colourClass) {
    case 1: return ProgramColour.token[kLITRD];
    case 3: return ProgramColour.token[kLITGN];
    case 4: return ProgramColour.token[kLITYW];
    default: return ProgramColour.token[kCHMGD];
  }
}

}  // namespace

bool TForm1::LightsInUse() const { return lightFeatures && scaleLevel < 14 && mainView(); }

void TForm1::TickLights() {
  if (!LightsInUse()) {
    lightCount = 0;
    return;
  }
  FetchLights();
  UpdateActiveLightSectors();
  if (CurrentMapConfig &&
      (CurrentMapConfig->GetBool(kCfgLightsActive) || CurrentMapConfig->GetBool(kCfgLightsLeadSectors)))
    RefreshLightSectors();
}

void TForm1::FetchLights() {
  if (!LightsInUse()) {
    lightCount = 0;
    return;
  }
  if (lights.empty()) {
    lights.resize(kLightCapacity);
    lightNamePositions.resize(kLightCapacity);
  }
  // A new chart frame: the lights in view again.
  if (mainScenesShown != lightsFetchedAt_) {
    lightsFetchedAt_ = mainScenesShown;
    hoverLightList.clear();
    if (!mainView()->GetLights(lights.data(), &lightCount, &lightNames, lightNamePositions.data(), &lightNameCount,
                               2.0))
      lightCount = 0;
  }
}

void TForm1::UpdateActiveLightSectors() {
  if (lightCount <= 0 || !mainView()) return;
  // The observer: own ship with a fix, else the view centre.
  POINT observer{0, 0};
  const bool ownShip = positionKnown && OwnShipState.ownFixQuality != 0;
  if (ownShip)
    GeoToScreen(mainView(), OwnShipPoint, &observer);
  else
    observer = POINT{MapBox->Width / 2, MapBox->Height / 2};
  const bool lead = CurrentMapConfig && CurrentMapConfig->GetBool(kCfgLightsLeadSectors) && ownShip &&
                    observer.x >= 0 && observer.y >= 0 && observer.x <= MapBox->Width && observer.y <= MapBox->Height;
  if (UpdateSectors(lights.data(), lightCount, observer.x, observer.y, mainView()->rotation(), lead))
    RequestChartRedraw(30);
  UpdateHoverLight();
}

void TForm1::RefreshLightSectors() {
  const bool active = CurrentMapConfig && CurrentMapConfig->GetBool(kCfgLightsActive);
  for (int i = 0; i < lightCount; ++i) {
    LightSectorRecord& r = lights[static_cast<size_t>(i)];
    if (r.rhythmClass > 8) continue;
    const bool lit = LightIsLit(r, lightPhases, active);
    if (lit == (r.state2 != 0)) continue;
    if (lit && (r.state1 || IsAllRound(r)))
      DrawLightFlash(i, true);
    else if (!lit && r.state2)
      DrawLightFlash(i, false);
  }
  flashRedraw = true;
}

void TForm1::DrawLightFlash(int index, bool lit) { DrawLightFlash(MapBox->Canvas, index, lit, DragOffset); }

void TForm1::DrawLightFlash(TCanvas* c, int index, bool lit, POINT offset) {
  if (!c || index < 0 || index >= lightCount) return;
  LightSectorRecord& r = lights[static_cast<size_t>(index)];
  if (r.screenX < 0 || r.screenY < 0 || r.screenX > MapBox->Width || r.screenY > MapBox->Height) return;
  // Chart-image pixels to the canvas: the offset.
  const int x = r.screenX + offset.x, y = r.screenY + offset.y;
  if (lit) {
    c->Pen->Width = 6;
    c->Pen->Color = static_cast<TColor>(FlashColour(r.colourIndex));
    c->Ellipse(x - 4, y - 5, x + 5, y + 4);
    c->Pen->Width = 1;
    ++flashesDrawn;
  } else {
    // The clean chart picture under the flash: 15 x 15 pixels.
    MainChartPicture* picture = chartPicture();
    if (picture && picture->renders > 0)
      c->CopyRect(TRect(x - 7, y - 8, x + 8, y + 7), picture->chartBitmap()->Canvas,
                  TRect(r.screenX - 7, r.screenY - 8, r.screenX + 8, r.screenY + 7));
    else
      MapBox->Invalidate();
  }
  r.state2 = lit ? 1 : 0;
}

bool TForm1::ClickLightSector(int mode, int x, int y) {
  if (lightCount <= 0 || BearingBtn->Down) return false;
  if (!ClickLight(SelectedLights, lights.data(), lightCount, mode, x, y, scaleBandIndex)) return false;
  RequestChartRedraw(31);
  return true;
}

std::string TForm1::GetLightName(int index) const {
  if (index < 0 || index >= lightCount || lightNames.empty()) return {};
  const GeoPoint& p = lights[static_cast<size_t>(index)].pos;
  for (int i = 0; i < lightNameCount && i < static_cast<int>(lightNames.size()); ++i)
    if (lightNamePositions[static_cast<size_t>(i)].x == p.x && lightNamePositions[static_cast<size_t>(i)].y == p.y)
      return lightNames[static_cast<size_t>(i)];
  return {};
}

std::string TForm1::GetLightDescription(int index) const {
  if (index < 0 || index >= lightCount) return {};
  return lights[static_cast<size_t>(index)].description;
}

bool TForm1::UpdateHoverLight() {
  hoverLight = -1;
  if (scaleBandIndex > 13 || lightCount <= 0) {
    camera.caption.clear();
    camera.secondText.clear();
    return false;
  }
  int second = -1;
  const int best = ChooseHoverLight(lights.data(), lightCount, pointerX, pointerY, &second);
  camera.caption.clear();
  camera.secondText.clear();
  if (best < 0) return false;
  hoverLight = best;
  if (second < 0) {
    camera.caption = GetLightName(best);
    if (!camera.caption.empty())
      camera.secondText = GetLightDescription(best);
    else
      camera.caption = GetLightDescription(best);
    return true;
  }
  camera.caption = GetLightDescription(best);
  camera.secondText = GetLightDescription(second);
  if (camera.caption.empty()) {
    camera.caption = GetLightName(second);
    if (camera.caption.empty()) std::swap(camera.caption, camera.secondText);
  } else if (camera.secondText.empty()) {
    camera.secondText = camera.caption;
    camera.caption = GetLightName(second);
    if (camera.caption.empty()) {
      camera.caption = camera.secondText;
      camera.secondText.clear();
    }
  }
  return true;
}

}  // namespace kovren

namespace kovren {

using namespace vcl;

void TForm1::DrawSectorLimitLine(TCanvas* c, int limit, int side, int colourClass, int range, int x, int y,
                                 const GeoPoint& position) {
  const GeoPoint end = DirPosComputation(position, deg2rad(limit / 10.0), range / 10.0, 0);
  POINT e{};
  if (!GeoToScreen(mainView(), end, &e)) return;
  const int i = LimitOffsetIndex(limit, mainView()->rotation());
  c->Pen->Color = static_cast<TColor>(colourClass == 0 ? ProgramColour.token[kCHBLK] : 0);
  c->MoveTo(x, y);
  c->LineTo(e.x, e.y);
  if (colourClass == 0) return;
  c->Pen->Color = static_cast<TColor>(colourClass == 1 || colourClass == 3 || colourClass == 4 || colourClass == 5
                                          ? FlashColour(colourClass)
                                          : 0);
  const int dx = side * kLimitDx[i], dy = side * kLimitDy[i];
  c->MoveTo(x + dx, y + dy);
  c->LineTo(e.x + dx, e.y + dy);
}

void TForm1::DrawLightSectorLines(TCanvas* c) {
  if (!c || !mainView() || !LightsInUse()) return;
  c->Pen->Width = 1;
  c->Pen->Style = psDash;
  c->Brush->Style = bsClear;
  for (TSelectedLight& s : SelectedLights) {
    if (!s.on) continue;
    POINT p{};
    if (!GeoToScreen(mainView(), s.position, &p)) continue;
    s.x = p.x;
    s.y = p.y;
    int range = 9999;
    for (const LightSectorRecord& e : s.entries) {
      if (!e.state2 || e.limit1 == e.limit2 || (e.colourIndex != 4 && s.mode != 1)) continue;
      range = s.mode == 0 ? e.rangeTenths : std::min<int>(range, e.rangeTenths);
      DrawSectorLimitLine(c, e.limit1, 1, e.colourIndex, range, s.x, s.y, s.position);
      DrawSectorLimitLine(c, e.limit2, -1, e.colourIndex, range, s.x, s.y, s.position);
    }
    // Pixels per nautical mile at the light: a mile north of it on screen.
    POINT mile{};
    double pixelsPerNm = 0;
    if (GeoToScreen(mainView(), DirPosComputation(s.position, 0.0, 1.0, 0), &mile))
      pixelsPerNm = std::hypot(double(mile.x - s.x), double(mile.y - s.y));
    const int r = RangeCircleRadius(pixelsPerNm, s.height, Settings.conn_height);
    c->Pen->Color = static_cast<TColor>(ProgramColour.token[kLITYW]);
    c->Ellipse(s.x - r, s.y - r, s.x + r, s.y + r);
    c->Pen->Color = static_cast<TColor>(0);
    c->Ellipse(s.x - r - 2, s.y - r - 2, s.x + r + 2, s.y + r + 2);
  }
  const bool full = CurrentMapConfig && CurrentMapConfig->GetBool(kCfgFullLightLines);
  const bool lead = CurrentMapConfig && CurrentMapConfig->GetBool(kCfgLightsLeadSectors);
  for (int i = 0; (full || lead) && i < lightCount; ++i) {
    const LightSectorRecord& r = lights[static_cast<size_t>(i)];
    if (full && r.limit1 != r.limit2) {
      DrawSectorLimitLine(c, r.limit1, 1, 0, r.rangeTenths, r.screenX, r.screenY, r.pos);
      DrawSectorLimitLine(c, r.limit2, -1, 0, r.rangeTenths, r.screenX, r.screenY, r.pos);
    }
    if (lead && r.state1 && IsLeadSector(r)) {
      DrawSectorLimitLine(c, r.limit1, 1, 4, r.rangeTenths, r.screenX, r.screenY, r.pos);
      DrawSectorLimitLine(c, r.limit2, -1, 4, r.rangeTenths, r.screenX, r.screenY, r.pos);
    }
  }
  c->Pen->Style = psSolid;
}

int TForm1::DrawLightLabel(int index, bool hover, bool* hasName, bool* drawn, bool suppressName, int offsetY,
                           int offsetX, RECT* box, bool measureOnly) {
  if (hasName) *hasName = false;
  if (drawn) *drawn = false;
  if (index < 0 || index >= lightCount) return 0;
  MainChartPicture* picture = chartPicture();
  TCanvas* c = hover ? picture->overlayBitmap()->Canvas : picture->chartBitmap()->Canvas;
  const LightSectorRecord& r = lights[static_cast<size_t>(index)];
  const int x = r.screenX + offsetX, y = r.screenY + offsetY;
  const bool cursorInfo = CurrentMapConfig && CurrentMapConfig->GetBool(kCfgLightsCursor);
  const TColor colour = static_cast<TColor>(ProgramColour.symbolSNDG2);
  int widest = 0;
  auto label = [&](const std::string& text, int lx, int ly, TColor back) {
    const TSize size = MeasureBoxedLabel(c, text);
    const int w = measureOnly ? size.cx : DrawBoxedLabel(c, lx, colour, text, back, ly);
    widest = std::max(widest, w);
    if (box) {
      const RECT drawnRect{lx, ly, lx + w + 4, ly + size.cy};
      if (box->right <= box->left) {
        *box = drawnRect;
      } else {
        box->left = std::min(box->left, drawnRect.left);
        box->top = std::min(box->top, drawnRect.top);
        box->right = std::max(box->right, drawnRect.right);
        box->bottom = std::max(box->bottom, drawnRect.bottom);
      }
    }
  };
  if (hover && cursorInfo && !suppressName) {
    for (int i = 0; i < lightNameCount && i < static_cast<int>(lightNames.size()); ++i) {
      const GeoPoint& p = lightNamePositions[static_cast<size_t>(i)];
      if (p.x != r.pos.x || p.y != r.pos.y) continue;
      const std::string& name = lightNames[static_cast<size_t>(i)];
      if (name.empty()) continue;
      label(name, x + 8, y - 19, clWindow);
      if (hasName) *hasName = true;
    }
  }
  if (hover && !cursorInfo) return widest;
  // A sectored light is described only while the observer is in the sector.
  if (!IsAllRound(r) && !r.state1) return widest;
  if (drawn) *drawn = true;
  if (hover)
    label(r.description, x + 8, y, clWindow);
  else
    label(r.description, x + 15, y - 6, clNone);
  return widest;
}

void TForm1::DrawLightsOnChart(TCanvas* chart) {
  flashRedraw = false;
  FetchLights();
  if (lightCount <= 0 || !chart) return;
  UpdateActiveLightSectors();
  DrawLightSectorLines(chart);
  const bool character = CurrentMapConfig && CurrentMapConfig->GetBool(kCfgLightsCharacter);
  const bool active = CurrentMapConfig && CurrentMapConfig->GetBool(kCfgLightsActive);
  const bool lead = CurrentMapConfig && CurrentMapConfig->GetBool(kCfgLightsLeadSectors);
  for (int i = 0; i < lightCount; ++i) {
    const LightSectorRecord& r = lights[static_cast<size_t>(i)];
    if (!r.state1 && !IsAllRound(r)) continue;
    // Fixed lights, and every light while only lead sectors are shown,
    // stay lit on the chart picture.
    if ((r.litchrByte == 1 && (active || lead)) || (!active && lead)) DrawLightFlash(chart, i, true, POINT{0, 0});
    // A light that does not flash gets its character written beside it
    // unless the chart writes the light characters itself.
    if (!character && active && r.rhythmClass == 9 && r.litchrByte != 1)
      DrawLightLabel(i, false, nullptr, nullptr, false, 0, 0);
  }
}

void TForm1::UpdateHoverLightList(int x, int y) {
  hoverLightList.clear();
  if (!CurrentMapConfig || !CurrentMapConfig->GetBool(kCfgLightsCursor) || scaleLevel >= 14) return;
  for (int i = 0; i < lightCount; ++i) {
    const LightSectorRecord& r = lights[static_cast<size_t>(i)];
    if (std::abs(x - r.screenX) < 20 && std::abs(y - r.screenY) < 20) hoverLightList.push_back(i);
  }
}

void TForm1::DrawLightsOnOverlay(TCanvas* overlay, bool full) {
  if (lightCount <= 0 || !overlay || !CurrentMapConfig) return;
  const bool cursorInfo = CurrentMapConfig->GetBool(kCfgLightsCursor);
  const bool active = CurrentMapConfig->GetBool(kCfgLightsActive);
  const bool lead = CurrentMapConfig->GetBool(kCfgLightsLeadSectors);
  if (scaleLevel < 13 && (cursorInfo || active || lead)) {
    if (full) UpdateActiveLightSectors();
    if ((active || lead) && flashRedraw)
      for (int i = 0; i < lightCount; ++i)
        if (lights[static_cast<size_t>(i)].state2) DrawLightFlash(overlay, i, true, DragOffset);
  }
  PlaceHoverLightLabels(true);
}

void TForm1::PlaceHoverLightLabels(bool draw) {
  if (lightCount <= 0 || !CurrentMapConfig || hoverLightList.empty()) return;
  int dy = 0;
  bool named = false;
  bool started = false;
  GeoPoint at{};
  for (int i : hoverLightList) {
    // An entry of a light that is gone (the table was refreshed since the
    // list was made) is passed over; the lights at the first one's place
    // follow.
    if (i < 0 || i >= lightCount) continue;
    const LightSectorRecord& r = lights[static_cast<size_t>(i)];
    if (!started) {
      at = r.pos;
      started = true;
    }
    if (r.pos.x != at.x || r.pos.y != at.y) break;
    bool hasName = false, drawn = false;
    RECT box{};
    DrawLightLabel(i, true, &hasName, &drawn, named, DragOffset.y + dy, DragOffset.x, &box, !draw);
    named = named || hasName;
    if (drawn) dy += 20;
    if (box.right <= box.left) continue;
    ReserveLabelRect(box);
    if (draw) AddDirtyRect(box.left, box.top, box.right, box.bottom);
  }
}

}  // namespace kovren
