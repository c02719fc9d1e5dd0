// LST line files: the program's own text format for routes, tracks,
// symbols, lines and areas. One record a line, CR LF, comma-separated, each
// beginning with a six-character tag:
//   $PKVRR,length,count,name    route header; P lines follow
//   $PKVRT,length,count,name    track header; P lines follow
//   $PKVRS,kind,colour,lat,N,lon,E,text   single object (symbol, line, area)
//   $PKVRP,kind,lat,N,lon,E,v1[,v2,v3,v4,L|G,T|D|N,v5]   point
//   $PKVRI,text                 info text of the object or point stored last
//   $PKVRAD                     add mode for the rest of the file
// Latitudes are "%02d%06.3f" with N/S, longitudes "%03d%06.3f" with E/W.
//
// The writer formats one route (FormatRouteLst, pure) and WriteRouteLst
// stores it through the atomic file write. The reader (ReadLineFile) is fed
// outside input: lines are read in pieces of at most 127 characters, every
// field is bounded, and its objects go to a LineFileStore (the user
// database in the program, a recording store in tests and the fuzzer).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "routes/RouteTypes.h"
#include "routes/UserDatabase.h"

namespace kovren {

// Units of 1/600000 degree for 90 degrees north (a segment break in a
// point group) and 85 degrees north (points at or above are not stored).
inline constexpr int32_t kLstSegmentBreak = 54000000;
inline constexpr int32_t kLstPolarLimit = 51000000;
// Longest line piece the reader takes, and note text per I line written.
inline constexpr size_t kLstLinePiece = 127;
inline constexpr size_t kLstNoteChunk = 73;
// Colour numbers 14..99 have no entry in the colour table: they take this
// code (black, as colour number 0).
inline constexpr uint16_t kLstUnlistedColourCode = 6;
// Longest stored info text, terminator included.
inline constexpr size_t kLstMaxInfo = 4800;

// A route-attached object written after the route's points.
struct LstAttachedObject {
  int32_t lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;  // 1/600000 degree
  uint16_t count = 0;
  uint16_t kind = 0;  // waypoint index
};

struct RouteLstInput {
  const R_typ* route = nullptr;
  // The stored info text of waypoint i (1..count), empty when none.
  std::function<std::string(int waypoint)> infoText;
  std::vector<LstAttachedObject> attached;
  // The route defaults of the kind-8 line (0.01 NM, 0.01 NM, 0.1 kn).
  int stdLane = 0, stdTurn = 0, stdSpeed = 0;
};

// The file's bytes.
std::string FormatRouteLst(const RouteLstInput& input);

// Path for slot 3 (export, file editor, snapshot).
extern std::string RoutePathBuffer;
struct LineFileHooks {
  // After slots 1 and 2: start the data transfer to the partner station.
  std::function<void()> connectFtpClient;
};
extern LineFileHooks LstHooks;

// Writes route slot 1 (PrimaryRoute to \Data\PrimaryRoute.lst), 2
// (SecondaryRoute to \Data\SecondaryRoute.lst) or 3 (ActiveRoute to
// RoutePathBuffer), with texts and attached objects from the user
// database. False (logged) when the file cannot be written; the old file
// then stays whole.
bool WriteRouteLst(int slot);

// Route edits set the countdown to kRouteSaveTicks; the 10 s timer's
// RouteSaveTick takes it down, and from 1 to 0 (with `unit_3` off) rewrites
// the line file of the slot ActiveRoute points to (1 or 2).
inline constexpr int kRouteSaveTicks = 6;
extern int RouteSaveCountdown;
void RouteSaveTick();

// Where the reader's objects go.
class LineFileStore {
 public:
  virtual ~LineFileStore() = default;
  // Stores `record` as a new object (the duplicate rule); true when stored,
  // with record.id set.
  virtual bool StoreObject(IdRecord& record, int rangeCode, bool addMode) = 0;
  virtual void StorePoint(const PointRecord& point) = 0;
  // Appends a line to the info text (object id, number).
  virtual void AppendInfo(uint32_t id, uint16_t number, std::string_view text) = 0;
  // Adds a route-attached object (type 10) with a new id, no duplicate check.
  virtual void AddAttached(IdRecord& record) = 0;
  // A route was stored (the first hands its id on).
  virtual void RouteStored(uint32_t /*id*/, const std::string& /*name*/) {}
};

struct LineFileOptions {
  bool routes = true, tracks = true, symbols = true, lines = true;
  bool singleRoute = false;
  std::string fileName;   // without folder, for single-route names
  int64_t fileTime = 0;   // last write, seconds since 1970 (UTC)
};

struct LineFileCounts {
  int routes = 0, tracks = 0, symbols = 0, lines = 0;
  friend bool operator==(const LineFileCounts&, const LineFileCounts&) = default;
};

LineFileCounts ReadLineFile(std::string_view text, const LineFileOptions& options, LineFileStore& store);

// The colour code of a colour number (any value; outside the table
// kLstUnlistedColourCode).
uint16_t LstColourCode(int colourNumber);

// The pieces of parsing the sentence input shares.
// Blanks the first n commas; the offset after the n-th (the length when
// there are fewer).
size_t BlankFirstCommas(int n, std::string& line);
struct LstPoint {
  int kind = 0;
  int32_t lat = 0, lon = 0;  // 1/600000 degree
  double value1 = 0;
  // The latitude field read as exactly 90 degrees north (before the bias):
  // a segment break in a point group.
  bool segmentBreak = false;
};
// A P line's kind, position (with the P lines' 5-unit bias) and value 1.
LstPoint ParsePointLine(std::string_view line);

// The fields of an S line ("$PKVRS,kind,colour,lat,N,lon,E,..."): kind,
// colour number and position without the P lines' bias; ok false when a
// number is missing or the longitude hemisphere is not E or W.
struct LstSingleFields {
  bool ok = false;
  int64_t kind = 0, colour = 0;
  int32_t lat = 0, lon = 0;  // 1/600000 degree
};
LstSingleFields ParseSingleLine(std::string_view line);
// Sets the type and count of an S-line object of `kind` (0..99): the
// remapping table of symbol numbers, or the line, field and zone kinds.
void ApplySingleKind(int kind, IdRecord& object);

// Local time fields to seconds since 1970; daylight saving is left to the
// C library's rules for that date.
int64_t LocalTimeToUnix(int year, int month, int day, int hour, int minute, int second);

// The user database as the reader's store: the duplicate rule asks
// `askReplace` (the TDlgCopy form in the program) for an older import.
class UserDatabaseLineStore : public LineFileStore {
 public:
  // 0 none, 1 yes, 2 no, 3 yes to all, 4 no to all; reset per import.
  int replaceAnswer = 0;
  std::function<int(const IdRecord& stored, const IdRecord& imported)> askReplace;

  bool StoreObject(IdRecord& record, int rangeCode, bool addMode) override;
  void StorePoint(const PointRecord& point) override;
  void AppendInfo(uint32_t id, uint16_t number, std::string_view text) override;
  void AddAttached(IdRecord& record) override;
  void RouteStored(uint32_t id, const std::string& name) override;
};

}  // namespace kovren
