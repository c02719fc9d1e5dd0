// The frame record object (class CLSID_GeoInfo): IGeoInfo and
// ICatalogueFilterState.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoInfo.h"

namespace kovren::zeza {

namespace detail {
struct ChartFeature;
}

// Any thread may call it (IGeoInfo.h); the presentation fills it through
// the methods below while it collects a frame.
class GeoInfo final : public com::ComObject<IGeoInfo, ICatalogueFilterState> {
 public:
  static com::ComPtr<GeoInfo> Create();
  // The GeoInfo behind an object that answers IGeoInfo; null for another
  // implementation or null.
  static com::ComPtr<GeoInfo> From(com::IUnknown* source);

  HRESULT Clear() override;
  HRESULT GetDatabaseCount(uint32_t* count) override;
  HRESULT GetDatabases(uint32_t count, IGeoDatabase** out) override;
  HRESULT GetDataSetCount(IGeoDatabase* database, uint32_t* count) override;
  HRESULT GetDataSets(IGeoDatabase* database, uint32_t count, ObjectKey* out) override;
  HRESULT GetDataSetAt(POINT device, IGeoDatabase** database, ObjectKey* dataSet) override;
  HRESULT GetDrawnObjects(IGeoDatabase* database, const ObjectKey& dataSet,
                          com::SafeArray* keys) override;
  HRESULT GetDepthAt(IGeoDatabase* database, const ObjectKey* dataSet, const GeoPoint& position,
                     com::Variant* depth) override;
  HRESULT GetDataSetBounds(IGeoDatabase* database, const ObjectKey* dataSet, int32_t flags,
                           com::SafeArray* bounds) override;
  HRESULT GetState(int32_t* state) override;

  // A query filter hid an object of the frame (kept until Clear).
  void NoteFilteredObject();

  // Records a dataset drawn in the frame: its region (RGNDATA bytes of the
  // device pixels it shows in), the keys of its objects drawn (any order)
  // and its depth and dredged areas.
  void AddDataSet(IGeoDatabase* database, const ObjectKey& dataSet, std::vector<uint8_t> region,
                  std::vector<ObjectKey> drawn,
                  std::vector<std::shared_ptr<const detail::ChartFeature>> depthAreas);
  // The safety contour the frame drew for a dataset already added (metres),
  // and its reading: nothing for a dataset not drawn or without one.
  void SetDrawnSafetyContour(IGeoDatabase* database, const ObjectKey& dataSet, double metres);
  std::optional<double> DrawnSafetyContour(IGeoDatabase* database, const ObjectKey& dataSet);

 private:
  struct DataSet {
    ObjectKey key;
    std::vector<uint8_t> region;
    std::vector<ObjectKey> drawn;  // sorted
    std::vector<std::shared_ptr<const detail::ChartFeature>> depthAreas;
    std::optional<double> safetyContour;
  };
  struct Database {
    com::ComPtr<IGeoDatabase> database;
    uint32_t handle = 0;
    std::vector<DataSet> dataSets;
  };
  Database* Find(IGeoDatabase* database);
  DataSet* FindDataSet(IGeoDatabase* database, const ObjectKey& key);

  std::mutex lock_;
  std::vector<Database> databases_;
  int32_t catalogueFilter_ = CATALOGUE_FILTER_NONE;
};

// The handle of a database (0 for null or one without).
uint32_t DatabaseHandle(IGeoDatabase* database);

}  // namespace kovren::zeza
