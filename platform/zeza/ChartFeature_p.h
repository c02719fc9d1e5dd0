// A chart object decoded for the presentation, and the cache that keeps
// decoded objects between frames. Private to platform/zeza.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/util/Result.h"
#include "platform/zeza/AttributeList.h"
#include "platform/zeza/ChartStore.h"
#include "platform/zeza/GeometryBlock.h"

namespace kovren::zeza::detail {

// S-57 object classes and attributes by acronym, resolved once through the
// shared dictionary (GeoDictionary::Shared). Codes are -1 when the
// dictionary lacks them.
struct S57Codes {
  static const S57Codes& Get();
  int32_t Class(std::string_view acronym) const;
  int32_t Attr(std::string_view acronym) const;

 private:
  S57Codes();
  std::unordered_map<std::string, int32_t> classes_;
  std::unordered_map<std::string, int32_t> attributes_;
};

// A closed ring of an area (first point repeated at the end).
struct FeatureRing {
  std::vector<GeoPoint> points;
  bool exterior = true;
};

// The rings or line parts of an object.
using FeatureParts = std::vector<std::vector<GeoPoint>>;

// Immutable once made (its simplified forms are made on demand under a
// lock); shared between frames and threads.
struct ChartFeature {
  StoredObject row;       // as stored (for objects handed out to callers)
  ObjectKey key;          // long name + dataset name
  int32_t classCode = -1;
  int32_t kind = 0;       // GeoGeometryKind
  std::string acronym;    // class acronym, "" when unknown
  std::vector<GeoAttributeValue> attributes;
  GeoPoint point;                                  // kind 1
  std::vector<std::vector<GeoPoint>> lines;        // kind 2: the parts, in line direction
  std::vector<FeatureRing> rings;                  // kind 3
  std::vector<GeoSounding> soundings;              // kind 6
  GeoRect bounds;
  size_t pointCount = 0;

  const com::Variant* Attr(int32_t code) const;
  bool Has(int32_t code) const { return Attr(code) != nullptr; }
  std::optional<double> Number(int32_t code) const;
  std::optional<int32_t> Integer(int32_t code) const;
  // A list attribute's values (also a single enumerated value as a list).
  std::vector<int32_t> List(int32_t code) const;
  std::string Text(int32_t code) const;  // Windows-1252; "" when absent

  // The rings (areas) or parts (lines) simplified for drawing: no point
  // farther than 2^level normalised units (east-west units scaled by the
  // cosine of the latitude) from the simplified outline (Douglas-Peucker);
  // rings that shrink below that are left out. Level 0 gives the parts as
  // they are. Made once a level and kept.
  std::shared_ptr<const FeatureParts> Simplified(int level) const;

  // A value computed once from the object and kept with it (the depth of
  // the water around a danger, which the presentation needs every frame):
  // `compute` runs on the first call only.
  std::optional<double> Memo(const std::function<std::optional<double>()>& compute) const;

 private:
  mutable bool memoSet_ = false;
  mutable std::optional<double> memo_;
  mutable std::mutex simplifyLock_;
  mutable std::vector<std::pair<int, std::shared_ptr<const FeatureParts>>> simplified_;
};

// Decodes a stored object (attributes and geometry). An object whose
// attribute list or geometry block cannot be read keeps what could be read
// and the error goes to the debug output.
std::shared_ptr<const ChartFeature> DecodeFeature(StoredObject row, const std::string& dataSetName);

// Decoded objects of one chart store, by object id, valid for one store
// generation (a write empties it). Bounded: beyond kMaxPoints points the
// cache is emptied before more is added. Any thread may use it.
class FeatureCache {
 public:
  static constexpr size_t kMaxPoints = 8'000'000;

  // The cache of a store (made on first use; one per store object).
  static std::shared_ptr<FeatureCache> Of(const ChartStore& store);

  // The objects of dataset `dataSet` (named `dataSetName`) whose bounds
  // meet one of `rects`, in id order: cached ones as they are, the others
  // read and decoded.
  util::Result<std::vector<std::shared_ptr<const ChartFeature>>> ObjectsInArea(
      const ChartStore& store, std::span<const GeoRect> rects, int64_t dataSet,
      const std::string& dataSetName);

  // How many times ObjectsInArea read the store (its statistics).
  size_t storeReads() const { return storeReads_.load(); }

 private:
  std::atomic<size_t> storeReads_{0};
  std::mutex lock_;
  int64_t generation_ = -1;
  // The last areas asked for in each dataset and the ids met there, kept
  // for the same generation (a frame drawn again reads nothing but the
  // generation). Kept per dataset: a view over hundreds of datasets (the
  // overview) must not push the main view's areas out, nor its own.
  static constexpr size_t kRecentAreasPerDataSet = 4;
  struct RecentArea {
    std::vector<GeoRect> rects;
    std::vector<int64_t> ids;
  };
  std::unordered_map<int64_t, std::vector<RecentArea>> recent_;
  size_t points_ = 0;
  std::unordered_map<int64_t, std::shared_ptr<const ChartFeature>> objects_;
};

}  // namespace kovren::zeza::detail
