// The alarm volume on a real ALSA mixer without a sound card: a test
// control plugin (platform/win/tests/alsa) offers "Master" (0..87) and
// "PCM" (0..65535) volumes of two channels and writes what reaches it to a
// state file. ALSA reads its configuration once per process, so each
// configuration runs in a second run of this test program
// (VolumePeer.Run), started by the Volume tests with ALSA_CONFIG_PATH set.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "alerts/VolumeManager.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Event.h"
#include "platform/win/Process.h"
#include "testsupport/TempFolder.h"

using namespace kovren;

namespace {

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The state file's line of `control` ("Master 13 13"); empty when the
// plugin never wrote one.
std::string StateLine(const std::string& folder, const std::string& control) {
  std::istringstream in(ReadText(std::filesystem::path(folder) / "state"));
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(control + " ", 0) == 0) return line;
  return "";
}

struct DiagnosticLog {
  DiagnosticLog() {
    util::SetDebugOutputHook([this](std::string_view t) { lines.emplace_back(t); });
  }
  ~DiagnosticLog() { util::SetDebugOutputHook(nullptr); }
  bool Has(const std::string& text) const {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

// --- The checks of each configuration, run in the peer ------------------

void SliderOnBothChannels(const std::string& folder) {
  DiagnosticLog log;
  VolumeManager m;
  ASSERT_TRUE(m.ControlReady());
  EXPECT_EQ(VolumeManagerInstance, &m);
  EXPECT_EQ(m.Channels(), 2u);
  EXPECT_EQ(m.Steps(), 88u);
  EXPECT_TRUE(log.Has(".MasterOutputVolume: \"Master\" Volume control for the Speakers Source Line adopted."));
  // Positions 0..4 of the slider with the default [Sound] range, and the
  // device value (0..87) both channels must get.
  const int device[] = {13, 27, 40, 53, 66};
  for (int p = 0; p <= 4; ++p) {
    SCOPED_TRACE(p);
    const uint32_t v = AlarmVolumeForPosition(p, 10000, 50000);
    m.SetMasterOutputVolume(v);
    EXPECT_EQ(StateLine(folder, "Master"), "Master " + std::to_string(device[p]) + " " + std::to_string(device[p]));
    EXPECT_EQ(m.GetMasterOutputVolume(), win::MixerVolume::ToWindowsRange(device[p], 0, 87));
  }
  // Above the maximum: ignored, without a message.
  const size_t before = log.lines.size();
  m.SetMasterOutputVolume(65536);
  EXPECT_EQ(StateLine(folder, "Master"), "Master 66 66");
  EXPECT_EQ(log.lines.size(), before);
  // The wave line is another control.
  EXPECT_EQ(StateLine(folder, "PCM"), "PCM 100 100");
}

void WaveLineCentred(const std::string& folder) {
  DiagnosticLog log;
  EXPECT_EQ(CentreWaveOutputVolume(), 32767);
  EXPECT_EQ(StateLine(folder, "PCM"), "PCM 32767 32767");
  EXPECT_EQ(VolumeWaveManagerInstance, nullptr);  // destroyed again
  EXPECT_TRUE(log.Has(".WaveOutputVolume: \"PCM\" Volume control for the Speakers Source Line adopted."));
}

// A mixer that cannot be used leaves both managers inert: reads give -1,
// writes reach nothing, start-up sets nothing, and the log says why.
void Inert(const std::string& folder, const std::vector<std::string>& messages, bool opened) {
  DiagnosticLog log;
  {
    VolumeManager m;
    EXPECT_EQ(m.Opened(), opened);
    EXPECT_FALSE(m.ControlReady());
    EXPECT_EQ(VolumeManagerInstance, opened ? &m : nullptr);
    EXPECT_EQ(m.GetMasterOutputVolume(), -1);
    m.SetMasterOutputVolume(30000);
  }
  EXPECT_EQ(VolumeManagerInstance, nullptr);
  {
    VolumeWaveManager w;
    EXPECT_EQ(w.GetMinimum(), UINT32_MAX);
    EXPECT_EQ(w.GetMaximum(), UINT32_MAX);
    EXPECT_EQ(w.GetWaveOutputVolume(), -1);
  }
  EXPECT_EQ(CentreWaveOutputVolume(), -1);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "state"));
  for (const auto& text : messages) EXPECT_TRUE(log.Has(text)) << text;
}

