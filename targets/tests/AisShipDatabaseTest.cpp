/*
 * Checks the ship database on a real file in a temporary folder: the byte layout of a record,
 * searching and stepping by each key, storing, and its use by the AIS decoder. Entries pass
 * through Encode and Decode between the program's form and the fixed record, and the MMSI
 * identifies a ship. The last test hooks the database into the target input, where a position
 * report looks a ship up and the first static message of an unknown ship writes it. That test
 * changes global state, which the fixture puts back after each run.
 */
#include "targets/AisShipDatabase.h"

#include <gtest/gtest.h>

#include <cstring>

#include "targets/AisDecoder.h"
#include "targets/table/TargetRecords.h"
#include "targets/TargetTableUpdate.h"
#include "sensors/tests/TargetTestSupport.h"
#include "targets/table/target_connector.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"
#include "targets/table/TargetTable.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

class AisShipDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    ASSERT_EQ(db_.Open(dir_.str() + "/aisinfo"), 0);
  }
  void TearDown() override {
    db_.Close();
    // The hooks may still point at db_, which dies with the fixture, so they are cleared before
    // another test can decode through them.
    TargetHooks = TargetInputHooks{};
    InitTargetTable();
    ResetTargetRecords();
    TargetConnector.Clear();
    MainWindowReady = false;
    Settings = Settings_typ{};
    OwnShipState = OwnShip_typ{};
  }
  // Builds an entry with fixed values for the fields the tests don't vary. The constant update
  // time lets the layout test compare it exactly, and imoField is set apart from the IMO number in
  // the block.
  static AisShipEntry Entry(int32_t mmsi, const char* name, const char* callSign, int32_t imo) {
    AisShipEntry e;
    e.block.staticMmsi = mmsi;
    e.block.imo = imo;
    CopyFixedText(e.block.name, name);
    CopyFixedText(e.block.callSign, callSign);
    e.block.epfdType = kNotInShipDatabase;
    e.block.updateTime = 1700000000;
    e.classCode = 9;
    e.imoField = 2;
    return e;
  }
  // Declared before db_ so that it is destroyed after it: the folder must outlive the open
  // database.
  kovren::testing::TempFolder dir_{"aisdbtest"};
  AisShipDatabase db_;
};

TEST_F(AisShipDatabaseTest, RecordLayout) {
  AisRecord r{};
  AisShipDatabase::Encode(Entry(211000001, "NORDIC STAR", "DABC", 9123456), r);
  // Reads a little-endian value byte by byte, because fields such as the one at offset 2 are not
  // aligned. The top byte is widened to unsigned first, so that its shift cannot run into the sign
  // bit.
  auto le32 = [&](size_t at) { return int32_t(r[at] | r[at + 1] << 8 | r[at + 2] << 16 | uint32_t(r[at + 3]) << 24); };
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(le32(2), 211000001);
  EXPECT_EQ(le32(6), 9123456);
  EXPECT_STREQ(reinterpret_cast<const char*>(&r[10]), "DABC");
  EXPECT_STREQ(reinterpret_cast<const char*>(&r[18]), "NORDIC STAR");
  EXPECT_EQ(r[73], 99);
  EXPECT_EQ(le32(74), 1700000000);
  EXPECT_EQ(r[80], 9);
  // Kept in two bytes, low byte first, separately from the full IMO number at offset 6.
  EXPECT_EQ(r[82] | r[83] << 8, 2);
  const AisShipEntry back = AisShipDatabase::Decode(r);
  EXPECT_EQ(back.block.staticMmsi, 211000001);
  EXPECT_STREQ(back.block.name, "NORDIC STAR");
  EXPECT_EQ(back.imoField, 2);
}

