#include "shell/SettingsBlock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "platform/util/Crc32.h"
#include "platform/util/FileIo.h"
#include "shell/tests/ShellTestSupport.h"

namespace kovren {
namespace {

using testing::Get;
using testing::ShellTest;

uint32_t LittleEndian32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
int16_t LittleEndian16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> b;
  util::ReadFileBytes(path, b);
  return b;
}

class SettingsBlockTest : public ShellTest {
 protected:
  // A configured block saved to dta4.res.
  std::vector<uint8_t> SaveSample() {
    SettingsBlock_typ b{};
    b.mmsi = 257123456;
    b.boat_length = 120;
    b.tc_ap_type = 2;
    std::strcpy(b.tcp_adr[5], "10.1.2.6");
    std::strcpy(b.tcp_adr[0], "10.1.2.1");
    b.anchor_N = 0x2A05F0D3;
    b.envSamples[719].value3x10 = -7;
    EXPECT_TRUE(SaveSettingsBlock(b, Path("dta4.res"), nullptr));
    return ReadBytes(Path("dta4.res"));
  }
};

TEST_F(SettingsBlockTest, SavedFileHasTheLayoutMarkerAndChecksumStartedFrom3145) {
  std::vector<uint8_t> file = SaveSample();
  ASSERT_EQ(file.size(), 20032u);
  EXPECT_EQ(LittleEndian32(file, 20024), 1234u);
  EXPECT_EQ(LittleEndian32(file, 12540), 257123456u);  // mmsi
  EXPECT_EQ(LittleEndian16(file, 12480), 120);         // boat_length
  EXPECT_EQ(file[14206], 2);                            // tc_ap_type
  EXPECT_EQ(LittleEndian32(file, 14238), 0x2A05F0D3u);  // anchor_N
  EXPECT_EQ(LittleEndian16(file, 14264 + 8 * 719 + 6), -7);
  EXPECT_STREQ(reinterpret_cast<const char*>(&file[12358 + 5 * 16]), "10.1.2.6");

  // The stored value is the raw table CRC from 3145 without final inversion;
  // zlib's form inverts before and after, so it equals ~crc32(~3145).
  std::span<const uint8_t> block(file.data(), 20028);
  const uint32_t stored = LittleEndian32(file, 20028);
  EXPECT_EQ(stored, ~util::Crc32(block, ~3145u));
  uint32_t stepwise = 3145;
  for (uint8_t byte : block) stepwise = util::Crc32Update(byte, stepwise);
  EXPECT_EQ(stored, stepwise);
}

TEST_F(SettingsBlockTest, SavedBlockReloadsWithoutClearing) {
  SaveSample();
  SettingsBlock_typ b{};
  BlockLoadResult r = LoadSettingsBlock(b, Path("dta4.res"), true);
  EXPECT_EQ(r.outcome, BlockLoadOutcome::Loaded);
  EXPECT_TRUE(r.report.empty());
  EXPECT_EQ(Get(b.mmsi), 257123456);
  EXPECT_EQ(Get(b.boat_length), 120);
  EXPECT_EQ(Get(b.startValue14136), 7);
  EXPECT_EQ(Get(b.marker), 1234);
}

TEST_F(SettingsBlockTest, OneFlippedByteWithMainSettingsClearsAllButTheSixthAddress) {
  std::vector<uint8_t> file = SaveSample();
  file[500] ^= 0x01;
  ASSERT_TRUE(util::WriteFileAtomic(Path("dta4.res"), std::span<const uint8_t>(file)).ok());
  SettingsBlock_typ b{};
  BlockLoadResult r = LoadSettingsBlock(b, Path("dta4.res"), true);
  EXPECT_EQ(r.outcome, BlockLoadOutcome::ClearedMismatch);
  EXPECT_STREQ(b.tcp_adr[5], "10.1.2.6");
  SettingsBlock_typ expected{};
  std::strcpy(expected.tcp_adr[5], "10.1.2.6");
  expected.startValue14136 = 7;
  EXPECT_EQ(std::memcmp(&b, &expected, sizeof b), 0) << "only the sixth address survives";
}

// Without the main settings file nothing else holds the station's
// settings: a block whose checksum does not match is used as read.
TEST_F(SettingsBlockTest, MismatchWithoutMainSettingsKeepsTheBlockAsRead) {
  std::vector<uint8_t> file = SaveSample();
  file[12480] = 7;
  ASSERT_TRUE(util::WriteFileAtomic(Path("dta4.res"), std::span<const uint8_t>(file)).ok());
  SettingsBlock_typ b{};
  BlockLoadResult r = LoadSettingsBlock(b, Path("dta4.res"), false);
  EXPECT_EQ(r.outcome, BlockLoadOutcome::KeptMismatch);
  EXPECT_TRUE(r.report.empty()) << r.report;
  EXPECT_EQ(std::memcmp(&b, file.data(), offsetof(SettingsBlock_typ, startValue14136)), 0) << "every byte as read";
  EXPECT_EQ(Get(b.startValue14136), 7);
}

TEST_F(SettingsBlockTest, ShortFilesCountAsMismatches) {
  std::vector<uint8_t> file = SaveSample();
  for (size_t size : {size_t{1}, size_t{100}, size_t{20028}, size_t{20031}}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(size));
    ASSERT_TRUE(util::WriteFileAtomic(Path("dta4.res"), std::span<const uint8_t>(cut)).ok());
    SettingsBlock_typ b{};
    EXPECT_EQ(LoadSettingsBlock(b, Path("dta4.res"), true).outcome,
              BlockLoadOutcome::ClearedMismatch);
  }
}

