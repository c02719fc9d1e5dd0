// Backups of the user database: copy out to an archive, restore, delete,
// and the route replication's transfer file.
#include "routes/UserBackup.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/util/ByteReader.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "platform/util/Text.h"
#include "platform/vcl/WinUser.h"
#include "platform/zip/ZipArchive.h"
#include "routes/LineFiles.h"
#include "routes/RouteTypes.h"
#include "routes/TDlgCopy.h"
#include "shell/Settings.h"
#include "shell/StartupState.h"
#include "shell/TextFormats.h"
#include "texts/NumberedMessages.h"

namespace kovren {

// Moves user objects (tracks, routes, symbols, lines) between the user database and a zip archive
// holding a single stream, and reads list files as well. ImportUserData picks the way: a copy out
// or delete selects records, builds the stream in memory, zips it through the Temp folder and
// reads the target back before trusting it, while an import feeds a list file or unpacked stream
// to a store object that writes the database. The stores pass records through the shared IdBuffer
// and PointBuffer, so a record must be saved before the next is loaded. Import failures stay in
// ImportResultCode until ShowImportResult reports and clears them. Route replication reuses the
// copy out with its own filter, and the callbacks in UserBackupLink may be left unset.
UserBackupHooks UserBackupLink;

namespace {

namespace fs = std::filesystem;

// Names the stream both as the archive's member and as the unpacked file in Temp. The import looks
// the member up by this name, so archives written under another name would no longer be found
// readable.
constexpr const char* kStreamName = "morvov.dat";
constexpr int kReplicationStoredTicks = 30;  // 5 minutes of 10 s ticks
constexpr int kPartnerRouteTicks = 6;        // 1 minute
// A partner address shorter than this counts as unset.
constexpr size_t kPartnerAddressMinLength = 10;

// Ends in a slash because callers append file names directly. Copy out and copy in use the same
// fixed names in this folder, so one run must finish before the next starts.
std::string TempFolder() { return util::ProgramFolder() + "/Temp/"; }

// The language file's text wins; the fallback serves when it gives an empty text. Without a
// fallback the result may be empty, so callers must cope with that.
std::string AuxText(int key, const char* fallback = "") {
  std::string text = LngMessageText(LanguageFilePath(), "AuxText", key);
  return text.empty() ? std::string(fallback) : text;
}

int Box(const std::string& text, const std::string& caption, UINT flags) {
  return MessageBox(0, text, caption, flags | MB_TOPMOST | MB_TASKMODAL);
}

void PointerAt(int dx, int dy) { SetCursorPos(MessageAnchor.x + dx, MessageAnchor.y + dy); }

// Calling an empty std::function throws, so an unset callback is read as "no" here.
bool Hook(const std::function<bool()>& f) { return f && f(); }

void SetReplicationCountdown(int ticks) {
  if (UserBackupLink.setReplicationCountdown) UserBackupLink.setReplicationCountdown(ticks);
}

// Type first, then id, both little-endian: 2 + 4 bytes. With id 0 the key serves as the starting
// point for a scan over the records of one type.
std::array<uint8_t, 6> TypeIdKey(uint16_t type, uint32_t id) {
  std::array<uint8_t, 6> key{};
  util::PutU16le(&key[0], type);
  util::PutU32le(&key[2], id);
  return key;
}

// --- selection -------------------------------------------------------------

// The bit of a colour code: codes above 9 lose 10 until at most 9; code c
// is bit c-1.
uint32_t ColourBit(uint16_t kind) {
  // Kinds from 100 up lose 100 once before the tens are dropped: 113 becomes 13, then 3, which is
  // bit 2 (mask 0x04). A code that ends at 0, such as 20 by way of 10, gives no bit and so matches
  // no colour mask.
  int code = kind >= 100 ? kind - 100 : kind;
  while (code > 9) code -= 10;
  return code >= 1 ? 1u << (code - 1) : 0u;
}

// Tests just the position in the Id record, edges included; the object's further points are not
// looked at. The comparison is plain, so south and west must not exceed north and east.
bool InArea(const IdRecord& r, const UserDataCopyOptions& o) {
  return r.lat1 >= o.south && r.lat1 <= o.north && r.lon1 >= o.west && r.lon1 <= o.east;
}

// Error stands for a record type the copy does not know: it is counted and left out, and the scan
// goes on.
enum class Pick { Skip, Take, Error };

Pick Select(IdRecord& r, const UserDataCopyOptions& o, uint32_t activeRouteId) {
  // The area comes before the type, so a record outside it is skipped without being counted as an
  // error, whatever its type.
  if (o.limitedArea && !InArea(r, o)) return Pick::Skip;
  switch (r.type) {
    case kObjTrack:
      // A track needs at least two points to be copied.
      if (!o.tracks || r.count < 2) return Pick::Skip;
      if (!o.displaySelection) return r.time >= o.fromTime ? Pick::Take : Pick::Skip;
      // Either condition is enough: a track picked by hand goes along even when its time lies
      // outside the window.
      return o.trackWindow.Holds(r.time) || IsTrackSelected(r.id) ? Pick::Take : Pick::Skip;
    case kObjRoute:
      if (!o.routes) return Pick::Skip;
      // Tested before the replication filter, so the active route is taken whatever its kind;
      // BuildStream then marks it. An id of 0 means there is no active route and must not match a
      // record.
      if (o.displaySelection) return r.id == activeRouteId && activeRouteId != 0 ? Pick::Take : Pick::Skip;
      if (o.replicationFilter) return r.kind == kRouteKindReplicate ? Pick::Take : Pick::Skip;
      return r.time >= o.fromTime ? Pick::Take : Pick::Skip;
    case kObjLine:
    case kObjSymbol:
    case kObjZone:
    case kObjField:
    case kObjPositionLine:
    case kObjListObject:
    case kObjRouteAttached: {
      // Symbols have their own switch; the other types in this group share the one for lines.
      if (!(r.type == kObjSymbol ? o.symbols : o.lines)) return Pick::Skip;
      // Without objectsFixed, neither time nor colour restricts these objects.
      if (!o.objectsFixed) return Pick::Take;
      if (!o.displaySelection) return r.time >= o.fromTime ? Pick::Take : Pick::Skip;
      // Unlike tracks, both conditions must hold here: a colour in the mask and a time within the
      // window.
      return (o.colourMask & ColourBit(r.kind)) != 0 && o.objectWindow.Holds(r.time) ? Pick::Take : Pick::Skip;
    }
    default: return Pick::Error;
  }
}

// --- reading objects for the stream ---------------------------------------

std::string InfoOf(uint32_t id, uint16_t number) {
  std::vector<uint8_t> data;
  // A failed read, which includes a missing info record, gives an empty text, so callers need not
  // tell "none" from "empty".
  if (UserDb.info.ReadData(static_cast<int32_t>(id), static_cast<int16_t>(number), data) != isam::NoError) return {};
  // The text is held below kBackupMaxInfo characters and also ends at the first zero byte, since
  // StoreInfo writes one behind the text.
  const size_t n = std::min<size_t>(data.size(), kBackupMaxInfo - 1);
  return std::string(reinterpret_cast<const char*>(data.data()), strnlen(reinterpret_cast<const char*>(data.data()), n));
}

// An attached object names its route in the time field. The key used here orders by type and id,
// so finding a route's objects means walking through the attached records and comparing that
// field.
std::vector<IdRecord> AttachedOf(uint32_t routeId) {
  std::vector<IdRecord> list;
  std::array<uint8_t, kIdRecordSize> buffer{};
  int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, TypeIdKey(kObjRouteAttached, 0)), buffer);
  while (rc == isam::NoError) {
    const IdRecord r = IdRecord::Decode(buffer);
    // Records come in type order, so the first one of another type ends the scan.
    if (r.type != kObjRouteAttached) break;
    if (r.time == routeId) list.push_back(r);
    rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
  }
  return list;
}