// Searches by each key from a typed value, steps in a key's order, and
// reads that find nothing.
TEST_F(AisShipDatabaseTest, SearchesAndStepsInTheOrderOfEachKey) {
  ASSERT_TRUE(db_.Store(Entry(257100000, "nordic star", "LAXY", 9000003)));
  ASSERT_TRUE(db_.Store(Entry(211000001, "ALBATROS", "DABC", 1234567)));
  ASSERT_TRUE(db_.Store(Entry(244000001, "NORDIC STARLIGHT", "PBCD", 9000001)));
  ASSERT_TRUE(db_.Store(Entry(230000001, "ZEPHYR", "OJAB", 9000002)));
  struct Case {
    int key;
    const char* typed;
    bool up;
    int32_t mmsi;  // 0: nothing found
  };
  // Searching up gives the first entry at or above the typed value, searching down the last at or
  // below it. "Z" sorts before "ZEPHYR", so down from it lands on NORDIC STARLIGHT. Both that name
  // and its longer typed form shorten to "NORDIC STARL", which makes them equal.
  const Case cases[] = {
      {kAisKeyMmsi, "257", true, 211000001},      // the smallest MMSI at or above 257
      {kAisKeyMmsi, "244000001", false, 244000001},
      {kAisKeyMmsi, "240000000", false, 230000001},
      {kAisKeyMmsi, "999999999", true, 0},
      {kAisKeyMmsi, "abc", false, 0},             // no digits: 0, and nothing is at or below 0
      {kAisKeyName, "Nordic Star", true, 257100000},            // case-free
      {kAisKeyName, "NORDIC STARLIGHT EXPRESS", false, 244000001},  // its first 12 characters
      {kAisKeyName, "nordic", true, 257100000},
      {kAisKeyName, "Z", false, 244000001},
      {kAisKeyImo, "1234567", true, 211000001},
      {kAisKeyImo, "9000002", false, 230000001},
      {kAisKeyCallSign, "pbcd-extra", true, 0},    // first 8: "PBCD-EXT" sorts after "PBCD"
      {kAisKeyCallSign, "P", true, 244000001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.up ? " up" : " down"));
    AisShipEntry out;
    // An MMSI no entry has, so that a failed search writing to its output would be noticed.
    out.block.staticMmsi = -7;
    EXPECT_EQ(db_.SearchFrom(c.key, c.typed, c.up, out), c.mmsi != 0);
    EXPECT_EQ(out.block.staticMmsi, c.mmsi != 0 ? c.mmsi : -7);  // untouched when nothing found
  }
  // Steps by name: ALBATROS, nordic star, NORDIC STARLIGHT, ZEPHYR.
  AisShipEntry out;
  // The MMSI only names the starting record; the neighbour is then taken in the order of the
  // chosen key.
  ASSERT_TRUE(db_.Step(kAisKeyName, 211000001, true, out));
  EXPECT_EQ(out.block.staticMmsi, 257100000);
  ASSERT_TRUE(db_.Step(kAisKeyName, 230000001, false, out));
  EXPECT_EQ(out.block.staticMmsi, 244000001);
  EXPECT_FALSE(db_.Step(kAisKeyName, 230000001, true, out));  // past the last
  // An MMSI not in the file: the first at or after it, whatever the direction.
  ASSERT_TRUE(db_.Step(kAisKeyName, 240000000, false, out));
  EXPECT_EQ(out.block.staticMmsi, 244000001);
  // Search values always have the full key width: short text is filled up to 12 characters for
  // names and long text cut to 8 for call signs.
  EXPECT_EQ(AisSearchValue(kAisKeyName, "AB").size(), 12u);
  EXPECT_EQ(AisSearchValue(kAisKeyCallSign, "ABCDEFGHIJ").size(), 8u);
}

TEST_F(AisShipDatabaseTest, StoreAddsThenReplacesAndKeepsTheLeadingBytes) {
  ASSERT_TRUE(db_.Store(Entry(211000001, "FIRST", "DABC", 1)));
  ASSERT_TRUE(db_.Store(Entry(211000002, "SECOND", "DABD", 2)));
  AisShipEntry e;
  ASSERT_TRUE(db_.Find(211000001, e));
  EXPECT_STREQ(e.block.name, "FIRST");
  EXPECT_FALSE(db_.Find(211000003, e));
  // A record whose leading bytes another writer set keeps them.
  AisRecord raw{};
  // The file searches with the bytes as they stand in the record, so the MMSI is passed as four
  // bytes, lowest first.
  auto key = db_.File().TransformKey(kAisKeyMmsi, std::array<uint8_t, 4>{static_cast<uint8_t>(211000001 & 0xFF),
                                                                         static_cast<uint8_t>(211000001 >> 8 & 0xFF),
                                                                         static_cast<uint8_t>(211000001 >> 16 & 0xFF),
                                                                         static_cast<uint8_t>(211000001 >> 24)});
  // The whole record is read before its first two bytes are changed, since rewriting stores all of
  // it and would otherwise wipe the other fields.
  ASSERT_EQ(db_.File().GetRecord(key, raw), 0);
  raw[0] = 7;
  raw[1] = 8;
  ASSERT_EQ(db_.File().ReWriteRecord(raw), 0);
  ASSERT_TRUE(db_.Store(Entry(211000001, "RENAMED", "DABC", 1)));
  ASSERT_EQ(db_.File().GetRecord(key, raw), 0);
  EXPECT_EQ(raw[0], 7);
  EXPECT_EQ(raw[1], 8);
  EXPECT_STREQ(reinterpret_cast<const char*>(&raw[18]), "RENAMED");
  // The name key orders without regard to case.
  ASSERT_TRUE(db_.Store(Entry(211000004, "alpha", "X", 3)));
  AisRecord first{};
  ASSERT_EQ(db_.File().FirstRecord(kAisKeyName, first), 0);
  // By plain byte values "alpha" would come last, as small letters sort after capitals; it comes
  // before RENAMED and SECOND only when case is ignored.
  EXPECT_STREQ(reinterpret_cast<const char*>(&first[18]), "alpha");
}

