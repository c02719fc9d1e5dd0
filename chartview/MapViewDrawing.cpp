// MapView background drawing: the drawing thread and its loop, the hand-over
// of finished frames, the copy of the front scene to windows and the update
// lock's redraw requests.
//
// Locks: the swap lock guards the exchange of front and back scene, every
// drawing into the front scene and every read of it (copies to windows),
// so a copy never sees a scene record half exchanged. The drawing thread
// holds it only for the exchange, never while it draws, so the main thread
// never waits for a frame. The blit lock guards the composition buffer and
// the highlight lists a copy reads.
#include <algorithm>
#include <cmath>
#include <chrono>
#include <thread>

#include <time.h>

#include "chartview/KernelAccess.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/MapViewEvents.h"
#include "platform/gdi/Gdi.h"
#include "platform/util/Event.h"
#include "platform/vcl/WinUser.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/IGeoInfo.h"
#include "platform/zeza/IGeoPresentation.h"

namespace kovren {

// The drawing thread's events. The view and its thread hold them together;
// they are freed when the last of the two lets go.
struct DrawEvents {
  util::Event request{true, false};  // a frame is wanted (reset when one starts)
  util::Event start{true, false};    // the view has its initial values
  util::Event stop{true, false};     // the thread is to end (wakes a back-off pause)
  util::Event ended{true, false};    // the thread has left the view for good
};

namespace {
uint64_t ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

constexpr uint32_t kStopWaitMs = 5000;
// Pauses between restarts of a drawing loop that keeps failing: doubled
// from the first to the last, reset by a loop that drew a frame.
constexpr uint32_t kFirstRestartPauseMs = 10;
constexpr uint32_t kLastRestartPauseMs = 2000;
}  // namespace

// The view's drawing thread. It holds the events, so the thread never
// touches closed events. StopBackgroundDraw joins it: a thread still in its
// exit (its thread-local caches, the graphics library's per-thread data)
// while the process ends would meet objects already destroyed.
class MapBGDrawThread {
 public:
  MapBGDrawThread(MapView* view, std::shared_ptr<DrawEvents> events)
      : view_(view), events_(std::move(events)) {}
  ~MapBGDrawThread() { Join(); }
  void Start() { thread_ = std::thread([view = view_, events = events_] { Run(view, events); }); }
  void Join() {
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();  // let go from its own thread: nothing to wait for
    else
      thread_.join();
  }