// Gathers what belongs to one record. Types below kObjSymbol have points of their own; a route
// adds one info text per point and its attached objects, while other types have a single text
// stored under number 0.
BackupEntry EntryOf(const IdRecord& r) {
  BackupEntry e;
  e.record = r;
  if (r.type < kObjSymbol) {
    ReadObjectPoints(r.id, [&e](const PointRecord& p) {
      e.points.push_back(p);
      return true;
    });
  }
  if (r.type == kObjRoute) {
    // Every stored point goes with the route, the critical points (501 on)
    // too, so that a restore gives the route back whole.
    for (const PointRecord& p : e.points) e.pointInfo.push_back(InfoOf(r.id, p.number));
    e.attached = AttachedOf(r.id);
  } else {
    // The resize first cuts points beyond the count, then the loop fills up: count 5 with three
    // points read gives 1, 2, 3, 3, 3. An object without a readable point stays empty, as there is
    // no last point to repeat.
    if (r.type < kObjSymbol) {
      // Tracks and lines: `count` points; the last read stands in for
      // each missing one.
      e.points.resize(std::min<size_t>(e.points.size(), r.count));
      while (!e.points.empty() && e.points.size() < r.count) e.points.push_back(e.points.back());
    }
    e.objectInfo = InfoOf(r.id, 0);
  }
  return e;
}

