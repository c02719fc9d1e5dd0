// The user database: own-ship and target past tracks, routes, lines, zones,
// symbols and their points and texts, kept in four ISAM files under the
// program folder:
//   "\Data_A\id"      IdRecord, 64 bytes, one per object; keys 1 (type, id),
//                     2 (type, lat1, lon1) and 3 (id), all unique
//   "\Data_A\point"   PointRecord, 38 bytes; key 5 (object id, number)
//   "\Data_A\info"    the texts (UserDatabaseInfo)
//   "\Replay\aisinfo" the AIS ship database (targets/, passed in at start-up)
//
// Callers work through the shared buffers (IdBuffer, PointBuffer) and the
// operations below, as every object form, import and drawing pass does.
// Positions are degrees times 600000, truncated toward zero.
//
// Threads: main thread only. The files keep one current record each; no
// caller lets another walk of the Id file run between reading and rewriting
// an Id record.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/isam/IsamFile.h"
#include "platform/util/SharedTypes.h"
#include "routes/UserDatabaseInfo.h"

namespace kovren {

inline constexpr uint32_t kIdRecordSize = 64;
inline constexpr uint32_t kPointRecordSize = 38;
inline constexpr uint32_t kIdFileMode = 0x42;
inline constexpr int kIdKeyTypeId = 1;
inline constexpr int kIdKeyTypePos = 2;
inline constexpr int kIdKeyId = 3;
inline constexpr int kPointKey = 5;
// Degrees to database units.
inline constexpr double kUnitsPerDegree = 600000.0;
// Tracks younger than this (seconds) are protected from deletion.
inline constexpr uint32_t kProtectedTrackAge = 8035200;  // 93 days
inline constexpr int kSelectedTrackSlots = 100;
// Points per batch of ReadObjectPoints (a 21000-byte batch buffer).
inline constexpr uint32_t kPointBatchRecords = 500;

enum UserObjectType : uint16_t {
  kObjTrack = 1,
  kObjRoute = 2,
  kObjLine = 3,
  kObjSymbol = 5,
  kObjZone = 6,
  kObjField = 7,
  kObjPositionLine = 8,
  kObjListObject = 9,
  kObjRouteAttached = 10,
};

struct IdRecord {
  uint16_t type = 0;
  uint32_t id = 0;
  int32_t lat1 = 0, lon1 = 0;  // first position
  int32_t lat2 = 0, lon2 = 0;  // second position (track end, zone corner)
  uint32_t time = 0;           // seconds since 1970; type 10: owning route id
  uint16_t kind = 0;           // colour and style; type 10: waypoint index
  uint16_t length = 0;         // 0.1 NM
  uint16_t count = 0;          // points; symbols: symbol number
  char name[30] = {};          // zero-terminated

  std::array<uint8_t, kIdRecordSize> Encode() const;
  static IdRecord Decode(std::span<const uint8_t> bytes);
  void SetName(std::string_view text);  // cut to 29 characters
  std::string Name() const;
};

// The nine 16-bit values at offsets 20..36, named by their use.
enum PointWord : int {
  // own-ship track points
  kPtSog = 0, kPtCog = 1, kPtWaterTemp = 2, kPtDepth = 3, kPtDepth2 = 4,
  kPtWindSpeed = 5, kPtWindDir = 6, kPtEventMark = 7,
  // route waypoints (first waypoint: route defaults at 26, 34, 36)
  kPtLane = 0, kPtSafety = 1, kPtDelay = 2, kPtTurnRadius = 3, kPtFlags = 4,
  kPtSpeed = 5, kPtLegType = 6, kPtCpKind = 7, kPtCpValue = 8,
  // critical points
  kPtCpDistance = 0, kPtCpWaypoint = 1,
};
inline constexpr int kPointWords = 9;

struct PointRecord {
  uint32_t id = 0;      // object id
  uint16_t number = 0;  // point number
  int32_t lat = 0, lon = 0;
  uint32_t time = 0;
  uint16_t w[kPointWords] = {};

