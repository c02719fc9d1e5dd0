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
#include "mainwindow/TForm1.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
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
  if (lights.empty()) {
    lights.resize(kLightCapacity);
    lightNamePositions.resize(kLightCapacity);
  }
  // A new chart frame: the lights in view again.
  if (mainScenesShown != lightsFetchedAt_) {
    lightsFetchedAt_ = mainScenesShown;
    if (!mainView()->GetLights(lights.data(), &lightCount, &lightNames, lightNamePositions.data(), &lightNameCount,
                               2.0))
      lightCount = 0;
  }
  UpdateActiveLightSectors();
  if (CurrentMapConfig &&
      (CurrentMapConfig->GetBool(kCfgLightsActive) || CurrentMapConfig->GetBool(kCfgLightsLeadSectors)))
    RefreshLightSectors();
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

void TForm1::DrawLightFlash(int index, bool lit) {
  LightSectorRecord& r = lights[static_cast<size_t>(index)];
  if (r.screenX < 0 || r.screenY < 0 || r.screenX > MapBox->Width || r.screenY > MapBox->Height) return;
  // Chart-image pixels to the paint box: the drag offset.
  const int x = r.screenX + DragOffset.x, y = r.screenY + DragOffset.y;
  TCanvas* c = MapBox->Canvas;
  if (lit) {
    c->Pen->Width = 6;
    c->Pen->Color = static_cast<TColor>(FlashColour(r.colourIndex));
    c->Ellipse(x - 4, y - 5, x + 5, y + 4);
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
    cameraCaption1.clear();
    cameraCaption2.clear();
    return false;
  }
  int second = -1;
  const int best = ChooseHoverLight(lights.data(), lightCount, pointerX, pointerY, &second);
  cameraCaption1.clear();
  cameraCaption2.clear();
  if (best < 0) return false;
  hoverLight = best;
  if (second < 0) {
    cameraCaption1 = GetLightName(best);
    if (!cameraCaption1.empty())
      cameraCaption2 = GetLightDescription(best);
    else
      cameraCaption1 = GetLightDescription(best);
    return true;
  }
  cameraCaption1 = GetLightDescription(best);
  cameraCaption2 = GetLightDescription(second);
  if (cameraCaption1.empty()) {
    cameraCaption1 = GetLightName(second);
    if (cameraCaption1.empty()) std::swap(cameraCaption1, cameraCaption2);
  } else if (cameraCaption2.empty()) {
    cameraCaption2 = cameraCaption1;
    cameraCaption1 = GetLightName(second);
    if (cameraCaption1.empty()) {
      cameraCaption1 = cameraCaption2;
      cameraCaption2.clear();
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
  // The description of the light under the pointer.
  if (CurrentMapConfig && CurrentMapConfig->GetBool(kCfgLightsCursor) && hoverLight >= 0) {
    c->Font->Color = static_cast<TColor>(ProgramColour.symbolSNDG2);
    c->Brush->Style = bsSolid;
    c->Brush->Color = clWindow;
    const LightSectorRecord& r = lights[static_cast<size_t>(hoverLight)];
    const std::string name = GetLightName(hoverLight);
    if (!name.empty()) c->TextOut(r.screenX + 8, r.screenY - 19, name);
    c->TextOut(r.screenX + 8, r.screenY, r.description);
    c->Brush->Style = bsClear;
  }
}

}  // namespace kovren