// --- description file -------------------------------------------------------

std::string LongDate(util::TDateTime dt) { return util::FormatDateTime("dddddd", dt); }

// "%02d/%02d-%d" of a time in seconds since 1970; empty when it cannot be
// converted.
std::string DayText(uint32_t unixTime) {
  const time_t t = static_cast<time_t>(unixTime);
  tm local{};
  // Zero means the time is unset; without this test it would print as a date around the start of
  // 1970.
  if (unixTime == 0 || !localtime_r(&t, &local)) return {};
  // tm counts months from 0 and years from 1900, so month 2 and year 121 on day 5 print as
  // "05/03-2021".
  return util::Format("%02d/%02d-%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

// Unset ends of the window are left out. A window from 5 to 9 March 2021 with no "since" and mask
// 0x05 (bits 0 and 2) gives "05/03-2021->09/03-2021,red,green".
std::string DateRanges(const BackupTimeWindow& w, uint32_t colourMask) {
  std::string out;
  const std::string from = DayText(w.from), to = DayText(w.to), since = DayText(w.since);
  if (!from.empty()) out += from + "->";
  if (!to.empty()) out += to;
  if (!since.empty()) out += "+" + since;
  static constexpr const char* kColours[] = {",red", ",blue", ",green", ",yellow", ",violet", ",black"};
  for (int bit = 0; bit < 6; ++bit)
    if (colourMask & (1u << bit)) out += kColours[bit];
  return out;
}

// --- copy out ----------------------------------------------------------------

struct CopyOutResult {
  BackupCounts counts;
  // Matches the stream entry for entry; a delete removes exactly the objects listed here.
  std::vector<std::pair<uint16_t, uint32_t>> written;  // (type, id)
  std::string stream;
};

// Works in two passes. The records are chosen first and turned into entries afterwards, because
// AttachedOf and the rewrite below move the position in the same Id file that NextRecord continues
// from.
CopyOutResult BuildStream(const UserDataCopyOptions& o) {
  CopyOutResult out;
  // A negative number is raised to 0 (no active route); cast directly it would become a huge id.
  const uint32_t activeRouteId = ActiveRoute ? static_cast<uint32_t>(std::max(ActiveRoute->number, 0)) : 0;
  std::vector<IdRecord> chosen;
  std::array<uint8_t, kIdRecordSize> buffer{};
  int rc = UserDb.id.FirstRecord(kIdKeyTypeId, buffer);
  while (rc == isam::NoError) {
    IdRecord r = IdRecord::Decode(buffer);
    const Pick pick = Select(r, o, activeRouteId);
    if (pick == Pick::Error) ++out.counts.errors;
    if (pick == Pick::Take) chosen.push_back(r);
    rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
  }
  for (IdRecord& r : chosen) {
    // Holds just for a transfer of the active route, where both options are set. The mark goes
    // into the copy in hand, so the stream carries it, and into the database record as well.
    if (r.type == kObjRoute && o.displaySelection && o.replicationFilter && r.kind != kRouteKindReplicate) {
      // The active route sent to the partner is marked as being replicated.
      r.kind = kRouteKindReplicate;
      IdRecord stored;
      // The rewrite takes no key, so this read settles which record it changes. It also keeps the
      // other fields as they are stored.
      if (ReadIdRecord(kObjRoute, r.id, stored) == isam::NoError) {
        stored.kind = kRouteKindReplicate;
        UserDb.id.ReWriteRecord(stored.Encode());
      }
    }
    AppendBackupEntry(out.stream, EntryOf(r));
    out.written.emplace_back(r.type, r.id);
    switch (r.type) {
      case kObjTrack: ++out.counts.tracks; break;
      case kObjRoute: ++out.counts.routes; break;
      case kObjSymbol: ++out.counts.symbols; break;
      // Zones, fields, position lines, list objects and attached objects are counted as lines too.
      default: ++out.counts.lines; break;
    }
  }
  return out;
}

// True when the archive holds the stream whole: one member of its name and
// size whose data unpacks with the right CRC.
bool ArchiveHoldsStream(const std::string& archive, const std::string& stream) {
  std::vector<zip::ZipMember> members;
  if (!zip::ListZip(archive, members).ok()) return false;
  const auto it = std::find_if(members.begin(), members.end(), [](const zip::ZipMember& m) { return m.name == kStreamName; });
  // The size settles most bad archives without unpacking anything.
  if (it == members.end() || it->size != stream.size()) return false;
  std::string bytes;
  if (!util::ReadFileString(archive, bytes).ok()) return false;
  std::string back;
  // Compares the unpacked bytes with the stream still in memory, so an intact archive with other
  // contents fails as well.
  return zip::UnzipMemberFromMemory(bytes, kStreamName, back).ok() && back == stream;
}

void ShowCounts(const BackupCounts& c) {
  PointerAt(-25, 60);
  Box(util::Format("routes:%d tracks:%d symbols:%d lines:%d error:%d", c.routes, c.tracks, c.symbols, c.lines,
                   c.errors),
      "Transferred", MB_ICONINFORMATION | MB_OK);
}

// Returns 1 once the target has been read back whole, and 0 when nothing is selected, the name is
// refused, the operator declines or a step fails.
int CopyOut(const UserDataCopyOptions& o, const std::string& path) {
  if (!o.tracks && !o.routes && !o.symbols && !o.lines) return 0;
  // A delete ignores the given path: its objects go to one fixed archive, from which they can be
  // restored until the next delete replaces it.
  std::string target = o.deleteMode ? util::ProgramPath("\\data\\deleted.zip") : path;
  // The extension may stand anywhere in the path but must be wholly in lower or upper case. The
  // fixed target of a delete needs no such test.
  if (!o.deleteMode && target.find(".zip") == std::string::npos && target.find(".ZIP") == std::string::npos) {
    util::OutputDebugString("ImportUserData: copy out to \"" + target + "\" refused: not a .zip file");
    return 0;
  }
  std::error_code ec;
  if (o.askOverwrite && fs::exists(target, ec) &&
      Box(AuxText(3), target, MB_YESNO | MB_ICONWARNING) != IDYES)
    return 0;
  const std::string temp = TempFolder();
  fs::create_directories(temp, ec);
  // Leftovers of an earlier run go first, so that an old stream or archive cannot pass for this
  // one's.
  fs::remove(temp + kStreamName, ec);
  fs::remove(temp + "morvov.zip", ec);

  CopyOutResult built = BuildStream(o);
  const std::string streamPath = temp + kStreamName, zipPath = temp + "morvov.zip";
  // Each step runs only if the one before it succeeded. The zip is built in Temp and copied to the
  // target with an atomic write afterwards, so a failed zip leaves an existing archive at the
  // target untouched.
  bool archived = util::WriteFileAtomic(streamPath, built.stream).ok() &&
                  zip::ZipFiles(zipPath, {{streamPath, kStreamName}}, 6).ok();
  if (archived) {
    fs::create_directories(fs::path(target).parent_path(), ec);
    std::string bytes;
    archived = util::ReadFileString(zipPath, bytes).ok() && util::WriteFileAtomic(target, bytes).ok();
  }
  // A delete removes the objects only once the archive is in place and
  // lists back whole; otherwise nothing is deleted.
  const bool verified = archived && ArchiveHoldsStream(target, built.stream);
  if (!verified)
    util::OutputDebugString("ImportUserData: archive \"" + target + "\" not written whole" +
                            (o.deleteMode ? std::string(": nothing deleted") : std::string()));
  if (o.deleteMode && verified)
    for (const auto& [type, id] : built.written) DeleteUserObject(type, id);
  // The description goes with a verified archive only. If it cannot be written this is logged, and
  // the copy still counts as done.
  if (verified) {
    const std::string descriptionPath = DescriptionPathOf(target);
    std::string text = BackupDescription(o, descriptionPath, built.counts,
                                         ActiveRoute ? std::string(ActiveRoute->name, strnlen(ActiveRoute->name, sizeof ActiveRoute->name))
                                                     : std::string());
    text.push_back('\0');
    if (!util::WriteFileAtomic(descriptionPath, text).ok())
      util::OutputDebugString("ImportUserData: description \"" + descriptionPath + "\" not written");
  }
  if (!o.deleteMode && !o.replicationFilter && !Hook(UserBackupLink.ftpReceivePending)) ShowCounts(built.counts);
  return verified ? 1 : 0;
}

// --- copy in -------------------------------------------------------------------

void ReportCopyIn(const UserDataCopyOptions& o, const std::string& path, const BackupCounts& counts,
                  const std::vector<std::pair<uint32_t, std::string>>& routes) {
  // Deletes, replication and received transfers run without a message.
  if (o.deleteMode || o.replicationFilter || Hook(UserBackupLink.ftpReceivePending)) return;
  if (o.singleRoute) {
    // The waiting dialog receives the route from TakeFirstRoute and needs no message.
    if (Hook(UserBackupLink.weatherRoutingWaiting)) return;
    PointerAt(-25, 60);
    // The missing route is reported for every file name, whereas the success message is left out
    // for paths containing "RouteSnapshot".
    if (routes.empty()) {
      Box(util::Format("%s '%s'", AuxText(42, "No valid routes were found to import in ").c_str(), path.c_str()),
          "Import", MB_ICONINFORMATION | MB_OK);
    } else if (path.find("RouteSnapshot") == std::string::npos) {
      Box(util::Format("%s '%s'", AuxText(41, "The route has been imported as").c_str(), routes.front().second.c_str()),
          "Import", MB_ICONINFORMATION | MB_OK);
    }
    return;
  }
  ShowCounts(counts);
}

// Hands the first stored route on: to the weather routing dialog when it
// waits, else as the active route's id when it has none.
void TakeFirstRoute(const std::vector<std::pair<uint32_t, std::string>>& routes, bool singleRoute) {
  if (routes.empty()) return;
  // While the dialog waits, the active route keeps its id, whether or not a callback is there to
  // take the route.
  if (Hook(UserBackupLink.weatherRoutingWaiting)) {
    if (UserBackupLink.weatherRoutingRoute) UserBackupLink.weatherRoutingRoute(routes.front().first, routes.front().second);
    return;
  }
  // A single-route import selects its route; other imports fill only an
  // active route without id.
  if (ActiveRoute && (singleRoute || ActiveRoute->number == 0))
    ActiveRoute->number = static_cast<int32_t>(routes.front().first);
}

// Records the routes the LST reader stores (for the report and the hand-over).
class ListingLineStore : public UserDatabaseLineStore {
 public:
  std::vector<std::pair<uint32_t, std::string>> routes;
  void RouteStored(uint32_t id, const std::string& name) override { routes.emplace_back(id, name); }
};

// The return value is 1 even for an unreadable file, so it does not prove that anything was
// stored. A result of 0 tells a waiting weather routing dialog that no route came.
int CopyInList(const UserDataCopyOptions& o, const std::string& path) {
  std::string text;
  const util::FileResult read = util::ReadFileString(path, text);
  if (!read.ok()) {
    util::OutputDebugString("ImportUserData: \"" + path + "\" not read: " + read.message);
    return Hook(UserBackupLink.weatherRoutingWaiting) ? 0 : 1;
  }
  LineFileOptions lo;
  lo.routes = o.routes, lo.tracks = o.tracks, lo.symbols = o.symbols, lo.lines = o.lines;
  lo.singleRoute = o.singleRoute;
  lo.fileName = fs::path(path).filename().string();
  std::error_code ec;
  // If the time cannot be read, the options keep their default file time and the import goes on.
  const auto written = fs::last_write_time(path, ec);
  if (!ec)
    lo.fileTime = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::file_clock::to_sys(written).time_since_epoch())
                      .count();
  // Collects id and name of the routes as the reader stores them, which the hand-over and the
  // report below need in addition to the counts.
  ListingLineStore store;
  const LineFileCounts c = ReadLineFile(text, lo, store);
  if (RouteReplicationOn && c.routes > 0) SetReplicationCountdown(kReplicationStoredTicks);
  TakeFirstRoute(store.routes, o.singleRoute);
  ReportCopyIn(o, path, BackupCounts{c.routes, c.tracks, c.symbols, c.lines, 0}, store.routes);
  if (UserBackupLink.clearOldFormat) UserBackupLink.clearOldFormat();
  if (Hook(UserBackupLink.weatherRoutingWaiting)) return store.routes.empty() ? 0 : 1;
  return 1;
}

// Copies the archive to Temp, unpacks the stream and lets ReadBackupStream store its objects
// through the database store. As with list files, 1 does not mean success; problems with the
// contents are left in ImportResultCode.
int CopyInArchive(const UserDataCopyOptions& o, const std::string& path) {
  const std::string temp = TempFolder();
  std::error_code ec;
  fs::create_directories(temp, ec);
  // Needed for correctness: if the unzip fails, a stream left from an earlier run would otherwise
  // be read and restored in place of this archive's.
  fs::remove(temp + kStreamName, ec);
  fs::remove(temp + "morvov.zip", ec);
  std::string archive;
  if (!util::ReadFileString(path, archive).ok() || !util::WriteFileAtomic(temp + "morvov.zip", archive).ok()) {
    util::OutputDebugString("ImportUserData: \"" + path + "\" cannot be copied to the Temp folder");
    return 1;
  }
  const zip::ZipStatus unzipped = zip::UnzipFiles(temp + "morvov.zip", kStreamName, temp);
  // No return here: the code is kept for ShowImportResult, and the read below decides whether
  // there is a stream to go on with.
  if (!unzipped.ok()) {
    ImportResultCode = kBackupUnzipError;
    util::OutputDebugString("ImportUserData: " + unzipped.message);
  }
  std::vector<uint8_t> stream;
  if (!util::ReadFileBytes(temp + kStreamName, stream).ok()) {
    PointerAt(60, 60);
    Box("No data available !", "Pelagrin backup", MB_ICONERROR | MB_OK);
    return 1;
  }
  BackupReadOptions ro;
  ro.tracks = o.tracks, ro.routes = o.routes, ro.symbols = o.symbols, ro.lines = o.lines;
  ro.limitedArea = o.limitedArea;
  ro.south = o.south, ro.north = o.north, ro.west = o.west, ro.east = o.east;
  ro.oldFormat = o.oldFormat;
  ro.ftpReceived = Hook(UserBackupLink.ftpReceivePending);
  ro.foreign = Hook(UserBackupLink.foreignTransfer);
  ro.replicationOn = RouteReplicationOn;
  // Negative numbers become 0, as for the active route in BuildStream.
  ro.primaryRouteId = static_cast<uint32_t>(std::max(PrimaryRoute.number, 0));
  ro.secondaryRouteId = static_cast<uint32_t>(std::max(SecondaryRoute.number, 0));
  UserDatabaseBackupStore store;
  const BackupReadResult r = ReadBackupStream(stream, ro, store);
  // A good result is not written, so an unzip error noted above is not erased by it.
  if (r.result != kBackupOk) ImportResultCode = r.result;
  if (!r.checksumFailedKept.empty()) {
    // A manual restore keeps such a route, and says so.
    PointerAt(-25, 60);
    Box("CRC checksum error !", "morvov.dat", MB_ICONWARNING | MB_OK);
  }
  TakeFirstRoute(r.storedRoutes, o.singleRoute);
  ReportCopyIn(o, path, BackupCounts{r.routes, r.tracks, r.symbols, r.lines, r.errors}, r.storedRoutes);
  if (UserBackupLink.clearOldFormat) UserBackupLink.clearOldFormat();
  if (Hook(UserBackupLink.weatherRoutingWaiting)) return r.storedRoutes.empty() ? 0 : 1;
  return 1;
}

}  // namespace