// An empty file is a short one: cleared for the main settings file to
// fill, or without it a block that was never configured (the default MMSI,
// so nothing is saved until the settings give one).
TEST_F(SettingsBlockTest, EmptyFileIsAShortFile) {
  WriteText("dta4.res", "");
  const struct {
    bool mainSettingsFileExists;
    BlockLoadOutcome outcome;
    int32_t mmsi;
  } cases[] = {{true, BlockLoadOutcome::ClearedMismatch, 0}, {false, BlockLoadOutcome::KeptMismatch, kDefaultMmsi}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mainSettingsFileExists);
    SettingsBlock_typ b{};
    b.boat_length = 5;
    BlockLoadResult r = LoadSettingsBlock(b, Path("dta4.res"), c.mainSettingsFileExists);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_TRUE(r.report.empty());
    EXPECT_EQ(Get(b.mmsi), c.mmsi);
    EXPECT_EQ(Get(b.boat_length), 0) << "not the values of a new block: the file exists";
    EXPECT_EQ(Get(b.startValue14136), 7);
    SettingsBlock_typ none{};
    EXPECT_EQ(LoadSettingsBlockBytes(none, {}, c.mainSettingsFileExists).outcome, c.outcome)
        << "no bytes at all take the same way";
  }
}

// A file that is there but cannot be read: the built-in values of a new
// block, and the operator is told the stored settings are not used.
TEST_F(SettingsBlockTest, AFileThatCannotBeReadGivesANewBlockAndAReport) {
  std::filesystem::create_directory(Path("dta4.res"));
  SettingsBlock_typ b{};
  BlockLoadResult r = LoadSettingsBlock(b, Path("dta4.res"), true);
  EXPECT_EQ(r.outcome, BlockLoadOutcome::Unreadable);
  EXPECT_NE(r.report.find("could not be read"), std::string::npos) << r.report;
  EXPECT_EQ(Get(b.boat_length), 100);
  EXPECT_EQ(Get(b.mmsi), kDefaultMmsi);
  std::filesystem::remove(Path("dta4.res"));
}

TEST_F(SettingsBlockTest, MissingFileGivesANewBlock) {
  SettingsBlock_typ b{};
  b.boat_length = 5;
  BlockLoadResult r = LoadSettingsBlock(b, Path("dta4.res"), true);
  EXPECT_EQ(r.outcome, BlockLoadOutcome::Missing);
  EXPECT_TRUE(r.report.empty());
  EXPECT_EQ(Get(b.mmsi), kDefaultMmsi);
  EXPECT_EQ(Get(b.boat_length), 100);
  EXPECT_EQ(Get(b.boat_width), 25);
  EXPECT_EQ(Get(b.boat_transducer), 0);
  EXPECT_EQ(b.bearingDisplay13931, 1);
  EXPECT_EQ(Get(b.nt_sel_type), 31);
  EXPECT_EQ(Get(b.startValue14136), 7);
}

