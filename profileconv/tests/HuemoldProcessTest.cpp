// The converter program run as a process on a prepared program folder: for
// each case the exit code, the box it reports, and which outputs exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include "platform/util/IniFile.h"
#include "profileconv/tests/ProfileFixture.h"
#include "program/tests/MorvoProcessSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestBus.h"
#include "testsupport/Xvfb.h"

namespace kovren::profileconv::testing {
namespace {

using namespace std::chrono_literals;

// The chart of morvo3's main window on the 1280 x 1024 screen, below its
// notices and left of the side panel.
constexpr kovren::testing::ScreenRect kChart{0, 70, 1020, 1000};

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

namespace kovren::profileconv::testing {
namespace {

// What the program writes on its console beside the box: the result, the
// fixed message and what and where the fault is.
TEST(HuemoldProcessTest, TheConsoleLineNamesWhatAndWhere) {
  struct Case {
    const char* name;
    std::function<void(ProfileFolder&, Lines&)> change;
    int exitCode;
    std::vector<std::string> says;
    std::vector<AdapterSpec> adapters = {{"0000:01:00.0", "0x030000", "0x10de", "0x1c82"}};
  };
  const std::vector<Case> cases = {
      {"a letter in a day colour",
       [](ProfileFolder&, Lines& p) { BadDayLine(p, "a;0;0"); }, -4,
       {"Huemold: -4 Format error reading monitor calibration.", "[DAY]: \"a;0;0\" (colour CHGRF) is not R;G;B"}},
      {"a short OSD section",
       [](ProfileFolder&, Lines& p) { ReplaceSection(p, "[OSD]", {"BRT=70", "CNT=50"}); }, -4,
       {"line 10, [OSD]: 2 line(s), at least 6 wanted"}},
      {"another presentation library",
       [](ProfileFolder&, Lines& p) { ReplaceSection(p, "[Presentation Library]", {"Pslb03_3.dai"}); }, -2,
       {"presentation library \"Pslb03_3.dai\", not Pslb03_4.dai or Pslb04_0.dai"}},
      {"no graphics card", [](ProfileFolder&, Lines&) {}, -1,
       {"Huemold: -1 Monitor does not contain calibration for the graphics card used in this computer.",
        "the computer reports no graphics card (display controllers of "},
       {}},
      {"a palette that cannot be written",
       [](ProfileFolder& f, Lines&) { fs::create_directories(f.Color() / "Auto_S52-DUSK.PAL" / "in-the-way"); }, -99,
       {"Huemold: -99 Exception occurred while parsing monitor calibration.", "Auto_S52-DUSK.PAL cannot be written"}},
      {"converted", [](ProfileFolder&, Lines&) {}, 1, {"Huemold: 1 Calibration converted."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileFolder f(c.adapters);
    Lines p = ValidProfile();
    c.change(f, p);
    f.WriteProfile(p);
    const RunResult r = RunHuemold(f);
    EXPECT_EQ(r.exitCode, c.exitCode & 0xFF) << r.log;
    for (const std::string& text : c.says) EXPECT_NE(r.log.find(text), std::string::npos) << text << "\n" << r.log;
    // The line number of a broken day line is the profile's own.
    if (c.exitCode == -4 && std::string(c.name).find("day") != std::string::npos)
      EXPECT_NE(r.log.find(util::Format("line %zu, [DAY]", SectionAt(p, "[DAY]") + 6)), std::string::npos) << r.log;
  }
}

// Standard S-52 palette lines ("TOKEN;name;x;y;L;R;G;B;...") and the
// converter's ("TOKEN;na;x;y;L;R;G;B"): the colour of each token.
std::map<std::string, uint32_t> PaletteColours(const fs::path& file) {
  std::string text;
  util::ReadFileString(file.string(), text);
  std::map<std::string, uint32_t> colours;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> f;
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    for (size_t at = 0; at <= line.size();) {
      const size_t semi = std::min(line.find(';', at), line.size());
      f.push_back(line.substr(at, semi - at));
      at = semi + 1;
    }
    if (f.size() < 8 || f[0].size() != 5) continue;
    const int r = std::atoi(f[5].c_str()), g = std::atoi(f[6].c_str()), b = std::atoi(f[7].c_str());
    colours[f[0]] = static_cast<uint32_t>(r << 16 | g << 8 | b);
  }
  return colours;
}

// The share of the chart's pixels in one of `colours`.
double ShareOf(const kovren::testing::ScreenCapture& cap, const std::set<uint32_t>& colours) {
  int in = 0, all = 0;
  for (int y = kChart.y0; y < kChart.y1; y += 2)
    for (int x = kChart.x0; x < kChart.x1; x += 2, ++all) in += colours.count(cap.At(x, y) & 0xFFFFFF) ? 1 : 0;
  return all ? double(in) / all : 0;
}

// The demo folder as the demo's tools make it holds the bridge display's
// calibration profile; Huemold converts it, and morvo3 started afterwards
// draws the chart in the profile's colours: with the demo's own ship
// coming in on its chart, the water is drawn in the standard palette's
// water colours before the conversion and in the profile's after it.
// Captures of both charts are kept.
TEST(HuemoldProcessTest, TheDemoProfileConvertsAndMorvo3DrawsTheChartFromIt) {
  if (!kovren::testing::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_FALSE(kovren::testing::TestBusFolder().empty());
  kovren::testing::TempFolder folder("huemold-demo");
  const std::string bin = KOVREN_BIN_DIR;
  auto env = [&] {
    return std::vector<std::string>{"MORVO_FOLDER=" + folder.str(), kovren::testing::TestBusVariable(),
                                    "QT_QPA_PLATFORM=xcb", std::string("KOVREN_LIBRARY_PATH=").append(bin)};
  };
  // The demo folder as scripts/demo makes it, with the GPS and gyro on COM1.
  {
    const std::string cells = (folder / "Cells").string();
    for (const char* chart : {"demo-approach.txt", "demo-harbour.txt"}) {
      kovren::testing::ChildProcess cell({bin + "/MakeS57Cell", std::string(KOVREN_SOURCE_DIR) + "/demo/" + chart, cells},
                                         env(), ".", (folder / "cell.log").string());
      ASSERT_EQ(cell.WaitExit(60s).value_or(-1), 0) << cell.Log();
    }
    kovren::testing::ChildProcess make({bin + "/MakeDemoFolder", folder.str(), cells,
                                        std::string(KOVREN_SOURCE_DIR) + "/demo"},
                                       env(), ".", (folder / "make.log").string());
    ASSERT_EQ(make.WaitExit(60s).value_or(-1), 0) << make.Log();
    std::string ini, sensors;
    ASSERT_TRUE(util::ReadFileString((folder / "Pelagrin.ini").string(), ini).ok());
    ASSERT_TRUE(util::ReadFileString(std::string(KOVREN_SOURCE_DIR) + "/demo/DemoSensors.ini", sensors).ok());
    sensors = kovren::testing::DemoSensorsOnCom1Only(sensors);
    ASSERT_FALSE(sensors.empty());
    ASSERT_TRUE(util::WriteFileAtomic((folder / "Pelagrin.ini").string(), ini + sensors).ok());
  }
  const fs::path colour = folder / "Color";
  ASSERT_TRUE(fs::exists(colour / "OrbendalDisplayProfile.ini")) << "the demo folder holds the sample profile";
  ASSERT_TRUE(kovren::testing::UseFreeStationPorts(folder.str()));
  // The station's graphics card, where the converter looks for it.
  const fs::path card = folder / "sys/bus/pci/devices/0000:01:00.0";
  fs::create_directories(card);
  ProfileFolder::Write(card / "class", "0x030000\n");
  ProfileFolder::Write(card / "vendor", "0x10de\n");
  ProfileFolder::Write(card / "device", "0x1c82\n");
  {
    util::TIniFile ini((folder / "Platform.ini").string());
    ini.WriteString("Display", "SysfsRoot", (folder / "sys").string());
  }
  // The water colours of a day palette file ("TOKEN;name;x;y;L;R;G;B...").
  auto water = [&](const char* file) {
    const auto colours = PaletteColours(colour / file);
    std::set<uint32_t> w;
    for (const char* token : {"DEPDW", "DEPMD", "DEPMS", "DEPVS"})
      if (auto it = colours.find(token); it != colours.end()) w.insert(it->second);
    return w;
  };
  const std::set<uint32_t> standardWater = water("S52-DAY.PAL");
  ASSERT_EQ(standardWater.size(), 4u);

  kovren::testing::ChildProcess player({bin + "/PlayDemoVoyage", (folder / "Ports.ini").string(), "1"}, env(),
                                       ".", (folder / "player.log").string());
  ASSERT_TRUE(kovren::testing::WaitForPlayerOnCom1(folder.str())) << player.Log();
  kovren::testing::Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << xvfb.error();
  const std::string display = xvfb.display();
  // morvo3 started on the folder until most of its chart shows `colours`;
  // the capture is kept.
  auto chart = [&](const std::string& name, const std::set<uint32_t>& colours) {
    kovren::testing::ChildProcess morvo({"/usr/bin/env", "DISPLAY=" + display, KOVREN_MORVO3, "/NOSPLASH"}, env(),
                                        ".", (folder / (name + ".log")).string());
    kovren::testing::ScreenCapture cap;
    EXPECT_TRUE(kovren::testing::WaitForMorvoStartUp(morvo)) << morvo.Log();
    const bool shown = kovren::testing::WaitUntil(
        [&] {
          cap = kovren::testing::CaptureScreen(display, 1280, 1024);
          return !cap.pixels.empty() && ShareOf(cap, colours) > 0.5;
        },
        60s);
    kovren::testing::SaveCapturePng(cap, "HuemoldProcessTest/morvo3-" + name + ".png");
    EXPECT_TRUE(shown) << name << ": water " << ShareOf(cap, colours) << "\n" << morvo.Log();
    morvo.Kill();
    return cap;
  };
  const kovren::testing::ScreenCapture standard = chart("standard-palette", standardWater);
  if (HasFatalFailure()) return;

  kovren::testing::ChildProcess huemold({bin + "/Huemold"},
                                        {"MORVO_FOLDER=" + folder.str(), kovren::testing::TestBusVariable(),
                                         "QT_QPA_PLATFORM=offscreen"},
                                        folder.str(), (folder / "huemold.log").string());
  ASSERT_EQ(huemold.WaitExit(30s).value_or(-1000), 1) << huemold.Log();
  for (const char* name : kOutputs) EXPECT_TRUE(fs::exists(colour / name)) << name;
  const std::set<uint32_t> profileWater = water("Auto_S52-DAY.PAL");
  ASSERT_FALSE(profileWater.empty());
  for (uint32_t c : profileWater)
    ASSERT_EQ(standardWater.count(c), 0u) << util::Format("#%06X is a standard colour too", c);
  EXPECT_LT(ShareOf(standard, profileWater), 0.01) << "the standard chart shows none of the profile's water";
  chart("demo-profile", profileWater);
}

}  // namespace
}  // namespace kovren::profileconv::testing