// --- the database as the stream's store -----------------------------------------

bool UserDatabaseBackupStore::StoreObject(IdRecord& record, int rangeCode) {
  // The question to the operator is set on this object but asked by the line store, so it is
  // handed over before each call.
  lines_.askReplace = askReplace;
  const bool stored = lines_.StoreObject(record, rangeCode, false);
  // Storing can change the record, so the caller gets it back as it now stands in IdBuffer and can
  // go on with the id really used.
  if (stored) record = IdBuffer;
  if (stored && RouteReplicationOn && (rangeCode == 0 || rangeCode == 2)) SetReplicationCountdown(kReplicationStoredTicks);
  return stored;
}

// The route keeps the id it arrives with, unlike an attached object, so an earlier route of that
// id is removed before the new one is added.
bool UserDatabaseBackupStore::StoreReplicatedRoute(IdRecord& record, bool foreign) {
  DeleteUserObject(record.type, record.id);
  record.kind = foreign ? kRouteKindReplicate : kRouteKindDelivered;
  // A route from a partner sets the shorter countdown: 6 ticks of 10 s, one minute, against five
  // minutes for ordinary stored routes.
  if (foreign) SetReplicationCountdown(kPartnerRouteTicks);
  IdBuffer = record;
  const int rc = AddIdRecordMovingEast(100);
  if (rc != isam::NoError) {
    util::OutputDebugString(util::Format("morvov.dat: replicated route %u not stored (%d)", record.id, rc));
    return false;
  }
  // The add may have moved the position past a duplicate, so the record is taken back from the
  // buffer.
  record = IdBuffer;
  // Objects still attached to the earlier route of this id are cleared, so that those arriving
  // with the new one do not stand beside them.
  DeleteAttached(record.id);
  return true;
}

