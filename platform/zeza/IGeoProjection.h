// The chart projection: geographic positions (normalised GeoPoints) to the
// logical points of a chart view and back, at a display scale and a screen
// pixel density.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/gdi/WinDefs.h"
#include "platform/util/SharedTypes.h"

struct TMapMetrics;

namespace kovren::zeza {

inline constexpr com::CLSID CLSID_GeoProjection =
    com::Guid::Literal("{253F1342-4BA6-11D1-D0D3-D1C82DCCDDCF}");

// The state of a projection, as views keep it and hand it over whole.
struct TGeoProjectionInit {
  uint32_t scale = 0;        // display scale denominator (1:scale), 1 .. 500,000,000
  GeoPoint centre;           // the position shown at logical (0, 0)
  int32_t width = 2000;      // two values the views pass through (default 2000, 2000);
  int32_t height = 2000;     //   kept and returned unchanged, not interpreted
  int32_t pixelsPerMetreX = 0;  // screen pixel density, pixels per metre, > 0
  int32_t pixelsPerMetreY = 0;
  friend bool operator==(const TGeoProjectionInit&, const TGeoProjectionInit&) = default;
};
static_assert(sizeof(TGeoProjectionInit) == 28);

// Mercator on the WGS-84 ellipsoid. Logical points are pixels with the
// origin at the centre position and y growing northwards; the scale is true
// at the centre's latitude: one metre of ground along the centre's parallel
// or meridian is pixelsPerMetre / scale pixels. Longitudes are taken as the
// shorter way round from the centre (the 180-degree meridian is no seam
// unless the view spans half the world).
//
// Logical coordinates are rounded to the nearest pixel (halves away from
// zero) and clamped to +-0x3FFFFFFF; positions that far away are off every
// screen. Latitudes beyond +-89.5 degrees are projected as +-89.5 degrees.
//
// A projection is used by one thread at a time (each chart view thread
// makes its own); its conversions do not change it.
class IGeoProjection : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{253F130B-4BA6-11D1-D0D3-D1C82DCCDDCF}");

  // Sets the state. The scale is clamped into 1 .. 500,000,000 and the
  // centre latitude into +-85 degrees (the views keep their centres there);
  // GetInit reads back what was taken. E_POINTER for null, E_INVALIDARG for
  // a pixel density of 0 or below (the state is then unchanged).
  virtual HRESULT SetInit(const TGeoProjectionInit* init) = 0;
  // The state. A new projection has scale 1:10,000, centre (0, 0), width and
  // height 2000 and 3779 pixels per metre (96 pixels per inch).
  virtual HRESULT GetInit(TGeoProjectionInit* init) = 0;
  virtual HRESULT GetScale(uint32_t* scale) = 0;

  // Geographic positions to logical points and back (count entries each).
  virtual HRESULT GeoToMap(uint32_t count, const GeoPoint* in, POINT* out) = 0;
  virtual HRESULT MapToGeo(uint32_t count, const POINT* in, GeoPoint* out) = 0;
  // Geographic rectangles to the logical rectangles that hold them
  // (left/right = west/east, top = south edge, bottom = north edge: the
  // numerically smaller y first).
  virtual HRESULT GeoToMapRects(uint32_t count, const GeoRect* in, RECT* out) = 0;
  // Logical rectangles (left <= right, top <= bottom, y up) to the
  // geographic rectangles they show, intersected with what *inout holds on
  // entry (callers seed it with GeoRect::World()). A rectangle wider than
  // the whole circle gives all longitudes (west 0x80000001, east
  // 0x7FFFFFFF); latitudes stop at the poles.
  virtual HRESULT MapToGeoRects(uint32_t count, const RECT* in, GeoRect* inout) = 0;
  // The logical rectangle the projection can show (a whole turn of
  // longitude around the centre, latitudes +-85 degrees, clamped as above)
  // and the same as a geographic rectangle. Either pointer may be null.
  virtual HRESULT GetBounds(RECT* logical, GeoRect* geographic) = 0;

 protected:
  ~IGeoProjection() = default;
};

class IGeoProjection2 : public IGeoProjection {
 public:
  using Base = IGeoProjection;
  static constexpr com::IID iid = com::Guid::Literal("{253F131B-4BA6-11D1-D0D3-D1C82DCCDDCF}");

  // Projects a polyline into `out` (cleared first): primitive PMM_LINE, one
  // polygon of `count` points with one chain. `mode` must be 1. S_OK;
  // E_INVALIDARG for another mode or fewer than 1 point; E_POINTER for
  // null pointers; E_OUTOFMEMORY.
  virtual HRESULT ProjectPolyline(int32_t mode, const GeoPoint* points, uint32_t count,
                                  TMapMetrics* out) = 0;

 protected:
  ~IGeoProjection2() = default;
};

}  // namespace kovren::zeza
