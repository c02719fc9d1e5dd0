// A chart object of a chart database: its key, class, attributes, geometry
// and relations.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/IUnknown.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "platform/gdi/WinDefs.h"
#include "platform/util/SharedTypes.h"

struct TMapMetrics;

namespace kovren::zeza {

class IGeoDatabase;
class IGeoDataSet;
class IGeoAttribute;
class IEnumGeoAttributes;
class IEnumGeoObjectRelations;
class IGeoProjection;

// Geometry kinds of chart objects.
enum GeoGeometryKind : int32_t {
  GEOKIND_NONE = 0,  // no geometry (collections, some meta objects)
  GEOKIND_POINT = 1,
  GEOKIND_LINE = 2,
  GEOKIND_AREA = 3,
  GEOKIND_MULTIPOINT = 6,  // soundings: points with a depth each
};

// Bits of object property 0, the status flags (VT_UI4). Objects imported
// from S-57 cells carry none of them; manual updates set them.
enum GeoObjectStatus : uint32_t {
  GEOSTATUS_UPDATE_HIDDEN = 0x1,    // on an update object: the update is hidden
  GEOSTATUS_NO_HIDE_SHOW = 0x2,     // the record may be neither hidden nor shown
  GEOSTATUS_REMOVED = 0x10,         // removed from display
  GEOSTATUS_UPDATE_OBJECT = 0x200,  // the object is itself an update object
  GEOSTATUS_ADDED = 0x1000000,      // the update record adds the object
  GEOSTATUS_DELETED = 0x2000000,    // the update record deletes the object
  GEOSTATUS_MOVED = 0x4000000,      // the update record moves the object
  GEOSTATUS_MODIFIED = 0x8000000,   // the update record modifies the object
};

// Object keys: bytes 0 to 7 are the object's S-57 long name (LNAM: agency
// u16, feature id u32, subdivision u16, each little-endian), bytes 8 to 15
// the 8-character name of its cell (dataset), NUL-padded. The object's
// dataset key is its key with bytes 0 to 7 set to zero.
//
// An object is a snapshot taken when it was read from its database: it
// keeps answering after the database changed or was released, and any
// thread may call it, several at once. It holds a reference on its
// database.
class IGeoObject : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{253F1305-4BA6-11D1-D0D3-D1C82DCCDDCF}");

  // The database the object was read from (the same IGeoDatabase pointer the
  // caller got it through), one reference. E_POINTER for a null out.
  virtual HRESULT GetDatabase(IGeoDatabase** database) = 0;
  // The object's dataset, opened anew (one reference). E_FAIL and null when
  // the dataset is no longer in the database.
  virtual HRESULT GetDataSet(IGeoDataSet** dataSet) = 0;
  virtual HRESULT GetKey(ObjectKey* key) = 0;
  // The object class code; -1 when the object has none.
  virtual HRESULT GetClassCode(int32_t* code) = 0;
  // The class acronym from the dictionary ("LIGHTS"); E_FAIL when the
  // dictionary does not know the class.
  virtual HRESULT GetClassAcronym(std::u16string* acronym) = 0;
  // A GeoGeometryKind.
  virtual HRESULT GetGeometryKind(int32_t* kind) = 0;
  // The positions of the geometry as a one-dimensional VT_I4 array, lower
  // bound 0, of x, y pairs (normalised units): a point gives its two
  // coordinates; a line its edges' points, an area its rings' points, a
  // multipoint its points, in geometry block order. S_FALSE and an empty
  // array (no array at all) for an object without geometry.
  virtual HRESULT GetCoordinates(com::SafeArray* coordinates) = 0;
  // The geometry block (see GeometryBlock.h) as a one-dimensional VT_UI1
  // array, lower bound 0. S_FALSE and no array for an object without
  // geometry.
  virtual HRESULT GetGeometryBlock(com::SafeArray* block) = 0;
  // The bounding rectangle of the geometry (west > east when it crosses
  // 180 degrees). S_FALSE and an all-zero rectangle without geometry.
  virtual HRESULT GetBounds(GeoRect* bounds) = 0;
  // The attribute of `code`, one reference: S_OK when the object has it,
  // E_FAIL and null when it does not.
  virtual HRESULT GetAttribute(int32_t code, IGeoAttribute** attribute) = 0;
  // All attributes, in the order the cell gave them. E_NOINTERFACE and null
  // when the object has none.
  virtual HRESULT GetAttributes(IEnumGeoAttributes** attributes) = 0;
  // Property by index: 0 = status flags (VT_UI4, GeoObjectStatus bits);
  // 2 = on an update object (GEOSTATUS_UPDATE_OBJECT), the key of the
  // object it changes as GUID text (VT_BSTR, "{...}"). E_INVALIDARG for
  // any other index, and for 2 on other objects.
  virtual HRESULT GetProperty(int32_t index, com::Variant* value) = 0;
  // The master object: the object that lists this one among its slaves
  // (S-57 relation indicator 2), or the object this one names as its
  // master (indicator 1). E_FAIL and null when there is none.
  virtual HRESULT GetMaster(IGeoObject** master) = 0;
  // The object's parts: the objects it points to as their master or as a
  // collection (every relation except the pointer to its own master), in
  // the cell's order. An empty enumerator when there are none.
  virtual HRESULT GetRelations(IEnumGeoObjectRelations** relations) = 0;
  // Centres the projection on the object and sets the scale at which its
  // bounds fill the logical rectangle `logical` (the larger of the two
  // ratios decides; a point object keeps the scale), keeping the pixel
  // densities. S_OK; S_FALSE and no change for an object without geometry;
  // E_INVALIDARG for an empty rectangle or a projection of another kernel
  // whose state cannot be read.
  virtual HRESULT Fit(const RECT* logical, IGeoProjection* projection) = 0;
  // The object's geometry projected with `projection` (logical points,
  // before any view rotation) and cut to the logical rectangle `clip`:
  // PMM_POINT, PMM_LINE (one polygon a piece), PMM_AREA (one polygon a
  // ring, closed) or PMM_3DPOINTS (the soundings in the rectangle, the
  // depth as a double in each record's value), one chain a polygon, the
  // cover computed. `out` is cleared first. S_OK; S_FALSE when nothing of
  // the object lies in the rectangle or it has no geometry.
  virtual HRESULT GetScreenMetrics(IGeoProjection* projection, const RECT* clip,
                                   TMapMetrics* out) = 0;

 protected:
  ~IGeoObject() = default;
};

}  // namespace kovren::zeza
