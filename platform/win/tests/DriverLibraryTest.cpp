#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/util/DynamicLibrary.h"
#include "platform/util/Paths.h"
#include "platform/win/EventLogLibrary.h"
#include "platform/win/NameBaseLibrary.h"
#include "platform/win/PanelDriverLibrary.h"
#include "platform/win/sim/DriverSims.h"
#include "platform/win/tests/WinTestSupport.h"

using namespace kovren;
using namespace kovren::win;

namespace {

// The simulators are found by name through KOVREN_LIBRARY_PATH, as the
// program finds its libraries; the program folder is an empty one.
struct SimulatorSearch {
  test::TempFolder programFolder{"drv"};
  test::ScopedEnv env{"KOVREN_LIBRARY_PATH", KOVREN_SIM_DIR};
  SimulatorSearch() { util::SetProgramFolder(programFolder.str()); }
  ~SimulatorSearch() { util::SetProgramFolder(""); }
};

template <class F>
F Control(const util::DynamicLibrary* lib, const char* name) {
  F f = lib ? lib->Get<F>(name) : nullptr;
  EXPECT_NE(f, nullptr) << name;
  return f;
}

std::string Take(sim::TfkbSimTakeString take, bool camera) {
  char buf[64];
  int32_t n = take(buf, sizeof buf, camera ? 1 : 0);
  return n < 0 ? "<none>" : std::string(buf);
}

}  // namespace

