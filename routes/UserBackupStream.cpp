// The object stream of backups ("morvov.dat"): writing entries and reading
// a stream into a BackupStore.
#include <algorithm>
#include <cstring>

#include "platform/util/ByteReader.h"
#include "platform/util/Crc32.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "routes/UserBackup.h"

namespace kovren {

int ImportResultCode = 0;

namespace {

// The low byte goes first whatever the byte order of the machine: 0x1234 is written as 34 12.
void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

template <size_t N>
void PutBytes(std::string& out, const std::array<uint8_t, N>& bytes) {
  out.append(reinterpret_cast<const char*>(bytes.data()), N);
}

// An info text as the stream holds it: length with the terminator (0 for
// none), then the text and its NUL; cut to the longest stored text.
void PutInfo(std::string& out, const std::string& text) {
  // "abc" becomes 04 00, the three letters and a NUL. An empty text is the length 0 alone, without
  // a NUL, and the reader then stores no info record.
  if (text.empty()) return PutU16(out, 0);
  // At most 4799 characters are kept, so that the length with its NUL is at most 4800, the longest
  // the reader accepts.
  const size_t n = std::min<size_t>(text.size(), kBackupMaxInfo - 1);
  PutU16(out, static_cast<uint16_t>(n + 1));
  out.append(text, 0, n);
  out.push_back('\0');
}

// The text of an info field: up to its first NUL.
std::string_view InfoText(std::span<const uint8_t> bytes) {
  // strnlen stops at the end of the field, so a text that arrives without its NUL is taken whole
  // and nothing beyond it is read.
  const auto* p = reinterpret_cast<const char*>(bytes.data());
  return std::string_view(p, strnlen(p, bytes.size()));
}

bool ClassSelected(uint16_t type, const BackupReadOptions& o) {
  switch (type) {
    case kObjTrack: return o.tracks;
    case kObjRoute: return o.routes;
    case kObjSymbol: return o.symbols;
    default: return o.lines;
  }
}

// Reads one stream into the store, entry by entry, keeping the step it is
// in so that a stop names its result code.
class StreamImport {
 public:
  // Options and store are held by reference and must outlive this object; ReadBackupStream uses it
  // only within one expression.
  StreamImport(std::span<const uint8_t> stream, const BackupReadOptions& options, BackupStore& store)
      : in_(stream), o_(options), store_(store) {}

  // Each pass of the loop either takes at least the 64 bytes of an IdRecord or stops, so the loop
  // ends on any input.
  BackupReadResult Run() {
    while (in_.remaining() > 0 && !stopped_) Entry();
    return result_;
  }

 private:
  // Stops the reading with `code`; the object in progress is deleted when
  // `dropObject` (its stored parts would be a partial object).
  void Stop(int code, const char* why, bool dropObject) {
    // record_.id is by now the id the object was stored under, which may differ from the one in
    // the stream. An object that was skipped is not deleted, since an object of that id in the
    // store is not from this entry.
    if (dropObject && stored_) store_.DeleteObject(record_.type, record_.id);
    stored_ = false;
    stopped_ = true;
    // This replaces a warning code 7 or 8 left by an earlier route.
    result_.result = code;
    result_.stopOffset = in_.ok() ? in_.offset() : in_.errorOffset();
    util::OutputDebugString(util::Format("morvov.dat: %s at byte %zu (object type %u, id %u): result %d", why,
                                         result_.stopOffset, record_.type, record_.id, code));
  }

  void Entry();
  bool Store();
  bool Points();
  bool ObjectInfo();
  bool Attached();
  void Checksum();

