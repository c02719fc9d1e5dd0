/*
 * Keeps a list of the datasets of a geographic database, with bounds, name and title, and answers
 * queries on it by index or by rectangle. The three loads follow one path: BeginLoad empties the
 * list and gets the database interface, a walk reads and filters the info records, and EndLoad
 * notes the database object and band mask once the walk has succeeded. Loads and list queries hold
 * lock_, which the private load steps expect their caller to have taken. The geometry functions
 * decide which dataset bounds meet a rectangle or a drawn line or area.
 */
#include "charts/catalogue/CXChartCatalogue.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "charts/catalogue/CGeoClipper.h"
#include "charts/catalogue/IntGeoObject.h"
#include "platform/com/SafeArray.h"
#include "platform/gdi/Gdi.h"
#include "platform/util/Text.h"
#include "platform/zeza/DatasetInfo.h"
#include "platform/zeza/GeoCover.h"
#include "platform/zeza/IGeoDataSetIterator.h"
#include "platform/zeza/IGeoDatabase.h"
#include "platform/zeza/IGeoProjection.h"
#include "platform/zeza/IMapViewport.h"
#include "platform/zeza/TMapMetrics.h"

namespace kovren::catalogue {

namespace {

// Offsets of the dataset info record the layer reads.
constexpr size_t kInfoBand = 20;
constexpr size_t kInfoOffice = 52;
constexpr size_t kInfoTitle = 60;

struct InfoRecord {
  GeoRect bounds;
  int32_t band = 0;
  int32_t office = 0;
  std::string title;
};

// Copied bytewise because a field need not be aligned; the caller must have checked that four
// bytes exist at that offset.
int32_t ReadInt(const uint8_t* p, size_t at) {
  int32_t v;
  std::memcpy(&v, p + at, 4);
  return v;
}

// The record of `key`, or false when the database refuses or the record is
// too short to hold the fields read.
bool FetchInfo(zeza::IGeoDatabase* db, const ObjectKey& key, InfoRecord* out) {
  com::SafeArray record;
  if (FAILED(db->GetDataSetInfo(key, &record)) || record.isNone()) return false;
  const auto* p = static_cast<const uint8_t*>(record.data());
  const size_t n = record.size() * record.GetElemsize();
  // A record of exactly kInfoTitle bytes passes and gets an empty title.
  if (!p || n < kInfoTitle) return false;
  out->bounds = {ReadInt(p, 0), ReadInt(p, 4), ReadInt(p, 8), ReadInt(p, 12)};
  out->band = ReadInt(p, kInfoBand);
  out->office = ReadInt(p, kInfoOffice);
  const char* t = reinterpret_cast<const char*>(p + kInfoTitle);
  // The title ends at its terminator or at the end of the record, whichever comes first, so an
  // unterminated one is not read past.
  out->title.assign(t, strnlen(t, n - kInfoTitle));
  return true;
}

// The band selects one of 32 mask bits, and office -1 accepts any office. Mask 6 keeps bands 1 and
// 2; band 33 shares bit 1 with band 1.
bool Keeps(const InfoRecord& info, int32_t bandMask, int32_t office) {
  const uint32_t bit = static_cast<uint32_t>(info.band) % 32u;
  return ((static_cast<uint32_t>(bandMask) >> bit) & 1u) && (office == -1 || office == info.office);
}

// Builds a key from a name alone, the counterpart of Add, which stores only these eight bytes.
// Eight bytes are read from `name`, with no terminator needed.
ObjectKey KeyOfName(const char* name) {
  ObjectKey key{};
  std::memcpy(reinterpret_cast<uint8_t*>(&key) + 8, name, 8);
  return key;
}

// North edge either way, the other three inward only; `counter` counts the
// north-edge crossings west of the rectangle.
bool SegmentEntersRect(GeoPoint a, GeoPoint b, const GeoRect& r, int* counter) {
  // Computed in double because products of int32 differences exceed 32 bits. With a rectangle from
  // 0 to 10 on both axes, (-4,2) to (12,10) crosses the west edge at y = 4 * 8 / 16 + 2 = 4 and so
  // enters.
  const double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
  // One end is included and the other not, so a vertex exactly on the north line is not counted
  // twice and a level segment does not divide by zero.
  if (std::min(a.y, b.y) <= r.north && r.north < std::max(a.y, b.y)) {
    const double x = (r.north - y0) * (x1 - x0) / (y1 - y0) + x0;
    if (r.west <= x && x <= r.east) return true;
    if (x < r.west && counter) ++*counter;
  }
  // One direction is enough here and below, since the caller passes a start point outside the
  // rectangle: a segment that runs through it has to enter over one of the edges.
  if (a.y < r.south && r.south <= b.y) {
    const double x = (r.south - y0) * (x1 - x0) / (y1 - y0) + x0;
    if (r.west <= x && x <= r.east) return true;
  }
  if (a.x < r.west && r.west <= b.x) {
    const double y = (r.west - x0) * (y1 - y0) / (x1 - x0) + y0;
    if (r.south <= y && y <= r.north) return true;
  }
  if (b.x <= r.east && r.east < a.x) {
    const double y = (r.east - x0) * (y1 - y0) / (x1 - x0) + y0;
    if (r.south <= y && y <= r.north) return true;
  }
  return false;
}

}  // namespace

// --- the list -----------------------------------------------------------------

void cChartCatalogue::Clear() {
  items.clear();
  database = nullptr;
}

// Grows the list in steps of kGrowth. When memory runs out it returns false and leaves the items
// already held unchanged.
bool cChartCatalogue::Add(const GeoRect& bounds, const ObjectKey& key, const char* title) {
  try {
    if (items.size() == items.capacity()) items.reserve(items.capacity() + kGrowth);
    CatalogueItem item;
    item.west = bounds.west;
    item.south = bounds.south;
    item.east = bounds.east;
    item.north = bounds.north;
    std::memcpy(item.name, reinterpret_cast<const uint8_t*>(&key) + 8, 8);
    item.title = title ? title : "";
    items.push_back(std::move(item));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// --- geometry rules ---------------------------------------------------------------

bool CatalogueBoundsMeet(const GeoRect& b, const GeoRect& q) {
  if (!(q.north >= b.south && b.north >= q.south)) return false;
  // Longitudes are subtracted modulo 2^32, so a rectangle whose east is numerically below its west
  // still has a sensible width: 2147483000 to -2147483000 is 1296 wide. The narrower rectangle
  // meets the wider one if either of its ends falls within it, and touching counts.
  const uint32_t qw = uint32_t(q.east) - uint32_t(q.west);
  const uint32_t bw = uint32_t(b.east) - uint32_t(b.west);
  if (bw < qw)
    return uint32_t(b.west) - uint32_t(q.west) <= qw || uint32_t(b.east) - uint32_t(q.west) <= qw;
  return uint32_t(q.west) - uint32_t(b.west) <= bw || uint32_t(q.east) - uint32_t(b.west) <= bw;
}

// Bounds of a path that may cross the 180th meridian; no points give a default rectangle. A
// longitude outside the span so far widens it east or west, depending on the shorter way from the
// previous point. For x values 0, 100, -50 the span grows east to 100, then west to -50, and ends
// 150 wide.
GeoRect CatalogueGeoBounds(const GeoPoint* p, uint32_t n) {
  GeoRect r{};
  if (!n) return r;
  r = {p[0].x, p[0].y, p[0].x, p[0].y};
  uint32_t span = 0;
  for (uint32_t i = 1; i < n; ++i) {
    const GeoPoint q = p[i];
    if (q.y > r.north)
      r.north = q.y;
    else if (q.y < r.south)
      r.south = q.y;
    if (uint32_t(q.x) - uint32_t(r.west) <= span) continue;
    if (uint32_t(q.x) - uint32_t(p[i - 1].x) <= 0x80000000u)
      r.east = q.x;
    else
      r.west = q.x;
    span = uint32_t(r.east) - uint32_t(r.west);
  }
  return r;
}

// Skips runs of points lying beyond the same side, as no segment within a run can touch the
// rectangle, and tests only the segment that leaves the run. If a closed path enters nowhere, an
// odd number of crossings of the north line west of the rectangle means that the path surrounds
// it. A square from -100 to 100 around a rectangle from 0 to 10 crosses once there, at x -100.
bool CataloguePolylineMeetsRect(const GeoPoint* p, uint32_t n, const GeoRect& r, bool closed) {
  int crossings = 0;
  int* counter = closed ? &crossings : nullptr;
  // In a closed path, runs to the west or east must also stay between south and north. A segment
  // that leaves this band may cross the north line and has to reach the counter.
  const auto inBand = [&](const GeoPoint& q) { return r.south <= q.y && q.y <= r.north; };
  uint32_t i = 0;
  while (i < n) {
    const GeoPoint c = p[i];
    uint32_t j = i;  // last point of the run
    if (c.y > r.north) {
      while (j + 1 < n && p[j + 1].y > r.north) ++j;
    } else if (c.y < r.south) {
      while (j + 1 < n && p[j + 1].y < r.south) ++j;
    } else if (c.x < r.west) {
      while (j + 1 < n && p[j + 1].x < r.west && (!closed || inBand(p[j + 1]))) ++j;
    } else if (c.x > r.east) {
      while (j + 1 < n && p[j + 1].x > r.east && (!closed || inBand(p[j + 1]))) ++j;
    } else {
      return true;  // inside
    }
    if (j + 1 >= n) break;
    if (SegmentEntersRect(p[j], p[j + 1], r, counter)) return true;
    i = j + 1;
  }
  return closed && (crossings & 1);
}

// --- the layer ------------------------------------------------------------------

CXChartCatalogue::~CXChartCatalogue() {
  std::lock_guard guard(lock_);
  databaseObject_ = nullptr;
  list_.Clear();
}

HRESULT CXChartCatalogue::QueryInterface(const com::IID&, void** out) {
  if (out) *out = nullptr;
  return E_NOINTERFACE;
}

// Reads the record from the database afresh, under the item's stored name. Without a loaded list,
// with an index out of range or with no record, the result is S_FALSE and an empty variant.
HRESULT CXChartCatalogue::GetItemInfo(int32_t index, com::Variant* info) {
  if (!info) return E_POINTER;
  *info = com::Variant();
  std::lock_guard guard(lock_);
  if (!list_.database || index < 0 || size_t(index) >= list_.items.size()) return S_FALSE;
  com::SafeArray record;
  if (FAILED(list_.database->GetDataSetInfo(KeyOfName(list_.items[index].name), &record)) || record.isNone())
    return S_FALSE;
  *info = com::Variant::Array(std::move(record));
  return S_OK;
}

HRESULT CXChartCatalogue::GetCount(int32_t* count) {
  if (!count) return E_POINTER;
  std::lock_guard guard(lock_);
  *count = static_cast<int32_t>(list_.items.size());
  return S_OK;
}

HRESULT CXChartCatalogue::GetDatabase(com::IUnknown** database) {
  if (!database) return E_POINTER;
  std::lock_guard guard(lock_);
  *database = databaseObject_.get();
  // The caller receives a reference of its own and has to release it. Before a successful load the
  // pointer is null and the result still S_OK.
  if (*database) (*database)->AddRef();
  return S_OK;
}

HRESULT CXChartCatalogue::GetBandMask(int32_t* mask) {
  if (!mask) return E_POINTER;
  *mask = bandMask_;
  return S_OK;
}

HRESULT CXChartCatalogue::GetShowNames(int32_t* on) {
  if (!on) return E_POINTER;
  *on = showNames_;
  return S_OK;
}

HRESULT CXChartCatalogue::SetShowNames(int32_t on) {
  showNames_ = on;
  return S_OK;
}

HRESULT CXChartCatalogue::GetItemName(int32_t index, std::u16string* name) {
  std::lock_guard guard(lock_);
  if (!name || index < 0 || size_t(index) >= list_.items.size()) return E_FAIL;
  *name = util::AnsiToUtf16(std::string_view(list_.items[index].name, 8));
  return S_OK;
}

HRESULT CXChartCatalogue::GetItemTitle(int32_t index, std::u16string* title) {
  std::lock_guard guard(lock_);
  if (!title || index < 0 || size_t(index) >= list_.items.size()) return E_FAIL;
  *title = util::AnsiToUtf16(list_.items[index].title);
  return S_OK;
}

HRESULT CXChartCatalogue::GetItemBounds(int32_t index, int32_t* west, int32_t* north, int32_t* east,
                                        int32_t* south) {
  std::lock_guard guard(lock_);
  if (!west || !north || !east || !south || index < 0 || size_t(index) >= list_.items.size()) return E_FAIL;
  const CatalogueItem& it = list_.items[index];
  *west = it.west, *north = it.north, *east = it.east, *south = it.south;
  return S_OK;
}

// Finds the first item from `start` on that meets the rectangle; a negative start counts as 0.
// Passing the found index + 1 continues the search, and -1 with S_FALSE ends it.
HRESULT CXChartCatalogue::FindNext(int32_t start, int32_t west, int32_t north, int32_t east, int32_t south,
                                   int32_t* index) {
  if (!index) return E_POINTER;
  std::lock_guard guard(lock_);
  const GeoRect q{west, south, east, north};
  for (size_t i = std::max<int32_t>(start, 0); i < list_.items.size(); ++i) {
    const CatalogueItem& it = list_.items[i];
    if (CatalogueBoundsMeet({it.west, it.south, it.east, it.north}, q)) {
      *index = static_cast<int32_t>(i);
      return S_OK;
    }
  }
  *index = -1;
  return S_FALSE;
}

// --- loads ----------------------------------------------------------------------

HRESULT CXChartCatalogue::BeginLoad(com::IUnknown* database, HRESULT nullResult,
                                    com::ComPtr<zeza::IGeoDatabase>* db) {
  // Emptied before any check, so a load that fails here leaves no items from the one before.
  list_.Clear();
  if (!database) return nullResult;
  if (FAILED(database->QueryInterface(zeza::IGeoDatabase::iid, reinterpret_cast<void**>(db->ReleaseAndGetAddressOf()))) ||
      !*db)
    return E_NOINTERFACE;
  bandMask_ = 0;
  databaseObject_ = nullptr;
  return S_OK;
}

void CXChartCatalogue::EndLoad(com::IUnknown* database, bool keepMask, int32_t bandMask) {
  databaseObject_ = com::ComPtr<com::IUnknown>(database);
  // A load by names passes keepMask false, and the mask stays at the 0 set by BeginLoad.
  if (keepMask) bandMask_ = bandMask;
}

// Takes each dataset that passes the band and office filter; unreadable records are passed over.
// If an item cannot be stored, the whole list is dropped rather than left incomplete.
HRESULT CXChartCatalogue::WalkBands(zeza::IGeoDatabase* db, int32_t bandMask, int32_t office) {
  com::ComPtr<zeza::IGeoDataSetIterator> it;
  if (FAILED(db->GetDataSetIterator(it.ReleaseAndGetAddressOf())) || !it) return E_FAIL;
  for (;;) {
    ObjectKey key{};
    uint32_t fetched = 0;
    if (FAILED(it->NextKeys(1, &key, &fetched)) || fetched < 1) break;
    InfoRecord info;
    if (!FetchInfo(db, key, &info) || !Keeps(info, bandMask, office)) continue;
    if (!list_.Add(info.bounds, key, info.title.c_str())) {
      list_.Clear();
      return E_FAIL;
    }
  }
  // Set once the walk is complete; GetItemInfo takes a null database to mean that there is no list
  // to read from.
  list_.database = com::ComPtr<zeza::IGeoDatabase>(db);
  return S_OK;
}

HRESULT CXChartCatalogue::Load(com::IUnknown* database, int32_t bandMask, int32_t office) {
  std::lock_guard guard(lock_);
  com::ComPtr<zeza::IGeoDatabase> db;
  // A null database gives S_OK with db still null, so the load ends here successfully with an
  // empty list.
  if (HRESULT hr = BeginLoad(database, S_OK, &db); hr != S_OK || !db) return hr;
  if (FAILED(WalkBands(db.get(), bandMask, office))) return E_FAIL;
  EndLoad(database, true, bandMask);
  return S_OK;
}

HRESULT CXChartCatalogue::LoadByNames(com::IUnknown* database, const char16_t* names) {
  std::lock_guard guard(lock_);
  com::ComPtr<zeza::IGeoDatabase> db;
  if (HRESULT hr = BeginLoad(database, S_OK, &db); hr != S_OK || !db) return hr;
  if (!names) return E_FAIL;
  const std::string text = util::Utf16ToAnsi(names);
  size_t from = 0;
  // A name counts only when a semicolon follows it and it is eight bytes long after conversion.
  // From "ABCD1234;XYZ;EFGH5678" only the first is looked up.
  for (size_t semi; (semi = text.find(';', from)) != std::string::npos; from = semi + 1) {
    if (semi - from != 8) continue;
    const ObjectKey key = KeyOfName(text.data() + from);
    InfoRecord info;
    if (!FetchInfo(db.get(), key, &info)) continue;
    if (!list_.Add(info.bounds, key, info.title.c_str())) {
      list_.Clear();
      return E_FAIL;
    }
  }
  list_.database = db;
  EndLoad(database, false, 0);
  return S_OK;
}

HRESULT CXChartCatalogue::WalkArea(zeza::IGeoDatabase* db, const std::vector<GeoPoint>& area, int32_t bandMask,
                                   int32_t office) {
  // The path is an area when it returns to its first point; otherwise it is a line, and
  // surrounding a dataset does not count.
  const bool closed = area.size() > 2 && area.back() == area.front();
  const GeoRect bounds = CatalogueGeoBounds(area.data(), uint32_t(area.size()));
  com::ComPtr<zeza::IGeoDataSetIterator> it;
  if (FAILED(db->GetDataSetIterator(it.ReleaseAndGetAddressOf())) || !it) return E_FAIL;
  GeoCover cover;
  GeoCover__asn_GeoRect(&cover, &bounds);
  // Narrows the iteration to the bounding box of the path; the exact test against the path follows
  // for each dataset.
  const HRESULT selected = it->Select(&cover, 0, 0xFFFFFFFFu);
  // Cleared before the result is checked, so that the cover is released on both ways out.
  GeoCover__clear(&cover);
  if (FAILED(selected)) return E_FAIL;
  bool failed = false;
  for (;;) {
    ObjectKey key{};
    uint32_t fetched = 0;
    if (FAILED(it->NextKeys(1, &key, &fetched)) || fetched < 1) break;
    InfoRecord info;
    if (!FetchInfo(db, key, &info)) {
      // The walk goes on and keeps what it finds, but a single unreadable record makes the final
      // result E_FAIL. An empty list gives the same result.
      failed = true;
      continue;
    }
    if (!Keeps(info, bandMask, office) ||
        !CataloguePolylineMeetsRect(area.data(), uint32_t(area.size()), info.bounds, closed))
      continue;
    list_.Add(info.bounds, key, info.title.c_str());  // a dataset that cannot be kept is left out
  }
  list_.database = com::ComPtr<zeza::IGeoDatabase>(db);
  return failed || list_.items.empty() ? E_FAIL : S_OK;
}

HRESULT CXChartCatalogue::LoadInArea(com::IUnknown* database, const com::Variant& area, int32_t bandMask,
                                     int32_t office) {
  std::lock_guard guard(lock_);
  list_.Clear();
  if (!database) return E_NOINTERFACE;
  const com::Variant* a = &area;
  // One level of reference is followed, as callers may pass the array inside a by-reference
  // variant.
  if (a->vt() == (VT_BYREF | VT_VARIANT)) a = a->refVariant();
  if (!a || a->vt() != (VT_ARRAY | VT_I4) || !a->array()) return E_FAIL;
  com::ComPtr<zeza::IGeoDatabase> db;
  if (HRESULT hr = BeginLoad(database, E_NOINTERFACE, &db); hr != S_OK) return hr;
  const com::SafeArray& arr = *a->array();
  if (arr.size() < 2 || !arr.data()) return E_FAIL;
  // The array holds x and y in turn, copied as GeoPoint pairs. A value left over at the end is
  // dropped: 7 values give 3 points.
  std::vector<GeoPoint> points(arr.size() / 2);
  std::memcpy(points.data(), arr.data(), points.size() * sizeof(GeoPoint));
  if (FAILED(WalkArea(db.get(), points, bandMask, office))) return E_FAIL;
  EndLoad(database, true, bandMask);
  return S_OK;
}

}  // namespace kovren::catalogue
