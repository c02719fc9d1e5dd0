// The main chart's picture and the overlay pass drawn over it.
//
// The main view draws the chart on its own thread; the main window copies
// the finished scene into ChartBitmap (TForm1::RenderChart) and every
// overlay pass (TForm1::DrawOverlays) rebuilds OverlayBitmap from it,
// draws the overlay layers in their fixed order and copies the changed area
// onto the chart's paint box. The display values the layers read live in
// ChartDisplay; the area that must reach the screen is the shell's
// RedrawRect, which every layer widens (AddDirtyRect).
//
// Threads: the pass runs on the main thread only. A pass asked for on any
// other thread (the operator panel poll runs on a thread timer) is queued
// to the main thread and runs there once, however often it was asked for
// meanwhile.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/CritSection.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/S52Colours.h"

namespace kovren {

namespace vcl {
class TBitmap;
class TCanvas;
}  // namespace vcl

// The main view's values the layers draw by, refreshed by the main window
// from the main view before each new picture and each own-ship pass.
struct ChartDisplay_typ {
  int32_t chartScale = 0;   // scale denominator; 0 until the view is scaled
  int scaleLevel = 0;       // 0..20, the zoom scale table index
  float chartRotation = 0;  // degrees; bearings are drawn minus this
  RECT viewRect{};          // client rectangle of the main view (right, bottom: width, height)
  float pixelsPerMile = 0;  // pixels per nautical mile of the main view
  float pixelsPerMm = 0;    // pixels per millimetre of screen
  int32_t pixelsPerMetre = 0;
  bool courseUp = false;    // chart orientation: course up (every full pass copies the whole view)
  // Geographic position to window pixels of the main view; false when it
  // cannot be converted (the point keeps its value).
  std::function<bool(GeoPoint, POINT*)> toScreen;
  // Window pixels to a geographic position; false when outside the chart.
  std::function<bool(POINT, GeoPoint*)> fromScreen;
};
extern ChartDisplay_typ ChartDisplay;

// Set once the chart views exist; the picture and the pass do nothing
// before.
extern bool ChartsReady;
// The chart is dragged with the mouse by this offset; every overlay point
// is shifted by it (ApplyDragOffset).
extern POINT DragOffset;
extern POINT MiniDragOffset;
extern POINT CursorPixel;
extern bool ChartDragging;
extern int32_t CursorMode;  // 0 pan
// Seconds during which every pass starts a new redraw rectangle.
extern int32_t RedrawHold;
// Pixel points of the own ship and the secondary position on the main view.
extern POINT OwnShipPixel;
extern POINT SecondaryShipPixel;

// The overlay colours of the current palette (S-52 token order).
extern zeza::s52::ColourTable OverlayColours;
inline COLORREF OverlayColour(int token) {
  return token >= 0 && token < zeza::s52::kColourCount ? OverlayColours[static_cast<size_t>(token)] : 0;
}

// (x, y) shifted by DragOffset.
void ApplyDragOffset(POINT* out, int x, int y);
// A rectangle shifted by DragOffset, added to the redraw rectangle.
void AddShiftedDirtyRect(int left, int top, int right, int bottom);

// Step 7 of the pass: how the redraw rectangle starts. Partial passes,
// replays and a redraw hold start a new rectangle with the first layer
// that reports one; a full pass starts from the whole view (course up) or
// the own ship's area, and records the past track.
struct RedrawStart {
  bool full = false;  // the full branch (RedrawRect kept and widened)
  bool setRect = false;
  RECT rect{};
};
RedrawStart ChooseRedrawStart(bool full, bool replay, int32_t redrawHold, bool courseUp, bool draggingPan,
                              POINT ownShip, const RECT& viewRect);

// What the layers of one pass are given.
struct OverlayPassContext {
  vcl::TBitmap* bitmap = nullptr;  // OverlayBitmap
  vcl::TCanvas* canvas = nullptr;  // its canvas
  vcl::TBitmap* chart = nullptr;   // ChartBitmap (layers that also draw on the chart picture)
  bool full = false;               // the pass was asked for as a full one
  // The full pass starts its own redraw rectangle (no replay, no redraw
  // hold): only then is the past track recorded.
  bool recording = false;
  bool ownShipKnown = false;       // the own ship has a position
  bool ownShipDataMissing = false; // no replay and no position or course sensor alive
};

// One layer of the pass: its number in the drawing order, its name (for the
// log), whether it runs, and what it draws.
struct OverlayLayer {
  int number = 0;
  const char* name = "";
  bool needsOwnShip = false;  // skipped while the own ship is not known
  std::function<bool(const OverlayPassContext&)> condition;
  std::function<void(OverlayPassContext&)> draw;
};

// Runs the layers in their table order. A layer that throws is logged
// ("<TForm1::DrawOverlays> layer N (name): ...") and skipped; the pass goes
// on with the next one. Returns how many layers drew.
int RunOverlayLayers(const std::vector<OverlayLayer>& layers, OverlayPassContext& ctx);

// The chart bitmap, the composition bitmap and the pass's lock and request
// state of the main window.
class MainChartPicture {
 public:
  MainChartPicture();
  ~MainChartPicture();
  vcl::TBitmap* chartBitmap() const { return chart_.get(); }
  vcl::TBitmap* overlayBitmap() const { return overlay_.get(); }
  util::CritSection& lock() { return lock_; }
  // Sizes both bitmaps (32-bit) to w x h; true when they changed.
  bool Fit(int w, int h);

  // A pass asked for on another thread: remembered (a full pass wins over
  // a partial one); true when no request was waiting, so the caller posts
  // one task to the main thread.
  bool NoteRequest(bool full);
  // Takes the waiting request: -1 none, 0 partial, 1 full.
  int TakeRequest();

  uint64_t passes = 0;        // passes run
  uint64_t renders = 0;       // chart pictures copied
  std::atomic<uint64_t> queuedRequests{0};  // requests from other threads
  bool movePointerToRoutePoint = true;

 private:
  std::unique_ptr<vcl::TBitmap> chart_, overlay_;
  util::CritSection lock_;
  std::atomic<int> request_{-1};
};

}  // namespace kovren
