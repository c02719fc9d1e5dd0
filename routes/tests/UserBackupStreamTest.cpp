// The backup stream on its own: entries written and read back into a
// recording store, the checksum, and corrupt and cut streams.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/util/Crc32.h"
#include "routes/UserBackup.h"

namespace kovren {
namespace {

// Stands in for the database: ReadBackupStream calls it for what it decodes, and the tests compare
// the recorded lists. New ids start at 5000, clear of the ids in the sample entries, so a
// renumbered object is easy to tell from a kept one.
struct RecordingBackupStore : BackupStore {
  std::vector<IdRecord> objects;
  std::vector<int> rangeCodes;
  std::vector<IdRecord> replicated;
  std::vector<PointRecord> points;
  std::map<std::pair<uint32_t, uint16_t>, std::string> info;
  std::vector<std::pair<uint16_t, uint32_t>> deleted;
  std::vector<uint32_t> attachedCleared;
  std::vector<IdRecord> attached;
  std::vector<uint32_t> confirmed;
  bool refuseKeptId = false;  // a store with range code 0 fails (the id is taken)
  uint32_t nextId = 5000;

  // Range code 0 keeps the id; another code writes a new one back through the reference, which the
  // reader then needs for points, texts and confirmation. A refusal returns before anything is
  // recorded, so a refused attempt leaves no entry in rangeCodes.
  bool StoreObject(IdRecord& r, int rangeCode) override {
    if (rangeCode == 0 && refuseKeptId) return false;
    if (rangeCode != 0) r.id = nextId++;
    objects.push_back(r);
    rangeCodes.push_back(rangeCode);
    return true;
  }
  // Keeps the id and sets the kind from the foreign flag. Such routes go in their own list, so a
  // test can see which of the two store calls the reader chose.
  bool StoreReplicatedRoute(IdRecord& r, bool foreign) override {
    r.kind = foreign ? kRouteKindReplicate : kRouteKindDelivered;
    replicated.push_back(r);
    return true;
  }
  void StorePoint(const PointRecord& p) override { points.push_back(p); }
  void StoreInfo(uint32_t id, uint16_t number, std::string_view text) override { info[{id, number}] = text; }
  // Records the request and leaves objects as it is, so a removed object is still found there;
  // look in deleted to learn of a removal.
  void DeleteObject(uint16_t type, uint32_t id) override { deleted.emplace_back(type, id); }
  void DeleteAttached(uint32_t routeId) override { attachedCleared.push_back(routeId); }
  void AddAttached(IdRecord& r) override { attached.push_back(r); }
  void ConfirmRoute(uint32_t routeId) override { confirmed.push_back(routeId); }
};

// Lies above kNewFormatRouteTime, so routes with it are written unchanged, with point texts and a
// checksum. The checksum test relies on that: a raised time would alter the encoded record.
constexpr uint32_t kNewTime = 1700000000;

// The speed is derived from the number, 501 giving 601, so a test can tell that a point's words
// stayed with their point.
PointRecord Point(uint32_t id, uint16_t number, int32_t lat) {
  PointRecord p;
  p.id = id;
  p.number = number;
  p.lat = lat;
  p.lon = lat / 2;
  p.time = kNewTime;
  p.w[kPtSpeed] = static_cast<uint16_t>(100 + number);
  return p;
}

// The fullest sample: points, texts, an attached object and, once written, a checksum. The count
// has to agree with the points, as the checksum covers the encoded record.
BackupEntry Route(uint32_t id = 77, uint16_t kind = 2) {
  BackupEntry e;
  e.record.type = kObjRoute;
  e.record.id = id;
  e.record.lat1 = 35700000;
  e.record.lon1 = 3150000;
  e.record.time = kNewTime;
  e.record.kind = kind;
  e.record.SetName("Bergen-Oslo");
  e.record.count = 3;
  e.points = {Point(id, 1, 35700000), Point(id, 2, 35800000), Point(id, 501, 35750000)};
  // Runs parallel to points. The empty middle text checks that a point without one gets no info
  // record.
  e.pointInfo = {"{FR}Bergen\r\n", "", "critical"};
  IdRecord a;
  a.type = kObjRouteAttached;
  a.id = 20001;
  a.lat1 = 1, a.lon1 = 2, a.lat2 = 3, a.lon2 = 4;
  // An attached object names its route in the time field, not in its id.
  a.time = id;
  a.kind = 1;
  e.attached = {a};
  return e;
}

// Has no points although its count is 49. A reader that took this for a point count would swallow
// the text and the following entries.
BackupEntry Symbol(uint32_t id = 100123) {
  BackupEntry e;
  e.record.type = kObjSymbol;
  e.record.id = id;
  e.record.lat1 = 100, e.record.lon1 = 200;
  e.record.time = kNewTime;
  e.record.kind = 3;
  e.record.count = 49;  // symbol number
  e.objectInfo = "a buoy";
  return e;
}

// The record's count is left unset, yet both points come back in the round trip: the writer takes
// the number from the points.
BackupEntry Track(uint32_t id = 1005) {
  BackupEntry e;
  e.record.type = kObjTrack;
  e.record.id = id;
  e.record.lat1 = 10, e.record.lon1 = 20;
  e.record.time = kNewTime;
  e.record.kind = 1;
  e.points = {Point(id, 1, 10), Point(id, 2, 11)};
  return e;
}

// Copies by iterator, so zero bytes inside the stream are kept.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The default options mean a manual restore: not received by FTP and not limited to an area.
BackupReadResult Read(const std::string& stream, RecordingBackupStore& store, BackupReadOptions o = {}) {
  const auto bytes = Bytes(stream);
  return ReadBackupStream(bytes, o, store);
}

TEST(BackupStreamTest, ChecksumIsTheReflectedTableFromStart3145WithoutInversion) {
  const BackupEntry e = Route();
  const auto id = e.record.Encode();
  // The checksum runs over the encoded record and then the points in order. Texts and attached
  // objects are outside it, so a change in them does not alter it.
  std::vector<uint8_t> covered(id.begin(), id.end());
  for (const PointRecord& p : e.points) {
    const auto b = p.Encode();
    covered.insert(covered.end(), b.begin(), b.end());
  }
  // zlib's form inverts at both ends: the raw value is ~crc32(~start).
  EXPECT_EQ(RouteChecksum(e.record, e.points), ~util::Crc32(covered, ~kBackupCrcStart));
  // The checksum is the last 4 bytes of the route's entry.
  std::string stream;
  // A text is stored with a terminating zero: 12 characters take 13 bytes, "critical" takes 9 and
  // an empty text 0, which makes 278 bytes in all.
  AppendBackupEntry(stream, e);
  // The bytes are put together low byte first, whatever the host's order. The top one is widened
  // to unsigned before the shift, since 0x80 or more shifted by 24 does not fit an int.
  const auto* tail = reinterpret_cast<const uint8_t*>(stream.data() + stream.size() - 4);
  EXPECT_EQ(tail[0] | tail[1] << 8 | tail[2] << 16 | static_cast<uint32_t>(tail[3]) << 24,
            RouteChecksum(e.record, e.points));
  // 64 + 3 x (38 + 2 + info) + 2 + 2 + 64 + 4.
  EXPECT_EQ(stream.size(), 64u + 3 * 40 + 13 + 0 + 9 + 4 + 64 + 4);
}

TEST(BackupStreamTest, RoundTripKeepsPointsTextsAndAttachedObjects) {
  std::string stream;
  AppendBackupEntry(stream, Route());
  AppendBackupEntry(stream, Symbol());
  AppendBackupEntry(stream, Track());
  RecordingBackupStore store;
  const BackupReadResult r = Read(stream, store);
  EXPECT_EQ(r.result, kBackupOk);
  EXPECT_EQ(r.routes, 1);
  EXPECT_EQ(r.symbols, 1);
  EXPECT_EQ(r.tracks, 1);
  ASSERT_EQ(store.objects.size(), 3u);
  EXPECT_EQ(store.objects[0].id, 77u) << "a route keeps its id (range code 0)";
  // The symbol and the track ask for range code 9 and get 5000 and 5001, in stream order.
  EXPECT_EQ(store.rangeCodes, (std::vector<int>{0, 9, 9}));
  EXPECT_EQ(store.objects[1].count, 49) << "a symbol's count is its symbol number, not a point count";
  // Three points of the route come first and two of the track follow; the symbol adds none.
  ASSERT_EQ(store.points.size(), 5u);
  EXPECT_EQ(store.points[2].number, 501) << "critical points go with the route";
  EXPECT_EQ(store.points[2].w[kPtSpeed], 601);
  EXPECT_EQ(store.points[3].id, 5001u) << "points take the new id of the track";
  EXPECT_EQ((store.info[{77, 1}]), "{FR}Bergen\r\n");
  EXPECT_EQ((store.info[{77, 501}]), "critical");
  EXPECT_EQ(store.info.count({77, 2}), 0u) << "no text, no record";
  EXPECT_EQ((store.info[{5000, 0}]), "a buoy");
  ASSERT_EQ(store.attached.size(), 1u);
  EXPECT_EQ(store.attached[0].time, 77u);
  EXPECT_EQ(store.attachedCleared, (std::vector<uint32_t>{77}));
  EXPECT_EQ(store.confirmed, (std::vector<uint32_t>{77}));
}

// The reader picks a route's layout by its time. With 1000 left in the record it would expect the
// older layout and take the point texts for points, so the writer raises the time to just above
// the limit. The confirmation shows that the checksum was formed over the raised time.
TEST(BackupStreamTest, OldRouteTimeIsWrittenAsNewFormat) {
  BackupEntry e = Route();
  e.record.time = 1000;
  std::string stream;
  AppendBackupEntry(stream, e);
  RecordingBackupStore store;
  EXPECT_EQ(Read(stream, store).result, kBackupOk);
  ASSERT_EQ(store.objects.size(), 1u);
  EXPECT_EQ(store.objects[0].time, kNewFormatRouteTime + 1);
  EXPECT_EQ(store.confirmed.size(), 1u);
}

// An older writer: a route at or below the new-format time has no point
// info and no checksum, and an object info as other types.
TEST(BackupStreamTest, OlderRouteLayoutIsRead) {
  // Built by hand, because AppendBackupEntry writes the newer layout whatever the time. The count
  // of 2 must match the points appended below.
  IdRecord r = Route().record;
  r.time = 1300000000;
  r.count = 2;
  std::string stream;
  const auto id = r.Encode();
  stream.append(reinterpret_cast<const char*>(id.data()), id.size());
  for (uint16_t n = 1; n <= 2; ++n) {
    const auto p = Point(77, n, n).Encode();
    stream.append(reinterpret_cast<const char*>(p.data()), p.size());
  }
  // The length 3 includes the terminating zero. The explicit size of 5 keeps the zero bytes, and
  // the split literal stops \x00 from taking "ab" as further hex digits.
  stream += std::string("\x03\x00" "ab\0", 5);  // object info "ab"
  stream += std::string("\x00\x00\x00\x00", 4);  // no attached objects
  // A following entry is found only if the reader used up exactly the bytes of the older route.
  AppendBackupEntry(stream, Symbol());
  RecordingBackupStore store;
  const BackupReadResult res = Read(stream, store);
  EXPECT_EQ(res.result, kBackupOk);
  EXPECT_EQ(res.routes, 1);
  EXPECT_EQ(res.symbols, 1);
  EXPECT_EQ(store.rangeCodes[0], 9) << "an older route outside the station's own range gets a new id";
  EXPECT_EQ((store.info[{store.objects[0].id, 0}]), "ab");
  EXPECT_TRUE(store.confirmed.empty());
}

// Counts that differ hold the checksum of an older writer (low half first).
TEST(BackupStreamTest, DifferingAttachedCountsAreTheChecksumHalves) {
  // Two equal counts are a real number of attached objects. Unequal ones are read as the low and
  // high half of a checksum that stands in their place, with nothing after it.
  BackupEntry e = Route();
  e.attached.clear();
  std::string stream;
  AppendBackupEntry(stream, e);
  const uint32_t crc = RouteChecksum(e.record, e.points);
  // Drops 2 + 2 + 4 bytes, so that the four pushed next follow the last point text directly.
  stream.resize(stream.size() - 8);  // the two counts and the checksum
  stream.push_back(static_cast<char>(crc & 0xFF));
  stream.push_back(static_cast<char>((crc >> 8) & 0xFF));
  stream.push_back(static_cast<char>((crc >> 16) & 0xFF));
  stream.push_back(static_cast<char>(crc >> 24));
  // With equal halves the reader would see a count instead, and the test would not reach the case
  // it is for.
  ASSERT_NE(crc & 0xFFFF, crc >> 16);
  RecordingBackupStore store;
  BackupReadOptions o;
  // For an FTP stream a wrong checksum is an error, so kBackupOk here means the halves were joined
  // correctly.
  o.ftpReceived = true;
  const BackupReadResult r = Read(stream, store, o);
  EXPECT_EQ(r.result, kBackupOk);
  EXPECT_EQ(store.confirmed, (std::vector<uint32_t>{77}));
}

// Corrupt streams stop with the code of their step; objects stored before
// stay, the object in progress is removed where it would be partial.
TEST(BackupStreamTest, CorruptStreamsStopWithTheirResultCode) {
  // Put in front of every corrupt entry, to show that an object already stored survives a later
  // failure.
  std::string good;
  AppendBackupEntry(good, Symbol(5));
  // The stream is built by a function when its case runs. The last field is how many removals are
  // expected: 0 if the failure comes before the object is stored or once its own data is complete,
  // 1 if it would stay partial or its checksum is wrong.
  struct Case {
    const char* what;
    std::function<std::string()> make;
    BackupReadOptions options;
    int code;
    size_t deleted;
  };
  BackupReadOptions ftp;
  ftp.ftpReceived = true;
  const std::vector<Case> cases = {
      {"type 0", [&] { return good + std::string(64, '\0'); }, {}, kBackupBadType, 0},
      {"type 11",
       [&] {
         BackupEntry e = Symbol();
         e.record.type = 11;
         std::string s = good;
         AppendBackupEntry(s, e);
         return s;
       },
       {}, kBackupBadType, 0},
      {"point info of 4801",
       [&] {
         std::string s = good;
         AppendBackupEntry(s, Route());
         // The first point's info length follows the IdRecord and the point.
         const size_t at = good.size() + 64 + 38;
         // 4801 is 0x12C1, so the bytes are C1 and 12. The padding added below provides more than
         // 4801 bytes, which leaves the length itself as the reason for the stop, not a short
         // stream.
         s[at] = static_cast<char>(4801 & 0xFF);
         s[at + 1] = static_cast<char>(4801 >> 8);
         s += std::string(5000, 'x');
         return s;
       },
       {}, kBackupPointInfoLength, 1},
      {"attached record of type 5",
       [&] {
         std::string s = good;
         AppendBackupEntry(s, Route());
         // Counts back over the checksum and the attached record to that record's start; its type
         // is at offset 2. The route is not removed in this case.
         s[s.size() - 4 - 64 + 2] = 5;
         return s;
       },
       {}, kBackupBadAttached, 0},
      {"object info of 4801",
       [&] {
         std::string s = good;
         BackupEntry e = Symbol();
         // With no text the entry ends in its two length bytes, which can then be overwritten from
         // the back.
         e.objectInfo.clear();
         AppendBackupEntry(s, e);
         s[s.size() - 2] = static_cast<char>(4801 & 0xFF);
         s[s.size() - 1] = static_cast<char>(4801 >> 8);
         s += std::string(4801, 'x');
         return s;
       },
       {}, kBackupObjectInfoLength, 1},
      {"checksum of a route received by FTP",
       [&] {
         std::string s = good;
         AppendBackupEntry(s, Route());
         // One flipped bit in the stored checksum leaves the data intact, so nothing but the
         // comparison can fail.
         s.back() ^= 1;
         return s;
       },
       ftp, kBackupCrcError, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingBackupStore store;
    const BackupReadResult r = Read(c.make(), store, c.options);
    EXPECT_EQ(r.result, c.code);
    EXPECT_EQ(store.deleted.size(), c.deleted);
    ASSERT_FALSE(store.objects.empty());
    EXPECT_EQ(store.objects[0].type, kObjSymbol) << "the object before stays stored";
  }
}

TEST(BackupStreamTest, ManualRestoreKeepsARouteWhoseChecksumFails) {
  std::string s;
  AppendBackupEntry(s, Route());
  // Must come before the symbol is appended, while the last byte still belongs to the route's
  // checksum.
  s.back() ^= 1;
  AppendBackupEntry(s, Symbol());
  RecordingBackupStore store;
  const BackupReadResult r = Read(s, store);
  EXPECT_EQ(r.result, kBackupOk);
  EXPECT_TRUE(store.deleted.empty());
  EXPECT_TRUE(store.confirmed.empty()) << "no confirmation for a failed checksum";
  EXPECT_EQ(r.checksumFailedKept, (std::vector<uint32_t>{77}));
  EXPECT_EQ(r.symbols, 1) << "the reading goes on";
}

// A stream cut at any byte never reads past its end; each cut stops with
// the code of the part it fell in.
TEST(BackupStreamTest, StreamCutAnywhereStopsWithItsStepsCode) {
  std::string whole;
  AppendBackupEntry(whole, Track());
  // The one cut inside the loop that falls between two entries, where the stream is simply a
  // shorter valid one.
  const size_t trackEnd = whole.size();
  AppendBackupEntry(whole, Route());
  BackupReadOptions ftp;
  ftp.ftpReceived = true;
  for (size_t cut = 1; cut < whole.size(); ++cut) {
    RecordingBackupStore store;
    // Holds exactly the bytes before the cut, so reading on would leave the buffer.
    const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<long>(cut));
    const BackupReadResult r = ReadBackupStream(bytes, ftp, store);
    if (cut == trackEnd) {
      EXPECT_EQ(r.result, kBackupOk);
      continue;
    }
    EXPECT_NE(r.result, kBackupOk) << "cut at " << cut;
    EXPECT_LE(r.stopOffset, cut);
  }
  struct Case {
    size_t cut;
    int code;
  };
  const size_t route = trackEnd;
  // The track takes 142 bytes and the route 278, so the cuts fall at 10, 84, 141, 245, 350, 406
  // and 418. Several split a two-byte field in half: 141 leaves one byte of the track's text
  // length, and 350 leaves the first of the two attached counts without the second.
  const Case cases[] = {
      {10, kBackupBadType},                                  // in the track's IdRecord
      {64 + 20, kBackupPointInfoLength},                     // in its points
      {64 + 2 * 38 + 1, kBackupObjectInfoLength},            // in its info length
      {route + 64 + 38 + 1, kBackupPointInfoLength},         // in a route point's info
      {whole.size() - 4 - 64 - 2, kBackupBadAttached},       // in the attached counts
      {whole.size() - 4 - 10, kBackupBadAttached},           // in an attached record
      {whole.size() - 2, kBackupCrcError},                   // in the checksum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut);
    RecordingBackupStore store;
    const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<long>(c.cut));
    EXPECT_EQ(ReadBackupStream(bytes, ftp, store).result, c.code);
  }
}

TEST(BackupStreamTest, CountsBeyondTheBytesLeftStopAtOnce) {
  BackupEntry e = Track();
  std::string s;
  AppendBackupEntry(s, e);
  // The count is at offset 32 of the record, low byte first. 65535 points of 38 bytes would need
  // 2490330 bytes where 78 are left, so the reader stops before the first point. The track was
  // already stored by then and is removed.
  s[32] = static_cast<char>(0xFF);  // count 65535 ...
  s[33] = static_cast<char>(0xFF);  // ... with two points held
  RecordingBackupStore store;
  const BackupReadResult r = Read(s, store);
  EXPECT_EQ(r.result, kBackupPointInfoLength);
  EXPECT_TRUE(store.points.empty()) << "nothing read of points that are not there";
  EXPECT_EQ(store.deleted.size(), 1u);
}

// One stream is read under four sets of options: a replicate route, a symbol of kind 0 and a
// symbol far north. The kind 0 symbol lies at latitude 100, inside the area, so its kind alone
// keeps it out.
TEST(BackupStreamTest, SelectionAndReplicationRules) {
  std::string s;
  AppendBackupEntry(s, Route(90001, kRouteKindReplicate));
  BackupEntry zeroKind = Symbol();
  zeroKind.record.kind = 0;
  AppendBackupEntry(s, zeroKind);
  BackupEntry far = Symbol(6);
  far.record.lat1 = 50000000;
  AppendBackupEntry(s, far);
  struct Case {
    const char* what;
    bool ftp, foreign, area;
    size_t replicated, objects;
    uint16_t kind;
  };
  const Case cases[] = {
      {"manual restore", false, false, false, 0, 2, kRouteKindReplicate},
      {"from the partner", true, false, false, 1, 1, kRouteKindDelivered},
      {"from another station", true, true, false, 1, 1, kRouteKindReplicate},
      {"limited area", false, false, true, 0, 1, kRouteKindReplicate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackupReadOptions o;
    o.ftpReceived = c.ftp;
    o.foreign = c.foreign;
    o.limitedArea = c.area;
    // Set for all cases but used with limitedArea: the symbol at 50000000 is beyond the north
    // limit, yet is stored in the first three. The route at 35700000 is inside.
    o.south = 0, o.north = 40000000;
    RecordingBackupStore store;
    EXPECT_EQ(Read(s, store, o).result, kBackupOk);
    EXPECT_EQ(store.replicated.size(), c.replicated);
    EXPECT_EQ(store.objects.size(), c.objects) << "kind 0 is never stored";
    // The route is first in the stream, so it heads whichever list it went to.
    const IdRecord& route = c.replicated ? store.replicated[0] : store.objects[0];
    EXPECT_EQ(route.kind, c.kind);
    EXPECT_EQ(route.id, 90001u);
  }
}

TEST(BackupStreamTest, ReplacedMonitoredRoutesWarn) {
  std::string s;
  AppendBackupEntry(s, Route(11));
  AppendBackupEntry(s, Route(12));
  BackupReadOptions o;
  o.primaryRouteId = 11;
  RecordingBackupStore store;
  EXPECT_EQ(Read(s, store, o).result, kBackupPrimaryReplaced);
  // Cleared so that route 11 raises no warning of its own and the result can come from route 12
  // alone.
  o.primaryRouteId = 0;
  o.secondaryRouteId = 12;
  RecordingBackupStore again;
  EXPECT_EQ(Read(s, again, o).result, kBackupSecondaryReplaced);
  EXPECT_EQ(again.confirmed.size(), 2u) << "a warning does not stop the reading";
}

TEST(BackupStreamTest, RouteWhoseIdIsTakenGetsANewId) {
  std::string s;
  AppendBackupEntry(s, Route());
  RecordingBackupStore store;
  store.refuseKeptId = true;
  EXPECT_EQ(Read(s, store).result, kBackupOk);
  // The refused try with code 0 is not recorded, so the 2 is the second attempt. It differs from
  // the 9 used for symbols, tracks and older routes.
  EXPECT_EQ(store.rangeCodes, (std::vector<int>{2}));
  ASSERT_EQ(store.points.size(), 3u);
  // Points and confirmation must follow the new id; under 77 they would go to the route that
  // already holds it.
  EXPECT_EQ(store.points[0].id, 5000u);
  EXPECT_EQ(store.confirmed, (std::vector<uint32_t>{5000}));
}

}  // namespace
}  // namespace kovren