const std::map<std::string, std::function<void(const std::string&)>> kPeerChecks = {
    {"slider", SliderOnBothChannels},
    {"centre", WaveLineCentred},
    {"nomixer",
     [](const std::string& f) {
       Inert(f, {".MasterOutputVolume: FAILURE: Could not open Mixer.", ".WaveOutputVolume: FAILURE: Could not open Mixer."},
             false);
     }},
    {"nocontrol",
     [](const std::string& f) {
       Inert(f,
             {".MasterOutputVolume: Initializing for Source MasterOut Line ..",
              ".MasterOutputVolume: FAILURE: Could not get Speakers Destionation Line",
              "the mixer has no Master volume control", "the mixer has no PCM volume control"},
             false);
     }},
    {"disabled",
     [](const std::string& f) { Inert(f, {".MasterOutputVolume: WARNING: The Volume Control is disabled."}, true); }},
};

TEST(VolumePeer, Run) {
  const char* scenario = ::getenv("KOVREN_VOLUME_PEER");
  const char* folder = ::getenv("KOVREN_VOLUME_FOLDER");
  if (!scenario || !folder) GTEST_SKIP() << "runs only as the peer of the Volume tests";
  auto it = kPeerChecks.find(scenario);
  ASSERT_NE(it, kPeerChecks.end()) << scenario;
  it->second(folder);
}

// --- The configurations ---------------------------------------------------

#ifdef KOVREN_ALSA_TEST_PLUGIN
// Runs the peer with a configuration whose default control is `ctl` (empty:
// no control at all, as on a machine without a sound card).
void RunPeer(const std::string& scenario, const std::string& ctl) {
  kovren::testing::TempFolder tmp("volume");
  ASSERT_TRUE(tmp.ok());
  std::string conf = "ctl_type.kovrentest { lib \"" KOVREN_ALSA_TEST_PLUGIN "\" }\n";
  if (!ctl.empty()) conf += "ctl.default { type kovrentest state \"" + (tmp / "state").string() + "\" " + ctl + " }\n";
  std::ofstream(tmp / "asound.conf") << conf;
  setenv("ALSA_CONFIG_PATH", (tmp / "asound.conf").c_str(), 1);
  setenv("KOVREN_VOLUME_PEER", scenario.c_str(), 1);
  setenv("KOVREN_VOLUME_FOLDER", tmp.str().c_str(), 1);
  auto p = win::Process::Start(std::filesystem::read_symlink("/proc/self/exe").string(),
                               {"--gtest_filter=VolumePeer.Run"});
  unsetenv("ALSA_CONFIG_PATH");
  unsetenv("KOVREN_VOLUME_PEER");
  unsetenv("KOVREN_VOLUME_FOLDER");
  ASSERT_TRUE(p) << p.error();
  ASSERT_EQ(p->Wait(30000), util::WAIT_OBJECT_0);
  EXPECT_EQ(p->ExitCode(), 0) << scenario << ": the peer's output above says which check failed";
}

TEST(Volume, SliderPositionsOnBothChannels) { RunPeer("slider", "elements \"all\""); }
TEST(Volume, StartupCentresTheWaveLine) { RunPeer("centre", "elements \"all\""); }
TEST(Volume, NoMixerLeavesTheManagersInert) { RunPeer("nomixer", ""); }
TEST(Volume, MixerWithoutVolumeControls) { RunPeer("nocontrol", "elements \"none\""); }
TEST(Volume, DisabledControlIsNeitherReadNorWritten) { RunPeer("disabled", "elements \"disabled\""); }
#endif

TEST(Volume, SliderPositionToVolume) {
  struct Case {
    int position;
    int32_t min, max;
    uint32_t want;
  };
  const Case cases[] = {
      {0, 10000, 50000, 10000}, {1, 10000, 50000, 20000}, {4, 10000, 50000, 50000},
      {1, 10001, 10004, 10001},  // 3/4 dropped
      {3, 10001, 10004, 10003},  // 9/4 -> 2
      {-1, 10000, 50000, 10000}, {9, 10000, 50000, 50000},  // off the slider
      {4, 0, 65535, 65535},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AlarmVolumeForPosition(c.position, c.min, c.max), c.want) << c.position << " " << c.min << ".." << c.max;
}

}  // namespace