void UserDatabaseBackupStore::StorePoint(const PointRecord& point) {
  // SavePoint takes no argument; the point reaches it through the shared buffer, whose previous
  // contents are lost.
  PointBuffer = point;
  SavePoint();
}

void UserDatabaseBackupStore::StoreInfo(uint32_t id, uint16_t number, std::string_view text) {
  std::vector<uint8_t> data(text.begin(), text.end());
  // The closing zero is part of the stored data, and InfoOf stops at it. An empty text is
  // therefore stored as a single zero byte.
  data.push_back(0);
  const int rc = UserDb.info.WriteData(static_cast<int32_t>(id), static_cast<int16_t>(number), data);
  if (rc != isam::NoError) util::OutputDebugString(util::Format("morvov.dat: info %u/%u not stored (%d)", id, number, rc));
}

void UserDatabaseBackupStore::DeleteObject(uint16_t type, uint32_t id) { DeleteUserObject(type, id); }

// Walks the same records as AttachedOf but compares raw bytes: the type at offset 2 and, at offset
// 24, the field that holds the route's id. A change of the record layout must be followed here by
// hand.
void UserDatabaseBackupStore::DeleteAttached(uint32_t routeId) {
  std::array<uint8_t, kIdRecordSize> buffer{};
  int rc = UserDb.id.GetGTERecord(UserDb.id.TransformKey(kIdKeyTypeId, TypeIdKey(kObjRouteAttached, 0)), buffer);
  while (rc == isam::NoError && util::GetU16le(&buffer[2]) == kObjRouteAttached) {
    // Deletes the record just read; the scan relies on NextRecord continuing from that place.
    if (util::GetU32le(&buffer[24]) == routeId) UserDb.id.DeleteRecord();
    rc = UserDb.id.NextRecord(kIdKeyTypeId, buffer);
  }
}

