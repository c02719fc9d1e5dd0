#include "platform/isam/IsamFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kovren::isam;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& r, size_t at, int16_t v) {
  r[at] = static_cast<uint8_t>(v);
  r[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}
void Put32(Bytes& r, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) r[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
int32_t Get32(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
void PutText(Bytes& r, size_t at, size_t field, const std::string& s) {
  std::memset(&r[at], 0, field);
  std::memcpy(&r[at], s.data(), std::min(field, s.size()));
}
Bytes Le32(int32_t v) {
  Bytes b(4);
  Put32(b, 0, v);
  return b;
}

// The layouts of the user and AIS databases, as their callers define them.
IsamFileDef IdDef(const std::string& path) {
  return {path, 64, false, 0x42,
          {{1, false, {{2, 2, SegmentMode::SignedInt}, {4, 4, SegmentMode::SignedInt}}},
           {2, false, {{2, 2, SegmentMode::SignedInt}, {8, 4, SegmentMode::SignedInt}, {12, 4, SegmentMode::SignedInt}}},
           {3, false, {{4, 4, SegmentMode::SignedInt}}}}};
}
IsamFileDef PointDef(const std::string& path) {
  return {path, 38, false, 0x42, {{5, false, {{2, 4, SegmentMode::SignedInt}, {6, 2, SegmentMode::SignedInt}}}}};
}
IsamFileDef InfoDef(const std::string& path) {
  return {path, 8, true, 0x46, {{7, false, {{2, 4, SegmentMode::SignedInt}, {6, 2, SegmentMode::SignedInt}}}}};
}
IsamFileDef AisDef(const std::string& path) {
  return {path, 84, false, 0x42,
          {{11, true, {{18, 12, SegmentMode::UpperText}}},
           {12, false, {{2, 4, SegmentMode::SignedInt}}},
           {13, true, {{6, 4, SegmentMode::SignedInt}}},
           {14, true, {{10, 8, SegmentMode::UpperText}}}}};
}

Bytes IdRec(int16_t type, int32_t id, int32_t lat1, int32_t lon1, const std::string& name = "") {
  Bytes r(64, 0);
  Put16(r, 2, type);
  Put32(r, 4, id);
  Put32(r, 8, lat1);
  Put32(r, 12, lon1);
  PutText(r, 34, 30, name);
  return r;
}
Bytes PointRec(int32_t id, int16_t no, int32_t lat = 0) {
  Bytes r(38, 0);
  Put32(r, 2, id);
  Put16(r, 6, no);
  Put32(r, 8, lat);
  return r;
}
Bytes AisRec(int32_t mmsi, int32_t imo, const std::string& call, const std::string& name) {
  Bytes r(84, 0);
  Put32(r, 2, mmsi);
  Put32(r, 6, imo);
  PutText(r, 10, 8, call);
  PutText(r, 18, 56, name);
  return r;
}
Bytes InfoRec(int32_t id, int16_t no, const std::string& text) {
  Bytes r(8 + text.size() + 1, 0);
  Put32(r, 2, id);
  Put16(r, 6, no);
  std::copy(text.begin(), text.end(), r.begin() + 8);
  return r;
}

class IsamFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/isamtest.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Every MMSI in the order of `keyNo`, walked with First/Next.
  static std::vector<int32_t> WalkForward(IsamFile& f, int keyNo) {
    std::vector<int32_t> out;
    Bytes r(84);
    for (int rc = f.FirstRecord(keyNo, r); rc == NoError; rc = f.NextRecord(keyNo, r))
      out.push_back(Get32(&r[2]));
    return out;
  }
  static std::vector<int32_t> WalkBackward(IsamFile& f, int keyNo) {
    std::vector<int32_t> out;
    Bytes r(84);
    for (int rc = f.LastRecord(keyNo, r); rc == NoError; rc = f.PreviousRecord(keyNo, r))
      out.push_back(Get32(&r[2]));
    return out;
  }

  std::string dir_;
};

TEST_F(IsamFileTest, OpenCreateAndTheErrorsOfTheOpeningSequence) {
  const auto def = IdDef(Path("id"));
  IsamFile f;
  EXPECT_EQ(f.Open(def), FileNotFound);
  EXPECT_EQ(IsamFile::Rebuild(def), FileNotFound);
  ASSERT_EQ(f.Create(def), NoError) << f.LastErrorText();
  EXPECT_TRUE(f.isOpen());
  EXPECT_EQ(f.FileMode(), 0x42u);
  ASSERT_EQ(f.AddRecord(IdRec(2, 1, 10, 20)), NoError);

  // Held exclusively while open.
  IsamFile second;
  EXPECT_EQ(second.Open(def), FileNotFound);
  EXPECT_EQ(f.Close(), NoError);
  EXPECT_EQ(f.Create(def), FileExists);  // never overwrites

  auto longer = def;
  longer.recordLength = 70;
  EXPECT_EQ(f.Open(longer), WrongFileType);
  auto variable = def;
  variable.variableLength = true;
  EXPECT_EQ(f.Open(variable), WrongFileType);

  auto bad = def;
  bad.keys[0].segments[0].length = 3;  // a 3-byte integer
  EXPECT_EQ(f.Open(bad), BadDefinition);
  bad = def;
  bad.keys[1].segments[2].offset = 62;  // runs past the record
  EXPECT_EQ(f.Open(bad), BadDefinition);

  std::ofstream(Path("text")) << "not a database at all, just some text in a file\n";
  EXPECT_EQ(f.Open(IdDef(Path("text"))), UnknownFileType);
  EXPECT_EQ(IsamFile::Rebuild(IdDef(Path("text"))), UnknownFileType);

  ASSERT_EQ(f.Open(def), NoError);
  Bytes r(64);
  EXPECT_EQ(f.GetRecord(f.TransformKey(3, Le32(1)), r), NoError);
}

TEST_F(IsamFileTest, DuplicateUniqueKeyIsErrorTwoAndWritesNothing) {
  IsamFile f;
  ASSERT_EQ(f.Create(IdDef(Path("id"))), NoError);
  ASSERT_EQ(f.AddRecord(IdRec(2, 1, 500, 600, "first")), NoError);
  // Same (type, lat1, lon1) as id 1: key 2 refuses it; the caller's retry
  // one unit further east succeeds.
  EXPECT_EQ(f.AddRecord(IdRec(2, 2, 500, 600, "second")), DuplicateKey);
  Bytes r(64);
  EXPECT_EQ(f.GetRecord(f.TransformKey(3, Le32(2)), r), NotFound);
  EXPECT_EQ(f.GetRecord(f.TransformKey(1, Bytes{2, 0, 2, 0, 0, 0}), r), NotFound);
  ASSERT_EQ(f.AddRecord(IdRec(2, 2, 500, 601, "second")), NoError);
  // Same id under key 3, different type.
  EXPECT_EQ(f.AddRecord(IdRec(5, 1, 0, 0)), DuplicateKey);

  // A rewrite onto another record's unique value is refused and changes
  // nothing; the current record stays what it was.
  ASSERT_EQ(f.GetRecord(f.TransformKey(3, Le32(2)), r), NoError);
  EXPECT_EQ(f.ReWriteRecord(IdRec(2, 2, 500, 600, "moved")), DuplicateKey);
  ASSERT_EQ(f.GetRecord(f.TransformKey(3, Le32(2)), r), NoError);
  EXPECT_EQ(Get32(&r[12]), 601);
  EXPECT_STREQ(reinterpret_cast<const char*>(&r[34]), "second");
  // Rewriting a record with its own unique values is no conflict.
  ASSERT_EQ(f.ReWriteRecord(IdRec(2, 2, 500, 601, "renamed")), NoError);

  int n = 0;
  for (int rc = f.FirstRecord(1, r); rc == NoError; rc = f.NextRecord(1, r)) ++n;
  EXPECT_EQ(n, 2);
}

TEST_F(IsamFileTest, EveryKeyOrdersTheWholeFile) {
  IsamFile f;
  ASSERT_EQ(f.Create(AisDef(Path("aisinfo"))), NoError);
  struct Ship {
    int32_t mmsi, imo;
    std::string call, name;
  };
  const std::vector<Ship> ships = {
      {257000100, 9000003, "LACD", "nordlys"},
      {-5, 7, "zz9", "ALFA"},
      {2, 9000003, "lacd", "Nordlys"},  // same name and call sign, other case
      {-2147483647 - 1, -1, "A", "alfa"},
      {2147483647, 0, "", "BRAVO"},
      {257, 7, "B1", "nordlys"},
  };
  for (const auto& s : ships) ASSERT_EQ(f.AddRecord(AisRec(s.mmsi, s.imo, s.call, s.name)), NoError) << s.mmsi;

  struct Case {
    int keyNo;
    std::vector<int32_t> order;  // MMSIs
  };
  const Case cases[] = {
      // Name, without regard to case; equal names in the order they came.
      {11, {-5, -2147483647 - 1, 2147483647, 257000100, 2, 257}},
      // MMSI, signed.
      {12, {-2147483647 - 1, -5, 2, 257, 257000100, 2147483647}},
      // IMO, signed, duplicates in the order they came.
      {13, {-2147483647 - 1, 2147483647, -5, 257, 257000100, 2}},
      // Call sign: "" < "A" < "B1" < "LACD" = "lacd" < "ZZ9".
      {14, {2147483647, -2147483647 - 1, 257, 257000100, 2, -5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyNo);
    EXPECT_EQ(WalkForward(f, c.keyNo), c.order);
    auto reverse = c.order;
    std::reverse(reverse.begin(), reverse.end());
    EXPECT_EQ(WalkBackward(f, c.keyNo), reverse);
  }

  // The order survives closing and reopening.
  f.Close();
  ASSERT_EQ(f.Open(AisDef(Path("aisinfo"))), NoError);
  EXPECT_EQ(WalkForward(f, 11), cases[0].order);
}

TEST_F(IsamFileTest, SearchesByValue) {
  IsamFile f;
  ASSERT_EQ(f.Create(AisDef(Path("aisinfo"))), NoError);
  for (int32_t mmsi : {100, 200, 256, 258, 300})
    ASSERT_EQ(f.AddRecord(AisRec(mmsi, mmsi % 7, "C" + std::to_string(mmsi), mmsi < 258 ? "SAME" : "OTHER")),
              NoError);
  Bytes r(84);
  auto mmsi = [&] { return Get32(&r[2]); };
  const auto k257 = f.TransformKey(12, Le32(257));
  EXPECT_EQ(f.GetRecord(k257, r), NotFound);
  ASSERT_EQ(f.GetGTERecord(k257, r), NoError);
  EXPECT_EQ(mmsi(), 258);
  ASSERT_EQ(f.GetLTERecord(k257, r), NoError);
  EXPECT_EQ(mmsi(), 256);
  const auto k258 = f.TransformKey(12, Le32(258));
  ASSERT_EQ(f.GetGTERecord(k258, r), NoError);
  EXPECT_EQ(mmsi(), 258);
  ASSERT_EQ(f.GetLTERecord(k258, r), NoError);
  EXPECT_EQ(mmsi(), 258);
  ASSERT_EQ(f.GetGTRecord(k258, r), NoError);
  EXPECT_EQ(mmsi(), 300);
  ASSERT_EQ(f.GetLTRecord(k258, r), NoError);
  EXPECT_EQ(mmsi(), 256);
  EXPECT_EQ(f.GetGTRecord(f.TransformKey(12, Le32(300)), r), NotFound);
  EXPECT_EQ(f.GetLTRecord(f.TransformKey(12, Le32(100)), r), NotFound);

  // A name shared by three vessels: "=" and ">=" find the first of them,
  // "<=" the last, ">" and "<" step over all of them. The search value is
  // lower case and padded as the dialog pads it; the caller's buffer has
  // room for the 4-byte suffix, which is ignored.
  Bytes name(16, 0);
  std::memcpy(name.data(), "same", 4);
  const auto same = f.TransformKey(11, name);
  ASSERT_EQ(f.GetRecord(same, r), NoError);
  EXPECT_EQ(mmsi(), 100);
  ASSERT_EQ(f.GetGTERecord(same, r), NoError);
  EXPECT_EQ(mmsi(), 100);
  ASSERT_EQ(f.GetLTERecord(same, r), NoError);
  EXPECT_EQ(mmsi(), 256);
  EXPECT_EQ(f.GetGTRecord(same, r), NotFound);  // "SAME" sorts after "OTHER"
  ASSERT_EQ(f.GetLTRecord(same, r), NoError);
  EXPECT_EQ(mmsi(), 300);
  EXPECT_NE(f.GetKey(same), 0u);
  EXPECT_EQ(f.GetKey(k257), 0u);

  // A read that finds nothing leaves the buffer and the current record.
  ASSERT_EQ(f.GetRecord(k258, r), NoError);
  Bytes before = r;
  EXPECT_EQ(f.GetRecord(k257, r), NotFound);
  EXPECT_EQ(r, before);
  ASSERT_EQ(f.NextRecord(12, r), NoError);
  EXPECT_EQ(mmsi(), 300);
  EXPECT_EQ(f.NextRecord(12, r), NotFound);
  EXPECT_EQ(mmsi(), 300);

  // Found by one key, stepped by another.
  ASSERT_EQ(f.GetRecord(f.TransformKey(12, Le32(200)), r), NoError);
  ASSERT_EQ(f.NextRecord(11, r), NoError);
  EXPECT_EQ(mmsi(), 256);
  ASSERT_EQ(f.PreviousRecord(11, r), NoError);
  EXPECT_EQ(mmsi(), 200);
}

TEST_F(IsamFileTest, KeysAndBuffersOfTheWrongShapeAreRefused) {
  IsamFile f, g;
  ASSERT_EQ(f.Create(PointDef(Path("point"))), NoError);
  ASSERT_EQ(g.Create(AisDef(Path("aisinfo"))), NoError);
  ASSERT_EQ(f.AddRecord(PointRec(7, 1)), NoError);
  Bytes r(38);
  EXPECT_EQ(f.GetRecord(f.TransformKey(6, Le32(7)), r), BadKey);       // no key 6
  EXPECT_EQ(f.GetRecord(g.TransformKey(12, Le32(7)), r), BadKey);      // another file's key
  EXPECT_EQ(f.GetRecord(f.TransformKey(5, Le32(7)), r), BadKey);       // only the id: a prefix
  EXPECT_FALSE(f.TransformKey(5, Bytes{7, 0, 0, 0, 1}).valid());        // ends inside the number
  EXPECT_EQ(f.GetRecord(f.TransformKey(5, Bytes{7, 0, 0, 0, 1, 0}), r), NoError);
  Bytes small(37);
  EXPECT_EQ(f.GetRecord(f.TransformKey(5, Bytes{7, 0, 0, 0, 1, 0}), small), BadLength);
  EXPECT_EQ(f.AddRecord(Bytes(37, 0)), BadLength);
  EXPECT_EQ(f.AddVRecord(PointRec(7, 2)), WrongFileType);
  EXPECT_EQ(f.FirstRecord(9, r), BadKey);
  IsamFile closed;
  EXPECT_EQ(closed.FirstRecord(5, r), NotOpen);
  EXPECT_EQ(closed.AddRecord(PointRec(1, 1)), NotOpen);
}

TEST_F(IsamFileTest, RewriteAndDeleteTheCurrentRecord) {
  IsamFile f;
  ASSERT_EQ(f.Create(PointDef(Path("point"))), NoError);
  Bytes r(38);
  EXPECT_EQ(f.ReWriteRecord(PointRec(1, 1)), NoCurrentRecord);
  EXPECT_EQ(f.DeleteRecord(), NoCurrentRecord);
  EXPECT_EQ(f.NextRecord(5, r), NoCurrentRecord);
  for (int32_t id : {6, 7, 8})
    for (int16_t no = 1; no <= 5; ++no) ASSERT_EQ(f.AddRecord(PointRec(id, no, id * 100 + no)), NoError);

  // An added record is the current one.
  ASSERT_EQ(f.AddRecord(PointRec(9, 1, 901)), NoError);
  ASSERT_EQ(f.ReWriteRecord(PointRec(9, 1, 999)), NoError);
  ASSERT_EQ(f.GetRecord(f.TransformKey(5, Bytes{9, 0, 0, 0, 1, 0}), r), NoError);
  EXPECT_EQ(Get32(&r[8]), 999);

  // Rewriting the key moves the record in key order.
  ASSERT_EQ(f.GetRecord(f.TransformKey(5, Bytes{6, 0, 0, 0, 3, 0}), r), NoError);
  ASSERT_EQ(f.ReWriteRecord(PointRec(6, 50, 650)), NoError);
  ASSERT_EQ(f.GetLTRecord(f.TransformKey(5, Bytes{7, 0, 0, 0, 0, 0}), r), NoError);
  EXPECT_EQ(Get32(&r[2]), 6);
  EXPECT_EQ(Get16(&r[6]), 50);

  // Delete every point of object 7 the way the user database does: from
  // (7, 0) on in key order while the id matches, deleting the current one.
  int deleted = 0;
  for (int rc = f.GetGTERecord(f.TransformKey(5, Bytes{7, 0, 0, 0, 0, 0}), r); rc == NoError && Get32(&r[2]) == 7;
       rc = f.NextRecord(5, r)) {
    ASSERT_EQ(f.DeleteRecord(), NoError);
    ++deleted;
    EXPECT_EQ(f.DeleteRecord(), NoCurrentRecord);  // gone already
    EXPECT_EQ(f.ReWriteRecord(r), NoCurrentRecord);
  }
  EXPECT_EQ(deleted, 5);
  std::vector<int32_t> ids;
  for (int rc = f.FirstRecord(5, r); rc == NoError; rc = f.NextRecord(5, r)) ids.push_back(Get32(&r[2]));
  EXPECT_EQ(ids, (std::vector<int32_t>{6, 6, 6, 6, 6, 8, 8, 8, 8, 8, 9}));
}

TEST_F(IsamFileTest, VariableRecords) {
  IsamFile f;
  ASSERT_EQ(f.Create(InfoDef(Path("info"))), NoError);
  EXPECT_EQ(f.FileMode(), 0x46u);
  ASSERT_EQ(f.AddVRecord(InfoRec(5, 0, "{FR}Oslo\r\n{TO}Kiel\r\n")), NoError);
  ASSERT_EQ(f.AddVRecord(InfoRec(5, 1, "")), NoError);
  ASSERT_EQ(f.AddVRecord(InfoRec(6, 0, std::string(4799, 'x'))), NoError);
  EXPECT_EQ(f.AddVRecord(InfoRec(5, 0, "again")), DuplicateKey);
  EXPECT_EQ(f.AddVRecord(Bytes(7, 0)), BadLength);  // shorter than the fixed part
  EXPECT_EQ(f.AddVRecord(Bytes(kMaxVariableRecord + 1, 0)), BadLength);
  EXPECT_EQ(f.AddRecord(InfoRec(9, 0, "fixed call")), WrongFileType);

  Bytes buf(4808, 0xEE);
  ASSERT_EQ(f.GetRecord(f.TransformKey(7, Bytes{5, 0, 0, 0, 0, 0}), buf), NoError);
  EXPECT_EQ(buf[8], 0xEE);  // the read fills the fixed part only
  const uint32_t len = f.GetVLen();
  EXPECT_EQ(len, 8u + 20u + 1u);
  ASSERT_EQ(f.ReReadVRecord(buf), NoError);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&buf[8]), len - 9), "{FR}Oslo\r\n{TO}Kiel\r\n");

  // A shorter buffer gets the first part.
  Bytes part(12, 0);
  ASSERT_EQ(f.ReReadVRecord(part), NoError);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&part[8]), 4), "{FR}");

  // Rewritten longer, then deleted.
  ASSERT_EQ(f.ReWriteVRecord(InfoRec(5, 0, std::string(300, 'y'))), NoError);
  ASSERT_EQ(f.GetLTERecord(f.TransformKey(7, Bytes{5, 0, 0, 0, 0, 0}), buf), NoError);
  EXPECT_EQ(f.GetVLen(), 309u);
  ASSERT_EQ(f.DeleteVRecord(), NoError);
  EXPECT_EQ(f.GetVLen(), 0u);
  EXPECT_EQ(f.ReReadVRecord(buf), NoCurrentRecord);
  ASSERT_EQ(f.NextRecord(7, buf), NoError);
  EXPECT_EQ(Get16(&buf[6]), 1);
  EXPECT_EQ(f.GetVLen(), 9u);
  ASSERT_EQ(f.NextRecord(7, buf), NoError);
  EXPECT_EQ(f.GetVLen(), 4808u);
}

