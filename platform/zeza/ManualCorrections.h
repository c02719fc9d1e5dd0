// Manual chart corrections as the chart store keeps them, and how they are
// laid over a dataset's imported objects.
//
// A correction is one update record: it adds an object, deletes one, gives
// one new attributes or a new geometry (operations 1 to 4), or hides or
// shows an object or another record (5 and 6). The store keeps the records
// of every dataset apart from its objects and lays them over the objects
// of each new import of the cell, so corrections outlive a new update or
// edition of the cell.
//
// Laid over a dataset, a record of operations 1 to 4 becomes an update
// object: a row of its own (long name `record`) with status flags
// GEOSTATUS_UPDATE_OBJECT and the operation's bit, the object it changes
// as its master, its parts the records related to it, its attributes those
// the record was given (with the record attributes 45001 to 45006). The
// changed chart object takes the change: an added object is a new row
// (long name `target`), a deleted one keeps its row with GEOSTATUS_DELETED,
// a hidden one GEOSTATUS_REMOVED; rows with either flag and update objects
// are not drawn. An object a record adds or changes takes the record's
// commit date as its update date. The imported row of every chart object a record changed
// is kept beside ("original"), so the corrections can be taken back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/zeza/ChartStore.h"

namespace kovren::zeza {

// The operations of a correction.
enum CorrectionOperation : int32_t {
  CORRECTION_ADD = 1,
  CORRECTION_DELETE = 2,
  CORRECTION_MODIFY_ATTRIBUTES = 3,
  CORRECTION_MODIFY_GEOMETRY = 4,
  CORRECTION_HIDE = 5,
  CORRECTION_SHOW = 6,
};

// Attribute codes of the update records.
inline constexpr int32_t kAttrUpdateDate = 45001;         // VT_DATE, set at commit
inline constexpr int32_t kAttrUpdateInformation = 45002;  // text
inline constexpr int32_t kAttrUpdateSource = 45003;       // text
inline constexpr int32_t kAttrUpdateUser = 45004;         // text
inline constexpr int32_t kAttrUpdateType = 45005;         // 0 local, 1 official
inline constexpr int32_t kAttrUpdateReview = 45006;       // review date
bool IsUpdateRecordAttribute(int32_t code);

// Long names the corrections give: agency kRecordAgency for update
// objects, kAddedAgency for objects a correction adds (no producing agency
// uses these codes), the feature id a number of the database.
inline constexpr uint16_t kRecordAgency = 0xFFFF;
inline constexpr uint16_t kAddedAgency = 0xFFFE;
LongName MakeLongName(uint16_t agency, uint32_t featureId, uint16_t subdivision);
uint16_t AgencyOf(const LongName& name);
uint32_t FeatureIdOf(const LongName& name);

struct Correction {
  int64_t seq = 0;        // commit order (the store's to give)
  std::string dataSet;    // the dataset's name (filled by the store)
  int32_t operation = 0;  // CorrectionOperation
  LongName record{};      // the update object (operations 1 to 4)
  LongName target{};      // the object changed (Add: added); hide and
                          // show: a chart object or an update object
  int32_t classCode = -1;
  int32_t kind = 0;                 // GeoGeometryKind of `geometry`
  std::vector<uint8_t> attributes;  // AttributeList bytes
  std::vector<uint8_t> geometry;    // GeometryBlock bytes, empty = none
  std::vector<LongName> parts;      // update objects related as parts
  double date = 0;                  // OLE date of the commit
};

// The status bit of an operation on its update object (0 for 5 and 6).
uint32_t OperationStatus(int32_t operation);

struct CorrectedObjects {
  std::vector<StoredObject> objects;    // the dataset as it is drawn
  std::vector<StoredObject> originals;  // imported rows of changed objects
};

// Lays `corrections` (in commit order) over a dataset's imported objects.
// A record whose chart object the cell no longer has stays as an update
// object and changes nothing.
CorrectedObjects ApplyCorrections(std::vector<StoredObject> imported,
                                  std::span<const Correction> corrections);

// The imported objects again: `current` (objects laid over with
// `corrections`) without the rows the corrections made, each changed row
// replaced by its original.
std::vector<StoredObject> ImportedObjects(std::vector<StoredObject> current,
                                          std::span<const StoredObject> originals,
                                          std::span<const Correction> corrections);

// Whether a row is drawn (and found by area): chart objects not deleted
// or removed from display.
bool IsDrawnRow(const StoredObject& object);

}  // namespace kovren::zeza
