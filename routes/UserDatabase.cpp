/*
 * Stores the user's objects in three ISAM files: one has a header record for each object, one the
 * positions and one the texts, tied together by the object id. Adding functions take their data
 * from the shared IdBuffer and PointBuffer, which the caller fills first. A keyed read makes the
 * record it finds the current one of its file, and deleting or rewriting acts on that record, so
 * no other read of the same file may come between. InitUserDatabase must succeed before the rest
 * is used. When adding a point or starting a track fails, all three files are rebuilt.
 */
#include "routes/UserDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/util/ByteReader.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/zeza/Geodesy.h"
#include "targets/table/TargetInputHooks.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "platform/vcl/WinUser.h"
#include "targets/table/TargetTable.h"
#include "texts/NumberedMessages.h"

namespace kovren {

// Working record for additions. AddIdRecordMovingEast stores it and may change lon1, so whoever
// needs the stored position must read it back from here.
IdRecord IdBuffer;
// The record SavePoint stores. InsertStoredPoint, StoreTrackPoint and StoreTargetTrack overwrite
// it, so nothing in it survives a call of these.
PointRecord PointBuffer;
IdRecord SelectedObject;
uint32_t CurrentTrackId = 0;
uint32_t PreviousTrackId = 0;
uint16_t TrackPointCounter = 0;
float TrackLength = 0;
uint32_t TrackStartTime = 0;
GeoPoint LastStoredOwnPosition;
bool TrackDeleteArmed = false;
bool TrackEventMark = false;
int32_t ImportTrackCounter = 0;
// Filled from the front; the first 0 ends the list.
uint32_t SelectedTracks[kSelectedTrackSlots] = {};
bool RouteReplicationOn = false;
int32_t StationNumber = 0;
// Allocated and never deleted, so no destructor closes the files at program end. CloseUserDatabase
// has to do it.
UserDatabaseFiles& UserDb = *new UserDatabaseFiles;

// Records ------------------------------------------------------------------

std::array<uint8_t, kIdRecordSize> IdRecord::Encode() const {
  // Starting from zeros gives the bytes that belong to no field, such as 0 and 1, a fixed value.
  // Equal records thus give equal bytes, which the route checksum needs.
  std::array<uint8_t, kIdRecordSize> b{};
  util::PutU16le(&b[2], type);
  util::PutU32le(&b[4], id);
  util::PutU32le(&b[8], static_cast<uint32_t>(lat1));
  util::PutU32le(&b[12], static_cast<uint32_t>(lon1));
  util::PutU32le(&b[16], static_cast<uint32_t>(lat2));
  util::PutU32le(&b[20], static_cast<uint32_t>(lon2));
  util::PutU32le(&b[24], time);
  util::PutU16le(&b[28], kind);
  util::PutU16le(&b[30], length);
  util::PutU16le(&b[32], count);
  std::memcpy(&b[34], name, sizeof name);
  b[63] = 0;
  return b;
}

IdRecord IdRecord::Decode(std::span<const uint8_t> b) {
  IdRecord r;
  // Too short a buffer gives a default record and no error, so a caller that must tell the two
  // apart has to check the size itself.
  if (b.size() < kIdRecordSize) return r;
  r.type = util::GetU16le(&b[2]);
  r.id = util::GetU32le(&b[4]);
  r.lat1 = static_cast<int32_t>(util::GetU32le(&b[8]));
  r.lon1 = static_cast<int32_t>(util::GetU32le(&b[12]));
  r.lat2 = static_cast<int32_t>(util::GetU32le(&b[16]));
  r.lon2 = static_cast<int32_t>(util::GetU32le(&b[20]));
  r.time = util::GetU32le(&b[24]);
  r.kind = util::GetU16le(&b[28]);
  r.length = util::GetU16le(&b[30]);
  r.count = util::GetU16le(&b[32]);
  std::memcpy(r.name, &b[34], sizeof r.name);
  // The name may come from an archive without its NUL; the last byte is given up for one.
  r.name[sizeof r.name - 1] = 0;
  return r;
}

void IdRecord::SetName(std::string_view text) {
  // The whole field is cleared first, or the tail of a longer old name would stay in the stored
  // bytes behind the new one.
  std::memset(name, 0, sizeof name);
  if (!text.empty()) std::memcpy(name, text.data(), std::min(text.size(), sizeof name - 1));
}

std::string IdRecord::Name() const { return std::string(name, strnlen(name, sizeof name)); }

std::array<uint8_t, kPointRecordSize> PointRecord::Encode() const {
  std::array<uint8_t, kPointRecordSize> b{};
  util::PutU32le(&b[2], id);
  util::PutU16le(&b[6], number);
  util::PutU32le(&b[8], static_cast<uint32_t>(lat));
  util::PutU32le(&b[12], static_cast<uint32_t>(lon));
  util::PutU32le(&b[16], time);
  for (int i = 0; i < kPointWords; ++i) util::PutU16le(&b[20 + 2 * i], w[i]);
  return b;
}

PointRecord PointRecord::Decode(std::span<const uint8_t> b) {
  PointRecord r;
  if (b.size() < kPointRecordSize) return r;
  r.id = util::GetU32le(&b[2]);
  r.number = util::GetU16le(&b[6]);
  r.lat = static_cast<int32_t>(util::GetU32le(&b[8]));
  r.lon = static_cast<int32_t>(util::GetU32le(&b[12]));
  r.time = util::GetU32le(&b[16]);
  for (int i = 0; i < kPointWords; ++i) r.w[i] = util::GetU16le(&b[20 + 2 * i]);
  return r;
}

int32_t DegreesToUnits(double degrees) {
  // Cut toward zero, not rounded. With 600000 units to a degree, 54.5 becomes 32700000.
  const double units = std::trunc(degrees * kUnitsPerDegree);
  // Only NaN differs from itself. It must not reach the cast, whose result would be undefined; the
  // clamp does the same for values beyond 32 bits.
  if (!(units == units)) return 0;
  return static_cast<int32_t>(std::clamp(units, -2147483648.0, 2147483647.0));
}

namespace {

using isam::SegmentMode;

// The segments are offset and length within the bytes IdRecord::Encode writes: type at 2, id at 4,
// lat1 at 8, lon1 at 12. Both must change together. The second key is type and start position,
// which is why two objects of one type cannot start at the same place.
isam::IsamFileDef IdDefinition(const std::string& path) {
  return {path, kIdRecordSize, false, kIdFileMode,
          {{kIdKeyTypeId, false, {{2, 2, SegmentMode::SignedInt}, {4, 4, SegmentMode::SignedInt}}},
           {kIdKeyTypePos, false,
            {{2, 2, SegmentMode::SignedInt}, {8, 4, SegmentMode::SignedInt}, {12, 4, SegmentMode::SignedInt}}},
           {kIdKeyId, false, {{4, 4, SegmentMode::SignedInt}}}}};
}

// Id and number form the key, so the points of one object lie together in the order of their
// numbers. ReadObjectPoints and the renumbering below depend on that.
isam::IsamFileDef PointDefinition(const std::string& path) {
  return {path, kPointRecordSize, false, 0x42,
          {{kPointKey, false, {{2, 4, SegmentMode::SignedInt}, {6, 2, SegmentMode::SignedInt}}}}};
}

uint32_t Now() { return static_cast<uint32_t>(std::time(nullptr)); }

// Key bytes as a record holds them.
std::array<uint8_t, 6> TypeIdIndexKey(uint16_t type, uint32_t id) {
  std::array<uint8_t, 6> k{};
  util::PutU16le(&k[0], type);
  util::PutU32le(&k[2], id);
  return k;
}
// Serves the point file and the info file alike, as both keys begin with the object id followed by
// a number.
std::array<uint8_t, 6> IdNumberKey(uint32_t id, uint16_t number) {
  std::array<uint8_t, 6> k{};
  util::PutU32le(&k[0], id);
  util::PutU16le(&k[4], number);
  return k;
}

// One file of the database: where it lies and the captions of its boxes.
struct FileSpec {
  const char* path;  // under the program folder
  std::function<isam::IsamFileDef(const std::string&)> definition;
  const char* createCaption;
  const char* openCaption;
  const char* closeCaption;
  const char* rebuildCaption;
  // Opening again after a rebuild has a box of its own.
  const char* reopenCaption;
};

const FileSpec kIdFile{"\\Data_A\\id", IdDefinition, "db CreateId ERROR", "db OpenId ERROR", "db CloseId",
                       "db RebuildId", "db OpenId"};
const FileSpec kPointFile{"\\Data_A\\point", PointDefinition, "db CreatePoint ERROR", "db OpenPoint ERROR",
                          "db ClosePoint", "db RebuildPoint", "db OpenPoint"};
const FileSpec kInfoFile{"\\Data_A\\info", UserDatabaseInfo::Definition, "db CreateInfo ERROR",
                         "db OpenInfo ERROR", "db CloseInfo", "db RebuildInfo", "db OpenInfo"};
// The definition comes from the caller of InitUserDatabase, and the last three captions stay empty
// because RebuildUserDatabase does not include this file.
const FileSpec kAisFile{"\\Replay\\aisinfo", nullptr, "db CreateAis", "db OpenAis", "", "", ""};

std::string FullPath(const char* windowsPath) {
  std::string path = util::ProgramPath(windowsPath);
  std::error_code ec;
  // A folder that cannot be made is not reported here; opening or creating the file in it fails
  // next and shows its own box.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return path;
}

// The fatal numbered box; always false.
bool Fatal(const char* caption, int rc, const isam::IsamFile* file) {
  util::OutputDebugString(util::Format("user database: %s (%d) %s", caption, rc,
                                       file ? file->LastErrorText().c_str() : ""));
  ShowLngMessage(caption, rc, kLngIconStop);
  return false;
}

// Open; when that fails rebuild and open again, or create when the rebuild
// fails too.
bool OpenFile(isam::IsamFile& file, const FileSpec& spec, const isam::IsamFileDef& def) {
  int rc = file.Open(def);
  if (rc == isam::NoError) return true;
  util::OutputDebugString(util::Format("user database: %s does not open (%d), rebuilding", def.path.c_str(), rc));
  if (isam::IsamFile::Rebuild(def) != isam::NoError) {
    // Creating is the last resort and starts with an empty file, so it is tried only after both
    // opening and rebuilding have failed.
    rc = file.Create(def);
    return rc == isam::NoError || Fatal(spec.createCaption, rc, &file);
  }
  rc = file.Open(def);
  return rc == isam::NoError || Fatal(spec.openCaption, rc, &file);
}

bool RebuildFile(isam::IsamFile& file, const FileSpec& spec) {
  const isam::IsamFileDef def = spec.definition(FullPath(spec.path));
  // The file must be closed before its index is removed and rebuilt. If a later step fails, it
  // stays closed.
  int rc = file.Close();
  if (rc != isam::NoError) return Fatal(spec.closeCaption, rc, &file);
  std::error_code ec;
  // With the old index gone, the rebuild has to make a new one from the data file. An index that
  // is already missing is no error, so `ec` is not looked at.
  std::filesystem::remove(def.path + ".idx", ec);
  rc = isam::IsamFile::Rebuild(def);
  if (rc != isam::NoError) return Fatal(spec.rebuildCaption, rc, &file);
  rc = file.Open(def);
  return rc == isam::NoError || Fatal(spec.reopenCaption, rc, &file);
}

// Deletes every record of `file` under key `keyNo` whose first 4 key bytes
// (the object id) are `id`.
template <typename Delete>
void DeleteById(isam::IsamFile& file, int keyNo, uint32_t id, std::span<uint8_t> buffer, Delete del) {
  // Number 0 is the lowest key of the object, so the search lands on its first record, or on
  // another object's when it has none; the loop then ends at once.
  const std::array<uint8_t, 6> from = IdNumberKey(id, 0);
  int rc = file.GetGTERecord(file.TransformKey(keyNo, from), buffer);
  // Point and info records both hold the id at offset 2, so one test serves both files. The buffer
  // must have room for at least 6 bytes.
  while (rc == isam::NoError && util::GetU32le(&buffer[2]) == id) {
    del();
    rc = file.NextRecord(keyNo, buffer);
  }
}

void ShowWarningBox(const char* caption, int rc) {
  util::OutputDebugString(util::Format("user database: %s (%d)", caption, rc));
  ShowLngMessage(caption, rc, kLngIconWarning);
}

// Present own-ship position in database units.
void OwnPositionUnits(int32_t& lat, int32_t& lon) {
  lat = DegreesToUnits(OwnShipState.ownLat);
  lon = DegreesToUnits(OwnShipState.ownLon);
}

uint16_t Scaled(double value, double factor) {
  // Fixed-point storage in 16 bits: a speed of 12.34 times 10 is kept as 123. A negative value is
  // stored as two's complement, so -1.5 degrees times 100 becomes 65386, and a reader has to take
  // it as signed.
  const double v = std::trunc(value * factor);
  if (!(v == v)) return 0;
  return static_cast<uint16_t>(static_cast<int32_t>(std::clamp(v, -32768.0, 65535.0)));
}

}  // namespace

// Opening -------------------------------------------------------------------

bool InitUserDatabase(const ExtraUserFile& aisFile) {
  int rc = isam::InitIsam();
  if (rc != isam::NoError) return Fatal("db InitISAM ERROR", rc, nullptr);

  const isam::IsamFileDef idDef = IdDefinition(FullPath(kIdFile.path));
  rc = UserDb.id.Open(idDef);
  if (rc == isam::NoError) {
    // An id file that opens but has another mode is refused outright and not rebuilt.
    if (UserDb.id.FileMode() != kIdFileMode) return Fatal("db GetCtInfo ERROR", 301, &UserDb.id);
  } else {
    // Whatever the failed attempt left open is closed before OpenFile tries again.
    UserDb.id.Close();
    if (!OpenFile(UserDb.id, kIdFile, idDef)) return false;
  }
  if (!OpenFile(UserDb.point, kPointFile, PointDefinition(FullPath(kPointFile.path)))) return false;
  if (!OpenFile(UserDb.info.File(), kInfoFile, UserDatabaseInfo::Definition(FullPath(kInfoFile.path))))
    return false;
  // Published only now that the info file is open, since other code reaches the file through this
  // pointer.
  TargetHooks.infoFile = &UserDb.info;
  if (aisFile.file && aisFile.definition) {
    if (!OpenFile(*aisFile.file, kAisFile, aisFile.definition(FullPath(kAisFile.path)))) return false;
    // Set before onOpened runs, so that the callback already finds the file in UserDb.
    UserDb.ais = aisFile.file;
    if (aisFile.onOpened) aisFile.onOpened();
  }
  return true;
}

void CloseUserDatabase() {
  UserDb.id.Close();
  UserDb.point.Close();
  UserDb.info.Close();
  if (UserDb.ais) UserDb.ais->Close();
  UserDb.ais = nullptr;
  // The pointer is cleared only if it is still ours; another file set there in the meantime is
  // left alone.
  if (TargetHooks.infoFile == &UserDb.info) TargetHooks.infoFile = nullptr;
}

bool RebuildUserDatabase() {
  // The first failure ends the chain: if the id file cannot be rebuilt, the point and info files
  // are not touched.
  return RebuildFile(UserDb.id, kIdFile) && RebuildFile(UserDb.point, kPointFile) &&
         RebuildFile(UserDb.info.File(), kInfoFile);
}

// Ids -------------------------------------------------------------------

namespace {

// `first` is the lowest id a code gives out. With `randomStep` the search advances by 1 to 100 ids
// at a time and not by 1.
struct RangeCode {
  int code;
  uint32_t first;
  bool randomStep;
};
constexpr RangeCode kRangeCodes[] = {
    {1, 1001, false}, {2, 1, false},     {3, 10001, false},  {4, 9001, false},
    {5, 20001, false}, {9, 100001, true}, {10, 200001, false},
};

uint32_t StationRouteBase() {
  // Station 123 gives 50123 * 10000 = 501230000, station 60000 gives 600000000. The product is
  // formed in 64 bits because it can exceed a signed 32-bit number.
  const int64_t station = StationNumber < 50000 ? StationNumber + 50000 : StationNumber;
  return static_cast<uint32_t>(station * 10000);
}

}  // namespace

uint32_t AllocateUserObjectId(int rangeCode) {
  const RangeCode* range = nullptr;
  for (const RangeCode& r : kRangeCodes)
    if (r.code == rangeCode) range = &r;
  if (!range) {
    util::OutputDebugString(util::Format("user database: id range code %d refused (unknown)", rangeCode));
    // 0 is the answer for a refused code and not a usable id; the rest of the code reads 0 as "no
    // object".
    return 0;
  }
  uint32_t first = range->first;
  // With route replication, new routes are numbered within their station's block: station 123
  // starts at 501230001 and not at 1.
  if (rangeCode == 2 && (RouteReplicationOn || Settings.unit_3)) first = StationRouteBase() + 1;
  // One below the start, because the loop adds 1 before its first test.
  uint32_t id = first - 1;
  for (;;) {
    id += 1;
    if (range->randomStep) id += static_cast<uint32_t>(std::rand() % 100);
    std::array<uint8_t, 4> key{};
    util::PutU32le(key.data(), id);
    // The key is the id alone, so the id must be free for every type. Nothing reserves it: until
    // the caller adds a record with it, the next call can return the same one.
    if (UserDb.id.GetKey(UserDb.id.TransformKey(kIdKeyId, key)) == 0) break;
  }
  // No object has this id, but points, texts or attached objects of an earlier one may be left,
  // and the new object would inherit them. The call also moves the current record of the files, so
  // a record read before must be read again before it is rewritten.
  DeleteUserObject(kObjRoute, id);
  return id;
}

int AllocateCriticalPointNumber(uint32_t routeId) {
  // Numbers 501 to 549 lie above the last waypoint number 500, so inserting or deleting waypoints
  // does not renumber these points. When all 49 are taken the answer is -1.
  for (uint16_t number = 501; number < 550; ++number) {
    if (UserDb.point.GetKey(UserDb.point.TransformKey(kPointKey, IdNumberKey(routeId, number))) == 0)
      return number;
  }
  return -1;
}

int AddIdRecordMovingEast(int maxAttempts) {
  // Starting with DuplicateKey lets the loop begin; with maxAttempts 0 nothing is added and the
  // caller gets this code.
  int rc = isam::DuplicateKey;
  for (int attempt = 0; attempt < maxAttempts && rc == isam::DuplicateKey; ++attempt) {
    rc = UserDb.id.AddRecord(IdBuffer.Encode());
    if (rc != isam::DuplicateKey) break;
    if (IdBuffer.lon1 == INT32_MAX) break;  // nothing further east to move to
    // One unit is 1/600000 degree, less than 0.2 m on the ground, so even several steps do not
    // show on a chart. Only the start moves; lat2 and lon2 stay.
    IdBuffer.lon1 += 1;
  }
  return rc;
}

int ReadIdRecord(uint16_t type, uint32_t id, IdRecord& out) {
  std::array<uint8_t, kIdRecordSize> buffer{};
  const int rc = UserDb.id.GetRecord(UserDb.id.TransformKey(kIdKeyTypeId, TypeIdIndexKey(type, id)), buffer);
  // On failure `out` keeps its old content, so callers must look at the result first. On success
  // the record is also the current one, ready for ReWriteRecord or DeleteRecord.
  if (rc == isam::NoError) out = IdRecord::Decode(buffer);
  return rc;
}

// Points ------------------------------------------------------------------

int ReadPointRecord(uint32_t id, uint16_t number, PointRecord& out) {
  std::array<uint8_t, kPointRecordSize> buffer{};
  const int rc = UserDb.point.GetRecord(UserDb.point.TransformKey(kPointKey, IdNumberKey(id, number)), buffer);
  if (rc == isam::NoError) out = PointRecord::Decode(buffer);
  return rc;
}

SavePointResult SavePoint() {
  std::array<uint8_t, kPointRecordSize> existing{};
  const auto key = UserDb.point.TransformKey(kPointKey, IdNumberKey(PointBuffer.id, PointBuffer.number));
  // The read does more than test for the point: it makes the stored record current, and
  // ReWriteRecord then replaces that one.
  if (UserDb.point.GetRecord(key, existing) == isam::NoError) {
    const int rc = UserDb.point.ReWriteRecord(PointBuffer.Encode());
    if (rc == isam::NoError) return SavePointResult::Overwritten;
    util::OutputDebugString(util::Format("user database: point %u/%u not rewritten (%d)", PointBuffer.id,
                                         PointBuffer.number, rc));
    return SavePointResult::Failed;
  }
  const int rc = UserDb.point.AddRecord(PointBuffer.Encode());
  if (rc == isam::NoError) return SavePointResult::Added;
  // The rebuild repairs the files for later calls, but this point is not tried again, so the
  // caller gets Failed and the point is lost.
  ShowWarningBox("SavePoint ERROR, Database will be rebuilt!", rc);
  RebuildUserDatabase();
  return SavePointResult::Failed;
}

int ReadObjectPoints(uint32_t id, const std::function<bool(const PointRecord&)>& visit) {
  // Only the id is given, without a number, so the key is a prefix that matches all points of the
  // object.
  std::array<uint8_t, 4> prefixBytes{};
  util::PutU32le(prefixBytes.data(), id);
  const isam::IsamKey prefix = UserDb.point.TransformKey(kPointKey, prefixBytes);
  // In the batch buffer each record follows 4 bytes of its own, hence the step of 4 +
  // kPointRecordSize and the offset of 4 when decoding.
  std::vector<uint8_t> buffer(kPointBatchRecords * (4 + kPointRecordSize));
  uint32_t count = 0;
  int rc = UserDb.point.DoBatch(isam::BatchMode::First, prefix, buffer, count);
  // The caller gets the result of the first batch. The last batch ends with a code other than
  // NoError in the normal course, which must not look like a failure.
  const int first = rc;
  bool go = true;
  while (go && rc == isam::NoError && count > 0) {
    for (uint32_t i = 0; go && i < count; ++i)
      go = visit(PointRecord::Decode(std::span(buffer).subspan(i * (4 + kPointRecordSize) + 4, kPointRecordSize)));
    if (go) rc = UserDb.point.DoBatch(isam::BatchMode::Next, prefix, buffer, count);
  }
  uint32_t none = 0;
  // The batch is ended on every path, also when `visit` stopped early, so that it does not stay
  // open for the next caller.
  UserDb.point.DoBatch(isam::BatchMode::End, prefix, {}, none);
  return first;
}

// Waypoint renumbering ------------------------------------------------------

namespace {

inline constexpr uint16_t kLastWaypointNumber = 500;

// The waypoint numbers of object `id` from `first` on, ascending.
std::vector<uint16_t> StoredNumbersFrom(uint32_t id, uint16_t first) {
  // The numbers are collected before any point is moved, because moving changes the very records
  // the batch is running over.
  std::vector<uint16_t> numbers;
  ReadObjectPoints(id, [&](const PointRecord& p) {
    // The points come in ascending order, so the first number above 500 means that no waypoint
    // follows.
    if (p.number > kLastWaypointNumber) return false;
    if (p.number >= first) numbers.push_back(p.number);
    return true;
  });
  return numbers;
}

// Point (id, from) becomes point (id, to): removed and added again, since
// its number is part of its key.
bool MovePoint(uint32_t id, uint16_t from, uint16_t to) {
  std::array<uint8_t, kPointRecordSize> buffer{};
  int rc = UserDb.point.GetRecord(UserDb.point.TransformKey(kPointKey, IdNumberKey(id, from)), buffer);
  if (rc == isam::NoError) rc = UserDb.point.DeleteRecord();
  if (rc == isam::NoError) {
    PointRecord p = PointRecord::Decode(buffer);
    p.number = to;
    rc = UserDb.point.AddRecord(p.Encode());
    // Put back under its old number rather than lose it.
    if (rc != isam::NoError) UserDb.point.AddRecord(buffer);
  }
  if (rc == isam::NoError) return true;
  util::OutputDebugString(
      util::Format("user database: point %u/%u not renumbered to %u (%d)", id, from, to, rc));
  return false;
}

}  // namespace

bool TouchStoredRoute(uint32_t id) {
  IdRecord record;
  // ReadIdRecord also makes the route the current record, which ReWriteRecord below needs. A
  // closed file is reported as a failure without being read.
  int rc = UserDb.id.isOpen() ? ReadIdRecord(kObjRoute, id, record) : isam::NotOpen;
  if (rc == isam::NoError) {
    record.time = Now();
    rc = UserDb.id.ReWriteRecord(record.Encode());
  }
  if (rc == isam::NoError) return true;
  util::OutputDebugString(util::Format("user database: route %u change time not written (%d)", id, rc));
  return false;
}

bool InsertStoredPoint(const PointRecord& fresh) {
  if (fresh.number < 1 || fresh.number > kLastWaypointNumber) {
    util::OutputDebugString(util::Format("user database: point %u/%u not inserted (number beyond 1..500)",
                                         fresh.id, fresh.number));
    return false;
  }
  const std::vector<uint16_t> numbers = StoredNumbersFrom(fresh.id, fresh.number);
  // Every number from the new one on goes up by one, and 500 would become 501, the first number of
  // the critical points. The check comes before the first move, so a refused insert changes
  // nothing.
  if (!numbers.empty() && numbers.back() >= kLastWaypointNumber) {
    util::OutputDebugString(util::Format("user database: point %u/%u not inserted (point 500 is taken)",
                                         fresh.id, fresh.number));
    return false;
  }
  // From the highest down, so that each target number is free. Inserting 3 among 3, 4, 5 moves 5
  // to 6, 4 to 5 and 3 to 4. A failure stops here and leaves the points moved so far at their new
  // numbers.
  for (auto n = numbers.rbegin(); n != numbers.rend(); ++n)
    if (!MovePoint(fresh.id, *n, static_cast<uint16_t>(*n + 1))) return false;
  PointBuffer = fresh;
  return SavePoint() != SavePointResult::Failed;
}

bool DeleteStoredPoint(uint32_t id, uint16_t number) {
  std::array<uint8_t, kPointRecordSize> buffer{};
  int rc = UserDb.point.GetRecord(UserDb.point.TransformKey(kPointKey, IdNumberKey(id, number)), buffer);
  if (rc == isam::NoError) rc = UserDb.point.DeleteRecord();
  // A missing point is no error: the ones after it still move down and close the gap.
  if (rc != isam::NoError && rc != isam::NotFound) {
    util::OutputDebugString(util::Format("user database: point %u/%u not deleted (%d)", id, number, rc));
    return false;
  }
  // Here the order is ascending, each point moving into the number just freed. After deleting 3
  // from 1 to 5, 4 becomes 3 and then 5 becomes 4.
  for (uint16_t n : StoredNumbersFrom(id, static_cast<uint16_t>(number + 1)))
    if (!MovePoint(id, n, static_cast<uint16_t>(n - 1))) return false;
  return true;
}

// Own-ship track ------------------------------------------------------------

bool StoreTrackPoint() {
  // Exactly 0/0 counts as no position yet and is not recorded.
  if (OwnShipState.ownLat == 0 && OwnShipState.ownLon == 0) return false;
  LastStoredOwnPosition = OwnShipPoint;
  // The position is noted even while no track is being recorded, and that counts as success.
  if (CurrentTrackId == 0) return true;
  ++TrackPointCounter;
  PointBuffer = {};
  PointBuffer.id = CurrentTrackId;
  PointBuffer.number = TrackPointCounter;
  OwnPositionUnits(PointBuffer.lat, PointBuffer.lon);
  PointBuffer.time = Now();
  const OwnShip_typ& s = OwnShipState;
  PointBuffer.w[kPtSog] = Scaled(s.ownSog, 10);
  PointBuffer.w[kPtCog] = Scaled(s.ownCog, 10);
  PointBuffer.w[kPtWaterTemp] = Scaled(s.waterTemperature, 100);
  PointBuffer.w[kPtDepth] = Scaled(s.depthBelowSurface, 10);
  PointBuffer.w[kPtDepth2] = PointBuffer.w[kPtDepth];
  PointBuffer.w[kPtWindSpeed] = Scaled(s.trueWindSpeed, 100);
  PointBuffer.w[kPtWindDir] = Scaled(s.trueWindDirection, 10);
  PointBuffer.w[kPtEventMark] = TrackEventMark ? 1 : 0;
  // The result is not passed on: true means that there was a position, not that the point is in
  // the file.
  SavePoint();
  return true;
}

void StartTrack() {
  const uint32_t id = AllocateUserObjectId(1);
  TrackStartTime = Now();
  IdBuffer = {};
  IdBuffer.type = kObjTrack;
  IdBuffer.id = id;
  OwnPositionUnits(IdBuffer.lat1, IdBuffer.lon1);
  // A new track ends where it starts until UpdateTrackEnd moves the end.
  IdBuffer.lat2 = IdBuffer.lat1;
  IdBuffer.lon2 = IdBuffer.lon1;
  IdBuffer.time = TrackStartTime;
  IdBuffer.kind = 1;
  // A track starting where another object of the type starts moves east.
  const int rc = AddIdRecordMovingEast();
  if (rc == isam::NoError) {
    // The switch happens only after the header is stored; if that fails, the track recorded so far
    // stays the current one. All of it must precede StoreTrackPoint, which writes to
    // CurrentTrackId and counts up first, so the first point gets number 1.
    PreviousTrackId = CurrentTrackId;
    CurrentTrackId = id;
    TrackPointCounter = 0;
    TrackLength = 0;
    StoreTrackPoint();
    return;
  }
  ShowWarningBox("StartTrack ERROR, Database will be rebuilt!", rc);
  RebuildUserDatabase();
}

void UpdateTrackEnd() {
  if (CurrentTrackId == 0) return;
  IdRecord record;
  if (ReadIdRecord(kObjTrack, CurrentTrackId, record) != isam::NoError || record.id != CurrentTrackId) return;
  OwnPositionUnits(record.lat2, record.lon2);
  record.length = 0;
  record.count = 0;
  // The point goes to the Point file; the Id file's current record stays.
  StoreTrackPoint();
  const int rc = UserDb.id.ReWriteRecord(record.Encode());
  if (rc != isam::NoError)
    util::OutputDebugString(util::Format("user database: track %u end not written (%d)", CurrentTrackId, rc));
}

void StoreTargetTrack(int targetIndex) {
  if (targetIndex < 0 || targetIndex >= kTargetTableSize) {
    util::OutputDebugString(util::Format("user database: target index %d refused (out of table)", targetIndex));
    return;
  }
  Arpa_typ& t = TargetTable[targetIndex];
  // The count is limited to the size of the history array, which the indexes below rely on.
  const int h = std::min<int>(t.histCount, kHistoryPoints);
  // A history of fewer than 5 points is not worth a track; it stays as it is and can go on
  // growing.
  if (h < 5) return;
  const auto units = [](const GeoPoint& p, int32_t& lat, int32_t& lon) {
    lat = DegreesToUnits(nrm2deg(p.y));
    lon = DegreesToUnits(nrm2deg(p.x));
  };
  IdBuffer = {};
  IdBuffer.type = kObjTrack;
  IdBuffer.id = AllocateUserObjectId(4);
  IdBuffer.count = static_cast<uint16_t>(h);
  units(t.history[h - 1], IdBuffer.lat1, IdBuffer.lon1);
  units(t.history[0], IdBuffer.lat2, IdBuffer.lon2);
  IdBuffer.time = Now();
  IdBuffer.kind = t.colour;
  const std::string name(t.aisStatic.name, strnlen(t.aisStatic.name, sizeof t.aisStatic.name));
  IdBuffer.SetName(name.empty() ? "ARPA" : name);
  // A track starting where another one starts moves east, as every added
  // object does.
  const int rc = AddIdRecordMovingEast();
  if (rc != isam::NoError) {
    util::OutputDebugString(util::Format("user database: target track of slot %d not stored (%d)", targetIndex, rc));
    return;
  }
  for (int k = 1; k <= h; ++k) {
    PointBuffer = {};
    PointBuffer.id = IdBuffer.id;
    PointBuffer.number = static_cast<uint16_t>(k);
    units(t.history[k - 1], PointBuffer.lat, PointBuffer.lon);
    PointBuffer.time = static_cast<uint32_t>(t.histTime[k - 1]);
    PointBuffer.w[0] = static_cast<uint16_t>(t.histCog10[k - 1]);
    PointBuffer.w[1] = static_cast<uint16_t>(t.histSog10[k - 1]);
    SavePoint();
  }
  // The last position is kept as the only one, so the next stored track joins on to this one. It
  // also takes at least four more points before the target can be stored again. The returns above
  // leave the history unchanged.
  t.history[0] = t.history[h - 1];
  t.histCount = 1;
}

// Deleting -----------------------------------------------------------------

void DeleteUserObject(uint16_t type, uint32_t id) {
  // The track being recorded is never deleted, whatever type is passed; its points would otherwise
  // go on arriving without a header.
  if (id != 0 && id == CurrentTrackId) return;
  IdRecord record;
  if (ReadIdRecord(type, id, record) == isam::NoError && record.type == type) {
    const bool protectedTrack = type == kObjTrack && record.kind != 3 &&
                                Now() - record.time < kProtectedTrackAge && record.length > 1;
    if (protectedTrack) {
      if (TrackDeleteArmed && record.count > 1) {
        // Disarmed before the box is shown, so that deleting many tracks in a row brings it up
        // only once.
        TrackDeleteArmed = false;
        MessageBox(0, LngTexts[22], "Info !", MB_ICONWARNING | MB_OK | MB_TASKMODAL);
      }
      if (ImportTrackCounter > 0) --ImportTrackCounter;
      return;
    }
    // Acts on the record ReadIdRecord has just found.
    UserDb.id.DeleteRecord();
  }
  std::array<uint8_t, kPointRecordSize> point{};
  // Runs even when no header was found; AllocateUserObjectId relies on this to clear remains under
  // a free id. The points carry no type, which works because an id belongs to one object only.
  DeleteById(UserDb.point, kPointKey, id, point, [] { UserDb.point.DeleteRecord(); });
  // Info records vary in length. The fixed part is enough to recognise the id, and the text need
  // not be read to delete the record.
  std::array<uint8_t, kInfoFixedPart> info{};
  isam::IsamFile& infoFile = UserDb.info.File();
  DeleteById(infoFile, kInfoKey, id, info, [&infoFile] { infoFile.DeleteVRecord(); });
  if (type != kObjRoute) return;
  std::array<uint8_t, kIdRecordSize> buffer{};
  // No key leads from a route to its attached objects, so the search starts at the first record of
  // type 10 and goes through all of them.
  int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, TypeIdIndexKey(kObjRouteAttached, 0)), buffer);
  while (rc == isam::NoError && util::GetU16le(&buffer[2]) == kObjRouteAttached) {
    // Offset 24 is `time`, which holds the id of the route in attached objects.
    if (util::GetU32le(&buffer[24]) == id) UserDb.id.DeleteRecord();
    rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
  }
}

// Selected tracks -----------------------------------------------------------

void SelectTrack(uint32_t id) {
  // Stops one short of the end. When all these slots are taken, the last one serves every further
  // selection, each replacing the one before. A track selected twice takes two slots.
  for (int i = 0; i < kSelectedTrackSlots - 1; ++i) {
    if (SelectedTracks[i] == 0) {
      SelectedTracks[i] = id;
      return;
    }
  }
  SelectedTracks[kSelectedTrackSlots - 1] = id;
}

bool IsTrackSelected(uint32_t id) {
  // The track being recorded counts as selected without having a slot.
  if (id == CurrentTrackId && id != 0) return true;
  for (uint32_t slot : SelectedTracks) {
    // An empty slot ends the search, so a slot cleared in the middle would hide those behind it.
    // It also makes the answer for id 0 false.
    if (slot == 0) return false;
    if (slot == id) return true;
  }
  return false;
}

}  // namespace kovren