TEST_F(IsamFileTest, BatchReadByKeyPrefix) {
  IsamFile f;
  ASSERT_EQ(f.Create(PointDef(Path("point"))), NoError);
  ASSERT_EQ(f.AddRecord(PointRec(6, 1)), NoError);
  // Added out of order: the batch comes in key order.
  for (int16_t no = 1203; no >= 1; --no) ASSERT_EQ(f.AddRecord(PointRec(7, no, no * 10)), NoError);
  ASSERT_EQ(f.AddRecord(PointRec(8, 1)), NoError);
  ASSERT_EQ(f.AddRecord(PointRec(-7, 1)), NoError);

  Bytes current(38);
  ASSERT_EQ(f.GetRecord(f.TransformKey(5, Bytes{6, 0, 0, 0, 1, 0}), current), NoError);

  const auto prefix = f.TransformKey(5, Le32(7));
  ASSERT_TRUE(prefix.valid());
  EXPECT_TRUE(prefix.partial());
  Bytes buf(21000);
  uint32_t count = 0;
  std::vector<int16_t> seen;
  int rc = f.DoBatch(BatchMode::First, prefix, buf, count);
  std::vector<uint32_t> counts;
  while (rc == NoError) {
    counts.push_back(count);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = &buf[i * 42];
      ASSERT_NE(Get32(e), 0);  // position
      ASSERT_EQ(Get32(e + 4 + 2), 7);
      seen.push_back(Get16(e + 4 + 6));
      ASSERT_EQ(Get32(e + 4 + 8), seen.back() * 10);
    }
    rc = f.DoBatch(BatchMode::Next, prefix, buf, count);
  }
  EXPECT_EQ(rc, NotFound);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(counts, (std::vector<uint32_t>{500, 500, 203}));
  ASSERT_EQ(seen.size(), 1203u);
  for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], static_cast<int16_t>(i + 1));
  EXPECT_EQ(f.DoBatch(BatchMode::End, {}, {}, count), NoError);
  EXPECT_EQ(f.DoBatch(BatchMode::Next, prefix, buf, count), NoCurrentRecord);

  // The batch left the current record alone.
  ASSERT_EQ(f.NextRecord(5, current), NoError);
  EXPECT_EQ(Get32(&current[2]), 7);
  EXPECT_EQ(Get16(&current[6]), 1);

  // A prefix nobody has, and a buffer too small for one entry.
  EXPECT_EQ(f.DoBatch(BatchMode::First, f.TransformKey(5, Le32(70)), buf, count), NotFound);
  Bytes tiny(41);
  EXPECT_EQ(f.DoBatch(BatchMode::First, prefix, tiny, count), BadLength);
}

