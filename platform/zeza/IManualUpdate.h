// The manual-update object: manual chart corrections of one database.
//
// Attached to a database of this kernel, it takes corrections (update
// calls per object and part, relations between them), keeps them staged
// per dataset and writes a dataset's staged corrections to the store in
// one transaction at its commit (ManualCorrections.h says how they are
// kept and laid over the cell). Asked for IGeoDatabase it gives the
// attached database, which reads and draws the corrected objects; so does
// every other opening of the store.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/IUnknown.h"
#include "platform/com/Variant.h"
#include "platform/util/SharedTypes.h"
#include "platform/zeza/IEnumerators.h"

namespace kovren::zeza {

class IGeoDatabase;
class IGeoObject;

inline constexpr com::CLSID CLSID_ManualUpdate =
    com::Guid::Literal("{1EA02006-E5E0-11D3-B25F-00105A1FEBD3}");

// Option flags (GetOptions / SetOptions).
inline constexpr uint32_t kManualUpdateShowCorrections = 0x4;  // bit 2

// One key at a time; S_FALSE and an untouched key at the end.
class IEnumObjectKeys : public IEnumOneAtATime<ObjectKey> {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{1EA02007-E5E0-11D3-B25F-00105A1FEBD3}");

 protected:
  ~IEnumObjectKeys() = default;
};

// One object at a time (one reference); S_FALSE and null at the end.
class IEnumGeoObjects : public IEnumOneAtATime<IGeoObject*> {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{1EA02008-E5E0-11D3-B25F-00105A1FEBD3}");

 protected:
  ~IEnumGeoObjects() = default;
};

// One thread at a time for the staging calls (Update, AddRelation, Commit,
// Reject); reads from any thread. The change notices of a commit or reject
// are delivered while the call runs: a listener must not call back into
// the same manual-update object. Negative results are failures; a failed
// update, relation or commit drops what was staged for the dataset, whose
// kept corrections stay as they were.
class IManualUpdate : public com::IUnknown {
 public:
  static constexpr com::IID iid = com::Guid::Literal("{1EA02005-E5E0-11D3-B25F-00105A1FEBD3}");

  // The attached database, one reference. E_POINTER for null, E_UNEXPECTED
  // when none is attached. `reserved` is not used.
  virtual HRESULT GetDatabase(IGeoDatabase** database, void* reserved) = 0;
  // Attaches a database of this kernel (E_INVALIDARG for another one), or
  // with null lets go of the attached one and of everything staged.
  virtual HRESULT Attach(IGeoDatabase* database, uint32_t reserved) = 0;
  // The attached database's name.
  virtual HRESULT GetDatabaseName(std::u16string* name) = 0;
  // The keys of the datasets that keep corrections, by name: bytes 0 to 7
  // and 8 to 15 both the name (NUL-padded).
  virtual HRESULT EnumDataSets(IEnumObjectKeys** keys) = 0;
  // The update objects kept for a dataset (its key in either form), in
  // commit order.
  virtual HRESULT EnumUpdates(const ObjectKey* dataSet, IEnumGeoObjects** updates) = 0;
  // The chart objects of a dataset that its kept hide corrections remove
  // from display (no update object stands for them), in commit order.
  virtual HRESULT EnumRemoved(const ObjectKey* dataSet, IEnumGeoObjects** objects) = 0;
  // Stages one correction.
  // - dataSet: the dataset's key, or null / the null key: the dataset of
  //   `object`, for an added object the first chart dataset whose bounds
  //   hold the geometry's first point.
  // - object: the chart object (or an update object, standing for the
  //   object it changes) for operations 2 to 6; null / the null key for 1.
  // - operation: 1 add, 2 delete, 3 attributes, 4 geometry, 5 hide, 6 show.
  // - classCode, the attributes (parallel codes and values; record
  //   attributes 45002 to 45004 among them), primitive (1 point, 2 line,
  //   3 area) and geometry (VT_ARRAY | VT_UI1, a geometry block): what the
  //   object becomes; 1 and 4 need a geometry of the primitive's kind.
  // - newKey: the key of the update object (operations 1 to 4; may be
  //   null for 5 and 6).
  // E_UNEXPECTED unattached; E_INVALIDARG for an unknown dataset or
  // object, an operation outside 1 to 6, an attribute or geometry that
  // cannot be stored.
  virtual HRESULT Update(const ObjectKey* dataSet, const ObjectKey* object, int32_t operation,
                         int32_t classCode, uint32_t attributeCount, const int32_t* codes,
                         const com::Variant* values, int32_t primitive,
                         const com::Variant* geometry, ObjectKey* newKey) = 0;
  // Relates the staged update object `part` to the staged `object` (keys
  // from Update). S_FALSE and nothing done when either key is null (hide
  // and show give none); E_INVALIDARG when either is not staged.
  virtual HRESULT AddRelation(const ObjectKey* dataSet, const ObjectKey* object,
                              const ObjectKey* part, int32_t reserved1, int32_t reserved2) = 0;
  // Writes the dataset's staged corrections in one transaction. S_FALSE
  // when nothing is staged; E_FAIL when the store refuses (the cause in
  // the debug output).
  virtual HRESULT Commit(const ObjectKey* dataSet) = 0;
  // Takes back kept corrections. Mode 8: those of `object` — an update
  // object (with the update objects related to it as parts), a chart
  // object (every correction of it), or a dataset key as EnumDataSets
  // gives it (all of the dataset); S_FALSE when there are none. Mode 0:
  // all of the dataset `dataSet`; S_FALSE when there are none.
  // E_INVALIDARG for another mode or a missing key, E_FAIL when the store
  // refuses.
  virtual HRESULT Reject(int32_t mode, const ObjectKey* dataSet, const ObjectKey* object) = 0;
  virtual HRESULT GetOptions(uint32_t* flags) = 0;
  virtual HRESULT SetOptions(uint32_t flags) = 0;

 protected:
  ~IManualUpdate() = default;
};

}  // namespace kovren::zeza
