// The SDK's geodatabase: SENC workspaces opened through the workspace
// factory, their dataset catalogue, feature datasets and features with their
// attributes, named raw files (texts and pictures that features name), the
// class catalogue, and envelope queries.
//
// Enumerators give 0 and an item, or 0x80000011 and no item at the end.
// Dataset and feature queries that find nothing answer 0x80000011 without an
// enumerator; callers take that as an empty result.
//
// Threads: a workspace and everything it hands out may be used from any
// thread; each object guards its own state. Objects keep their workspace's
// database open while they live.
#pragma once

#include <cstdint>

#include "platform/navtor/Geometry.h"
#include "platform/navtor/SdkBase.h"

namespace sdk::gdb {

// A feature's identifier: the feature's number in its database and the
// number of its dataset. (0xFFFFFFFF, 0) names no feature.
struct ObjectID {
  uint32_t first = 0xFFFFFFFF;
  uint32_t second = 0;
  friend bool operator==(const ObjectID&, const ObjectID&) = default;
};

// Workspace configuration parameter: the database folder (an SDKAny string).
constexpr uint32_t kConfigRootPath = 2;

// Catalogue kinds: IWorkspace::GetCatalog 14 = the dataset catalogue;
// IWorkspaceFactoryUtil::OpenCatalog 0 = the data producer codes.
constexpr uint32_t kCatalogDatasets = 14;
constexpr uint32_t kCatalogProducerCodes = 0;

// Properties of catalogue entries and datasets (IDataset::GetProperty):
//   1 producer code (string, producer catalogue entries) / 2 agency number
//   3 name (string)
//   6 edition, 7 update number (datasets: 16-bit unsigned)
//   8 edition (catalogue entries: 32-bit unsigned), 9 update number
//     (catalogue entries); datasets: 8 issue date, 9 update date (times)
//   10 compilation scale (32-bit unsigned)
//   11 data product code, the cell's PRSP field (32-bit unsigned)
constexpr uint32_t kPropProducerCode = 1;
constexpr uint32_t kPropAgency = 2;
constexpr uint32_t kPropName = 3;
constexpr uint32_t kPropDatasetEdition = 6;
constexpr uint32_t kPropDatasetUpdate = 7;
constexpr uint32_t kPropEntryEdition = 8;
constexpr uint32_t kPropEntryUpdate = 9;
constexpr uint32_t kPropIssueDate = 8;
constexpr uint32_t kPropUpdateDate = 9;
constexpr uint32_t kPropScale = 10;
constexpr uint32_t kPropProductSpec = 11;

// Query parameter 0: dataset selection flags. 0x10 selects datasets whose
// envelope meets the filter (without it: whose envelope holds the filter's
// centre); 0x40 orders them by name (without it: largest compilation scale
// first). Without the parameter a query uses 0x50; the overlay passes 80,
// which is the same.
constexpr uint32_t kQueryParamSelection = 0;
constexpr int64_t kSelectByIntersection = 0x10;
constexpr int64_t kOrderByName = 0x40;

class IWorkspace;
class IFeatureDataset;

class IQueryParameters : public ISDKComponent {
 public:
  static constexpr const char* kName = "IQueryParameters";
  virtual SDKResult SetParameter(uint32_t index, const SDKAny* value) = 0;
  virtual SDKResult GetParameter(uint32_t index, SDKAny* out) = 0;
};

class ICatalogEntry : public ISDKComponent {
 public:
  static constexpr const char* kName = "ICatalogEntry";
  virtual SDKResult GetProperty(uint32_t property, SDKAny* out) = 0;
};

class IEnumCatalogEntry : public ISDKComponent {
 public:
  static constexpr const char* kName = "IEnumCatalogEntry";
  virtual SDKResult Reset() = 0;
  virtual SDKResult Next(ICatalogEntry** out) = 0;
};

class ICatalog : public ISDKComponent {
 public:
  static constexpr const char* kName = "ICatalog";
  // arg 1: every entry.
  virtual SDKResult GetEntries(uint32_t arg, IEnumCatalogEntry** out) = 0;
};

class IClassListedValue : public ISDKComponent {
 public:
  static constexpr const char* kName = "IClassListedValue";
  // 1: the value's text.
  virtual SDKResult GetProperty(uint32_t property, SDKAny* out) = 0;
};

class IClass : public ISDKComponent {
 public:
  static constexpr const char* kName = "IClass";
  // 1: name, 2: acronym, 3: code (32-bit unsigned).
  virtual SDKResult GetProperty(uint32_t property, SDKAny* out) = 0;
};

// Answered by attribute classes.
class IAttributeClass : public ISDKComponent {
 public:
  static constexpr const char* kName = "IAttributeClass";
  // 2: the values are listed values; 1: other values.
  virtual SDKResult GetValueKind(uint32_t* kind) = 0;
  virtual SDKResult GetListedValue(uint64_t value, IClassListedValue** out) = 0;
};

class IClassCatalog : public ISDKComponent {
 public:
  static constexpr const char* kName = "IClassCatalog";
  // kind 0 object classes, 1 attribute classes; 0x80000011 for unknown codes.
  virtual SDKResult GetClass(uint32_t kind, uint32_t code, IClass** out) = 0;
};

class IAttribute : public ISDKComponent {
 public:
  static constexpr const char* kName = "IAttribute";
  virtual SDKResult GetCode(uint32_t* code) = 0;
  // Kinds: 14 texts, 3 enumerated values, 16 lists (elements of kind 3),
  // 8 integers, 11 reals, 13 dates and times.
  virtual SDKResult GetValue(SDKAny* out) = 0;
  // Dates: which parts the value holds (0x01 year, 0x02 month, 0x04 day,
  // 0x08 hour, 0x10 minute, 0x20 second); 0 for other values.
  virtual SDKResult GetPartMask(uint64_t* mask) = 0;
};

class IAttributeCollection : public ISDKComponent {
 public:
  static constexpr const char* kName = "IAttributeCollection";
  virtual SDKResult GetCount(uint32_t* count) = 0;
  virtual SDKResult GetAttribute(uint32_t index, IAttribute** out) = 0;
  // 0x80000011 when the feature has no attribute of that code.
  virtual SDKResult GetAttributeByCode(uint32_t code, IAttribute** out) = 0;
};

class IFeature : public ISDKComponent {
 public:
  static constexpr const char* kName = "IFeature";
  virtual SDKResult GetObjectID(ObjectID* out) = 0;
  virtual SDKResult GetClassCode(uint32_t* code) = 0;
  virtual SDKResult GetAttributes(IAttributeCollection** out) = 0;
  virtual SDKResult GetGeometry(geometry::IGeometry** out) = 0;
  virtual SDKResult GetDataset(IFeatureDataset** out) = 0;
  virtual SDKResult GetEnvelope(geometry::IEnvelope** out) = 0;
};

class IEnumFeature : public ISDKComponent {
 public:
  static constexpr const char* kName = "IEnumFeature";
  virtual SDKResult Reset() = 0;
  virtual SDKResult Next(IFeature** out) = 0;
};

class IDataset : public ISDKComponent {
 public:
  static constexpr const char* kName = "IDataset";
  virtual SDKResult GetName(SDKString* out) = 0;
  virtual SDKResult GetProperty(uint32_t property, SDKAny* out) = 0;
  virtual SDKResult GetWorkspace(IWorkspace** out) = 0;
  // A raw file's bytes, valid while the dataset is held; 0x80000026 for
  // feature datasets.
  virtual SDKResult GetContent(const uint8_t** data, uint64_t* size) = 0;
};

class IFeatureDataset : public IDataset {
 public:
  using Parent = IDataset;
  static constexpr const char* kName = "IFeatureDataset";
  virtual SDKResult GetId(uint32_t* id) = 0;
  virtual SDKResult GetEnvelope(geometry::IEnvelope** out) = 0;
  // The dataset's coverage.
  virtual SDKResult GetGeometry(geometry::IGeometry** out) = 0;
  // Features whose envelope meets `filter` (null: all), in stored order.
  // The two further arguments must be 0.
  virtual SDKResult GetFeatures(geometry::IGeometry* filter, uint32_t a, uint32_t b,
                                IEnumFeature** out) = 0;
};

class IEnumDataset : public ISDKComponent {
 public:
  static constexpr const char* kName = "IEnumDataset";
  virtual SDKResult Reset() = 0;
  virtual SDKResult Next(IDataset** out) = 0;
};

class IWorkspaceConfiguration : public ISDKComponent {
 public:
  static constexpr const char* kName = "IWorkspaceConfiguration";
  virtual SDKResult SetParameter(uint32_t index, const SDKAny* value) = 0;
};

class IWorkspaceFactory : public ISDKComponent {
 public:
  static constexpr const char* kName = "IWorkspaceFactory";
  virtual SDKResult CreateConfiguration(IWorkspaceConfiguration** out) = 0;
  // 0x80000012 when the folder holds no SENC database (no root.cat),
  // 0x80000018 when its catalogue or database is unreadable.
  virtual SDKResult Open(IWorkspaceConfiguration* config, IWorkspace** out) = 0;
};

// Answered by the workspace factory.
class IWorkspaceFactoryUtil : public ISDKComponent {
 public:
  static constexpr const char* kName = "IWorkspaceFactoryUtil";
  virtual SDKResult CreateQueryParameters(IQueryParameters** out) = 0;
  // A rectangle filter in SDK angle units; min longitude above max longitude
  // crosses 180 degrees.
  virtual SDKResult CreateRectangle(int32_t minLat, int32_t minLon, int32_t maxLat,
                                    int32_t maxLon, geometry::IGeometry** out) = 0;
  // kind 0: the data producer codes (entries: 1 code, 2 agency, 3 name).
  virtual SDKResult OpenCatalog(uint32_t kind, ICatalog** out) = 0;
};

class IWorkspace : public ISDKComponent {
 public:
  static constexpr const char* kName = "IWorkspace";
  virtual SDKResult GetFactory(IWorkspaceFactory** out) = 0;
  virtual SDKResult GetCatalog(uint32_t kind, ICatalog** out) = 0;
  // Feature datasets meeting `filter` (null: all) under `params` (null:
  // defaults).
  virtual SDKResult GetDatasets(geometry::IGeometry* filter, IQueryParameters* params,
                                IEnumDataset** out) = 0;
  // A feature dataset by cell name or a raw file by file name (either case).
  virtual SDKResult GetDatasetByName(const SDKString* name, IDataset** out) = 0;
  virtual SDKResult GetFeature(const ObjectID& id, IFeature** out) = 0;
  // The class catalogue of a data product code (every code gives the
  // database's one catalogue).
  virtual SDKResult GetClassCatalog(uint32_t productSpec, IClassCatalog** out) = 0;
};

}  // namespace sdk::gdb
