// Backups of the user database and route replication between stations.
//
// A backup is the object stream "morvov.dat" (below) packed alone into a zip
// archive, with a description text beside the archive (the archive's name
// with "txt" for its last three characters, 8-bit text ended by one NUL).
// ImportUserData copies a selection out to such an archive, restores one
// (or an LST line file), or deletes a selection after backing it up to
// <program folder>/data/deleted.zip. Route replication packs the routes
// marked for it (kind 27) into <program folder>/Temp/TransferData.zip, which
// the main window uploads to the partner station by FTP; the partner
// restores it keeping the routes' ids and confirms each route whose
// checksum holds with "$PKVRZ,8,<id>" on its link to this station.
//
// The object stream: entries without a header, little-endian, records as
// the user database stores them (IdRecord 64 bytes, PointRecord 38 bytes):
//   IdRecord
//   types 1, 2, 3: `count` PointRecords; after each a route's point info
//                  (2-byte length n, the text with its NUL, n bytes)
//   all but routes: object info (2-byte length, text with NUL)
//   routes: attached count, twice (2 bytes each), then that many IdRecords
//           of type 10, then the 4-byte checksum: CRC-32 (reflected IEEE
//           table, start 3145, no final inversion) over the IdRecord and
//           the PointRecords only.
// A route whose `time` is at or below kNewFormatRouteTime is of an older
// layout: no point info and no checksum, an object info as other types.
//
// The reader treats the stream as outside input: every count and length is
// checked against the bytes left, and a cut or corrupt stream stops with the
// result code of the step it was in (BackupResult), never reading past the
// end; objects stored before stay stored.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "routes/LineFiles.h"
#include "routes/UserDatabase.h"

namespace kovren {

// Routes at or below this `time` were written in the older layout.
inline constexpr uint32_t kNewFormatRouteTime = 1328800000;
inline constexpr uint32_t kBackupCrcStart = 3145;
// Longest info text in a stream entry, terminator included.
inline constexpr uint16_t kBackupMaxInfo = 4800;
// Route kinds of replication: to be sent to the partner, and delivered.
inline constexpr uint16_t kRouteKindReplicate = 27;
inline constexpr uint16_t kRouteKindDelivered = 28;

// ImportResultCode values (the 10 s timer shows and resets them).
enum BackupResult : int {
  kBackupOk = 0,
  kBackupUnzipError = 1,      // the archive cannot be unpacked
  kBackupBadType = 2,         // an IdRecord of type 0 or above 10 (or cut there)
  kBackupPointInfoLength = 3, // a point info length above 4800 (or points cut)
  kBackupBadAttached = 4,     // an attached record not of type 10 (or cut there)
  kBackupObjectInfoLength = 5,// an object info length above 4800 (or cut there)
  kBackupCrcError = 6,        // a route received by FTP fails its checksum
  kBackupPrimaryReplaced = 7, // a received route replaced route 1
  kBackupSecondaryReplaced = 8,
};
extern int ImportResultCode;

// One object of the stream as written.
struct BackupEntry {
  IdRecord record;
  std::vector<PointRecord> points;
  // Routes: the info text of each point (same order; empty: none).
  std::vector<std::string> pointInfo;
  // Other types: the object's own text (empty: none).
  std::string objectInfo;
  // Routes: the attached objects (type 10).
  std::vector<IdRecord> attached;
};

// The checksum of a route entry: over the IdRecord's 64 bytes and the
// PointRecords' 38 bytes each, start 3145, no final inversion.
uint32_t RouteChecksum(const IdRecord& record, std::span<const PointRecord> points);

// Appends the entry in the stream layout (routes in the new layout; a route
// `time` at or below kNewFormatRouteTime is written one above it).
void AppendBackupEntry(std::string& stream, const BackupEntry& entry);

// Where the reader's objects go (the user database in the program, a
// recording store in tests and the fuzzer).
class BackupStore {
 public:
  virtual ~BackupStore() = default;
  // StoreImportedObject: stores `record` as a new object (the duplicate
  // rule of line files); range code 0 keeps its id, else a new id is taken
  // (record.id set). True when stored.
  virtual bool StoreObject(IdRecord& record, int rangeCode) = 0;
  // StoreReplicatedRoute: stores the route under its own id, replacing a
  // stored route of that id; `kind` becomes 27 (foreign) or 28.
  virtual bool StoreReplicatedRoute(IdRecord& record, bool foreign) = 0;
  virtual void StorePoint(const PointRecord& point) = 0;
  // Adds or rewrites info record (id, number); `text` without its NUL.
  virtual void StoreInfo(uint32_t id, uint16_t number, std::string_view text) = 0;
  virtual void DeleteObject(uint16_t type, uint32_t id) = 0;
  // Deletes every route-attached object of the route.
  virtual void DeleteAttached(uint32_t routeId) = 0;
  // Adds a route-attached object with a new id (range code 5), moving it
  // east while the position is taken.
  virtual void AddAttached(IdRecord& record) = 0;
  // The route's checksum held: "$PKVRZ,8,<id>" to the partner.
  virtual void ConfirmRoute(uint32_t /*routeId*/) {}
};

struct BackupReadOptions {
  bool tracks = true, routes = true, symbols = true, lines = true;
  bool limitedArea = false;
  int32_t south = 0, north = 0, west = 0, east = 0;  // 1/600000 degree
  bool oldFormat = false;      // the data page's old-format box
  bool ftpReceived = false;    // the archive arrived by FTP (FtpReceivePending)
  bool foreign = false;        // ... from another station than the partner
  bool replicationOn = false;  // RouteReplicationOn
  uint32_t primaryRouteId = 0, secondaryRouteId = 0;
};

struct BackupReadResult {
  // The code of the step that stopped the reading; else 7 or 8 when a
  // route of that id replaced route 1 or 2 (the reading went on), else 0.
  int result = kBackupOk;
  size_t stopOffset = 0;     // where it stopped
  int routes = 0, tracks = 0, symbols = 0, lines = 0, errors = 0;
  // Routes of a manual restore stored although their checksum failed.
  std::vector<uint32_t> checksumFailedKept;
  // Routes stored, in order, with their names.
  std::vector<std::pair<uint32_t, std::string>> storedRoutes;
};

BackupReadResult ReadBackupStream(std::span<const uint8_t> stream, const BackupReadOptions& options,
                                  BackupStore& store);

// The user database as the reader's store.
class UserDatabaseBackupStore : public BackupStore {
 public:
  std::function<int(const IdRecord& stored, const IdRecord& imported)> askReplace;
  std::function<void(uint32_t routeId)> confirm;
  bool StoreObject(IdRecord& record, int rangeCode) override;
  bool StoreReplicatedRoute(IdRecord& record, bool foreign) override;
  void StorePoint(const PointRecord& point) override;
  void StoreInfo(uint32_t id, uint16_t number, std::string_view text) override;
  void DeleteObject(uint16_t type, uint32_t id) override;
  void DeleteAttached(uint32_t routeId) override;
  void AddAttached(IdRecord& record) override;
  void ConfirmRoute(uint32_t routeId) override;