  util::ByteReader in_;
  const BackupReadOptions& o_;
  BackupStore& store_;
  BackupReadResult result_;
  // The entry in progress.
  IdRecord record_;
  bool route_ = false, newFormat_ = false, stored_ = false;
  uint32_t crc_ = 0;
  // Set when Attached has already read the checksum in place of the two counts, so that Checksum
  // does not read four more bytes.
  bool haveHalves_ = false;
  uint32_t halves_ = 0;
  bool stopped_ = false;
};

// The parts are read in stream order even when the object is not stored. Skipping one would leave
// the reader in the middle of the entry, and its next bytes would be taken for an IdRecord.
void StreamImport::Entry() {
  record_ = {};
  stored_ = false;
  haveHalves_ = false;
  if (!in_.has(kIdRecordSize)) return Stop(kBackupBadType, "object record cut", false);
  const auto idBytes = in_.bytes(kIdRecordSize);
  record_ = IdRecord::Decode(idBytes);
  if (record_.type == 0 || record_.type > kObjRouteAttached) return Stop(kBackupBadType, "unknown object type", false);
  route_ = record_.type == kObjRoute;
  // Without the old-format option a route with time 1328800000 is old and one with 1328800001 is
  // new. With the option the time says nothing, and only the kinds 27 and 28 mark the new layout.
  newFormat_ = route_ && (o_.oldFormat ? record_.kind == kRouteKindReplicate || record_.kind == kRouteKindDelivered
                                       : record_.time > kNewFormatRouteTime);
  const bool outside = o_.limitedArea && (record_.lat1 < o_.south || record_.lat1 > o_.north);
  if (record_.type == 4) ++result_.errors;
  if (!outside && record_.kind != 0 && ClassSelected(record_.type, o_) && record_.type != 4) {
    // The checksum starts from the bytes as they came and before Store, which may give record_
    // another id or kind.
    if (newFormat_) crc_ = util::Crc32Raw(idBytes, kBackupCrcStart);
    stored_ = Store();
  }
  if (record_.type < kObjSymbol && !Points()) return;
  if (!newFormat_ && !ObjectInfo()) return;
  if (route_ && !o_.oldFormat && !Attached()) return;
  if (newFormat_) Checksum();
}

bool StreamImport::Store() {
  bool stored = false;
  if (route_ && newFormat_) {
    // Only a transfer received by FTP may replace a route under its own id. A manual restore of
    // the same archive goes through the duplicate rule below.
    if ((record_.kind == kRouteKindReplicate || o_.foreign) && o_.ftpReceived) {
      stored = store_.StoreReplicatedRoute(record_, o_.foreign);
    } else {
      // The route keeps its id if the store accepts that (code 0); otherwise it is tried again
      // under a new id of range 2.
      stored = store_.StoreObject(record_, 0) || store_.StoreObject(record_, 2);
    }
  } else if (route_) {
    const uint32_t id = record_.id;
    const bool ownRange = id < 1000 || (id >= 99001 && id <= 109999);
    stored = store_.StoreObject(record_, o_.replicationOn && ownRange ? 2 : 9);
  } else {
    stored = store_.StoreObject(record_, 9);
  }
  // A refused object is not counted, and Entry goes on reading its parts without storing them.
  if (!stored) return false;
  switch (record_.type) {
    case kObjTrack: ++result_.tracks; break;
    case kObjRoute:
      ++result_.routes;
      // The id is taken after storing, so the list holds the id in the database and not the one in
      // the stream.
      result_.storedRoutes.emplace_back(record_.id, record_.Name());
      break;
    case kObjSymbol: ++result_.symbols; break;
    case kObjLine:
    case kObjZone:
    case kObjField: ++result_.lines; break;
    default: break;
  }
  return true;
}

bool StreamImport::Points() {
  // Each point needs its record, and a new-format route's its info length.
  const size_t least = kPointRecordSize + (newFormat_ ? 2 : 0);
  // The whole count is checked before any point is stored: 100 points of a new route need at least
  // 100 * 40 = 4000 bytes, of another object 3800.
  if (static_cast<size_t>(record_.count) * least > in_.remaining()) {
    Stop(kBackupPointInfoLength, "points cut", true);
    return false;
  }
  for (uint16_t k = 0; k < record_.count; ++k) {
    const auto bytes = in_.bytes(kPointRecordSize);
    // The check before the loop counts the info texts as empty. Real texts use up bytes, so later
    // points can still be cut.
    if (!in_.ok()) {
      Stop(kBackupPointInfoLength, "points cut", true);
      return false;
    }
    PointRecord point = PointRecord::Decode(bytes);
    if (stored_) {
      // The checksum covers the point as it came, so it is taken from the raw bytes and not from
      // `point`, whose id changes next.
      if (newFormat_) crc_ = util::Crc32Raw(bytes, crc_);
      // The points must follow their object to the id it was stored under, or they would belong to
      // another object or to none.
      point.id = record_.id;
      store_.StorePoint(point);
    }
    if (!newFormat_) continue;
    const uint16_t n = in_.u16le();
    if (!in_.ok() || !in_.has(n)) {
      Stop(kBackupPointInfoLength, "point info cut", true);
      return false;
    }
    if (n > kBackupMaxInfo) {
      Stop(kBackupPointInfoLength, "point info longer than 4800", true);
      return false;
    }
    const auto text = in_.bytes(n);
    if (stored_ && n > 0) store_.StoreInfo(record_.id, point.number, InfoText(text));
  }
  return true;
}

bool StreamImport::ObjectInfo() {
  const uint16_t n = in_.u16le();
  if (!in_.ok() || !in_.has(n)) {
    Stop(kBackupObjectInfoLength, "object info cut", true);
    return false;
  }
  if (n > kBackupMaxInfo) {
    Stop(kBackupObjectInfoLength, "object info longer than 4800", true);
    return false;
  }
  const auto text = in_.bytes(n);
  // Number 0 is the text of the object itself; the texts of points are stored under the point's
  // number.
  if (stored_ && n > 0) store_.StoreInfo(record_.id, 0, InfoText(text));
  return true;
}

bool StreamImport::Attached() {
  const uint16_t first = in_.u16le();
  const uint16_t second = in_.u16le();
  if (!in_.ok()) {
    // From here on a stop keeps the route: its points are complete, and only attached objects or
    // the checksum are missing.
    Stop(kBackupBadAttached, "attached count cut", false);
    return false;
  }
  if (first != second) {
    // An older writer put the checksum here, low half first.
    if (newFormat_) {
      haveHalves_ = true;
      // For example 0x5678 followed by 0x1234 gives the checksum 0x12345678.
      halves_ = static_cast<uint32_t>(first) | (static_cast<uint32_t>(second) << 16);
    }
    return true;
  }
  // Checked before DeleteAttached, so that a cut stream does not cost a route the attached objects
  // it has.
  if (static_cast<size_t>(first) * kIdRecordSize > in_.remaining()) {
    Stop(kBackupBadAttached, "attached objects cut", false);
    return false;
  }
  // Only a route stored now gets its attached objects replaced: a route
  // skipped (already there, not selected) keeps the ones it has.
  if (stored_) store_.DeleteAttached(record_.id);
  for (uint16_t k = 0; k < first; ++k) {
    IdRecord attached = IdRecord::Decode(in_.bytes(kIdRecordSize));
    if (attached.type != kObjRouteAttached) {
      Stop(kBackupBadAttached, "attached object not of type 10", false);
      return false;
    }
    if (!stored_) continue;
    // An attached object names its route in `time`; DeleteUserObject finds the objects of a route
    // by this field.
    attached.time = record_.id;
    store_.AddAttached(attached);
  }
  return true;
}

void StreamImport::Checksum() {
  bool have = haveHalves_;
  uint32_t expected = halves_;
  if (!have && in_.has(4)) {
    expected = in_.u32le();
    have = true;
  }
  if (!have) {
    // Nothing follows: the stream ends in the checksum. The route cannot
    // be verified; it is handled as a mismatch and the reading ends.
    if (stored_) {
      if (o_.ftpReceived) return Stop(kBackupCrcError, "checksum cut", true);
      result_.checksumFailedKept.push_back(record_.id);
    }
    // At most three bytes are left here. Run would otherwise take them for a cut IdRecord and stop
    // with code 2.
    in_.skip(in_.remaining());
    return;
  }
  // The checksum had to be read to reach the next entry, but crc_ was not computed for a skipped
  // route.
  if (!stored_) return;
  if (expected == crc_) {
    store_.ConfirmRoute(record_.id);
    // Codes 7 and 8 only warn: the reading goes on.
    if (record_.id == o_.primaryRouteId && o_.primaryRouteId != 0) result_.result = kBackupPrimaryReplaced;
    else if (record_.id == o_.secondaryRouteId && o_.secondaryRouteId != 0) result_.result = kBackupSecondaryReplaced;
    return;
  }
  if (o_.ftpReceived) return Stop(kBackupCrcError, "route checksum mismatch", true);
  // A manual restore keeps the route and only lists it, so that the caller can tell the user.
  result_.checksumFailedKept.push_back(record_.id);
}

}  // namespace

uint32_t RouteChecksum(const IdRecord& record, std::span<const PointRecord> points) {
  const auto id = record.Encode();
  uint32_t crc = util::Crc32Raw(id, kBackupCrcStart);
  for (const PointRecord& p : points) crc = util::Crc32Raw(p.Encode(), crc);
  return crc;
}

void AppendBackupEntry(std::string& out, const BackupEntry& entry) {
  IdRecord record = entry.record;
  const bool route = record.type == kObjRoute;
  // A route with time 1300000000 is written with 1328800001. With its own time the reader would
  // expect the old layout and take the info length of the first point for part of the next point.
  if (route && record.time <= kNewFormatRouteTime) record.time = kNewFormatRouteTime + 1;
  const bool hasPoints = record.type < kObjSymbol;
  // The count comes from the points passed in and not from entry.record, because the reader relies
  // on it to find the end of the points.
  if (hasPoints) record.count = static_cast<uint16_t>(std::min<size_t>(entry.points.size(), 0xFFFF));
  PutBytes(out, record.Encode());
  std::vector<PointRecord> points;
  if (hasPoints) points.assign(entry.points.begin(), entry.points.begin() + record.count);
  for (size_t i = 0; i < points.size(); ++i) {
    PutBytes(out, points[i].Encode());
    if (route) PutInfo(out, i < entry.pointInfo.size() ? entry.pointInfo[i] : std::string());
  }
  if (!route) return PutInfo(out, entry.objectInfo);
  const auto attached = static_cast<uint16_t>(std::min<size_t>(entry.attached.size(), 0xFFFF));
  PutU16(out, attached);
  PutU16(out, attached);
  for (uint16_t k = 0; k < attached; ++k) PutBytes(out, entry.attached[k].Encode());
  // Computed from the changed `record` and the points actually written, so that it matches the
  // bytes in the stream.
  PutU32(out, RouteChecksum(record, points));
}

BackupReadResult ReadBackupStream(std::span<const uint8_t> stream, const BackupReadOptions& options,
                                  BackupStore& store) {
  return StreamImport(stream, options, store).Run();
}

}  // namespace kovren