TEST_F(SettingsBlockTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  std::vector<uint8_t> before = SaveSample();
  for (util::FileWriteStage failing :
       {util::FileWriteStage::Create, util::FileWriteStage::Write, util::FileWriteStage::Sync,
        util::FileWriteStage::Rename}) {
    util::SetFileWriteFaultHook([failing](util::FileWriteStage s) { return s == failing ? 28 : 0; });
    SettingsBlock_typ b{};
    b.mmsi = 1;
    std::string error;
    EXPECT_FALSE(SaveSettingsBlock(b, Path("dta4.res"), &error));
    EXPECT_FALSE(error.empty());
    util::SetFileWriteFaultHook({});
    EXPECT_EQ(ReadBytes(Path("dta4.res")), before);
  }
  std::string error;
  SettingsBlock_typ b{};
  EXPECT_FALSE(SaveSettingsBlock(b, Path("no-such-folder/dta4.res"), &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(SettingsBlockTest, QuarantineMovesTheFileAsideAndFlushesTheFolder) {
  std::vector<uint8_t> before = SaveSample();
  std::string error;
  int folderFlushes = 0;
  util::SetFileWriteFaultHook([&folderFlushes](util::FileWriteStage s) {
    if (s == util::FileWriteStage::FolderSync) ++folderFlushes;
    return 0;
  });
  EXPECT_TRUE(QuarantineSettingsBlockFile(Path("dta4.res"), &error));
  EXPECT_EQ(folderFlushes, 1) << "the rename is flushed to the disk";
  EXPECT_FALSE(Exists("dta4.res"));
  EXPECT_EQ(ReadBytes(Path("dta4.res.bad")), before);
  EXPECT_FALSE(QuarantineSettingsBlockFile(Path("dta4.res"), &error));
  EXPECT_TRUE(error.empty()) << "a missing file is not an error";

  // A move that cannot be flushed is not reported as done.
  SaveSample();
  util::SetFileWriteFaultHook(
      [](util::FileWriteStage s) { return s == util::FileWriteStage::FolderSync ? EIO : 0; });
  EXPECT_FALSE(QuarantineSettingsBlockFile(Path("dta4.res"), &error));
  util::SetFileWriteFaultHook({});
  EXPECT_NE(error.find("flush folder"), std::string::npos) << error;
  EXPECT_NE(error.find("dta4.res.bad"), std::string::npos) << error;
  EXPECT_FALSE(Exists("dta4.res"));
}

TEST_F(SettingsBlockTest, PastTrackRingWrapsAndNeverWritesPastIt) {
  SettingsBlock_typ b{};
  b.pastTrackIndex = 719;
  PastTrackPoint_typ p{};
  p.pos = GeoPoint{1, 2};
  p.time = 0xFFFFFFF0u;  // after 2038: the field is unsigned
  AppendPastTrackPoint(b, p, EnvSample_typ{55, 0, 0, 0}, 3);
  EXPECT_EQ(Get(b.pastTrackIndex), 0);
  EXPECT_EQ(Get(b.pastTrack[719].pos), (GeoPoint{1, 2}));
  EXPECT_EQ(Get(b.pastTrack[719].time), 0xFFFFFFF0u);
  EXPECT_EQ(Get(b.envSamples[719].depth10), 55);
  EXPECT_EQ(b.pastTrackFlags[719], 3);

  b.pastTrackIndex = 720;  // a damaged index
  b.radar_head = 42;
  AppendPastTrackPoint(b, p, EnvSample_typ{}, 1);
  EXPECT_EQ(Get(b.pastTrackIndex), 1);
  EXPECT_EQ(Get(b.pastTrack[0].pos), (GeoPoint{1, 2}));
  EXPECT_EQ(Get(b.radar_head), 42);
}

TEST_F(SettingsBlockTest, KeyFieldsTravelBetweenBlockAndSettings) {
  SettingsBlock_typ b{};
  b.sensor_port[0] = 3;
  b.sensor_id[29] = 7;
  std::strcpy(b.sensor_txt[1], "GPS 2");
  b.port_active[15] = 1;
  b.port_baud[11] = 4;
  b.port_xmit[0] = 0x0F;
  b.show[1][21] = 1;
  b.show_std[0] = 2;  // any non-zero byte is true
  b.show[0][25] = 9;  // reserved byte behind the flags
  b.chartset[19] = 1;
  b.anchor_E = -5;
  b.symb_imsge[16] = 33;
  b.navtex_stations[199] = 1;
  b.copy_after = 45000.5;
  BlockToSettings(b);
  EXPECT_EQ(Settings.sensor[1].port, 3);
  EXPECT_EQ(Settings.sensor[30].id, 7);
  EXPECT_STREQ(Settings.sensor[2].txt, "GPS 2");
  EXPECT_TRUE(Settings.port_active[16]);
  EXPECT_EQ(Settings.port_baud[12], 4);
  EXPECT_EQ(Settings.port_xmit[1], 0x0F);
  EXPECT_TRUE(Settings.show[1][21]);
  EXPECT_TRUE(Settings.show[kShowStdIndex][0]);
  EXPECT_TRUE(Settings.chartset[20]);
  EXPECT_EQ(Settings.anchorPos.x, -5);
  EXPECT_EQ(Settings.symb_imsge[17], 33);
  EXPECT_TRUE(Settings.navtex_stations[199]);
  EXPECT_DOUBLE_EQ(Settings.copy_after, 45000.5);

  Settings.boat_width = -3;
  Settings.alarm_lane = true;
  SettingsToBlock(b);
  EXPECT_EQ(Get(b.boat_width), -3);
  EXPECT_EQ(b.alarm_lane, 1);
  EXPECT_EQ(b.show_std[0], 1);
  EXPECT_EQ(b.show[0][25], 9) << "reserved bytes are kept";
  EXPECT_STREQ(b.sensor_txt[1], "GPS 2");
}

// Most fields of the packed block are not aligned for their type (whether
// the block lies at a multiple of 8 or only of 4): the copies in both
// directions go by value and put every value at its pinned offset,
// little-endian.
TEST_F(SettingsBlockTest, KeyFieldsTravelAtTheirOffsetsWhereverTheBlockLies) {
  struct Case {
    const char* name;
    size_t offset;
    size_t size;
    int64_t value;
  };
  const Case cases[] = {
      {"boat_width", 12482, 2, -3},         {"boat_off", 12710, 4, -123456},
      {"boat_transducer", 12742, 4, 77777}, {"cpa_time", 12760, 2, -12},
      {"alarm_volume", 13154, 4, 65000},    {"radar_range2", 14224, 4, 0x01020304},
      {"obj_sel_color", 14242, 4, -2},      {"anchor_N", 14238, 4, 0x2A05F0D3},
      {"safe_depth", 14262, 2, 1234},
  };
  Settings.boat_width = -3;
  Settings.boat_off = -123456;
  Settings.boat_transducer = 77777;
  Settings.cpa_time = -12;
  Settings.alarm_volume = 65000;
  Settings.radar_range2 = 0x01020304;
  Settings.obj_sel_color = -2;
  Settings.anchorPos = GeoPoint{-5, 0x2A05F0D3};
  Settings.safe_depth = 1234;
  Settings.copy_after = 45000.25;

  for (size_t shift : {size_t{0}, size_t{4}}) {
    SCOPED_TRACE(shift);
    std::vector<uint8_t> storage(sizeof(SettingsBlock_typ) + 8, 0);
    auto* b = new (storage.data() + shift) SettingsBlock_typ{};
    SettingsToBlock(*b);
    const std::vector<uint8_t> bytes(storage.begin() + static_cast<long>(shift),
                                     storage.begin() + static_cast<long>(shift + kSettingsBlockSize));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      if (c.size == 2)
        EXPECT_EQ(LittleEndian16(bytes, c.offset), c.value);
      else
        EXPECT_EQ(static_cast<int32_t>(LittleEndian32(bytes, c.offset)), c.value);
    }
    double copyAfter = 0;
    std::memcpy(&copyAfter, &bytes[12786], sizeof copyAfter);
    EXPECT_EQ(copyAfter, 45000.25);

    const Settings_typ saved = Settings;
    Settings = Settings_typ{};
    BlockToSettings(*b);
    EXPECT_EQ(Settings.boat_off, -123456);
    EXPECT_EQ(Settings.boat_transducer, 77777);
    EXPECT_EQ(Settings.cpa_time, -12);
    EXPECT_EQ(Settings.anchorPos, (GeoPoint{-5, 0x2A05F0D3}));
    EXPECT_EQ(Settings.copy_after, 45000.25);
    Settings = saved;
  }
}

}  // namespace
}  // namespace kovren

namespace kovren {
namespace {

// The fuzz seed was made with Python's zlib, independently of this code.
TEST(SettingsBlockSeedTest, SeedFileWithItsChecksumLoads) {
  std::string path = KOVREN_SOURCE_DIR;
  path.append("/fuzz/seeds/SettingsBlockFuzz/valid.res");
  SettingsBlock_typ b{};
  BlockLoadResult r = LoadSettingsBlock(b, path, false);
  EXPECT_EQ(r.outcome, BlockLoadOutcome::Loaded);
  EXPECT_EQ(Get(b.mmsi), 257123456);
  EXPECT_EQ(Get(b.boat_length), 120);
  EXPECT_STREQ(b.tcp_adr[5], "10.1.2.6");
}

}  // namespace
}  // namespace kovren