TEST_F(AisShipDatabaseTest, TheTargetInputReadsAndWritesTheFile) {
  TargetHooks.aisShips = &db_;
  MainWindowReady = true;
  // The published positions lie hundreds of miles from the own ship set below, so both ranges are
  // opened wide to keep the reports from being dropped.
  Settings.aisSleepingRangeNm = 9999;
  Settings.aisClassBRangeNm = 9999;
  OwnShipState.ownLat = 45;
  OwnShipState.ownLon = -100;
  auto slotOf = [](int32_t mmsi) {
    for (int i = 0; i < kTargetSlotCount; ++i)
      if (TargetTable[i].number == mmsi) return i;
    return -1;
  };
  // Published class B example; the station is known to the file.
  ASSERT_TRUE(db_.Store(Entry(338087471, "KNOWN BOAT", "WDA1234", 0)));
  ASSERT_EQ(DecodeAisMessage(kAisFromVdm, 'A', "B52K>;h00Fc>jpUlNV@ikwpUoP06"), 2);
  const int known = slotOf(338087471);
  ASSERT_GE(known, 0);
  // The name comes from the file, as a position report carries none; the label is filled before
  // any static message arrives.
  EXPECT_STREQ(TargetTable[known].text, "KNOWN BOAT");
  EXPECT_STREQ(TargetTable[known].aisStatic.callSign, "WDA1234");
  EXPECT_STREQ(TargetTable[known].aisStatic.destination, "AiS class B");

  // Published class A example; the station is new to the file.
  ASSERT_EQ(DecodeAisMessage(kAisFromVdm, 'B', "177KQJ5000G?tO`K>RA1wUbN0TKH"), 2);
  const int fresh = slotOf(477553000);
  ASSERT_GE(fresh, 0);
  // Marks the target as unknown to the file. The position report itself writes nothing, so the
  // search below still fails.
  EXPECT_EQ(TargetTable[fresh].aisStatic.epfdType, kNotInShipDatabase);
  AisShipEntry e;
  EXPECT_FALSE(db_.Find(477553000, e));
  // Its first static message writes the file; a later one does not.
  testing::PayloadBuilder b;
  b.U(5, 6).U(0, 2).U(477553000, 30).U(0, 2).U(9500001, 30).T("VRX12", 7).T("SOUND TRADER", 20);
  b.U(70, 8).U(100, 9).U(20, 9).U(8, 6).U(8, 6).U(1, 4).U(6, 4).U(1, 5).U(12, 5).U(30, 6).U(80, 8);
  b.T("SEATTLE", 20).U(0, 1).U(0, 1);
  ASSERT_EQ(b.Bits(), 424);
  EXPECT_EQ(DecodeAisMessage(kAisFromVdm, 'B', b.Armoured()), 0);
  ASSERT_TRUE(db_.Find(477553000, e));
  EXPECT_STREQ(e.block.name, "SOUND TRADER");
  EXPECT_STREQ(e.block.destination, "SEATTLE");
  // The message carried 1 in this field, but the file's copy holds the marker value.
  EXPECT_EQ(e.block.epfdType, kNotInShipDatabase);
  // Only the low 16 bits are compared, matching the two bytes in the record: 9500001 leaves 62817.
  EXPECT_EQ(e.imoField & 0xFFFF, 9500001 & 0xFFFF);
  const int32_t written = e.block.updateTime;
  // The time comes from the running clock, so only a lower bound can be checked.
  EXPECT_GT(written, 1600000000);
  EXPECT_STREQ(TargetTable[fresh].text, "SOUND TRADER");
  EXPECT_EQ(TargetTable[fresh].shipDbPending, 0);
  // The file's copy is not rewritten by the next static message.
  db_.Store(Entry(477553000, "MARKER", "X", 0));
  EXPECT_EQ(DecodeAisMessage(kAisFromVdm, 'B', b.Armoured()), 0);
  ASSERT_TRUE(db_.Find(477553000, e));
  EXPECT_STREQ(e.block.name, "MARKER");
}

}  // namespace
}  // namespace kovren