 private:
  static void Run(MapView* view, std::shared_ptr<DrawEvents> events) {
    LowerPriority();
    uint32_t pause = kFirstRestartPauseMs;
    try {
      for (;;) {
        uint64_t presented = view->framesPresented_.load();
        view->BK_Execute(events);
        if (!(view->running_.load() && view->crashed_.load())) break;
        view->crashed_ = false;
        ++view->drawLoopRestarts_;
        if (view->framesPresented_.load() != presented) pause = kFirstRestartPauseMs;
        // A loop that keeps failing (no projection object, say) waits
        // before the next try instead of spinning; a stop ends the wait.
        if (events->stop.WaitFor(pause) == util::WAIT_OBJECT_0) break;
        pause = std::min(pause * 2, kLastRestartPauseMs);
      }
    } catch (...) {
      // An exception out of the loop ends the thread quietly.
    }
    events->ended.Set();
  }
  static void LowerPriority() {
    // The lowest priority: the user interface, the sensors and the other
    // workers come first. A thread that may not lower itself draws as is.
    errno = 0;
    (void)nice(19);
  }
  MapView* view_;
  std::shared_ptr<DrawEvents> events_;
  std::thread thread_;
};

// --- start and stop -------------------------------------------------------------

bool MapView::StartBackgroundDraw() {
  if (drawThread_) return false;
  events_ = std::make_shared<DrawEvents>();
  if (!swapLock_) swapLock_ = std::make_unique<util::CritSection>();
  stopping_ = false;
  running_ = true;
  try {
    drawThread_ = std::make_shared<MapBGDrawThread>(this, events_);
    drawThread_->Start();
  } catch (const std::exception&) {
    drawThread_.reset();
    events_.reset();
    running_ = false;
    Report("<MapView::StartBackgroundDraw> the drawing thread could not be created", 3, 1);
    return false;
  }
  return true;
}

bool MapView::StopBackgroundDraw() {
  if (!drawThread_) return false;
  running_ = false;
  events_->stop.Set();
  events_->start.Set();
  events_->request.Set();
  stopping_ = true;
  if (events_->ended.WaitFor(kStopWaitMs) != util::WAIT_OBJECT_0) {
    Report("<MapView::StopBackgroundDraw> the drawing thread has not ended within 5000 ms", 3, 1);
    // The thread still uses the view; the view must outlive it.
    events_->ended.WaitFor(util::INFINITE);
  }
  drawThread_->Join();
  drawThread_.reset();
  events_.reset();
  return true;
}

bool MapView::BackgroundDrawRunning() const { return drawThread_ != nullptr; }

void MapView::RequestFrame() {
  if (events_) events_->request.Set();
}

void MapView::SignalStart() {
  if (events_) events_->start.Set();
}

void MapView::SetDrawStepObserver(std::function<void(int)> observer) {
  std::lock_guard<std::mutex> guard(observerLock_);
  drawStepObserver_ = std::move(observer);
}

// --- the loop -----------------------------------------------------------------------

namespace {
// Forwards the step events of a drawing object to the view's observer.
class StepSink final : public zeza::IGeoDrawEvents {
 public:
  explicit StepSink(std::function<void(int)> f) : f_(std::move(f)) {}
  HRESULT QueryInterface(const com::IID& riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (riid == com::IUnknown::iid || riid == zeza::IGeoDrawEvents::iid) {
      *out = static_cast<zeza::IGeoDrawEvents*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override {
    uint32_t n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  HRESULT Invoke(com::DISPID dispid, const com::DISPPARAMS* args) override {
    if (dispid != zeza::GEODRAW_EVENT_STEP) return S_OK;
    if (!args || args->cArgs < 2) return E_INVALIDARG;
    if (auto priority = args->rgvarg[1].Get<VT_I4>(); priority && f_) f_(*priority);
    return S_OK;
  }

 private:
  std::atomic<uint32_t> refs_{0};
  std::function<void(int)> f_;
};

struct SinkLink {
  com::ComPtr<zeza::IGeoDraw> draw;
  uint32_t cookie = 0;
  bool connected = false;
  void Disconnect() {
    if (connected && draw) draw->Unadvise(cookie);
    connected = false;
    draw = nullptr;
  }
};
}  // namespace

Scene::Key MapView::CurrentKey() const {
  Scene::Key k;
  k.centre = centre;
  k.scale = static_cast<int32_t>(scale);
  k.rotation = rotation_;
  k.pixelDensity = static_cast<int32_t>(pixelsPerMetreX);
  k.palette = palette_;
  k.databaseCount = static_cast<int32_t>(databases_.size());
  k.generation = viewGeneration_.load();
  return k;
}

uint64_t MapView::FrontGeneration() const {
  std::lock_guard<util::CritSection> guard(*swapLock_);
  return front_.generation;
}

void MapView::BK_Execute(const std::shared_ptr<DrawEvents>& events) {
  zeza::GeoCanvas ctx;
  SinkLink sink;
  // The layers drawn between the chart's steps (weather, radar capture,
  // information overlay): connected to each drawing object the thread plays.
  com::ComPtr<GeoDrawSink> layers;
  try {
    // The running flag is set by StartBackgroundDraw: a stop that came
    // before the thread got here must hold.
    Report("<MapView::BK_Execute> BK_Execute started", 3, 0);
    events->start.WaitFor(util::INFINITE);
    if (FAILED(CreateKernelObject(zeza::CLSID_GeoProjection, threadProjection_)) || !threadProjection_)
      throw std::runtime_error("projection");
    zeza::TGeoProjectionInit init;
    if (FAILED(threadProjection_->GetInit(&init))) throw std::runtime_error("projection parameters");
    CreateKernelObject(zeza::CLSID_MapViewport, threadViewport_);
    ctx.projection = threadProjection_.get();
    ctx.viewport = threadViewport_.get();
    threadContext_ = &ctx;
    Report("<MapView::BK_Execute> Entering main loop", 3, 1);
    while (running_.load()) {
      drawing_ = false;
      events->request.WaitFor(util::INFINITE);
      if (!running_.load()) break;
      if (!ctx.draw && presentation_) {
        com::ComPtr<zeza::IGeoDraw> d;
        if (presentation_->GetDrawObject(d.ReleaseAndGetAddressOf()) == S_OK && d) {
          threadDraw_ = d;
          ctx.draw = threadDraw_.get();
          sink.Disconnect();
          if (layers) layers->Disconnect();
          layers = com::MakeCom<GeoDrawSink>(this);
          if (!layers->Connect(ctx.draw)) layers = nullptr;
        }
      }
      std::function<void(int)> observer;
      {
        std::lock_guard<std::mutex> guard(observerLock_);
        observer = drawStepObserver_;
      }
      if (sink.connected && !observer) sink.Disconnect();
      if (!sink.connected && observer && ctx.draw) {
        com::ComPtr<com::IUnknown> s(static_cast<com::IUnknown*>(new StepSink(observer)));
        if (SUCCEEDED(ctx.draw->Advise(s.get(), &sink.cookie))) {
          sink.draw = threadDraw_;
          sink.connected = true;
        }
      }
      // Without the radar overlay each frame starts with neither overlay
      // layer drawn (with it, the event sink tells a new drawing apart).
      if (radarOverlayMode_ == 0) aioLayerDrawn[0] = aioLayerDrawn[1] = false;
      drawing_ = true;
      events->request.Reset();
      const uint64_t cpuStart = ThreadCpuNs();
      DrawOneFrame(ctx);
      if (!running_.load()) break;
      RECT client = ClientRect();
      Scene::Key now = CurrentKey();
      if (back_.IsValidFor(client, now)) {
        PresentFrame(true, 0);
      } else if (back_.IsValidFor(client, now, false) && back_.generation > FrontGeneration()) {
        // A change came while the frame was drawn: the frame still shows
        // more of it than the front does, and the next one follows.
        PresentFrame(true, 0);
      } else if (back_.state == Scene::kStatePrepared) {
        ++framesDropped_;
      }
      frameCpuNs_ += ThreadCpuNs() - cpuStart;
      client = ClientRect();
      bool frontValid;
      {
        std::lock_guard<util::CritSection> guard(*swapLock_);
        frontValid = front_.IsValidFor(client, CurrentKey());
      }
      if (!frontValid && client.right - client.left >= 4) events->request.Set();
      if (requestWorker_ && requestWorkerWake_.exchange(false)) requestWorker_->Wake();
    }
  } catch (const std::exception&) {
    Report("<MapView::BK_Execute> CRASHED!!", 3, 1);
    crashed_ = true;
  } catch (...) {
    Report("<MapView::BK_Execute> CRASHED!!", 3, 1);
    crashed_ = true;
  }
  drawing_ = false;
  Report("<MapView::BK_Execute> Exited main loop", 3, 1);
  sink.Disconnect();
  if (layers) layers->Disconnect();
  ReleaseThreadObjects(ctx);
  Report("<MapView::BK_Execute> Terminated", 3, 0);
}

void MapView::ReleaseThreadObjects(zeza::GeoCanvas& ctx) {
  threadContext_ = nullptr;
  threadDraw_ = nullptr;
  threadProjection_ = nullptr;
  threadViewport_ = nullptr;
  ctx = zeza::GeoCanvas{};
}

// One frame into the back scene: steps 6 to 8 of the loop.
void MapView::DrawOneFrame(zeza::GeoCanvas& ctx) {
  zeza::TGeoProjectionInit frame = *this;
  frame.width = 2000;
  frame.height = 2000;
  threadProjection_->SetInit(&frame);
  threadProjection_->GetInit(&frame);
  if (threadViewport_) threadViewport_->SetRotation(rotation_);
  RECT client = ClientRect();
  Scene::Key key = CurrentKey();
  key.centre = frame.centre;
  key.scale = static_cast<int32_t>(frame.scale);
  // The back scene is a picture of its own: no window DC is taken for it
  // (one would make the window keep a picture of its size that it never
  // shows, and draw the window from this thread).
  bool changed = true;
  HDC dc = back_.Prepare(nullptr, client, key, &changed);
  if (!dc) return;
  RECT centred = CentreRect(client);
  int originX = (client.right - client.left + 1) / 2, originY = (client.bottom - client.top) / 2;
  frameOriginX_ = originX;
  frameOriginY_ = originY;
  frameWidth_ = client.right - client.left;
  frameHeight_ = client.bottom - client.top;
  frameScale_ = frame.scale;
  int saved = SaveDC(dc);
  try {
    // The drawing pass lays its backdrop over a screen-sized rectangle
    // around the centre first; only a window larger than that needs the
    // whole scene filled before (a full-frame fill costs milliseconds).
    const RECT backdrop = BackdropRect(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), originX,
                                       originY, frameWidth_, frameHeight_);
    const bool backdropCovers = originX + backdrop.left <= 0 && originX + backdrop.right >= frameWidth_ &&
                                originY + backdrop.top <= 0 && originY + backdrop.bottom >= frameHeight_;
    if (!backdropCovers) FillBackground(dc, nullptr);
    PrepareDC(dc, originX, originY);
    ctx.info = back_.info.get();
    BackgroundDraw(&dc, &centred, &ctx, &back_);
  } catch (...) {
    // A failing drawing pass costs this frame's picture, not the loop.
  }
  RestoreDC(dc, saved);
}

// --- hand-over -------------------------------------------------------------------------

void MapView::PresentFrame(bool swap, int) {
  RECT client = ClientRect();
  std::lock_guard<util::CritSection> guard(*swapLock_);
  framePresented_ = false;
  if (swap && !front_.IsValidFor(client, CurrentKey())) {
    Scene::Swap(front_, back_);
    if (canvasProjection_) {
      zeza::TGeoProjectionInit init;
      if (SUCCEEDED(canvasProjection_->GetInit(&init))) {
        init.centre = front_.centre;
        init.scale = static_cast<uint32_t>(front_.scale);
        init.pixelsPerMetreX = init.pixelsPerMetreY = front_.pixelDensity;
        canvasProjection_->SetInit(&init);
        canvasProjection_->GetInit(&init);
      }
    }
    if (canvasViewport_) canvasViewport_->SetRotation(front_.rotation);
    mainContext_.info = front_.info.get();
    framePresented_ = true;
    ++framesPresented_;
  }
  if (radarOverlayMode_ != 0 && radarHooks.paintOverlay && front_.dc) {
    // The radar overlay takes the frame and raises the notification after
    // its echoes are drawn over it.
    if (framePresented_.load()) sceneSwappedMark_ = true;
    framePresented_ = false;
    radarHooks.paintOverlay(front_.dc);
  } else if (callback && framePresented_.load()) {
    callback(1, 1, nullptr, 0, std::string());
    framePresented_ = false;
  }
  if (events_) events_->start.Set();
}

// --- copies to windows ----------------------------------------------------------------

void MapView::PrepareDC(HDC dc, int x, int y) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, 1, -1, nullptr);
  SetViewportOrgEx(dc, x, y, nullptr);
  if (palette_) {
    SelectPalette(dc, palette_, FALSE);
    RealizePalette(dc);
  }
}

void MapView::FillBackground(HDC dc, const RECT* r) {
  RECT area = r ? *r : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // With charts attached, the no-data colour of the current palette;
  // without, black.
  COLORREF colour = databases_.empty() ? RGB(0, 0, 0) : GetColour(0, paletteType_);
  COLORREF old = SetBkColor(dc, colour);
  ExtTextOut(dc, 0, 0, ETO_OPAQUE, &area, "", 0, nullptr);
  SetBkColor(dc, old);
}

int MapView::Paint(HDC dc) {
  if (!dc || !window_) return 1;
  RECT client = ClientRect();
  if (!initialised_ || !presentation_ || !canvasProjection_) {
    // Not connected yet: the background colour, or the button face when
    // not even a scene can be made.
    Scene::Key key = CurrentKey();
    key.databaseCount = 0;
    bool changed = false;
    HDC scene = nullptr;
    {
      std::lock_guard<util::CritSection> guard(*swapLock_);
      scene = front_.Prepare(dc, client, key, &changed);
      if (scene) FillBackground(scene, &client);
    }
    if (scene)
      BlitFrontScene(dc);
    else
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    return 0;
  }
  bool fits = false;
  {
    std::lock_guard<util::CritSection> guard(*swapLock_);
    if (!drawing_.load() && !front_.IsValidFor(client, CurrentKey()) && events_) events_->request.Set();
    fits = front_.dc && front_.width == client.right - client.left &&
           front_.height == client.bottom - client.top;
  }
  // The copy holds the swap lock, under which the radar echo build writes
  // the front scene: it never copies a half-drawn echo frame.
  if (fits) BlitFrontScene(dc);
  return 0;
}

void MapView::BlitFrontScene(HDC dc) {
  if (!swapLock_) return;
  std::lock_guard<util::CritSection> swap(*swapLock_);
  std::unique_ptr<std::lock_guard<util::CritSection>> blit;
  if (drawLock_) blit = std::make_unique<std::lock_guard<util::CritSection>>(*drawLock_);
  if (!front_.dc) return;
  bool own = !dc;
  if (own) dc = window_ ? GetDC(window_) : nullptr;
  if (!dc) return;
  int w = front_.width, h = front_.height;
  int savedDst = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  if (displayOptions_[5]) {  // pre-fill
    RECT all{0, 0, w, h};
    FillBackground(dc, &all);
  }
  int savedSrc = SaveDC(front_.dc);
  SetMapMode(front_.dc, MM_TEXT);
  SetViewportOrgEx(front_.dc, 0, 0, nullptr);
  BitBlt(dc, 0, 0, w, h, front_.dc, 0, 0, SRCCOPY);
  DrawWindowHighlights(dc, w, h);
  RestoreDC(front_.dc, savedSrc);
  RestoreDC(dc, savedDst);
  GdiFlush();
  if (own) ReleaseDC(window_, dc);
}

bool MapView::CopyFrontScene(HDC dc, int x, int y) {
  if (!dc || !swapLock_) return false;
  std::lock_guard<util::CritSection> guard(*swapLock_);
  if (!front_.dc) return false;
  int savedDst = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  int savedSrc = SaveDC(front_.dc);
  SetMapMode(front_.dc, MM_TEXT);
  SetViewportOrgEx(front_.dc, 0, 0, nullptr);
  BitBlt(dc, x, y, front_.width, front_.height, front_.dc, 0, 0, SRCCOPY);
  RestoreDC(front_.dc, savedSrc);
  RestoreDC(dc, savedDst);
  return true;
}

bool MapView::FrontSceneCurrent() const {
  if (!swapLock_) return false;
  const RECT client = ClientRect();
  std::lock_guard<util::CritSection> guard(*swapLock_);
  return front_.IsValidFor(client, CurrentKey());
}

bool MapView::FrontSceneState(Scene::Key* key, int* width, int* height) const {
  if (!swapLock_) return false;
  std::lock_guard<util::CritSection> guard(*swapLock_);
  if (!front_.dc) return false;
  if (key) {
    key->centre = front_.centre;
    key->scale = front_.scale;
    key->rotation = front_.rotation;
    key->pixelDensity = front_.pixelDensity;
    key->palette = front_.palette;
    key->databaseCount = front_.databaseCount;
  }
  if (width) *width = front_.width;
  if (height) *height = front_.height;
  return true;
}

const Scene& MapView::SceneAt(int which) const {
  return which == 0 ? front_ : which == 1 ? back_ : backdrop_;
}

void MapView::DrawRadarOverlay() {
  // The radar manager draws its echo into the front scene under the swap
  // lock; without a radar manager there is nothing to draw.
  if (!initialised_ || stopping_.load() || !swapLock_ || radarOverlayMode_ == 0 ||
      !radarHooks.buildEchoImage)
    return;
  {
    std::lock_guard<util::CritSection> guard(*swapLock_);
    if (front_.dc) radarHooks.buildEchoImage(front_.dc);
  }
  const bool swapped = sceneSwappedMark_.exchange(false);
  if (callback) callback(1, swapped ? 1 : 0, nullptr, 0, std::string());
}

// --- update lock -------------------------------------------------------------------

void MapView::Refresh() {
  if (!initialised_) return;
  BeginUpdate();
  EndUpdate(false);
}

}  // namespace kovren

