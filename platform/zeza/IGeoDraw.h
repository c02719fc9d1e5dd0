// The drawing object of the chart presentation: the frame a view draws
// dataset by dataset (IGeoDataSet::QueryDrawExt collects, IGeoDraw::Play
// draws), its events, and its display list.
#pragma once

#include <cstdint>

#include "platform/com/DispParams.h"
#include "platform/com/IUnknown.h"
#include "platform/com/SafeArray.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"

namespace kovren::zeza {

class IDisplayList;
class IGeoDatabase;
class IGeoDraw;
class IGeoObject;
class IGeoProjection;
class IMapViewport;

// The record every drawing call of a view receives. The view owns what the
// pointers name; the kernel borrows them for the call.
struct GeoCanvas {
  HDC dc = nullptr;       // the device context drawn (y-up centre-origin mapping)
  RECT rect;              // the rectangle to draw, logical, centre origin, y up,
                          //   left <= right, top <= bottom (top is the lower edge)
  IGeoDraw* draw = nullptr;              // the frame's drawing object
  IGeoProjection* projection = nullptr;  // geographic to logical (before rotation)
  IMapViewport* viewport = nullptr;      // rotation; null: none
  int32_t reserved[2] = {0, 0};
  com::IUnknown* info = nullptr;  // answers IGeoInfo: the frame's record; may be null
};

// Events of a drawing object (a sink advised with IGeoDraw::Advise).
inline constexpr com::IID DIID__IGeoDrawEvents =
    com::Guid::Literal("{3FC20127-B784-11D1-8E21-00A024133A16}");

enum GeoDrawEvent : com::DISPID {
  // A drawing step is about to be drawn. Arguments (positional, the last
  // parameter first): rgvarg[0] the device context being drawn, VT_I8
  // holding the HDC's bits (handles are pointer-sized here; GeoDrawEventDc
  // reads it back); rgvarg[1] the step's priority, VT_I4.
  GEODRAW_EVENT_STEP = 1,
  // The drawing ended (no arguments).
  GEODRAW_EVENT_DONE = 2,
};

// Play draws the frame in display priority order 0 to 9 and announces
// each priority p before drawing it with the step priority p * 1000 + 100:
// every Play raises the ten steps 100, 1100, ..., 9100 in order, then
// GEODRAW_EVENT_DONE. What the steps hold:
//   0 no-data and unsurveyed areas      5 soundings, area symbols, tracks
//   1 depth areas, land areas           6 rocks, wrecks, obstructions,
//   2 other area fills and patterns       isolated dangers
//   3 contours, area boundaries,        7 buoys, beacons, lights, fog
//     cables, routeing lines              signals, racons
//   4 coastline, shoreline, safety      8 text
//     contour, land features            9 overscale and scale boundaries,
//                                          highlights (DrawDisplayList)
// Steps up to 5099 lie under a radar overlay; text begins at 8100.
inline constexpr int32_t kGeoDrawStepBase = 100;

// The device context of a GEODRAW_EVENT_STEP argument; null when the value
// is not VT_I8 (or VT_UI8).
HDC GeoDrawEventDc(const com::Variant& value);

class IGeoDrawEvents : public com::IUnknown {
 public:
  static constexpr com::IID iid = DIID__IGeoDrawEvents;

  // Called on the thread that plays the frame. The result is ignored.
  virtual HRESULT Invoke(com::DISPID dispid, const com::DISPPARAMS* args) = 0;

