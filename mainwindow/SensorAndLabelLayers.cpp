// The streamer marks and the hovered line label (see SensorAndLabelLayers.h).
#include "mainwindow/SensorAndLabelLayers.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "mainwindow/ChartPointer.h"
#include "mainwindow/DrawingBasics.h"
#include "mainwindow/OverlayPrimitives.h"
#include "platform/vcl/TCanvas.h"
#include "platform/zeza/Geodesy.h"
#include "shell/BearingStreamerState.h"
#include "shell/GlobalTables.h"

namespace kovren {

using namespace vcl;
using zeza::s52::Colour;

bool StandardDisplayCategory = false;

namespace {

bool Fresh(int type) { return OwnShipState.sensorTimeouts[type] > 0; }

// A point of the Orca rows (longitude, latitude in degrees); false for a
// point left empty.
bool AreaPoint(int index, POINT* p) {
  const StreamerPoint_typ& s = Streamers.points[index];
  if (s.first == 0 || s.second == 0) return false;
  POINT q{};
  if (!ToScreen(GeoPoint{deg2nrm(s.first), deg2nrm(s.second)}, &q)) return false;
  ApplyDragOffset(p, q.x, q.y);
  return true;
}

void DrawStreamers(OverlayPassContext& ctx) {
  TCanvas* canvas = ctx.canvas;
  auto box = [&](int l, int t, int r, int b) {
    if (ctx.full) AddDirtyRect(l, t, r, b);
  };
  canvas->Pen->Color = Token(Colour::UINFM);
  canvas->Pen->Width = 2;
  canvas->Pen->Style = psSolid;
  canvas->Brush->Style = bsClear;
  if (Fresh(kSensorTrinavStreamers)) {
    for (int r = 0; r < kStreamerGridRows; ++r)
      for (int c = 0; c < 9; ++c) {
        const StreamerPoint_typ& s = Streamers.points[9 * r + c];
        if (s.first == 0) continue;
        POINT q{};
        if (!ToScreen(DirPosComputation_f(Streamers.reference, deg2rad(s.second), s.first), &q)) continue;
        POINT p{};
        ApplyDragOffset(&p, q.x, q.y);
        if (c == 0)
          canvas->MoveTo(p.x, p.y);
        else
          canvas->LineTo(p.x, p.y);
        canvas->Ellipse(p.x - 2, p.y - 2, p.x + 3, p.y + 3);
        canvas->MoveTo(p.x, p.y);
        box(p.x - 7, p.y - 7, p.x + 8, p.y + 8);
      }
  }
  if (!Fresh(kSensorOrcaStreamers)) return;
  canvas->Font->Color = Token(Colour::UINFM);
  for (int k = 0; k < kStreamerAreas; ++k) {
    POINT p{};
    if (!AreaPoint(5 * k, &p)) continue;
    canvas->MoveTo(p.x, p.y);
    box(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
    for (int i = 1; i < 5; ++i) {
      if (!AreaPoint(5 * k + i, &p)) continue;
      canvas->LineTo(p.x, p.y);
      box(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
    }
    char number[8];
    std::snprintf(number, sizeof number, "%d", k + 1);
    canvas->TextOut(p.x + 3, p.y - 6, number);
    box(p.x - 2, p.y - 2, p.x + 20, p.y + 10);
  }
  bool started = false;
  for (int i = kStreamerExtraLine; i < kStreamerPointCount; ++i) {
    POINT p{};
    if (!AreaPoint(i, &p)) continue;
    if (started)
      canvas->LineTo(p.x, p.y);
    else
      canvas->MoveTo(p.x, p.y);
    started = true;
    box(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
  }
}

// Layer 34: the line label under the pointer, large, in NINFO on a white box.
void DrawHoveredLabel(OverlayPassContext& ctx) {
  const int i = ChartPointer.hoveredLabel;
  if (i < 0 || i >= static_cast<int>(InfoLabelList.size())) return;
  const infolabeltyp& label = InfoLabelList[static_cast<size_t>(i)];
  TCanvas* canvas = ctx.canvas;
  const std::string name = canvas->Font->Name;
  const TFontStyles style = canvas->Font->Style;
  const int size = canvas->Font->Size;
  canvas->Font->Name = "Arial Narrow";
  canvas->Font->Size = std::max(1, Trunc(15 * ResFactMapFactor()));
  canvas->Font->Style = TFontStyles() << fsBold;
  const TSize t = MeasureBoxedLabel(canvas, label.text);
  POINT p{};
  ApplyDragOffset(&p, label.x, label.y);
  const int w = static_cast<int>(t.cx), h = static_cast<int>(t.cy);
  DrawBoxedLabel(canvas, p.x - w / 2 - 2, Token(Colour::NINFO), label.text, static_cast<TColor>(clWindow), p.y - h / 2);
  AddDirtyRect(p.x - 2 - (w / 2 + 5), p.y - (h / 2 + 5), p.x - 2 + w / 2 + 5, p.y + h / 2 + 5);
  canvas->Font->Name = name;
  canvas->Font->Style = style;
  canvas->Font->Size = size;
}

}  // namespace

std::vector<OverlayLayer> SensorAndLabelLayers() {
  std::vector<OverlayLayer> layers;
  layers.push_back({28, "sensor point grid and numbered areas", true,
                    [](const OverlayPassContext&) {
                      return !StandardDisplayCategory &&
                             (Fresh(kSensorTrinavStreamers) || Fresh(kSensorOrcaStreamers));
                    },
                    DrawStreamers});
  layers.push_back({34, "information label under the mouse", true,
                    [](const OverlayPassContext&) { return ChartPointer.hoveredLabel >= 0; }, DrawHoveredLabel});
  return layers;
}

}  // namespace kovren
