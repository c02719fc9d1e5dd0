// A query for the objects of a chart database in an area
// (IGeoDatabaseQuery).
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/GeoDatabase.h"
#include "platform/zeza/IGeoDatabaseQuery.h"
#include "platform/zeza/IGeoDatabaseQueryFilter.h"
#include "platform/zeza/IGeoProperties.h"
#include "platform/zeza/ViewingGroups_p.h"

namespace kovren::zeza {

// One thread at a time (the filter is called on that thread).
class GeoDatabaseQuery final : public com::ComObject<IGeoDatabaseQuery, IGeoProperties> {
 public:
  explicit GeoDatabaseQuery(DatabaseContext context);

  HRESULT GetDatabase(IGeoDatabase** database) override;
  HRESULT RestrictDataSets(std::span<const com::Variant> dataSets) override;
  HRESULT SetFilter(IGeoDatabaseQueryFilter* filter) override;
  HRESULT SetArea(const GeoCover* cover, uint32_t queryScale, uint32_t displayScale,
                  uint32_t overrideScale) override;
  HRESULT SetAreaByUsage(const GeoCover* cover, uint32_t usage, uint32_t lowestUsage,
                         uint32_t highestUsage) override;
  HRESULT Prepare() override;
  HRESULT Reset() override;
  HRESULT Next(uint32_t count, IGeoObject** objects, uint32_t* fetched) override;
  HRESULT GetDataSet(IGeoDataSet** dataSet) override;
  HRESULT GetDataSetIterator(IGeoDataSetIterator** iterator) override;
  HRESULT Clone(IGeoDatabaseQuery** out) override;
  HRESULT End() override;
  HRESULT GetOwner(com::Guid* classId) override;
  // IGeoProperties: GEOQUERY_OPTION_FLAGS.
  HRESULT SetProperty(int32_t id, const com::Variant& value) override;
  HRESULT GetProperty(int32_t id, com::Variant* value) override;

  // For the presentation, which reads the query's set-up instead of
  // running it:
  // The rectangles of the area (never crossing 180 degrees); the whole
  // world when the query has no area.
  std::vector<GeoRect> AreaRects() const;
  // Whether the set-up takes the dataset (restriction, usage range, area).
  bool TakesDataSet(const StoredDataSet& d) const;
  uint32_t queryScale() const { return setup_.queryScale; }
  IGeoDatabaseQueryFilter* filter() const { return filter_.get(); }
  bool ended() const { return ended_; }
  // The viewing-group states a viewing-group filter gave (null: none).
  void SetViewingGroups(std::shared_ptr<const detail::ViewingGroupState> state) {
    setup_.viewingGroups = std::move(state);
  }
  const std::shared_ptr<const detail::ViewingGroupState>& viewingGroups() const {
    return setup_.viewingGroups;
  }
  const DatabaseContext& context() const { return context_; }
  // Only objects of these classes come from Next (all when empty): the
  // store reads no other rows. The presentation does not look at it.
  void RestrictClasses(std::vector<int32_t> classes) {
    setup_.classes = std::move(classes);
    prepared_ = false;
  }

 private:
  // The set-up a clone copies.
  struct Setup {
    std::vector<std::string> dataSetNames;  // empty: every dataset
    std::optional<GeoCover> cover;          // none: the whole world
    uint32_t queryScale = 0;
    uint32_t displayScale = 0;
    uint32_t overrideScale = 0xFFFFFFFF;
    bool byUsage = false;
    uint32_t usage = 0;
    uint32_t lowestUsage = 0;
    uint32_t highestUsage = 0;
    uint32_t options = 0x202;
    std::shared_ptr<const detail::ViewingGroupState> viewingGroups;
    std::vector<int32_t> classes;  // empty: every class
  };

  // Reads the candidates of the next dataset into `pending_`; false when no
  // dataset is left. A read error ends the query (`failed_`).
  bool LoadNextDataSet();
  bool Passes(const StoredObject& o) const;

  DatabaseContext context_;
  Setup setup_;
  com::ComPtr<IGeoDatabaseQueryFilter> filter_;

  bool prepared_ = false;
  bool ended_ = false;
  bool failed_ = false;
  std::vector<StoredDataSet> dataSets_;
  size_t nextDataSet_ = 0;
  std::deque<StoredObject> pending_;
  std::string pendingDataSetName_;
};

}  // namespace kovren::zeza
