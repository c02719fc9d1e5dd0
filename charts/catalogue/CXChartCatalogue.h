// The chart catalogue layer: the datasets of one chart database, listed by
// scale band and office (or by name, or by an area), each kept as the
// rectangle of its bounds with its name and title, and drawn over a view as
// outlines through the geometry clipper. A view owns one and draws it every
// frame; the chart library fills it.
//
// Threads: loads and Draw may come from different threads; a lock of the
// layer keeps a load's emptying and refilling apart from Draw's walk.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "chartview/ChartCatalogueLayer.h"
#include "platform/com/ComPtr.h"
#include "platform/util/SharedTypes.h"

namespace kovren::zeza {
class IGeoDatabase;
}

namespace kovren::catalogue {

// One listed dataset.
struct CatalogueItem {
  int32_t west = 0, south = 0, east = 0, north = 0;
  char name[8] = {};
  std::string title;
};

// The items and the database they came from. Storage grows by 1024 items.
class cChartCatalogue {
 public:
  static constexpr uint32_t kGrowth = 1024;
  virtual ~cChartCatalogue() { Clear(); }
  void Clear();
  // False when the storage cannot grow.
  bool Add(const GeoRect& bounds, const ObjectKey& key, const char* title);

  std::vector<CatalogueItem> items;  // capacity grown in steps of kGrowth
  com::ComPtr<zeza::IGeoDatabase> database;
};

// Whether bounds `b` meet rectangle `q`; longitudes unsigned, so either may
// cross the 180-degree meridian.
bool CatalogueBoundsMeet(const GeoRect& b, const GeoRect& q);
// The bounding rectangle of points walked in order (a step of at most half
// the circle eastward widens east, any other widens west).
GeoRect CatalogueGeoBounds(const GeoPoint* points, uint32_t count);
// Whether the polyline (or closed polygon) meets the rectangle.
bool CataloguePolylineMeetsRect(const GeoPoint* points, uint32_t count, const GeoRect& r, bool closed);

class CXChartCatalogue final : public IChartCatalogueLayer {
 public:
  CXChartCatalogue() = default;
  ~CXChartCatalogue() override;

  HRESULT QueryInterface(const com::IID& riid, void** out) override;
  uint32_t AddRef() override { return static_cast<uint32_t>(++refs_); }
  uint32_t Release() override { return static_cast<uint32_t>(--refs_); }

  HRESULT GetItemInfo(int32_t index, com::Variant* info) override;
  HRESULT GetCount(int32_t* count) override;
  HRESULT GetDatabase(com::IUnknown** database) override;
  HRESULT GetBandMask(int32_t* mask) override;
  HRESULT LoadInArea(com::IUnknown* database, const com::Variant& area, int32_t bandMask, int32_t office) override;
  HRESULT LoadByNames(com::IUnknown* database, const char16_t* names) override;
  HRESULT GetShowNames(int32_t* on) override;
  HRESULT SetShowNames(int32_t on) override;
  HRESULT Draw(HDC dc, com::IUnknown* view, int32_t left, int32_t top, int32_t right, int32_t bottom,
               COLORREF outline, COLORREF second, COLORREF names) override;
  HRESULT GetItemName(int32_t index, std::u16string* name) override;
  HRESULT GetItemTitle(int32_t index, std::u16string* title) override;
  HRESULT GetItemBounds(int32_t index, int32_t* west, int32_t* north, int32_t* east, int32_t* south) override;
  HRESULT FindNext(int32_t start, int32_t west, int32_t north, int32_t east, int32_t south,
                   int32_t* index) override;
  HRESULT Load(com::IUnknown* database, int32_t bandMask, int32_t office) override;

 private:
  // The common start of a load: clears, checks the object; S_OK with *db set
  // to go on, else the call's result.
  HRESULT BeginLoad(com::IUnknown* database, HRESULT nullResult, com::ComPtr<zeza::IGeoDatabase>* db);
  void EndLoad(com::IUnknown* database, bool keepMask, int32_t bandMask);
  HRESULT WalkBands(zeza::IGeoDatabase* db, int32_t bandMask, int32_t office);
  HRESULT WalkArea(zeza::IGeoDatabase* db, const std::vector<GeoPoint>& area, int32_t bandMask, int32_t office);
  HRESULT DrawItems(HDC dc, com::IUnknown* view, const RECT& area, const GeoRect& g, int fontHeight);

  std::mutex lock_;
  cChartCatalogue list_;
  int32_t showNames_ = 1;
  int32_t bandMask_ = 0;
  com::ComPtr<com::IUnknown> databaseObject_;
  int32_t refs_ = 0;
};

}  // namespace kovren::catalogue
