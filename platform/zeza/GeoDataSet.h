// A dataset of a chart database (IGeoDataSet): a snapshot of its row.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/IGeoDataSet.h"

namespace kovren::zeza {

// Any thread may call it, several at once.
class GeoDataSet final : public com::ComObject<IGeoDataSet> {
 public:
  GeoDataSet(DatabaseContext context, StoredDataSet row);

  HRESULT GetDatabase(IGeoDatabase** database) override;
  HRESULT GetKey(ObjectKey* key) override;
  HRESULT GetName(std::u16string* name) override;
  HRESULT GetCompilationScale(uint32_t* scale) override;
  HRESULT GetDescription(com::Variant* record) override;
  HRESULT GetHeader(com::Variant* header) override;
  HRESULT GetObjectIterator(IGeoObjectIterator** iterator) override;
  HRESULT GetCoverageObjects(IGeoObjectIterator** iterator) override;
  HRESULT GetProperty(int32_t id, com::Variant* value) override;
  HRESULT QueryDrawExt(IGeoDatabaseQuery* const* queries, uint32_t count, const GeoCanvas* canvas,
                       const com::DISPPARAMS* params) override;

  const StoredDataSet& row() const { return row_; }

  // A dataset property of a row (GeoDataSetProperty numbers).
  static HRESULT PropertyOf(const StoredDataSet& row, int32_t id, com::Variant* value);
  // The record of a row as VT_UI1 array.
  static com::SafeArray RecordOf(const StoredDataSet& row);

 private:
  DatabaseContext context_;
  StoredDataSet row_;
};

}  // namespace kovren::zeza
