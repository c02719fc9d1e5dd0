/*
 * Gathers the screen regions of the datasets a zone search found and supplies GDI pieces for
 * drawing them. The DataSetRegions constructor does the main work: it walks a clone of each
 * database's iterator, asks the shared calculator for regions and stores copies under database
 * pointer and dataset key. Lookups only read that map, and the handles they return are valid only
 * as long as the object lives. The other pieces stand alone: a palette guard, two pattern bitmaps
 * and a conversion of device regions that works on their raw rectangle data.
 */
#include "chartview/ZoneHighlight.h"

#include <cstring>
#include <mutex>

#include "chartview/KernelAccess.h"
#include "chartview/ZoneDangerObjects.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/zeza/IDatasetRegions.h"
#include "platform/zeza/IGeoDataSet.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabase.h"

namespace kovren {

namespace {

// The process's regions calculator: made by the first DataSetRegions that
// needs it, tried again while it cannot be made, kept to the end.
com::ComPtr<zeza::IDatasetRegionsCalculator> RegionsCalculator() {
  static std::mutex lock;
  // The ComPtr is allocated and not deleted, so no static destructor releases the kernel object
  // during process exit. The guard below covers the test, the creation and the copy handed out, so
  // two threads cannot both create one.
  static com::ComPtr<zeza::IDatasetRegionsCalculator>* calculator =
      new com::ComPtr<zeza::IDatasetRegionsCalculator>();
  std::lock_guard<std::mutex> guard(lock);
  if (!*calculator) CreateKernelObject(zeza::CLSID_DatasetRegionsCalculator, *calculator);
  return *calculator;
}

HRGN CopyRegion(HRGN source) {
  // CombineRgn writes into an existing region, so an empty one is made first. The caller owns the
  // returned copy.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  if (copy && CombineRgn(copy, source, nullptr, RGN_COPY) == ERROR) {
    DeleteObject(copy);
    return nullptr;
  }
  return copy;
}

HBITMAP PatternBitmap(bool oddRows, uint8_t bits) {
  // CreateBitmap expects rows padded to 16 bits, so row r starts at byte r * 2 and the byte after
  // it stays 0. With oddRows true the bits land in bytes 2, 6, 10 and 14.
  uint8_t rows[16] = {};
  for (int r = 0; r < 8; ++r)
    if ((r % 2 == 1) == oddRows) rows[r * 2] = bits;
  return CreateBitmap(8, 8, 1, 1, rows);
}

}  // namespace

bool DataSetKeyLess::operator()(const std::pair<const void*, ObjectKey>& a,
                                const std::pair<const void*, ObjectKey>& b) const {
  // std::less gives a total order for pointers to unrelated objects, which a plain < does not
  // promise.
  if (a.first != b.first) return std::less<const void*>()(a.first, b.first);
  return std::memcmp(a.second.bytes.data(), b.second.bytes.data(), 16) < 0;
}

DataSetRegions::DataSetRegions(const ZoneDangerObjects& zone, const zeza::GeoCanvas* ctx) {
  if (!ctx) return;
  com::ComPtr<zeza::IDatasetRegionsCalculator> calculator = RegionsCalculator();
  if (!calculator) return;
  for (const auto& [database, iterator] : zone.iterators) {
    if (!iterator) continue;
    // A clone, so a record shared with other threads keeps its position.
    com::ComPtr<zeza::IGeoDataSetIterator> walk;
    if (FAILED(iterator->Clone(walk.ReleaseAndGetAddressOf())) || !walk) continue;
    // A clone starts where its source stood, so without the Reset the datasets before that
    // position would be missed.
    walk->Reset();
    com::ComPtr<zeza::IEnumDatasetRegions> found;
    if (FAILED(calculator->GetRegions(walk.get(), ctx, found.ReleaseAndGetAddressOf())) || !found)
      continue;
    for (;;) {
      com::ComPtr<zeza::IDatasetRegion> region;
      uint32_t fetched = 0;
      if (found->Next(1, region.ReleaseAndGetAddressOf(), &fetched) != S_OK || fetched != 1 || !region)
        break;
      HRGN handle = nullptr;
      ObjectKey key;
      if (FAILED(region->GetRegion(&handle)) || !handle || FAILED(region->GetDataSetKey(&key)))
        continue;
      // `region` is released at the end of this pass, so the map gets a region of its own.
      HRGN copy = CopyRegion(handle);
      if (!copy) continue;
      // Indexing adds a null slot for a new pair. If a dataset turns up again, its earlier region
      // is deleted and the later one wins. The copy is made before this, so a failed copy leaves
      // the earlier entry in place.
      auto& slot = regions_[{database, key}];
      if (slot) DeleteObject(slot);
      slot = copy;
    }
  }
}