// Gives the object a fresh id, so the one from the archive is not kept. Its time field must
// already hold the id of the route it belongs to, as that is the link the scans follow.
void UserDatabaseBackupStore::AddAttached(IdRecord& record) {
  record.id = AllocateUserObjectId(5);
  IdBuffer = record;
  const int rc = AddIdRecordMovingEast(1000);
  if (rc != isam::NoError)
    util::OutputDebugString(util::Format("morvov.dat: attached object of route %u not stored (%d)", record.time, rc));
}

void UserDatabaseBackupStore::ConfirmRoute(uint32_t routeId) {
  // A callback set on this store takes the place of the shared one; with neither set, no
  // confirmation is sent.
  if (confirm) return confirm(routeId);
  if (UserBackupLink.sendConfirmation) UserBackupLink.sendConfirmation(routeId);
}

// --- entry points ------------------------------------------------------------------

std::string DescriptionPathOf(const std::string& archivePath) {
  // Replaces the last three characters without looking for a dot: "a.zip" becomes "a.txt". A path
  // of fewer than three characters is returned unchanged.
  std::string p = archivePath;
  if (p.size() >= 3) p.replace(p.size() - 3, 3, "txt");
  return p;
}

std::string BackupDescription(const UserDataCopyOptions& o, const std::string& descriptionPath,
                              const BackupCounts& c, const std::string& activeRouteName) {
  std::string out = util::Format("%s: \n--> %s", ("Brisca backup " + LongDate(util::Date())).c_str(),
                                 descriptionPath.c_str());
  out += "\n";
  if (o.limitedArea) {
    out += util::Format("%s - %s\n", FormatLatLon(o.south, false).c_str(), FormatLatLon(o.north, false).c_str());
    out += util::Format("%s - %s\n", FormatLatLon(o.west, true).c_str(), FormatLatLon(o.east, true).c_str());
  }
  // Without a display selection the start time governs the choice, so it is named once here;
  // otherwise the time windows follow on the lines for each group.
  if (!o.displaySelection)
    out += util::Format("\nAll after %s\n\n", LongDate(util::UnixToDateTime(o.fromTime)).c_str());
  if (o.routes) {
    // A display selection can contain no route but the active one, so a count of 1 allows its name
    // to be given.
    if (o.displaySelection && c.routes == 1)
      out += util::Format("1 route %s\n", activeRouteName.c_str());
    else
      out += util::Format("%d routes\n", c.routes);
  }
  // Tracks are not chosen by colour, so their line names all six: 0x3F sets bits 0 to 5.
  const uint32_t allColours = 0x3F;
  if (o.tracks) {
    out += util::Format("%d tracks, ", c.tracks);
    if (o.displaySelection) out += DateRanges(o.trackWindow, allColours);
    out += "\n";
  }
  if (o.symbols) {
    out += util::Format("%d symbols, ", c.symbols);
    if (o.displaySelection) out += DateRanges(o.objectWindow, o.colourMask);
    out += "\n";
  }
  if (o.lines) {
    out += util::Format("%d lines, ", c.lines);
    if (o.displaySelection) out += DateRanges(o.objectWindow, o.colourMask);
    out += "\n";
  }
  return out;
}