// Removes index entries behind the layer's back, as a damaged index would
// have lost them.
void DamageIndex(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(IsamFileTest, RebuildRestoresLostAndMissingIndexes) {
  const auto def = IdDef(Path("id"));
  IsamFile f;
  ASSERT_EQ(f.Create(def), NoError);
  for (int32_t id = 1; id <= 200; ++id)
    ASSERT_EQ(f.AddRecord(IdRec(static_cast<int16_t>(id % 3 + 1), id, id * 7 - 500, -id)), NoError);
  f.Close();

  // Entries lost from one index go unnoticed at opening; the rebuild brings
  // them back.
  DamageIndex(def.path, "DELETE FROM isam_key_1 WHERE pos % 2 = 0");
  ASSERT_EQ(IsamFile::Rebuild(def), NoError);
  ASSERT_EQ(f.Open(def), NoError);
  Bytes r(64);
  int n = 0, lastType = 0, lastId = 0;
  for (int rc = f.FirstRecord(1, r); rc == NoError; rc = f.NextRecord(1, r), ++n) {
    const int type = Get16(&r[2]), id = Get32(&r[4]);
    ASSERT_TRUE(type > lastType || (type == lastType && id > lastId));
    lastType = type;
    lastId = id;
  }
  EXPECT_EQ(n, 200);
  f.Close();

  // A missing index makes the opening fail; rebuild, then open again.
  DamageIndex(def.path, "DROP TABLE isam_key_2");
  EXPECT_EQ(f.Open(def), FileCorrupt);
  ASSERT_EQ(IsamFile::Rebuild(def), NoError);
  ASSERT_EQ(f.Open(def), NoError);
  // Record id 1 is type 2 at (-493, -1); found through the rebuilt key 2.
  ASSERT_EQ(f.GetRecord(f.KeyOf(2, IdRec(2, 0, 7 - 500, -1)), r), NoError);
  EXPECT_EQ(Get32(&r[4]), 1);
  f.Close();

  // Keys defined differently from the index on disk: the same path.
  auto more = def;
  more.keys.push_back({4, true, {{34, 30, SegmentMode::UpperText}}});
  EXPECT_EQ(f.Open(more), FileCorrupt);
  ASSERT_EQ(IsamFile::Rebuild(more), NoError);
  ASSERT_EQ(f.Open(more), NoError);
  n = 0;
  for (int rc = f.FirstRecord(4, r); rc == NoError; rc = f.NextRecord(4, r)) ++n;
  EXPECT_EQ(n, 200);
  f.Close();

  // A key made unique over values that repeat cannot be built: refused,
  // and the file is left as it was.
  auto unique = more;
  unique.keys.back().allowDuplicates = false;
  EXPECT_EQ(IsamFile::Rebuild(unique), DuplicateKey);
  EXPECT_EQ(f.Open(more), NoError);
}

TEST_F(IsamFileTest, RebuildSalvagesADamagedDatabase) {
  const auto def = PointDef(Path("point"));
  IsamFile f;
  ASSERT_EQ(f.Create(def), NoError);
  const int kCount = 6000;
  for (int i = 1; i <= kCount; ++i)
    ASSERT_EQ(f.AddRecord(PointRec(i / 100, static_cast<int16_t>(i % 100), i)), NoError);
  f.Close();
  ASSERT_FALSE(fs::exists(def.path + "-wal"));

  // Overwrite one page in the middle of the file.
  const auto size = fs::file_size(def.path);
  {
    std::fstream io(def.path, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(static_cast<std::streamoff>((size / 4096 / 2) * 4096));
    const std::string junk(4096, '\x5A');
    io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  ASSERT_EQ(IsamFile::Rebuild(def), NoError);
  EXPECT_TRUE(fs::exists(def.path + ".damaged"));
  EXPECT_FALSE(fs::exists(def.path + ".new"));
  ASSERT_EQ(f.Open(def), NoError) << f.LastErrorText();

  // What survived is whole and in order, and new records still go in.
  Bytes r(38);
  int n = 0;
  int64_t last = -1;
  for (int rc = f.FirstRecord(5, r); rc == NoError; rc = f.NextRecord(5, r), ++n) {
    const int i = Get32(&r[8]);
    ASSERT_EQ(Get32(&r[2]), i / 100);
    ASSERT_EQ(Get16(&r[6]), i % 100);
    const int64_t k = static_cast<int64_t>(Get32(&r[2])) * 65536 + Get16(&r[6]);
    ASSERT_GT(k, last);
    last = k;
  }
  EXPECT_GT(n, kCount / 2);
  EXPECT_LE(n, kCount);
  EXPECT_EQ(f.AddRecord(PointRec(1000, 1)), NoError);
  f.Close();

  // Cut off between setting the damaged file aside and putting the new one
  // in its place: the next opening finishes the job.
  fs::rename(def.path, def.path + ".new");
  ASSERT_EQ(f.Open(def), NoError) << f.LastErrorText();
  EXPECT_EQ(f.GetRecord(f.TransformKey(5, Bytes{0xE8, 3, 0, 0, 1, 0}), r), NoError);
}

TEST_F(IsamFileTest, NothingCommittedIsLostWhenTheWriterIsKilled) {
  const auto def = IdDef(Path("id"));
  {
    IsamFile f;
    ASSERT_EQ(f.Create(def), NoError);
  }
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    IsamFile f;
    if (f.Open(def) != NoError) _exit(2);
    Bytes r(64);
    for (int32_t id = 1;; ++id) {
      if (f.AddRecord(IdRec(1, id, id, id, "track")) != NoError) _exit(3);
      // Every third record is rewritten as well, so the kill can also land
      // inside a rewrite.
      if (id % 3 == 0 && f.ReWriteRecord(IdRec(1, id, id, id, "rewritten")) != NoError) _exit(4);
      if (write(fds[1], &id, sizeof id) != sizeof id) _exit(5);
    }
  }
  close(fds[1]);
  int32_t committed = 0, id = 0;
  while (committed < 150 && read(fds[0], &id, sizeof id) == sizeof id) committed = id;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, status " << status;
  while (read(fds[0], &id, sizeof id) == sizeof id) committed = id;
  close(fds[0]);
  ASSERT_GE(committed, 150);

  IsamFile f;
  ASSERT_EQ(f.Open(def), NoError) << f.LastErrorText();
  Bytes r(64);
  for (int32_t i = 1; i <= committed; ++i) {
    ASSERT_EQ(f.GetRecord(f.TransformKey(3, Le32(i)), r), NoError) << i;
    EXPECT_STREQ(reinterpret_cast<const char*>(&r[34]), i % 3 == 0 ? "rewritten" : "track");
  }
  // The indexes agree with each other: the writer's last record is there
  // under every key or under none.
  int n1 = 0, n2 = 0, n3 = 0;
  for (int rc = f.FirstRecord(1, r); rc == NoError; rc = f.NextRecord(1, r)) ++n1;
  for (int rc = f.FirstRecord(2, r); rc == NoError; rc = f.NextRecord(2, r)) ++n2;
  for (int rc = f.FirstRecord(3, r); rc == NoError; rc = f.NextRecord(3, r)) ++n3;
  EXPECT_EQ(n1, n2);
  EXPECT_EQ(n1, n3);
  EXPECT_GE(n1, committed);
  EXPECT_LE(n1, committed + 1);
}

TEST_F(IsamFileTest, CloseIsamClosesEveryOpenFile) {
  IsamFile a, b;
  ASSERT_EQ(a.Create(IdDef(Path("id"))), NoError);
  ASSERT_EQ(b.Create(AisDef(Path("aisinfo"))), NoError);
  EXPECT_EQ(InitIsam(), NoError);
  CloseIsam();
  EXPECT_FALSE(a.isOpen());
  EXPECT_FALSE(b.isOpen());
  // Closed files can be opened again, by anyone.
  IsamFile c;
  EXPECT_EQ(c.Open(IdDef(Path("id"))), NoError);
}

}  // namespace