namespace kovren {

// --- the frame being drawn (drawing thread) -------------------------------------

bool MapView::FrameScale(double* scale, int* width, int* height) const {
  if (!threadContext_ || !threadProjection_) return false;
  if (scale) *scale = frameScale_;
  if (width) *width = frameWidth_;
  if (height) *height = frameHeight_;
  return true;
}

bool MapView::FrameGeoToPixel(double lonDeg, double latDeg, double* x, double* y) const {
  if (!threadContext_ || !threadProjection_ || !x || !y) return false;
  const GeoPoint g{deg2nrm(lonDeg), deg2nrm(latDeg)};
  POINT logical{}, device{};
  if (FAILED(threadProjection_->GeoToMap(1, &g, &logical))) return false;
  device = logical;
  if (threadViewport_) threadViewport_->MapToWinPoints(1, &logical, &device);
  *x = frameOriginX_ + device.x;
  *y = frameOriginY_ - device.y;
  return true;
}

bool MapView::FramePixelToGeo(double x, double y, double* lonDeg, double* latDeg) const {
  if (!threadContext_ || !threadProjection_ || !lonDeg || !latDeg) return false;
  const POINT device{static_cast<LONG>(std::lround(x - frameOriginX_)), static_cast<LONG>(std::lround(frameOriginY_ - y))};
  POINT logical = device;
  if (threadViewport_) threadViewport_->WinToMapPoints(1, &device, &logical);
  GeoPoint g{};
  if (FAILED(threadProjection_->MapToGeo(1, &logical, &g))) return false;
  *lonDeg = nrm2deg(g.x);
  *latDeg = nrm2deg(g.y);
  return true;
}

}  // namespace kovren
