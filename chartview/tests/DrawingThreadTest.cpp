// Chart views drawing on their own threads: real forms (offscreen), the
// "(S57)" database of synthetic cells through MapManager, the chart kernel
// drawing into real DIB sections. The main thread only changes the view
// and copies the front scene; it never waits for a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <array>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "chartview/KernelAccess.h"
#include "chartview/ChartCatalogueLayer.h"
#include "chartview/MapManager.h"
#include "chartview/MapView.h"
#include "chartview/tests/ChartViewTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/zeza/Geodesy.h"
#include "platform/zeza/IGeoProjection.h"

namespace kovren {
namespace {

using Clock = std::chrono::steady_clock;

template <class Pred>
bool WaitUntil(Pred pred, int ms = 30000) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (!pred()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A gate the drawing thread stops at (inside Play, at its first step)
// until the test opens it.
class Gate {
 public:
  void Arm() {
    std::lock_guard<std::mutex> g(m_);
    armed_ = true;
    open_ = false;
    held_ = false;
  }
  void Pass() {
    std::unique_lock<std::mutex> g(m_);
    if (!armed_) return;
    held_ = true;
    cv_.notify_all();
    cv_.wait(g, [&] { return open_; });
    armed_ = false;
  }
  bool Held() {
    std::lock_guard<std::mutex> g(m_);
    return held_ && !open_;
  }
  void Open() {
    std::lock_guard<std::mutex> g(m_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool armed_ = false, open_ = false, held_ = false;
};

class DrawingThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok()) << folder_.error();
    ASSERT_EQ(manager_.Init(test::kS57Name), 1);
    form_ = test::MakeViewForm(640, 480);
    ASSERT_EQ(view_.Init(form_->Handle, 27, nullptr), 1);
    values_.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
    values_.scale = 30000;
    values_.displayCategory = 2;
    ASSERT_EQ(manager_.AddView(&view_, &values_), 1);
    ASSERT_TRUE(view_.BackgroundDrawRunning());
  }
  void TearDown() override {
    gate_.Open();
    manager_.RemoveView(27);
    manager_.UnInit();
  }
  // True once the front scene shows the view's current state.
  bool FrontShowsView() {
    Scene::Key k;
    int w = 0, h = 0;
    if (!view_.FrontSceneState(&k, &w, &h)) return false;
    return w == 640 && h == 480 && k.centre.x == view_.centre.x && k.centre.y == view_.centre.y &&
           k.scale == static_cast<int32_t>(view_.scale) && k.rotation == view_.rotation();
  }
  // The distinct colours of the front scene copied into a DIB.
  std::set<uint32_t> FrontColours() {
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bmp = CreateDibSection(dc, 640, 480, 32, &bits);
    HGDIOBJ old = SelectObject(dc, bmp);
    std::set<uint32_t> colours;
    if (view_.CopyFrontScene(dc, 0, 0))
      for (int i = 0; i < 640 * 480; i += 7) colours.insert(static_cast<const uint32_t*>(bits)[i] & 0xFFFFFF);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return colours;
  }

  test::ChartFolder folder_;
  MapManager manager_;
  std::unique_ptr<vcl::TForm> form_;
  MapView view_;
  TMapViewInitialValues values_;
  Gate gate_;
};

TEST_F(DrawingThreadTest, FirstFrameShowsTheChartAndPaintCopiesIt) {
  ASSERT_TRUE(WaitUntil([&] { return view_.FramesPresented() > 0 && FrontShowsView(); }));
  // Land, depth area and no-data colours at least: the chart was drawn.
  EXPECT_GE(FrontColours().size(), 3u);
  EXPECT_EQ(view_.Paint(nullptr), 1);
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bmp = CreateDibSection(dc, 640, 480, 32, &bits);
  HGDIOBJ old = SelectObject(dc, bmp);
  EXPECT_EQ(view_.Paint(dc), 0);
  std::set<uint32_t> painted;
  for (int i = 0; i < 640 * 480; i += 7) painted.insert(static_cast<const uint32_t*>(bits)[i] & 0xFFFFFF);
  EXPECT_EQ(painted, FrontColours());
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  // The scene on show answers which chart lies at a position.
  com::ComPtr<zeza::IGeoDatabase> db;
  ObjectKey key;
  EXPECT_EQ(view_.GetChartAt(10.65, 59.09, db.ReleaseAndGetAddressOf(), &key), S_OK);
  EXPECT_EQ(view_.IsViewUnchanged(0), 1);
}

// A chart catalogue layer that keeps what the frames hand it.
class ColourRecordingLayer final : public IChartCatalogueLayer {
 public:
  HRESULT QueryInterface(const com::IID&, void** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  HRESULT GetItemInfo(int32_t, com::Variant*) override { return S_FALSE; }
  HRESULT GetCount(int32_t* n) override { return *n = 0, S_OK; }
  HRESULT GetDatabase(com::IUnknown** d) override { return *d = nullptr, S_OK; }
  HRESULT GetBandMask(int32_t* m) override { return *m = 0, S_OK; }
  HRESULT LoadInArea(com::IUnknown*, const com::Variant&, int32_t, int32_t) override { return S_OK; }
  HRESULT LoadByNames(com::IUnknown*, const char16_t*) override { return S_OK; }
  HRESULT GetShowNames(int32_t* on) override { return *on = 0, S_OK; }
  HRESULT SetShowNames(int32_t) override { return S_OK; }
  HRESULT Draw(HDC, com::IUnknown*, int32_t left, int32_t top, int32_t right, int32_t bottom, COLORREF outline,
               COLORREF second, COLORREF names) override {
    std::lock_guard<std::mutex> g(m);
    ++draws;
    colours = {outline, second, names};
    area = RECT{left, top, right, bottom};
    return S_OK;
  }
  HRESULT GetItemName(int32_t, std::u16string*) override { return S_FALSE; }
  HRESULT GetItemTitle(int32_t, std::u16string*) override { return S_FALSE; }
  HRESULT GetItemBounds(int32_t, int32_t*, int32_t*, int32_t*, int32_t*) override { return S_FALSE; }
  HRESULT FindNext(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t* i) override { return *i = -1, S_FALSE; }
  HRESULT Load(com::IUnknown*, int32_t, int32_t) override { return S_OK; }

  std::mutex m;
  int draws = 0;
  std::array<COLORREF, 3> colours{};
  RECT area{};
};

// Every frame draws the chart boundaries of the view's catalogue layer in
// the view's colour table entries 53 (UINFM) and 2 (CHBLK), over the
// frame's drawing rectangle (the window's, 10 pixels wider all round).
TEST(DrawingThreadBoundariesTest, TheCatalogueLayerTakesTheUserMagentaAndBlackEntries) {
  test::ChartFolder folder;
  ASSERT_TRUE(folder.ok()) << folder.error();
  ColourRecordingLayer* layer = new ColourRecordingLayer;
  auto saved = CatalogueLayerHooks().create;
  CatalogueLayerHooks().create = [layer] { return layer; };
  {
    MapManager manager;
    ASSERT_EQ(manager.Init(test::kS57Name), 1);
    auto form = test::MakeViewForm(640, 480);
    MapView view;
    ASSERT_EQ(view.Init(form->Handle, 27, nullptr), 1);
    TMapViewInitialValues values;
    values.centre = GeoPoint{deg2nrm(10.65), deg2nrm(59.09)};
    values.scale = 30000;
    ASSERT_EQ(manager.AddView(&view, &values), 1);
    ASSERT_EQ(view.CatalogueLayer(), layer);
    view.BeginUpdate();
    view.EndUpdate();
    ASSERT_TRUE(WaitUntil([&] {
      std::lock_guard<std::mutex> g(layer->m);
      return layer->draws > 0;
    }));
    const auto entry = [&](size_t n) { return PALETTEINDEX(view.colourMap()[n]); };
    {
      std::lock_guard<std::mutex> g(layer->m);
      EXPECT_EQ(layer->colours[0], entry(53));
      EXPECT_EQ(layer->colours[1], entry(2));
      EXPECT_EQ(layer->colours[2], entry(2));
      EXPECT_EQ(layer->area.right - layer->area.left, 640 + 20);
      EXPECT_EQ(layer->area.bottom - layer->area.top, 480 + 20);
    }
    manager.RemoveView(27);
  }
  CatalogueLayerHooks().create = saved;
}

// With the information overlay shown, every frame draws both of its
// layers once: at their drawing steps, or after the chart when no step
// reached them.
TEST_F(DrawingThreadTest, EachFrameDrawsBothOverlayLayersOnce) {
  ASSERT_TRUE(WaitUntil([&] { return view_.FramesPresented() > 0 && !view_.Drawing(); }));
  std::mutex m;
  std::vector<int> layers;
  view_.aioLayerHook = [&](HDC, int layer) {
    std::lock_guard<std::mutex> g(m);
    layers.push_back(layer);
  };
  view_.aioShown = true;
  for (int frame = 1; frame <= 2; ++frame) {
    SCOPED_TRACE(frame);
    const uint64_t before = view_.FramesPresented();
    {
      std::lock_guard<std::mutex> g(m);
      layers.clear();
    }
    view_.BeginUpdate();
    view_.EndUpdate();
    ASSERT_TRUE(WaitUntil([&] { return view_.FramesPresented() > before && !view_.Drawing(); }));
    std::lock_guard<std::mutex> g(m);
    EXPECT_EQ(std::count(layers.begin(), layers.end(), 0), 1);
    EXPECT_EQ(std::count(layers.begin(), layers.end(), 1), 1);
  }
  view_.aioShown = false;
  std::this_thread::yield();
  ASSERT_TRUE(WaitUntil([&] { return !view_.Drawing(); }));
  view_.aioLayerHook = nullptr;
}

TEST_F(DrawingThreadTest, HeldFrameNeverBlocksViewChangesAndTheLastStateIsShown) {
  ASSERT_TRUE(WaitUntil([&] { return view_.FramesPresented() > 0; }));
  view_.SetDrawStepObserver([this](int) { gate_.Pass(); });
  gate_.Arm();
  view_.Refresh();
  ASSERT_TRUE(WaitUntil([&] { return gate_.Held(); })) << "the drawing thread never reached Play";
  const uint64_t presentedBefore = view_.FramesPresented();
  // 100 changes of scale, centre and rotation while the thread is held
  // inside a frame: each is taken at once.
  auto started = Clock::now();
  for (int i = 1; i <= 100; ++i) {
    view_.SetScale(20000 + 97 * i, 0);
    GeoPoint c{deg2nrm(10.64 + 0.0002 * i), deg2nrm(59.085 + 0.0001 * i)};
    view_.CenterAt(&c);
    view_.SetRotation(static_cast<double>(i % 360) * 3.0);
    HDC dc = CreateCompatibleDC(nullptr);
    view_.Paint(dc);  // the old front scene, without waiting
    DeleteDC(dc);
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
  EXPECT_TRUE(gate_.Held()) << "the frame ended while held";
  EXPECT_EQ(view_.FramesPresented(), presentedBefore);
  EXPECT_LT(took.count(), 2000);
  view_.SetDrawStepObserver(nullptr);
  gate_.Open();
  // The held frame was drawn for an old state: dropped, and the next frame
  // shows the last state.
  ASSERT_TRUE(WaitUntil([&] { return FrontShowsView() && !view_.Drawing(); }));
  EXPECT_GE(view_.FramesDropped(), 1u);
  EXPECT_EQ(view_.rotation(), 300.0);
  Scene::Key k;
  ASSERT_TRUE(view_.FrontSceneState(&k, nullptr, nullptr));
  EXPECT_EQ(k.rotation, 300.0);
  EXPECT_EQ(k.scale, static_cast<int32_t>(view_.scale));
}

// A change that keeps centre, scale and rotation (the display category)
// made while a frame is drawn: that frame shows the view before it, and
// the frame after it must reach the screen too, not only the first.
TEST_F(DrawingThreadTest, AChangeMadeDuringAFrameReachesTheScreenWithTheNextFrame) {
  ASSERT_TRUE(WaitUntil([&] { return view_.FramesPresented() > 0 && !view_.Drawing() && view_.IsViewUnchanged(0); }));
  const std::set<uint32_t> standard = FrontColours();
  view_.SetDrawStepObserver([this](int) { gate_.Pass(); });
  gate_.Arm();
  view_.Refresh();
  ASSERT_TRUE(WaitUntil([&] { return gate_.Held(); })) << "the drawing thread never reached Play";
  view_.SetDisplayCategory(0);
  view_.SetDrawStepObserver(nullptr);
  gate_.Open();
  ASSERT_TRUE(WaitUntil([&] { return !view_.Drawing() && view_.IsViewUnchanged(0) == 1; }));
  const std::set<uint32_t> shown = FrontColours();
  // A frame drawn afresh for the same state shows the same.
  const uint64_t presented = view_.FramesPresented();
  view_.Refresh();
  ASSERT_TRUE(
      WaitUntil([&] { return view_.FramesPresented() > presented && !view_.Drawing() && view_.IsViewUnchanged(0); }));
  const std::set<uint32_t> fresh = FrontColours();
  ASSERT_NE(fresh, standard) << "the base display must look different for this test to show anything";
  EXPECT_EQ(shown, fresh) << "the front still shows the frame drawn before the change";
}

TEST_F(DrawingThreadTest, UpdateLockRequestsOneFrameForNestedChanges) {
  ASSERT_TRUE(WaitUntil([&] { return view_.FramesPresented() > 0 && !view_.Drawing() && FrontShowsView(); }));
  const uint64_t redraws = view_.RedrawCount();
  view_.BeginUpdate();
  view_.BeginUpdate();
  EXPECT_EQ(view_.EndUpdate(), 0);
  EXPECT_EQ(view_.IsViewUnchanged(0), 0) << "an inner end marks the front scene dirty";
  EXPECT_EQ(view_.RedrawCount(), redraws);
  EXPECT_EQ(view_.EndUpdate(), 0);
  EXPECT_EQ(view_.RedrawCount(), redraws + 1);
  // A quiet end asks for nothing; an end without a begin changes nothing.
  view_.BeginUpdate();
  EXPECT_EQ(view_.EndUpdate(true), 0);
  EXPECT_EQ(view_.RedrawCount(), redraws + 1);
  EXPECT_EQ(view_.EndUpdate(), 1);
  EXPECT_EQ(view_.UpdateLockCount(), 0);
  ASSERT_TRUE(WaitUntil([&] { return view_.IsViewUnchanged(0) == 1; }));
}

TEST_F(DrawingThreadTest, StartAndStopAnswerWhetherAThreadExists) {
  EXPECT_FALSE(view_.StartBackgroundDraw());
  EXPECT_TRUE(view_.StopBackgroundDraw());
  EXPECT_FALSE(view_.StopBackgroundDraw());
  EXPECT_FALSE(view_.BackgroundDrawRunning());
  // While stopped, the own ship is not taken.
  const GeoPoint ship{deg2nrm(10.65), deg2nrm(59.09)};
  EXPECT_EQ(view_.SetOwnShip(ship, 90, 10, false, 0), 1);
  EXPECT_FALSE(view_.ownShipSet());
  // Stopped before the thread ran its first frame, it still ends.
  EXPECT_TRUE(view_.StartBackgroundDraw());
  EXPECT_TRUE(view_.StopBackgroundDraw());
}

TEST_F(DrawingThreadTest, ALoopThatKeepsFailingPausesBetweenRestarts) {
  EXPECT_TRUE(view_.StopBackgroundDraw());
  // Without its projection object the loop fails at once, every time.
  test::FactoryOverride refuse([](const com::CLSID& clsid, const com::IID& iid, void** out) -> HRESULT {
    if (clsid == zeza::CLSID_GeoProjection) return E_FAIL;
    return zeza::CreateZezaObject(clsid, iid, out);
  });
  const auto begun = Clock::now();
  ASSERT_TRUE(view_.StartBackgroundDraw());
  view_.SignalStart();
  ASSERT_TRUE(WaitUntil([&] { return view_.DrawLoopRestarts() >= 2; }));
  // Over a while: 10, 20, 40, 80, 160, 320 ms pauses, a handful of
  // restarts, not thousands. The restarts the pauses allow in the time
  // that has passed (a busy machine only makes them fewer), and one more
  // under way.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  const uint64_t restarts = view_.DrawLoopRestarts();
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun).count();
  uint64_t allowed = 1;
  for (long long pause = 10, paused = 0; paused + pause <= spent; paused += pause, pause = std::min(pause * 2, 2000LL))
    ++allowed;
  EXPECT_LE(restarts, allowed + 1) << spent << " ms";
  auto started = Clock::now();
  EXPECT_TRUE(view_.StopBackgroundDraw());
  EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(1000)) << "a stop ends the pause";
}

// A view on a window but not attached to the chart manager paints its
// background colour (black without charts) over the whole client area.
TEST(DrawingThreadPaintTest, AViewNotConnectedPaintsItsBackground) {
  auto form = test::MakeViewForm(320, 200);
  MapView view;
  EXPECT_EQ(view.Paint(nullptr), 1);
  ASSERT_EQ(view.Init(form->Handle, 27, nullptr), 1);
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bmp = CreateDibSection(dc, 320, 200, 32, &bits);
  HGDIOBJ old = SelectObject(dc, bmp);
  auto* px = static_cast<uint32_t*>(bits);
  std::fill(px, px + 320 * 200, 0xFFFFFFu);
  EXPECT_EQ(view.Paint(dc), 0);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0u);
  EXPECT_EQ(px[320 * 200 - 1] & 0xFFFFFF, 0u);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

// The NOAA cell of the shared test data (skipped when absent): a frame
// over Annapolis at 1:80000 draws the cell's colours.
TEST(DrawingThreadNoaaTest, FrameOverTheNoaaCell) {
  test::ChartFolder folder(true);
  ASSERT_TRUE(folder.ok()) << folder.error();
  if (!folder.noaaImported()) GTEST_SKIP() << "no NOAA cell in the shared test data";
  MapManager manager;
  ASSERT_EQ(manager.Init(test::kS57Name), 1);
  auto form = test::MakeViewForm(800, 600);
  MapView view;
  ASSERT_EQ(view.Init(form->Handle, 27, nullptr), 1);
  TMapViewInitialValues values;
  values.centre = GeoPoint{deg2nrm(-76.42), deg2nrm(38.92)};
  values.scale = 80000;
  ASSERT_EQ(manager.AddView(&view, &values), 1);
  EXPECT_TRUE(WaitUntil([&] { return view.FramesPresented() > 0 && view.IsViewUnchanged(0) == 1; }));
  com::ComPtr<zeza::IGeoDatabase> db;
  ObjectKey key;
  EXPECT_EQ(view.GetChartAt(-76.42, 38.92, db.ReleaseAndGetAddressOf(), &key), S_OK);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.bytes.data()) + 8, 8), "US4MD81M");
  manager.RemoveView(27);
  manager.UnInit();
}

