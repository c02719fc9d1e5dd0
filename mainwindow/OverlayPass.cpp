#include "mainwindow/OverlayPass.h"

#include <exception>

#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TBitmap.h"
#include "shell/SensorOffsets.h"

namespace kovren {

ChartDisplay_typ ChartDisplay;
bool ChartsReady = false;
POINT DragOffset{0, 0};
POINT MiniDragOffset{0, 0};
POINT CursorPixel{0, 0};
bool ChartDragging = false;
int32_t CursorMode = 0;
int32_t RedrawHold = 0;
POINT OwnShipPixel{0, 0};
POINT SecondaryShipPixel{0, 0};
zeza::s52::ColourTable OverlayColours = zeza::s52::DefaultTable(zeza::s52::DAY_BRIGHT);

void ApplyDragOffset(POINT* out, int x, int y) {
  out->x = x + DragOffset.x;
  out->y = y + DragOffset.y;
}

void AddShiftedDirtyRect(int left, int top, int right, int bottom) {
  AddDirtyRect(left + DragOffset.x, top + DragOffset.y, right + DragOffset.x, bottom + DragOffset.y);
}

RedrawStart ChooseRedrawStart(bool full, bool replay, int32_t redrawHold, bool courseUp, bool draggingPan,
                              POINT ownShip, const RECT& viewRect) {
  RedrawStart s;
  if (!full || replay || redrawHold != 0) return s;
  s.full = true;
  if (courseUp) {
    s.setRect = true;
    s.rect = RECT{0, 0, viewRect.right, viewRect.bottom};
  } else if (!draggingPan) {
    s.setRect = true;
    s.rect = RECT{ownShip.x - 20, ownShip.y - 20, ownShip.x + 40, ownShip.y + 20};
  }
  return s;
}

int RunOverlayLayers(const std::vector<OverlayLayer>& layers, OverlayPassContext& ctx) {
  int drawn = 0;
  for (const OverlayLayer& layer : layers) {
    if (layer.needsOwnShip && !ctx.ownShipKnown) continue;
    try {
      if (layer.condition && !layer.condition(ctx)) continue;
      layer.draw(ctx);
      ++drawn;
    } catch (const std::exception& e) {
      util::OutputDebugString(
          util::Format("<TForm1::DrawOverlays> layer %d (%s): %s", layer.number, layer.name, e.what()));
    } catch (...) {
      util::OutputDebugString(
          util::Format("<TForm1::DrawOverlays> layer %d (%s): unknown exception", layer.number, layer.name));
    }
  }
  return drawn;
}

MainChartPicture::MainChartPicture()
    : chart_(std::make_unique<vcl::TBitmap>()), overlay_(std::make_unique<vcl::TBitmap>()) {
  chart_->PixelFormat = vcl::pf32bit;
  overlay_->PixelFormat = vcl::pf32bit;
}

MainChartPicture::~MainChartPicture() = default;

bool MainChartPicture::Fit(int w, int h) {
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  if (chart_->Width == w && chart_->Height == h && overlay_->Width == w && overlay_->Height == h) return false;
  chart_->SetSize(w, h);
  overlay_->SetSize(w, h);
  return true;
}

bool MainChartPicture::NoteRequest(bool full) {
  ++queuedRequests;
  const int want = full ? 1 : 0;
  int seen = request_.load();
  while (seen < want && !request_.compare_exchange_weak(seen, want)) {
  }
  return seen == -1;
}

int MainChartPicture::TakeRequest() { return request_.exchange(-1); }

}  // namespace kovren