 protected:
  ~IGeoDrawEvents() = default;
};

// Class of the display list snapshots that GetDisplayList hands out.
inline constexpr com::CLSID CLSID_GeoDisplayList =
    com::Guid::Literal("{AA0A15D4-9B70-4C79-B147-3931A624C477}");

// A drawing object, made by IGeoPresentation::GetDrawObject. It collects
// one frame at a time: the first IGeoDataSet::QueryDrawExt after a Finish
// (or after the object was made) starts a frame; more datasets add to it;
// Play draws it; Finish ends it. A frame's datasets are drawn in the order
// of their QueryDrawExt calls as far as their coverage goes: a dataset
// shows only where no dataset drawn before it has coverage (the views draw
// the largest scale first), unless the safety filter (property 6) is
// released.
//
// Numbered properties (IGeoProperties):
//   1, 2  anchor x, y (VT_I4, window pixels): the origin of area patterns
//   3     keep-clear region (a region handle as VT_UI8 or VT_I8; VT_UI4 0
//         or VT_EMPTY clears): text and symbols are not drawn where they
//         would cover it (the views put the own ship's surroundings there).
//         The region is copied when set.
//   4     anchor set (VT_I4 1) or not (0)
//   5     drawing threads of Play (VT_I4): 0 (the default) as many as the
//         process may run on, at most 4; 1 draws on the calling thread
//         alone. With more than one, a frame drawn into a memory DC is cut
//         into horizontal bands drawn at once, the picture the same as one
//         thread's; the event sinks are called on the calling thread with
//         the DC in the drawing's modes (transparent background, no clip
//         but the caller's), but without the pen, brush or font the chart
//         drawn before them selected: a layer selects its own.
//   6     safety filter (VT_I4): 1 (the default) a dataset shows only where
//         no dataset drawn before it has coverage; 0 releases it: every
//         chart dataset shows over all of its coverage, over the data drawn
//         before it, so that overlapping data are all on the screen (the
//         display then has to say so). Taken by the datasets collected
//         after it is set.
//
// One thread at a time; the views give each drawing thread its own object.
class IGeoDraw : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{E64C51C9-F358-4967-A26D-5CCB548A0D6D}");

  // Draws the collected frame into canvas->dc (the canvas of the
  // QueryDrawExt calls, or another with the same projection) with the
  // display parameters `params` (DisplayParameters.h), raising the step
  // events. E_POINTER for a null canvas or device context. A frame with
  // nothing collected draws nothing and still raises the events.
  virtual HRESULT Play(const GeoCanvas* canvas, const com::DISPPARAMS* params) = 0;
  // Ends the frame: what was collected is dropped; the next QueryDrawExt
  // starts a new frame.
  virtual HRESULT Finish() = 0;
  // Event sinks (IGeoDrawEvents). *cookie receives a number for Unadvise.
  virtual HRESULT Advise(com::IUnknown* sink, uint32_t* cookie) = 0;
  virtual HRESULT Unadvise(uint32_t cookie) = 0;
  // Draws the objects queued by single-object drawing in queue mode
  // (IGeoSymbology property 5), each clipped to its dataset's region of the
  // display list (IDisplayList): when the frame collected by QueryDrawExt
  // has not been played yet, they join it as highlights drawn at the end of
  // Play (with the regions as they are now); otherwise they are drawn into
  // canvas->dc at once.
  virtual HRESULT DrawDisplayList(const GeoCanvas* canvas, const com::DISPPARAMS* params) = 0;
  // Empties the queue of single-object drawing.
  virtual HRESULT Reset() = 0;
  // A snapshot of the frame's display list (drawn objects and dataset
  // regions) that stays valid after the frame ends; S_FALSE and null when
  // no frame was collected since the object was made.
  virtual HRESULT GetDisplayList(IDisplayList** list) = 0;

 protected:
  ~IGeoDraw() = default;
};

// What a frame drew, and the regions its datasets showed in. The drawing
// object answers it for the frame being drawn (QueryInterface); its
// snapshots (GetDisplayList) answer it for a finished frame.
//
// Regions are in device pixels of the frame's device context, as region
// data: a VT_UI1 array holding an RGNDATA block (32-byte header, then the
// rectangles).
class IDisplayList : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{7F78AC01-4714-4F12-A7AC-5510AFF69DB1}");

  // *drawn = 1 when the frame drew the object, else 0.
  virtual HRESULT IsDrawn(IGeoObject* object, int32_t* drawn) = 0;
  // The region the dataset shows in (the one set with SetDataSetRegion,
  // else the frame's own). S_FALSE and no array when the frame did not draw
  // the dataset.
  virtual HRESULT GetDataSetRegion(IGeoDatabase* database, const ObjectKey& dataSet,
                                   com::SafeArray* regionData) = 0;
  // Replaces the dataset's region for DrawDisplayList; null (or an empty
  // array) goes back to the frame's own region. E_INVALIDARG for bytes that
  // are no region data.
  virtual HRESULT SetDataSetRegion(IGeoDatabase* database, const ObjectKey& dataSet,
                                   const com::SafeArray* regionData) = 0;

 protected:
  ~IDisplayList() = default;
};

}  // namespace kovren::zeza
