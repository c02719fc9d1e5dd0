// The displayed scale on the two scale panels (ZoomPanel on ToolBar1,
// ZoomPanel2 on ToolBar2): caption, colours, bevel and hint follow the
// relation between the displayed scale and the compilation scale of the
// best chart at own ship (Auto) or at the view centre. While the mouse
// rests on a panel it turns into a button offering the compilation scale
// (its click is ZoomPanelClick).
#include <cmath>

#include "chartview/MapView.h"
#include "chartview/ScaleBands.h"
#include "mainwindow/ColourScheme.h"
#include "mainwindow/DisplayCommands.h"
#include "mainwindow/TForm1.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "sensors/SensorSupervision.h"
#include "shell/GlobalTables.h"

namespace kovren {

using namespace vcl;

namespace {

// The panel and font colours of a look, from the colour scheme in use.
std::pair<TColor, TColor> LookColours(ScalePanelColours look) {
  const ColourScheme& s = CurrentColourScheme;
  switch (look) {
    case ScalePanelColours::Hover: return {clBtnFace, static_cast<TColor>(s.glyphs[kGlyphOrange])};
    case ScalePanelColours::Overscale:
      return {static_cast<TColor>(s.panels[2].background), static_cast<TColor>(s.panels[2].text)};
    case ScalePanelColours::Compilation:
      return {static_cast<TColor>(s.glyphs[kGlyphGreen]), static_cast<TColor>(s.chart.CHBLK)};
    case ScalePanelColours::Plain: break;
  }
  return {clBtnFace, clWindowText};
}

}  // namespace

void TForm1::UpdateScaleStatus(bool hover) {
  MapView* view = mainView();
  if (!view) return;
  ScaleStatusInput in;
  in.hover = hover;
  in.atOwnShip = AutoBtn->Down;
  const GeoPoint* place = in.atOwnShip ? &OwnShipPoint : nullptr;
  in.compilation = view->GetBestScale(place);
  if (in.compilation == 0) {
    const int band = std::clamp(scaleBandNumber, 0, 7);
    in.compilation = kScaleTable[kBands[static_cast<size_t>(band)].level];
  }
  in.displayed = viewScale != 0 ? viewScale : std::lround(view->GetScale());
  if (!(hover && in.compilation != in.displayed)) {
    in.comparison = in.atOwnShip ? view->CompareWithBestScale(place, -1) : view->CompareDrawnChartScales();
    // Some legend row reports a chart at the reference place.
    in.chartShown = false;
    for (const TMapLegendData& row : legendRows) in.chartShown = in.chartShown || row.atPosition;
  }
  const ScaleStatusLook look = ComputeScaleStatus(in);
  const auto [panel, font] = LookColours(look.colours);
  for (TPanel* p : {ZoomPanel, ZoomPanel2}) {
    p->BevelOuter = look.raised ? bvRaised : bvLowered;
    p->Color = panel;
    p->Font->Color = font;
    p->Hint = look.hint;
    p->ShowHint = true;
    p->Caption = look.caption;
  }
  if (!look.raised) overscaleShown = look.overscaled;
  ZoomPanel->Repaint();
}

void TForm1::ZoomPanelMouseMove(TObject*, TShiftState, int, int) {
  NoteOperatorActivity(0);
  if (zoomPanelHover) return;
  zoomPanelHover = true;
  UpdateScaleStatus(true);
}

void TForm1::ZoomPanelClick(TObject*) {
  MapView* view = mainView();
  if (!view) return;
  view->BeginUpdate();
  view->ZoomToBestScale(nullptr);
  view->EndUpdate();
}

}  // namespace kovren
