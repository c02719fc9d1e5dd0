// Pieces of the danger-zone highlight that the view's drawing shares: the
// on-screen coverage regions of the datasets a zone search touched, the
// palette scope guard, the dot and highlight pattern bitmaps, and the
// region helpers between region handles and their rectangle data.
//
// Threads: one DataSetRegions per call, on the thread that draws.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/WinDefs.h"
#include "platform/util/SharedTypes.h"

namespace kovren {

namespace zeza {
class IGeoDatabase;
class IGeoDataSet;
struct GeoCanvas;
}  // namespace zeza

class ZoneDangerObjects;

// Orders (database, dataset key) pairs: the database pointer first, then
// the key's bytes as unsigned bytes.
struct DataSetKeyLess {
  bool operator()(const std::pair<const void*, ObjectKey>& a,
                  const std::pair<const void*, ObjectKey>& b) const;
};

// The device region of every dataset the zone's search touched, from the
// kernel's regions calculator (one per process, made on first use; while
// it cannot be made every map stays empty). Owns its regions.
class DataSetRegions {
 public:
  DataSetRegions(const ZoneDangerObjects& zone, const zeza::GeoCanvas* ctx);
  ~DataSetRegions();
  DataSetRegions(const DataSetRegions&) = delete;
  DataSetRegions& operator=(const DataSetRegions&) = delete;
  // The region of the dataset (owned by the map); null when the dataset
  // cannot tell its key or database, or no region was found for it.
  HRGN GetRegion(zeza::IGeoDataSet* dataSet) const;
  HRGN GetRegion(zeza::IGeoDatabase* database, const ObjectKey& key) const;
  size_t size() const { return regions_.size(); }

 private:
  std::map<std::pair<const void*, ObjectKey>, HRGN, DataSetKeyLess> regions_;
};

// Selects and realises a palette for a scope and puts the previous one
// back; does nothing without a device context or a palette.
class CSelectPalette {
 public:
  CSelectPalette(HDC dc, HPALETTE palette);
  ~CSelectPalette();
  CSelectPalette(const CSelectPalette&) = delete;
  CSelectPalette& operator=(const CSelectPalette&) = delete;

 private:
  HDC dc_ = nullptr;
  HPALETTE previous_ = nullptr;
};

// 8 x 8 monochrome patterns: the zone dot pattern (0x55 on the even rows)
// and the highlighted object's pattern (0xAA on the odd rows).
HBITMAP MakeDotPatternBitmap();
HBITMAP MakeHighlightPatternBitmap();

// The rectangle data (RGNDATA layout) of a region; empty for none.
std::vector<uint8_t> RegionBytes(HRGN region);
// A copy of the region with every rectangle mapped from device to logical
// coordinates of dc and put in order (left <= right, top <= bottom); null
// when the region is empty or cannot be read.
HRGN DeviceRegionToLogical(HDC dc, HRGN region);

}  // namespace kovren
