// The record of a drawn frame: which databases, datasets and objects the
// chart presentation drew, where each dataset shows, and the depth at a
// position.
#pragma once

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"

namespace kovren::zeza {

class IGeoDatabase;

inline constexpr com::CLSID CLSID_GeoInfo =
    com::Guid::Literal("{EB52EF12-DB03-11D3-B253-00105A1FEBD3}");

// The views make one per scene, empty it before each frame and hand it to
// the drawing calls in GeoCanvas::info; the presentation fills it while it
// collects the frame (IGeoDataSet::QueryDrawExt). Databases are told apart
// by their handle (IGeoDatabase::GetHandle), so any pointer of the same
// database finds its entries. Every method may be called from any thread.
class IGeoInfo : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{EB52EF11-DB03-11D3-B253-00105A1FEBD3}");

  virtual HRESULT Clear() = 0;
  // The databases drawn, in the order first drawn.
  virtual HRESULT GetDatabaseCount(uint32_t* count) = 0;
  // The first `count` of them into out[], one reference each; S_FALSE when
  // fewer are held (the rest of out[] is null).
  virtual HRESULT GetDatabases(uint32_t count, IGeoDatabase** out) = 0;
  // The datasets drawn of a database, in drawing order (keys: 8 zero bytes
  // and the name). Count 0 for a database not drawn.
  virtual HRESULT GetDataSetCount(IGeoDatabase* database, uint32_t* count) = 0;
  virtual HRESULT GetDataSets(IGeoDatabase* database, uint32_t count, ObjectKey* out) = 0;
  // The dataset shown at a device pixel of the frame (the first drawn whose
  // region holds it): S_FALSE, null and a zero key when none.
  virtual HRESULT GetDataSetAt(POINT device, IGeoDatabase** database, ObjectKey* dataSet) = 0;
  // The keys of the objects of a dataset that the frame drew, as a VT_UI1
  // array of 16 bytes a key (empty array for none).
  virtual HRESULT GetDrawnObjects(IGeoDatabase* database, const ObjectKey& dataSet,
                                  com::SafeArray* keys) = 0;
  // The depth at a position: the least depth (DRVAL1, metres) of the depth
  // and dredged areas drawn at the position, in the given dataset (null:
  // in the first drawn dataset that has one there). VT_R8; DBL_MAX when
  // there is none.
  virtual HRESULT GetDepthAt(IGeoDatabase* database, const ObjectKey* dataSet,
                             const GeoPoint& position, com::Variant* depth) = 0;
  // Where a dataset shows: a VT_UI1 array of a 32-bit flag (1 = the
  // dataset was drawn, 0 = not) followed by an RGNDATA block of its region
  // in device pixels (a header with no rectangles when not drawn).
  // `flags` must be 0.
  virtual HRESULT GetDataSetBounds(IGeoDatabase* database, const ObjectKey* dataSet,
                                   int32_t flags, com::SafeArray* bounds) = 0;

 protected:
  ~IGeoInfo() = default;
};

// The catalogue filter state of a frame, answered by the frame record:
// whether a query filter (IGeoDatabaseQueryFilter) hid chart objects the
// frame would otherwise have drawn.
inline constexpr int32_t CATALOGUE_FILTER_NONE = 0;
inline constexpr int32_t CATALOGUE_FILTER_OBJECTS_HIDDEN = 1;

class ICatalogueFilterState : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{F7C18CDD-FDB8-460A-AA00-0E90D3AC06FD}");
  // One of CATALOGUE_FILTER_*; NONE after Clear.
  virtual HRESULT GetState(int32_t* state) = 0;

 protected:
  ~ICatalogueFilterState() = default;
};

}  // namespace kovren::zeza
