// Iteration over datasets (IGeoDataSetIterator), of a database or of a
// prepared query.
#pragma once

#include <optional>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoProperties.h"

namespace kovren::zeza {

// Property of the database's iterator: restrict to a dataset type (VT_I4).
inline constexpr int32_t GEODSIT_PROP_TYPE = 4;

// One thread at a time.
class GeoDataSetIterator final : public com::ComObject<IGeoDataSetIterator, IGeoProperties> {
 public:
  // Over the database's datasets; the list is read anew at the start of
  // every walk.
  explicit GeoDataSetIterator(DatabaseContext context);
  // Over a fixed list (a query's datasets); Reset only goes back to the
  // start.
  GeoDataSetIterator(DatabaseContext context, std::vector<StoredDataSet> fixed);

  HRESULT GetDatabase(IGeoDatabase** database) override;
  HRESULT Select(const GeoCover* cover, uint32_t minScale, uint32_t maxScale) override;
  HRESULT NextKeys(uint32_t count, ObjectKey* keys, uint32_t* fetched) override;
  HRESULT Next(uint32_t count, IGeoDataSet** dataSets, uint32_t* fetched) override;
  HRESULT Skip(uint32_t count) override;
  HRESULT Reset() override;
  HRESULT Clone(IGeoDataSetIterator** out) override;
  // IGeoProperties: GEODSIT_PROP_TYPE.
  HRESULT SetProperty(int32_t id, const com::Variant& value) override;
  HRESULT GetProperty(int32_t id, com::Variant* value) override;

 private:
  // Takes the list when a walk starts; false when the store cannot be read.
  bool Load();
  bool Accepts(const StoredDataSet& d) const;

  DatabaseContext context_;
  bool fixed_ = false;
  std::vector<StoredDataSet> all_;   // fixed list, or the last one read
  std::vector<StoredDataSet> list_;  // the walk's list
  bool loaded_ = false;
  size_t position_ = 0;
  std::optional<GeoCover> cover_;
  uint32_t minScale_ = 0;
  uint32_t maxScale_ = 0xFFFFFFFF;
  std::optional<int32_t> type_;
};

}  // namespace kovren::zeza