DataSetRegions::~DataSetRegions() {
  for (auto& [key, region] : regions_)
    if (region) DeleteObject(region);
}

HRGN DataSetRegions::GetRegion(zeza::IGeoDatabase* database, const ObjectKey& key) const {
  auto it = regions_.find({database, key});
  return it == regions_.end() ? nullptr : it->second;
}

HRGN DataSetRegions::GetRegion(zeza::IGeoDataSet* dataSet) const {
  if (!dataSet || regions_.empty()) return nullptr;
  ObjectKey key;
  com::ComPtr<zeza::IGeoDatabase> database;
  if (FAILED(dataSet->GetKey(&key)) || FAILED(dataSet->GetDatabase(database.ReleaseAndGetAddressOf())) ||
      !database)
    return nullptr;
  // The map compares database addresses, so a match needs the same pointer that zone.iterators
  // held as its key.
  return GetRegion(database.get(), key);
}

CSelectPalette::CSelectPalette(HDC dc, HPALETTE palette) {
  if (!dc || !palette) return;
  // Set only once there is a palette to select; the destructor takes a null dc_ as its sign to do
  // nothing. The device context has to outlive the guard.
  dc_ = dc;
  previous_ = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
}

CSelectPalette::~CSelectPalette() {
  if (!dc_) return;
  SelectPalette(dc_, previous_, FALSE);
  RealizePalette(dc_);
}

// The two patterns use opposite rows and, with 0x55 against 0xAA, opposite columns, so no pixel is
// set in both.
HBITMAP MakeDotPatternBitmap() { return PatternBitmap(false, 0x55); }
HBITMAP MakeHighlightPatternBitmap() { return PatternBitmap(true, 0xAA); }

std::vector<uint8_t> RegionBytes(HRGN region) {
  if (!region) return {};
  // Without a buffer the call only reports the size needed. The 32 below is the size of the
  // RGNDATAHEADER that precedes the rectangles.
  DWORD size = GetRegionData(region, 0, nullptr);
  if (size < 32) return {};
  std::vector<uint8_t> bytes(size);
  if (GetRegionData(region, size, reinterpret_cast<RGNDATA*>(bytes.data())) != size) return {};
  return bytes;
}

HRGN DeviceRegionToLogical(HDC dc, HRGN region) {
  std::vector<uint8_t> bytes = RegionBytes(region);
  if (bytes.size() < 32 || !dc) return nullptr;
  uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 8, 4);
  // The count has to fit the bytes present: two rectangles take 32 + 2 * 16 = 64 bytes, and (64 -
  // 32) / 16 = 2 admits them. Dividing the size instead of multiplying the count rules out an
  // overflow.
  if (count == 0 || count > (bytes.size() - 32) / 16) return nullptr;
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  if (!result) return nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t v[4];
    std::memcpy(v, bytes.data() + 32 + i * 16, 16);
    POINT corners[2] = {{v[0], v[1]}, {v[2], v[3]}};
    // The mapping mode may flip an axis: y values 20 and 40 can become -20 and -40. The min and
    // max below then make -40 the top and -20 the bottom.
    DPtoLP(dc, corners, 2);
    HRGN piece = CreateRectRgn(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                               std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
    if (!piece) continue;
    CombineRgn(result, result, piece, RGN_OR);
    DeleteObject(piece);
  }
  return result;
}

}  // namespace kovren