  std::array<uint8_t, kPointRecordSize> Encode() const;
  static PointRecord Decode(std::span<const uint8_t> bytes);
};

// The shared record buffers.
extern IdRecord IdBuffer;
extern PointRecord PointBuffer;
extern IdRecord SelectedObject;

// Track recording state.
extern uint32_t CurrentTrackId;   // 0: none
extern uint32_t PreviousTrackId;
extern uint16_t TrackPointCounter;
extern float TrackLength;         // NM
extern uint32_t TrackStartTime;
extern GeoPoint LastStoredOwnPosition;
// Set by the past-track dialog's delete button; a refused deletion of a
// protected track clears it with a message.
extern bool TrackDeleteArmed;
// The main window's event-mark flag: the next track point is an event mark.
extern bool TrackEventMark;
// The running import's track counter (decremented for a protected track).
extern int32_t ImportTrackCounter;
extern uint32_t SelectedTracks[kSelectedTrackSlots];
// Route ids of this station: replication on, or the "unit_3" setting, start
// range 2 at the station's base.
extern bool RouteReplicationOn;
extern int32_t StationNumber;

// A file of a folder above routes/ (the AIS ship database) that joins the
// open/rebuild/create sequence; `onOpened` runs when it is open.
struct ExtraUserFile {
  isam::IsamFile* file = nullptr;
  std::function<isam::IsamFileDef(const std::string& path)> definition;
  std::function<void()> onOpened;
};

// The open files. The object is never destroyed: the files are closed by
// CloseUserDatabase or the shutdown's CloseIsam, never by a static
// destructor running after the ISAM layer's own statics are gone.
struct UserDatabaseFiles {
  isam::IsamFile id;
  isam::IsamFile point;
  UserDatabaseInfo info;
  isam::IsamFile* ais = nullptr;
};
extern UserDatabaseFiles& UserDb;

// Opens the four files under the program folder, creating missing ones and
// rebuilding damaged ones. A failure shows its numbered error box (fatal)
// and returns false.
bool InitUserDatabase(const ExtraUserFile& aisFile = {});
// Closes the files (shutdown, tests).
void CloseUserDatabase();
// Recreates the indexes of the Id, Point and Info files; false after a
// fatal box.
bool RebuildUserDatabase();

// A free id of range code 1, 2, 3, 4, 5, 9 or 10; Point and Info records
// left under it are removed. 0 for an unknown code (logged).
uint32_t AllocateUserObjectId(int rangeCode);
// 501..549, the first critical point number the route has free; -1 when all
// are used.
int AllocateCriticalPointNumber(uint32_t routeId);

// Adds IdBuffer; on a duplicate (type, lat1, lon1) moves lon1 one unit east
// and tries again (not past the largest value). The ISAM result of the last
// add.
int AddIdRecordMovingEast(int maxAttempts = 1000);

void StartTrack();
// Closes the recorded track at the present position (TDbObj::UpdateTrackEnd).
void UpdateTrackEnd();
bool StoreTrackPoint();
// Adds PointBuffer, or overwrites the point of the same (id, number). A
// failed add shows a warning and rebuilds the database; the point is lost
// and Failed says so.
enum class SavePointResult { Added, Overwritten, Failed };
SavePointResult SavePoint();
void StoreTargetTrack(int targetIndex);
void DeleteUserObject(uint16_t type, uint32_t id);

void SelectTrack(uint32_t id);
bool IsTrackSelected(uint32_t id);

// Reads the object's points in number order, up to 500 a batch; `visit`
// returns false to stop. The ISAM result (NotFound when there are none).
int ReadObjectPoints(uint32_t id, const std::function<bool(const PointRecord&)>& visit);
// Reads point (id, number) into `out`; ISAM result.
int ReadPointRecord(uint32_t id, uint16_t number, PointRecord& out);
// Reads Id record (type, id) into `out`; ISAM result.
int ReadIdRecord(uint16_t type, uint32_t id, IdRecord& out);

// Waypoint renumbering of a stored route or line (numbers 1..500; the
// extra points 501.. keep theirs). InsertStoredPoint moves the points
// numbered fresh.number and above up by one and stores `fresh`;
// DeleteStoredPoint removes point `number` and moves the later points down
// by one. A point that cannot be moved is logged with its number and the
// ISAM result, and the walk stops there (the points not yet moved keep
// their numbers); false then.
// Sets the `time` of the stored route `id` (Id record type 2) to now: the
// editor marks a changed route so. False (logged) when it is not stored or
// cannot be rewritten.
bool TouchStoredRoute(uint32_t id);

bool InsertStoredPoint(const PointRecord& fresh);
bool DeleteStoredPoint(uint32_t id, uint16_t number);

// Database units from degrees, truncated toward zero.
int32_t DegreesToUnits(double degrees);

}  // namespace kovren
