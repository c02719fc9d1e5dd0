// A chart object (IGeoObject): a snapshot of its row.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/zeza/AttributeList.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/IGeoObject.h"

namespace kovren::zeza {

// Immutable after construction except for its attributes, decoded once on
// first use; any thread may call it, several at once.
class GeoObject final : public com::ComObject<IGeoObject> {
 public:
  GeoObject(DatabaseContext context, std::string dataSetName, StoredObject row);

  HRESULT GetDatabase(IGeoDatabase** database) override;
  HRESULT GetDataSet(IGeoDataSet** dataSet) override;
  HRESULT GetKey(ObjectKey* key) override;
  HRESULT GetClassCode(int32_t* code) override;
  HRESULT GetClassAcronym(std::u16string* acronym) override;
  HRESULT GetGeometryKind(int32_t* kind) override;
  HRESULT GetCoordinates(com::SafeArray* coordinates) override;
  HRESULT GetGeometryBlock(com::SafeArray* block) override;
  HRESULT GetBounds(GeoRect* bounds) override;
  HRESULT GetAttribute(int32_t code, IGeoAttribute** attribute) override;
  HRESULT GetAttributes(IEnumGeoAttributes** attributes) override;
  HRESULT GetProperty(int32_t index, com::Variant* value) override;
  HRESULT GetMaster(IGeoObject** master) override;
  HRESULT GetRelations(IEnumGeoObjectRelations** relations) override;
  HRESULT Fit(const RECT* logical, IGeoProjection* projection) override;
  HRESULT GetScreenMetrics(IGeoProjection* projection, const RECT* clip,
                           TMapMetrics* out) override;

  const StoredObject& row() const { return row_; }
  const ObjectKey& key() const { return key_; }
  const std::string& dataSetName() const { return dataSetName_; }

 private:
  // The decoded attributes; empty when the stored list cannot be read (the
  // cause goes to the debug output once).
  const std::shared_ptr<const std::vector<GeoAttributeValue>>& attributes() const;

  DatabaseContext context_;
  std::string dataSetName_;
  StoredObject row_;
  ObjectKey key_;
  mutable std::once_flag decoded_;
  mutable std::shared_ptr<const std::vector<GeoAttributeValue>> attributes_;
};

// The object of a long name in the dataset of that name in the context's
// store (as the store holds it now); null when there is none or the store
// cannot be read.
com::ComPtr<IGeoObject> LoadGeoObject(const DatabaseContext& context,
                                      const std::string& dataSetName, const LongName& longName);

// Each object the query hands out from where it stands that is one of this
// kernel's, with the reference to it. A failure of the query ends the walk
// and is the result; S_OK once the query has no more.
HRESULT ForEachGeoObject(IGeoDatabaseQuery& query,
                         const std::function<void(com::ComPtr<IGeoObject>&, GeoObject&)>& each);

}  // namespace kovren::zeza
