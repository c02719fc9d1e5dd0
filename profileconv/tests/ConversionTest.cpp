// The conversion in the process: the palette writer's own cases, the
// graphics card names, a save that fails part way, and the outputs read
// back by the main program's monitor file reader and colour calibration.
#include <gtest/gtest.h>

#include "chartview/ColorCalibrator.h"
#include "platform/util/FileIo.h"
#include "platform/util/Paths.h"
#include "profileconv/AutoPalettes.h"
#include "profileconv/DisplayProfile.h"
#include "profileconv/tests/ProfileFixture.h"
#include "shell/MonitorFile.h"
#include "shell/Settings.h"
#include "shell/SettingsBlock.h"

namespace kovren::profileconv::testing {
namespace {

Lines Colours(int count) {
  Lines l;
  for (int k = 0; k < count; ++k) l.push_back(ColourLine(1, k));
  return l;
}

TEST(AutoPalettesTest, WriterCases) {
  Lines out = {"kept"};
  const Lines short62 = Colours(62);
  EXPECT_FALSE(WriteAutoPalettes(0, &short62, &out));
  EXPECT_EQ(out, Lines{"kept"}) << "a short list leaves the output alone";
  EXPECT_FALSE(WriteAutoPalettes(0, nullptr, &out));
  const Lines seventy = Colours(70);
  EXPECT_FALSE(WriteAutoPalettes(0, &seventy, nullptr));
  EXPECT_FALSE(WriteAutoPalettes(3, &seventy, &out));
  EXPECT_EQ(out, Lines(3, "")) << "an unknown mode keeps only the three empty lines";
  ASSERT_TRUE(WriteAutoPalettes(1, &seventy, &out));
  ASSERT_EQ(out.size(), 68u);
  EXPECT_EQ(out[3], "Table: DUSK");
  EXPECT_EQ(out[5], "NODTA;na;0.2800;0.3100;7.0;" + ColourLine(1, 0));
  EXPECT_EQ(out[67], "BKAJ2;na;0.2800;0.3100;0.7;" + ColourLine(1, 62));
  // Every fixed head is 27 characters without blanks, in each mode.
  for (int m = 0; m < 3; ++m)
    for (int k = 0; k < kPaletteTokens; ++k) {
      const std::string head = TokenPrefix(k, m);
      EXPECT_EQ(head.size(), 27u) << head;
      EXPECT_EQ(head.find(' '), std::string::npos) << head;
    }
  // An empty colour line gives an empty tail.
  Lines withEmpty = Colours(63);
  withEmpty[10] = "";
  ASSERT_TRUE(WriteAutoPalettes(2, &withEmpty, &out));
  EXPECT_EQ(out[15], TokenPrefix(10, 2));
}

TEST(GraphicsCardsTest, NamesFromTheIdDatabaseOrNumbers) {
  ProfileFolder f({{"0000:03:00.0", "0x030000", "0x102b", "0x0536"},
                   {"0000:01:00.0", "0x030200", "0x10de", "0x1c82"},
                   {"0000:00:02.0", "0x038000", "0x8086", "0x3e92"},
                   {"0000:04:00.0", "0x030000", "0x1234", "0x5678"},
                   {"0000:02:00.0", "0x020000", "0x10de", "0x1c82"}});
  util::SetProgramFolder(f.Root().string());
  std::vector<std::string> cards = {"earlier"};
  EXPECT_FALSE(QueryGraphicsCards(nullptr));
  ASSERT_TRUE(QueryGraphicsCards(&cards));
  EXPECT_EQ(cards, (std::vector<std::string>{"earlier", "Intel Corporation",
                                             "NVIDIA Corporation GP107 [GeForce GTX 1050 Ti]", "Matrox Parhelia LX",
                                             "1234:5678"}));
  // Without the database the numbers name them.
  ProfileFolder::Write(f.Root() / "Platform.ini",
                       "[Display]\r\nSysfsRoot=" + (f.Root() / "sys").string() + "\r\nPciIds=/nonexistent\r\n");
  cards.clear();
  ASSERT_TRUE(QueryGraphicsCards(&cards));
  EXPECT_EQ(cards.front(), "8086:3e92");
  util::SetProgramFolder("");
}

TEST(ConversionTest, AFailedSaveLeavesNoneOfTheFour) {
  ProfileFolder f;
  util::SetProgramFolder(f.Root().string());
  f.WriteProfile(ValidProfile());
  for (int failAt : {1, 2, 3, 4}) {
    SCOPED_TRACE(failAt);
    int renames = 0;
    util::SetFileWriteFaultHook([&](util::FileWriteStage s) {
      return s == util::FileWriteStage::Rename && ++renames == failAt ? 28 /* ENOSPC */ : 0;
    });
    EXPECT_EQ(ConvertDisplayProfile(f.Profile().string(), true), kConversionException);
    util::SetFileWriteFaultHook({});
    for (const char* name : kOutputNames) EXPECT_FALSE(fs::exists(f.Color() / name)) << name;
  }
  EXPECT_EQ(ConvertDisplayProfile(f.Profile().string(), true), kConverted);
  for (const char* name : kOutputNames) EXPECT_TRUE(fs::exists(f.Color() / name)) << name;
  util::SetProgramFolder("");
}

TEST(ConversionTest, ACardTheComputerLacksOnlyCountsWhenAsked) {
  ProfileFolder f;
  util::SetProgramFolder(f.Root().string());
  Lines p = ValidProfile();
  ReplaceSection(p, "[Graphical Interface]", {"geforce gtx"});
  f.WriteProfile(p);
  EXPECT_EQ(ConvertDisplayProfile(f.Profile().string(), false), kConverted) << "matched regardless of case";
  ReplaceSection(p, "[Graphical Interface]", {"Radeon"});
  f.WriteProfile(p);
  EXPECT_EQ(ConvertDisplayProfile(f.Profile().string(), false), kNoCardCalibration);
  EXPECT_FALSE(fs::exists(f.Color() / "Auto_Monitor.cfg"));
  EXPECT_EQ(ConvertDisplayProfile(f.Profile().string(), true), kConverted);
  util::SetProgramFolder("");
}

TEST(ConversionTest, TheMainProgramReadsWhatItWrote) {
  ProfileFolder f;
  util::SetProgramFolder(f.Root().string());
  Lines p = ValidProfile();
  p[SectionAt(p, "[DAY]") + 1] = "12;34;56";  // NODTA of the day palette
  f.WriteProfile(p);
  ASSERT_EQ(ConvertDisplayProfile(f.Profile().string(), true), kConverted);
  // The monitor file reader prefers the automatic file and takes its values.
  ASSERT_EQ(MonitorFilePath(), util::ProgramPath("\\Color\\Auto_Monitor.cfg"));
  ReadMonitorFile(MonitorFilePath(), 1920, 1080);
  EXPECT_EQ(SettingsBlock.BackDay, 200);
  EXPECT_EQ(SettingsBlock.BackNight, 40);
  EXPECT_EQ(SettingsBlock.Brightness, 70);
  EXPECT_EQ(SettingsBlock.Coltemp, 2);
  EXPECT_EQ(SettingsBlock.ResFact, 90);
  EXPECT_FLOAT_EQ(SettingsBlock.ScreenSize, 23.1f) << "the comma of the screen size is read";
  EXPECT_FLOAT_EQ(SettingsBlock.AspectX, 16.0f);
  EXPECT_EQ(MinimumBacklight, 15);
  // The colour calibration takes the day palette's token colours from it.
  std::vector<tagCALCOLOR> table;
  ASSERT_EQ(ColorCalibrator::GetCalibratedTable(0, &table, 0), 0);
  ASSERT_EQ(table.size(), 63u);
  EXPECT_EQ(table[0].ColourTokenNumber, 0);
  EXPECT_EQ(table[0].colour, RGB(12, 34, 56));
  EXPECT_EQ(table[62].colour, RGB(62, 1, 193));
  util::SetProgramFolder("");
}

}  // namespace
}  // namespace kovren::profileconv::testing