 private:
  // The duplicate rule and the replace answer of this one import.
  UserDatabaseLineStore lines_;
};

// --- ImportUserData ---------------------------------------------------------

// A time window of the display selection (seconds since 1970): objects with
// time within from..to, or at or after since.
struct BackupTimeWindow {
  uint32_t from = 0, to = 0, since = 0;
  bool Holds(uint32_t time) const { return (time >= from && time <= to) || time >= since; }
};

struct UserDataCopyOptions {
  bool deleteMode = false;
  bool copyOut = false;
  bool displaySelection = false;   // else "All"
  bool replicationFilter = false;
  bool askOverwrite = false;
  bool limitedArea = false;
  bool tracks = false, routes = false, symbols = false, lines = false;
  bool singleRoute = false;
  bool oldFormat = false;
  int32_t south = 0, north = 0, west = 0, east = 0;  // 1/600000 degree
  // "All": objects not older than this (seconds since 1970).
  uint32_t fromTime = 0;
  // "Display selection": the track window, the symbol and line window,
  // their colour mask (bit c-1 for colour code c) and the fixed switch
  // (off: every symbol and line is taken).
  BackupTimeWindow trackWindow, objectWindow;
  uint32_t colourMask = 0;
  bool objectsFixed = false;
};

// What backups need of the main window and the rest of the program; filled
// by the program (program/UserObjectFormsLink.cpp). Unset: not there.
struct UserBackupHooks {
  // The FTP server has stored an uploaded transfer file (the import runs for it).
  std::function<bool()> ftpReceivePending;
  // That transfer came from another station than the partner.
  std::function<bool()> foreignTransfer;
  // Sends "$PKVRZ,8,<id>" on the partner link while it is connected.
  std::function<bool(uint32_t routeId)> sendConfirmation;
  // The replication countdown (10 s ticks) before the marked routes go out.
  std::function<void(int ticks)> setReplicationCountdown;
  // Starts the upload of the transfer file.
  std::function<bool()> connectFtpClient;
  // Clears the data page's old-format box.
  std::function<void()> clearOldFormat;
  // The weather routing dialog waits for an imported route; it takes it.
  std::function<bool()> weatherRoutingWaiting;
  std::function<void(uint32_t id, const std::string& name)> weatherRoutingRoute;
  // The display selection of the chart (windows, colours) for a copy with
  // "Display selection"; unset: the caller's options stand.
  std::function<void(UserDataCopyOptions& options)> displaySelection;
};
extern UserBackupHooks UserBackupLink;

// Copies out, restores or deletes (see the header comment). `path` is the
// archive (or for a restore an LST file). 0 when nothing was selected or a
// copy-out was refused, else 1; while the weather routing dialog waits, a
// restore answers whether a route was imported.
int ImportUserData(const UserDataCopyOptions& options, const std::string& path);

// Packs the routes of kind 27 (or only the active route, which is then
// marked 27) into Temp/TransferData.zip and starts the upload. Does nothing
// (false) when the partner address is shorter than 10 characters.
bool ExportTransferData(bool activeRouteOnly);
// The same without starting the upload (the caller starts it).
bool WriteTransferData(bool activeRouteOnly);

// The 10 s timer's step: shows ImportResultCode as its message and resets it.
void ShowImportResult();

// The main window's 10 s route save: the line file of the active route,
// then with route replication the active route to the partner.
void RouteSaveAndReplicateTick();

// Writes the description file of a backup beside `archivePath`.
struct BackupCounts {
  int routes = 0, tracks = 0, symbols = 0, lines = 0, errors = 0;
};
std::string BackupDescription(const UserDataCopyOptions& options, const std::string& descriptionPath,
                              const BackupCounts& counts, const std::string& activeRouteName);
std::string DescriptionPathOf(const std::string& archivePath);

}  // namespace kovren
