// The converter program run as a process on a prepared program folder: for
// each case the exit code, the box it reports, and which outputs exist.
#include <gtest/gtest.h>

#include <chrono>

#include "profileconv/tests/ProfileFixture.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestBus.h"

namespace kovren::profileconv::testing {
namespace {

const char* const kOutputs[4] = {"Auto_Monitor.cfg", "Auto_S52-DAY.PAL", "Auto_S52-DUSK.PAL", "Auto_S52-NIGHT.PAL"};

struct RunResult {
  int exitCode = -1000;
  std::string log;
};

RunResult RunHuemold(const ProfileFolder& f) {
  // Its own folder, and the test process's message bus, where its box's
  // application window is published.
  kovren::testing::ChildProcess p({KOVREN_HUEMOLD},
                                  {"MORVO_FOLDER=" + f.Root().string(), kovren::testing::TestBusVariable(),
                                   "QT_QPA_PLATFORM=offscreen", "KOVREN_QUIET"},
                                  f.Root().string(), (f.Root() / "huemold.log").string());
  RunResult r;
  if (auto code = p.WaitExit(std::chrono::seconds(30))) r.exitCode = *code;
  r.log = p.Log();
  return r;
}

int Outputs(const ProfileFolder& f) {
  int n = 0;
  for (const char* name : kOutputs) n += fs::exists(f.Color() / name);
  return n;
}

struct Case {
  const char* name;
  std::function<void(Lines&)> change;  // null: no profile file at all
  int exitCode;
  const char* box;                     // the box's text, null for none
  std::vector<AdapterSpec> adapters = {{"0000:01:00.0", "0x030000", "0x10de", "0x1c82"}};
};

void BadDayLine(Lines& p, const char* line) { p[SectionAt(p, "[DAY]") + 5] = line; }

const char* const kEmpty = "Monitor contains an empty calibration profile!";
const char* const kFormat = "Format error reading monitor calibration.";
const char* const kLibrary = "Monitor does not contain calibration for the correct presentation library.";
const char* const kCard = "Monitor does not contain calibration for the graphics card used in this computer.";

TEST(HuemoldProcessTest, ExitCodesBoxesAndOutputsForEachProfile) {
  const std::vector<Case> cases = {
      {"valid", [](Lines&) {}, 1, nullptr},
      {"no profile", nullptr, 0, nullptr},
      {"one line", [](Lines& p) { p.resize(1); }, -3, kEmpty},
      {"empty file", [](Lines& p) { p.clear(); }, -3, kEmpty},
      {"header of nine", [](Lines& p) { p[0] = "ORBENDAL9"; }, -4, kFormat},
      {"header ten blank", [](Lines& p) { p[0] = "ORBENDAL DISPLAY          "; }, -4, kFormat},
      {"header only ten", [](Lines& p) { p[0] = "2026-11-30"; }, -4, kFormat},
      {"no type", [](Lines& p) { p[1] = "   "; }, -4, kFormat},
      {"day runs into dusk",
       [](Lines& p) { p.erase(p.begin() + long(SectionAt(p, "[DUSK]")) - 1); }, -4, kFormat},
      {"last section on the last line", [](Lines& p) { p.pop_back(); }, 1, nullptr},
      {"two values", [](Lines& p) { BadDayLine(p, "255;255"); }, -4, kFormat},
      {"nothing after the second", [](Lines& p) { BadDayLine(p, "1;2;"); }, -4, kFormat},
      {"above 255", [](Lines& p) { BadDayLine(p, "256;0;0"); }, -4, kFormat},
      {"a letter", [](Lines& p) { BadDayLine(p, "a;0;0"); }, -4, kFormat},
      {"negative", [](Lines& p) { BadDayLine(p, "-1;0;0"); }, -4, kFormat},
      {"62 night lines",
       [](Lines& p) { p.erase(p.begin() + long(SectionAt(p, "[NIGHT]")) + 63); }, -4, kFormat},
      {"card section of two lines", [](Lines& p) { ReplaceSection(p, "[Graphical Interface]", {"NVIDIA", "AMD"}); },
       -4, kFormat},
      {"OSD of five lines",
       [](Lines& p) { ReplaceSection(p, "[OSD]", {"BRT=70", "CNT=50", "COLTEMP=6500K", "R=120", "G=121"}); }, -4,
       kFormat},
      {"OSD brightness -1",
       [](Lines& p) { ReplaceSection(p, "[OSD]", {"BRT=-1", "CNT=50", "COLTEMP=6500K", "R=1", "G=2", "B=3"}); }, -4,
       kFormat},
      {"OSD empty colour temperature",
       [](Lines& p) { ReplaceSection(p, "[OSD]", {"BRT=1", "CNT=50", "COLTEMP=", "R=1", "G=2", "B=3"}); }, -4,
       kFormat},
      {"backlight above 255", [](Lines& p) { p[SectionAt(p, "[BRT]") + 2] = "DUSK;256"; }, -4, kFormat},
      {"backlight empty", [](Lines& p) { p[SectionAt(p, "[BRT]") + 3] = "NIGHT;"; }, -4, kFormat},
      {"upper-case library", [](Lines& p) { ReplaceSection(p, "[Presentation Library]", {"PSLB04_0.DAI"}); }, 1,
       nullptr},
      {"older library", [](Lines& p) { ReplaceSection(p, "[Presentation Library]", {"Pslb03_4.dai"}); }, 1, nullptr},
      {"other edition", [](Lines& p) { ReplaceSection(p, "[Presentation Library]", {"Pslb03_3.dai"}); }, -2,
       kLibrary},
      {"no library section",
       [](Lines& p) { p[SectionAt(p, "[Presentation Library]")] = "[Something Else]"; }, -2, kLibrary},
      {"format error before library",
       [](Lines& p) {
         ReplaceSection(p, "[Presentation Library]", {"Pslb03_3.dai"});
         BadDayLine(p, "a;0;0");
       },
       -4, kFormat},
      {"no display adapter", [](Lines&) {}, -1, kCard, {}},
      {"only a network adapter", [](Lines&) {}, -1, kCard, {{"0000:02:00.0", "0x020000", "0x8086", "0x1533"}}},
      {"another card is accepted", [](Lines& p) { ReplaceSection(p, "[Graphical Interface]", {"Radeon"}); }, 1,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileFolder f(c.adapters);
    // Outputs of an earlier run are always removed first.
    for (const char* name : kOutputs) ProfileFolder::Write(f.Color() / name, "old");
    if (c.change) {
      Lines p = ValidProfile();
      c.change(p);
      f.WriteProfile(p);
    }
    const RunResult r = RunHuemold(f);
    EXPECT_EQ(r.exitCode, c.exitCode & 0xFF) << r.log;
    const bool boxShown = r.log.find("<MessageBox> Calibration Error: ") != std::string::npos;
    if (c.box)
      EXPECT_NE(r.log.find(std::string("<MessageBox> Calibration Error: ") + c.box), std::string::npos) << r.log;
    else
      EXPECT_FALSE(boxShown) << r.log;
    EXPECT_EQ(Outputs(f), c.exitCode == 1 ? 4 : 0);
  }
}

TEST(HuemoldProcessTest, WritesTheMonitorFileAndThePalettes) {
  ProfileFolder f;
  Lines p = ValidProfile();
  // A section of 70 lines: only the first 63 are checked and used.
  const size_t day = SectionAt(p, "[DAY]");
  p.insert(p.begin() + long(day) + 64, 7, "999;x");
  f.WriteProfile(p, "\n");
  const RunResult r = RunHuemold(f);
  ASSERT_EQ(r.exitCode, 1) << r.log;
  bool crlf = false;
  EXPECT_EQ(f.ReadLines("Auto_Monitor.cfg", &crlf),
            (Lines{"[Monitor]", "Screentype=0", "Type=HB-23 rev 4", "BackDay=200", "BackDusk=120", "BackNight=40",
                   "Brightness=70", "Contrast=50", "Coltemp=2", "RedLevel=120", "GreenLevel=121", "BlueLevel=122",
                   "ResFact=90", "ScreenSize=23,1", "AspectX=16", "AspectY=9", "BackMin=15"}));
  EXPECT_TRUE(crlf);
  const char* names[3] = {"Auto_S52-DAY.PAL", "Auto_S52-DUSK.PAL", "Auto_S52-NIGHT.PAL"};
  const char* headers[3] = {"Table: DAY", "Table: DUSK", "Table: NIGHT"};
  for (int m = 0; m < 3; ++m) {
    SCOPED_TRACE(names[m]);
    const Lines pal = f.ReadLines(names[m], &crlf);
    ASSERT_EQ(pal.size(), 68u);
    EXPECT_TRUE(crlf);
    EXPECT_EQ(pal[0] + pal[1] + pal[2] + pal[4], "");
    EXPECT_EQ(pal[3], headers[m]);
    for (int k = 0; k < 63; ++k) {
      const std::string& line = pal[size_t(5 + k)];
      ASSERT_GT(line.size(), 27u);
      EXPECT_EQ(line[26], ';');
      EXPECT_EQ(line.substr(27), ColourLine(m, k));
    }
  }
  EXPECT_EQ(f.ReadLines("Auto_S52-DAY.PAL")[5], "NODTA;na;0.2800;0.3100;40.;" + ColourLine(0, 0));
  EXPECT_EQ(f.ReadLines("Auto_S52-NIGHT.PAL")[67], "BKAJ2;na;0.2800;0.3100;0.1;" + ColourLine(2, 62));
}

TEST(HuemoldProcessTest, MonitorFileValuesFromTheProfile) {
  struct MonitorCase {
    const char* name;
    std::function<void(Lines&)> change;
    std::vector<std::string> present, absent;
  };
  const std::vector<MonitorCase> cases = {
      {"colour temperature 9300",
       [](Lines& p) { ReplaceSection(p, "[OSD]", {"BRT=70", "CNT=50", "COLTEMP=9300", "R=1", "G=2", "B=3"}); },
       {"Coltemp=4"}, {}},
      {"colour temperature 9500 K in lower case",
       [](Lines& p) { ReplaceSection(p, "[OSD]", {"brt=70", "cnt=50", "coltemp=9500k", "r=1", "g=2", "b=3"}); },
       {"Coltemp=0", "Brightness=70", "BlueLevel=3"}, {}},
      {"six OSD lines without brightness",
       [](Lines& p) { ReplaceSection(p, "[OSD]", {"CNT=50", "COLTEMP=5000", "R=1", "G=2", "B=3", "GAMMA 2.2"}); },
       {"Brightness=-1", "Coltemp=3", "Contrast=50"}, {}},
      {"no backlight section",
       [](Lines& p) {
         const size_t at = SectionAt(p, "[BRT]");
         p.erase(p.begin() + long(at), p.end());
       },
       {"BackDay=-1", "BackDusk=-1", "BackNight=-1"}, {}},
      {"no family",
       [](Lines& p) { p[1] = "XYZ-19 HB-23"; }, {"ResFact=84"}, {"ScreenSize=", "AspectX=", "AspectY=", "BackMin="}},
      {"default model", [](Lines& p) { p[1] = "Bridge WB-27"; }, {"ResFact=84", "BackMin=10"}, {"ScreenSize="}},
      {"family with map factor and no model",
       [](Lines& p) { p[1] = "mdx-21"; }, {"ResFact=96", "ResFactMap=90", "ScreenSize=24,0", "AspectY=10"},
       {"BackMin="}},
      {"second section overwrites",
       [](Lines& p) {
         for (const char* l : {"", "[OSD]", "BRT=10", "CNT=11", "COLTEMP=8000", "R=4", "G=5", "B=6"}) p.push_back(l);
       },
       {"Brightness=10", "Coltemp=1", "RedLevel=4"}, {}},
  };
  for (const MonitorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileFolder f;
    Lines p = ValidProfile();
    c.change(p);
    f.WriteProfile(p);
    const RunResult r = RunHuemold(f);
    ASSERT_EQ(r.exitCode, 1) << r.log;
    const std::string monitor = f.Read("Auto_Monitor.cfg");
    for (const std::string& line : c.present) EXPECT_NE(monitor.find(line + "\r\n"), std::string::npos) << line;
    for (const std::string& line : c.absent) EXPECT_EQ(monitor.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace kovren::profileconv::testing
