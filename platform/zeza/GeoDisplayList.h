// A finished frame's display list (class CLSID_GeoDisplayList): what the
// frame drew and where its datasets showed. Made by GeoDraw.
#pragma once

#include <mutex>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/zeza/IGeoDraw.h"

namespace kovren::zeza {

// The content is fixed when made, except for regions set with
// SetDataSetRegion; any thread may call it.
class GeoDisplayList final : public com::ComObject<IDisplayList> {
 public:
  struct DataSet {
    uint32_t database = 0;  // handle
    ObjectKey key;          // dataset key (name bytes 8..15)
    std::vector<uint8_t> region;
    std::vector<uint8_t> replaced;  // set by SetDataSetRegion; empty: none
  };
  struct Drawn {
    uint32_t database = 0;
    ObjectKey key;
    friend auto operator<=>(const Drawn&, const Drawn&) = default;
  };

  // `drawn` must be sorted.
  GeoDisplayList(std::vector<DataSet> dataSets, std::vector<Drawn> drawn);

  HRESULT IsDrawn(IGeoObject* object, int32_t* drawn) override;
  HRESULT GetDataSetRegion(IGeoDatabase* database, const ObjectKey& dataSet,
                           com::SafeArray* regionData) override;
  HRESULT SetDataSetRegion(IGeoDatabase* database, const ObjectKey& dataSet,
                           const com::SafeArray* regionData) override;

  // Shared with GeoDraw, which answers the same questions for its frame.
  static HRESULT IsDrawnIn(const std::vector<Drawn>& drawn, IGeoObject* object, int32_t* out);
  static HRESULT GetRegionIn(std::vector<DataSet>& dataSets, IGeoDatabase* database,
                             const ObjectKey& dataSet, com::SafeArray* out);
  static HRESULT SetRegionIn(std::vector<DataSet>& dataSets, IGeoDatabase* database,
                             const ObjectKey& dataSet, const com::SafeArray* data);

 private:
  std::mutex lock_;
  std::vector<DataSet> dataSets_;
  std::vector<Drawn> drawn_;
};

}  // namespace kovren::zeza