// Works on a copy of the options, because the display selection callback may fill them in.
// Standard exceptions from the copying itself are logged and turned into 0, so they do not reach
// the caller.
int ImportUserData(const UserDataCopyOptions& given, const std::string& path) {
  UserDataCopyOptions o = given;
  if (o.displaySelection && UserBackupLink.displaySelection) UserBackupLink.displaySelection(o);
  try {
    if (o.copyOut || o.deleteMode) return CopyOut(o, path);
    if (!o.tracks && !o.routes && !o.symbols && !o.lines) return 0;
    // ".lst" or ".LST" anywhere in the path selects the list reader; other paths are treated as
    // archives.
    if (path.find(".lst") != std::string::npos || path.find(".LST") != std::string::npos) return CopyInList(o, path);
    return CopyInArchive(o, path);
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("Exception occurred in ImportUserData: ") + e.what());
    return 0;
  }
}

// Writes the transfer archive, or returns false without touching it when no partner address is
// set. With activeRouteOnly the active route is taken and marked as replicated; otherwise the
// routes already marked so are taken.
bool WriteTransferData(bool activeRouteOnly) {
  if (std::strlen(Settings.tcp_adr[6]) < kPartnerAddressMinLength) return false;
  UserDataCopyOptions o;
  o.copyOut = true;
  o.routes = true;
  o.replicationFilter = true;
  o.displaySelection = activeRouteOnly;
  return CopyOut(o, TempFolder() + "TransferData.zip") != 0;
}

