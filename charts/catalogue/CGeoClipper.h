// The geometry clipper: turns a chart object's geometry (CMetrics, in
// geographic units) into screen geometry for drawing. Points are projected
// through a view's projection, clipped to the part of the view asked for
// (the rectangles of a GeoCover), thinned where they lie closer than a
// tolerance, and handed over in the geodesy library's TMapMetrics: polygons
// made of chains that remember the edge they came from.
//
// Lines are clipped segment by segment (Cohen-Sutherland); areas go through
// four Sutherland-Hodgman stages (y >= ymin, x <= xmax, y <= ymax,
// x >= xmin) that pass points on one at a time, so clipping needs no array
// per stage. The output buffer is sized once per call; edges inside the
// clipping rectangle are copied without clipping, and edges of an area that
// lie wholly outside it are reduced to their two end points.
//
// A clipper belongs to the calling thread and holds one window at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "charts/catalogue/IntGeoObject.h"
#include "platform/com/HResult.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/TMapMetrics.h"

namespace kovren::zeza {
class IGeoProjection;
class IGeoProjection2;
}  // namespace kovren::zeza

namespace kovren::catalogue {

// Optional grower of a clipper's point buffer. No clipper the system makes
// has one: their buffers are sized up front.
class IClipPointAllocator {
 public:
  virtual void Reserved() = 0;
  // A buffer of `bytes` bytes holding the old contents, or null.
  virtual TMapPoint* Reallocate(TMapPoint* buffer, uint32_t bytes) = 0;
  virtual void Free(TMapPoint* buffer) = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;

 protected:
  ~IClipPointAllocator() = default;
};

// Chain flags of the output (TMapChain::flags).
inline constexpr uint32_t kChainReversed = 0x1;    // points of an edge traversed in reverse
inline constexpr uint32_t kChainRingFlag2 = 0x2;   // area: the ring's first edge has flag 2
inline constexpr uint32_t kChainFlag4 = 0x4;       // edge flag 4; area edge outside the window; closing chains
inline constexpr uint32_t kChainFlag8 = 0x8;       // edge flag 8
inline constexpr uint32_t kChainRingFirst = 0x10;  // area: first output of its ring

// One chain being recorded: its points lie in the clipper's buffer in the
// order the chains are recorded.
struct TChainInfo {
  uint32_t pointCount = 0;
  uint32_t flags = 0;
  uint8_t tag[8] = {};
  ObjectKey key;
};

class CGeoClipper {
 public:
  static constexpr uint32_t kNoThinning = 0x10;

  // Over `buffer` of `bytes` bytes (capacity bytes / 8 points; none: 0). The
  // buffer stays the caller's unless an allocator is attached.
  CGeoClipper(TMapPoint* buffer, uint32_t bytes, uint32_t flags, uint32_t tolerance);
  ~CGeoClipper();
  CGeoClipper(const CGeoClipper&) = delete;
  CGeoClipper& operator=(const CGeoClipper&) = delete;

  // Clears `out` and fills it with the clipped geometry of `metrics`. S_OK;
  // S_FALSE when nothing lies in the cover (out then holds only the
  // primitive); E_OUTOFMEMORY when the buffer runs out; E_UNEXPECTED for an
  // unknown primitive; a point object's projection failure as returned.
  HRESULT Clip(zeza::IGeoProjection* projection, const GeoCover& cover, CMetrics* metrics, TMapMetrics* out);

  IClipPointAllocator* allocator = nullptr;

 private:
  struct Piece;
  struct Raise {
    HRESULT hr;
  };

  HRESULT ClipPoint(zeza::IGeoProjection* projection, const GeoCover& cover, CMetrics* metrics, TMapMetrics* out);
  HRESULT Clip3DPoints(zeza::IGeoProjection* projection, const GeoCover& cover, CMetrics* metrics,
                       TMapMetrics* out);
  HRESULT ClipParts(zeza::IGeoProjection* projection, const GeoCover& cover, CMetrics* metrics, int32_t primitive,
                    TMapMetrics* out);
  uint32_t ClipLinePass(zeza::IGeoProjection* projection, const GeoRect& clip, CMetrics* metrics, uint32_t start);
  uint32_t ClipAreaPass(zeza::IGeoProjection* projection, const GeoRect& clip, CMetrics* metrics, uint32_t start);
  void ClipLineEdge(CEdge* edge, const std::vector<TMapPoint>& pts, bool reversed, bool inside, uint32_t flags,
                    const ObjectKey& key);
  void ClipAreaRing(zeza::IGeoProjection* projection, zeza::IGeoProjection2* projection2, CRing* ring,
                    const GeoRect& clip, const std::vector<Piece>& pieces, std::size_t piece);
  void EmitWindowRing();
  HRESULT BuildMetrics(TMapMetrics* out, uint32_t total) const;

  // Window, pieces across the projection's seam and edge points.
  void SetWindow(zeza::IGeoProjection* projection, const GeoRect& clip);
  std::vector<Piece> PiecesOf(zeza::IGeoProjection* projection, const GeoRect& bounds) const;
  bool ProjectEdge(zeza::IGeoProjection* projection, zeza::IGeoProjection2* projection2, CEdge* edge, bool ends);
  void Thin();
  void MovePiece(const std::vector<Piece>& pieces, std::size_t piece, std::vector<TMapPoint>* pts) const;

  // The four stages and the output.
  void BeginRing(uint32_t index);
  void EndRing();
  void Stage(int stage, TMapPoint p);
  bool Inside(int stage, TMapPoint p) const;
  TMapPoint Cross(int stage, TMapPoint a, TMapPoint b) const;
  bool ClipSegment(TMapPoint* a, TMapPoint* b) const;
  int OutCode(TMapPoint p) const;
  void Put(TMapPoint p);
  void Reserve(uint32_t n);
  void AddChain(uint32_t points, uint32_t flags, const ObjectKey& key, CEdge* tagFrom);

  uint32_t flags_;
  bool pending_[4] = {true, true, true, true};
  bool closing_[4] = {};
  TMapPoint first_[4];
  TMapPoint prev_[4];
  uint32_t capacity_;
  uint32_t ringStart_ = 0;
  uint32_t count_ = 0;
  TMapPoint* buffer_;
  int32_t xmin_ = -1, ymin_ = -1, xmax_ = -1, ymax_ = -1;
  uint32_t tolerance_;

  // The work vector of an edge's projected points and the lists of one Clip.
  std::vector<TMapPoint> work_;
  std::vector<TMapPoint> piecePoints_;
  std::vector<uint32_t> polygons_;
  std::vector<TChainInfo> chains_;
};

// The output buffer size ClipToMetrics reserves for `metrics`, in bytes: 8
// for a point; for lines and areas P = the edges' points plus 2 per edge (and
// 6 per face without rings, whose window ring is written whole), P * 16 when
// P < 512, else P * 12. E_UNEXPECTED (size 0) for other primitives.
HRESULT EstimateClipBuffer(CMetrics* metrics, uint32_t* bytes);

// Clips `metrics` into `out` with `clipper`, or with a clipper of its own
// over a buffer of EstimateClipBuffer's size (flags 0, `tolerance`);
// three-dimensional points need no buffer.
HRESULT ClipToMetrics(CMetrics* metrics, zeza::IGeoProjection* projection, const GeoCover& cover,
                      TMapMetrics* out, uint32_t tolerance, CGeoClipper* clipper = nullptr);

}  // namespace kovren::catalogue