TEST(PanelDriverLibrary, SimulatorLoadedByNameRoundTripsCommandsKeysAndLamps) {
  SimulatorSearch search;
  PanelDriverLibrary d = PanelDriverLibrary::Load("tfkb.dll");
  ASSERT_TRUE(d.Loaded()) << d.LoadError();
  const util::DynamicLibrary* lib = d.Library();
  auto reset = Control<sim::TfkbSimReset>(lib, "TfkbSimReset");
  auto queueCmd = Control<sim::TfkbSimQueueCommand>(lib, "TfkbSimQueueCommand");
  auto queueKey = Control<sim::TfkbSimQueueKey>(lib, "TfkbSimQueueKey");
  auto keyStatus = Control<sim::TfkbSimSetKeyPanelStatus>(lib, "TfkbSimSetKeyPanelStatus");
  auto lamps = Control<sim::TfkbSimLamps>(lib, "TfkbSimLamps");
  auto lampWrites = Control<sim::TfkbSimLampWrites>(lib, "TfkbSimLampWrites");
  auto take = Control<sim::TfkbSimTakeString>(lib, "TfkbSimTakeString");
  auto port = Control<sim::TfkbSimSerialPort>(lib, "TfkbSimSerialPort");
  auto setCamera = Control<sim::TfkbSimSetCamera>(lib, "TfkbSimSetCamera");
  auto cameraCmd = Control<sim::TfkbSimCameraCommand>(lib, "TfkbSimCameraCommand");
  auto panResets = Control<sim::TfkbSimPanResets>(lib, "TfkbSimPanResets");
  reset();

  // Every one of the driver's entries is found.
  for (void* entry : {(void*)d.TFKBGetStat, (void*)d.TFKBGetCmd, (void*)d.TFKBPutString, (void*)d.TFKBPutSPort,
                      (void*)d.TKKBGetStat, (void*)d.TKKBGetKB, (void*)d.TKKBPutLedCmd, (void*)d.TKKBGetLED,
                      (void*)d.TKKB2GetStat, (void*)d.TKKB2GetKB, (void*)d.TKKB2PutLedCmd, (void*)d.TKKB2GetLED,
                      (void*)d.TNN3GetStat, (void*)d.TNN3GetError, (void*)d.TNN3GetFOVPT, (void*)d.TNN3PutTP,
                      (void*)d.TNN3PutCurOBJ, (void*)d.TNN3SetResetPan, (void*)d.TNN3PutCmd})
    EXPECT_NE(entry, nullptr);

  // Keyboard panel: present, commands drained in order until 0.
  EXPECT_EQ(d.TFKBGetStat(), 2);
  queueCmd(0x00030005);
  queueCmd(0x0001FFFF);
  EXPECT_EQ(d.TFKBGetCmd(), 0x00030005u);
  EXPECT_EQ(d.TFKBGetCmd(), 0x0001FFFFu);
  EXPECT_EQ(d.TFKBGetCmd(), 0u);
  d.TFKBPutString("A07,0");
  d.TFKBPutString("TA,3");
  EXPECT_EQ(Take(take, false), "A07,0");
  EXPECT_EQ(Take(take, false), "TA,3");
  EXPECT_EQ(Take(take, false), "<none>");
  d.TFKBPutSPort(4);
  EXPECT_EQ(port(), 4);

  // Key panels: present in the low byte, key-waiting bit while a key is
  // queued, lamp hold bit as set.
  EXPECT_EQ(d.TKKBGetStat() & 0xFF, 4u);
  EXPECT_EQ(d.TKKBGetStat() & 0x200, 0u);
  queueKey(1, 0x40);
  EXPECT_EQ(d.TKKBGetStat() & 0x200, 0x200u);
  EXPECT_EQ(d.TKKB2GetStat() & 0x200, 0u);  // the other panel is untouched
  EXPECT_EQ(d.TKKBGetKB(), 0x40u);
  EXPECT_EQ(d.TKKBGetStat() & 0x200, 0u);
  keyStatus(2, 4 | 0x400);
  EXPECT_EQ(d.TKKB2GetStat(), 4u | 0x400u);
  d.TKKBPutLedCmd(0x1234);
  d.TKKB2PutLedCmd(0x0F);
  d.TKKBPutLedCmd(0);  // all lamps off at exit
  EXPECT_EQ(lamps(1), 0);
  EXPECT_EQ(lampWrites(1), 2);
  EXPECT_EQ(lamps(2), 0x0F);
  EXPECT_EQ(d.TKKB2GetLED(), 0x0F);

  // Camera: field of view as text, target and object texts recorded.
  d.TNN3PutCmd(1);
  EXPECT_EQ(cameraCmd(), 1);
  EXPECT_EQ(d.TNN3GetStat(1), 3);
  setCamera(7, 0, 12.5f, -3.25f, 2.0f);
  char fov[64];
  ASSERT_GT(d.TNN3GetFOVPT(fov, sizeof fov), 0);
  float pan = 0, tilt = 0, zoom = 0;
  ASSERT_EQ(std::sscanf(fov, "%f%f%f", &pan, &tilt, &zoom), 3);
  EXPECT_FLOAT_EQ(pan, 12.5f);
  EXPECT_FLOAT_EQ(tilt, -3.25f);
  EXPECT_FLOAT_EQ(zoom, 2.0f);
  EXPECT_EQ(d.TNN3GetFOVPT(fov, 4), static_cast<int32_t>(std::string("12.500000 -3.250000 2.000000").size()));
  EXPECT_STREQ(fov, "12.");  // cut to the buffer, always terminated
  d.TNN3PutTP("04D2162E0E10T");
  d.TNN3PutCurOBJ("BUOY", "Red can");
  d.TNN3SetResetPan(1);
  EXPECT_EQ(Take(take, true), "04D2162E0E10T");
  EXPECT_EQ(Take(take, true), "BUOY|Red can");
  EXPECT_EQ(panResets(), 1);
  setCamera(19, 42, 0, 0, 0);
  EXPECT_EQ(d.TNN3GetError(d.TNN3GetStat(1)), 42);
  d.TNN3PutCmd(2);
  EXPECT_EQ(d.TNN3GetStat(1), 0);
}