bool ExportTransferData(bool activeRouteOnly) {
  // The client starts only after the archive has been verified, so a failed write sends nothing.
  if (!WriteTransferData(activeRouteOnly)) return false;
  if (UserBackupLink.connectFtpClient) UserBackupLink.connectFtpClient();
  return true;
}

void ShowImportResult() {
  const int code = ImportResultCode;
  // Cleared before anything is shown, so a result is reported once; codes without a text below are
  // dropped silently.
  ImportResultCode = 0;
  if (code == kBackupOk) return;
  std::string text, caption = "morvov.dat";
  UINT icon = MB_ICONERROR;
  switch (code) {
    case kBackupUnzipError: text = "Error un-zip !"; break;
    case kBackupBadType: text = AuxText(5); break;
    case kBackupPointInfoLength:
    case kBackupObjectInfoLength: text = "Error info-len !"; break;
    case kBackupBadAttached: text = AuxText(5) + " Indexlines"; break;
    case kBackupCrcError: text = "CRC checksum error !"; break;
    case kBackupPrimaryReplaced:
      text = AuxText(29), caption = "Warning Primary Route!", icon = MB_ICONWARNING;
      break;
    case kBackupSecondaryReplaced:
      text = AuxText(29), caption = "Warning Secondary Route!", icon = MB_ICONWARNING;
      break;
    default: return;
  }
  PointerAt(-25, 60);
  Box(text, caption, icon | MB_OK);
}

void RouteSaveAndReplicateTick() {
  // Worked out before RouteSaveTick runs, while the countdown still shows that this tick is the
  // one that saves.
  const bool due = RouteSaveCountdown == 1 && !Settings.unit_3;
  if (!due || !RouteReplicationOn) return RouteSaveTick();
  // The upload starts once the transfer file holds the route just saved,
  // not from the line file's own start of a transfer.
  std::function<void()> connect = std::move(LstHooks.connectFtpClient);
  // A moved-from std::function may still hold a target, so it is emptied explicitly; that keeps
  // RouteSaveTick from starting a transfer through it.
  LstHooks.connectFtpClient = nullptr;
  RouteSaveTick();
  // Put back before the export, so that later saves find their callback again.
  LstHooks.connectFtpClient = std::move(connect);
  ExportTransferData(true);
}

}  // namespace kovren
