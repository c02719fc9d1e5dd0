// Scene: one off-screen picture of a chart view with the view state it was
// drawn for. A view owns three: the front scene (what the window shows),
// the back scene (what the drawing thread draws) and the backdrop scene
// (the cached chart background). A scene keeps its DC and bitmap while its
// size stays the same, so a redraw allocates nothing.
//
// A scene has no lock of its own: the back and backdrop scenes belong to
// the drawing thread; the front scene is drawn into and exchanged under the
// view's swap lock and copied to windows under the same lock (MapView).
#pragma once

#include <cstdint>

#include "platform/com/ComPtr.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/IGeoDraw.h"
#include "platform/zeza/IGeoInfo.h"

namespace kovren {

struct Scene {
  static constexpr uint32_t kStateEmpty = 0;
  static constexpr uint32_t kStateFront = 1;
  static constexpr uint32_t kStatePrepared = 3;
  static constexpr uint32_t kDirtyBit = 0x80000000u;

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previousBitmap = nullptr;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  int32_t width = 0;
  int32_t height = 0;
  GeoPoint centre{0, 0};
  int32_t scale = 0;
  double rotation = 0;
  int32_t pixelDensity = 0;
  uint32_t state = kStateEmpty;
  com::ComPtr<zeza::IGeoInfo> info;
  com::ComPtr<zeza::IDisplayList> displayList;
  RECT drawnRect{0, 0, 0, 0};
  HPALETTE palette = nullptr;
  int32_t databaseCount = 0;
  // The view's change count the scene was drawn at (see Key).
  uint64_t generation = 0;
  void* bits = nullptr;
  int32_t bitsPerPixel = 0;

  Scene() = default;
  ~Scene() { Free(); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The view state a scene is drawn for.
  struct Key {
    GeoPoint centre{0, 0};
    int32_t scale = 0;
    double rotation = 0;
    int32_t pixelDensity = 0;
    HPALETTE palette = nullptr;
    int32_t databaseCount = 0;
    // The view's count of finished changes (every EndUpdate that asks for
    // a redraw): a scene drawn before a change is not the view as it is,
    // even when centre, scale and the rest are the same.
    uint64_t generation = 0;
  };

  // The memory DC of a scene prepared for `rect` and `key`, or null (a
  // rectangle below 4 pixels both ways, or a GDI failure: the key then
  // stays as it was). *changed is false when the scene already showed that
  // key (bitmap kept, not dirty): the caller need not draw it again.
  HDC Prepare(HDC reference, const RECT& rect, const Key& key, bool* changed);
  // True when the scene has a DC, the rectangle's size and the key equal
  // the scene's (rotation compared exactly) and the dirty bit is clear.
  // Without `sameGeneration` the key's change count is not compared: the
  // scene shows the same view, drawn before the latest changes.
  bool IsValidFor(const RECT& rect, const Key& key, bool sameGeneration = true) const;
  void MarkDirty() { state |= kDirtyBit; }
  bool Dirty() const { return (state & kDirtyBit) != 0; }
  // Exchanges the two records whole (ownership travels with them); a ends
  // in front (state 1).
  static void Swap(Scene& a, Scene& b);
  // Frees the bitmap, the DC, the info and display lists; the record is
  // zeroed.
  void Free();
};

// A 32-bit bottom-up DIB section for `dc` (width/height 0: the screen's),
// its pixels through *bits; 8 bits per pixel gives a palette-index DIB
// without bits. Null on failure.
HBITMAP CreateDibSection(HDC dc, int32_t width, int32_t height, int32_t bitsPerPixel, void** bits);

}  // namespace kovren