TEST(DriverLibraries, AbsentLibraryLeavesEveryEntryNull) {
  SimulatorSearch search;
  PanelDriverLibrary d = PanelDriverLibrary::Load("NoSuchPanelDriver.dll");
  EXPECT_FALSE(d.Loaded());
  EXPECT_NE(d.LoadError().find("NoSuchPanelDriver.dll"), std::string::npos);
  EXPECT_EQ(d.TFKBGetCmd, nullptr);
  EXPECT_EQ(d.TKKBGetStat, nullptr);
  EXPECT_EQ(d.TNN3PutCmd, nullptr);
  EventLogLibrary e = EventLogLibrary::Load("NoSuchLog.dll");
  EXPECT_FALSE(e.Loaded());
  EXPECT_EQ(e.tePutMessage, nullptr);
  NameBaseLibrary n = NameBaseLibrary::Load("NoSuchName.dll");
  EXPECT_FALSE(n.Loaded());
  EXPECT_FALSE(n.Linked());
}

TEST(DriverLibraries, LibraryWithoutAnEntryLeavesOnlyThatOneNull) {
  SimulatorSearch search;
  // The event-log simulator is a library without any panel entry.
  PanelDriverLibrary d = PanelDriverLibrary::Load("TroskELog.dll");
  EXPECT_TRUE(d.Loaded());
  EXPECT_EQ(d.TFKBGetStat, nullptr);
  EXPECT_EQ(d.TKKB2GetStat, nullptr);

  NameBaseLibrary n = NameBaseLibrary::Load("XNAME.DLL");
  ASSERT_TRUE(n.Loaded()) << n.LoadError();
  EXPECT_TRUE(n.Linked());
  n.TPutActive = nullptr;  // optional
  EXPECT_TRUE(n.Linked());
  n.TGetActive = nullptr;  // required: the link is off without it
  EXPECT_FALSE(n.Linked());
}

TEST(EventLogLibrary, SimulatorRecordsMessages) {
  SimulatorSearch search;
  EventLogLibrary e = EventLogLibrary::Load("TroskELog.dll");
  ASSERT_TRUE(e.Loaded()) << e.LoadError();
  ASSERT_NE(e.tePutMessage, nullptr);
  auto reset = Control<sim::TroskELogSimReset>(e.Library(), "TroskELogSimReset");
  auto count = Control<sim::TroskELogSimCount>(e.Library(), "TroskELogSimCount");
  auto message = Control<sim::TroskELogSimMessage>(e.Library(), "TroskELogSimMessage");
  reset();
  e.tePutMessage("file 001: disk full");
  e.tePutMessage("\xB0 log");
  ASSERT_EQ(count(), 2);
  char buf[64];
  EXPECT_EQ(message(0, buf, sizeof buf), 19);
  EXPECT_STREQ(buf, "file 001: disk full");
  message(1, buf, sizeof buf);
  EXPECT_STREQ(buf, "\xB0 log");
  EXPECT_EQ(message(2, buf, sizeof buf), -1);
}

TEST(NameBaseLibrary, SimulatorAnswersAndRecords) {
  SimulatorSearch search;
  NameBaseLibrary n = NameBaseLibrary::Load("XNAME.DLL");
  ASSERT_TRUE(n.Linked());
  const util::DynamicLibrary* lib = n.Library();
  Control<sim::XNameSimReset>(lib, "XNameSimReset")();
  Control<sim::XNameSimSetActive>(lib, "XNameSimSetActive")(2);
  Control<sim::XNameSimSetMark>(lib, "XNameSimSetMark")(6386150, 35457080);
  auto last = Control<sim::XNameSimLast>(lib, "XNameSimLast");
  EXPECT_EQ(n.TGetActive(), 2);
  int32_t lon = 0, lat = 0;
  n.TGetMark(&lon, &lat);
  EXPECT_EQ(lon, 6386150);
  EXPECT_EQ(lat, 35457080);
  n.TPutWPos(0, 18);
  n.TPut_Cursor(35457080, 6386150);
  n.TPutLimit(36000000, 35000000, 6000000, 7000000, 50000);
  EXPECT_EQ(last(1, 1), 18);
  EXPECT_EQ(last(0, 0), 35457080);
  EXPECT_EQ(last(0, 1), 6386150);
  EXPECT_EQ(last(3, 0), 50000);
  EXPECT_EQ(last(7, 0), 7000000);
}