// Scenes: preparation sizes, the validity key and the exchange.
TEST(SceneTest, PreparationSizesKeyAndExchange) {
  HDC ref = CreateCompatibleDC(nullptr);
  Scene s;
  Scene::Key key;
  key.centre = GeoPoint{100, 200};
  key.scale = 5000;
  bool changed = false;
  EXPECT_EQ(s.Prepare(ref, RECT{0, 0, 3, 3}, key, &changed), nullptr);
  EXPECT_NE(s.Prepare(ref, RECT{0, 0, 4, 1}, key, &changed), nullptr);
  EXPECT_TRUE(changed);
  const RECT r{0, 0, 64, 32};
  ASSERT_NE(s.Prepare(ref, r, key, &changed), nullptr);
  EXPECT_TRUE(changed);
  EXPECT_NE(s.bits, nullptr);
  EXPECT_EQ(s.bitsPerPixel, 32);
  HBITMAP bitmap = s.bitmap;
  s.Prepare(ref, r, key, &changed);
  EXPECT_FALSE(changed);
  s.MarkDirty();
  EXPECT_FALSE(s.IsValidFor(r, key));
  s.Prepare(ref, r, key, &changed);
  EXPECT_TRUE(changed);
  EXPECT_FALSE(s.Dirty());
  // Each part of the key on its own makes the scene invalid.
  const struct {
    const char* what;
    void (*change)(Scene::Key&);
  } parts[] = {
      {"centre", [](Scene::Key& k) { k.centre.x += 1; }},
      {"scale", [](Scene::Key& k) { k.scale += 1; }},
      {"rotation", [](Scene::Key& k) { k.rotation += 1e-9; }},
      {"density", [](Scene::Key& k) { k.pixelDensity += 1; }},
      {"palette", [](Scene::Key& k) { k.palette = reinterpret_cast<HPALETTE>(0x10); }},
      {"databases", [](Scene::Key& k) { k.databaseCount += 1; }},
  };
  for (const auto& p : parts) {
    Scene::Key other = key;
    p.change(other);
    EXPECT_FALSE(s.IsValidFor(r, other)) << p.what;
  }
  // A new centre keeps the bitmap; a new size replaces it.
  Scene::Key moved = key;
  moved.centre.y += 10;
  s.Prepare(ref, r, moved, &changed);
  EXPECT_EQ(s.bitmap, bitmap);
  s.Prepare(ref, RECT{0, 0, 65, 32}, moved, &changed);
  EXPECT_EQ(s.width, 65);
  // The exchange puts the other record in front with state 1.
  Scene front;
  Scene::Swap(front, s);
  EXPECT_EQ(front.state, Scene::kStateFront);
  EXPECT_EQ(front.width, 65);
  EXPECT_EQ(s.dc, nullptr);
  DeleteDC(ref);
}

}  // namespace
}  // namespace kovren
