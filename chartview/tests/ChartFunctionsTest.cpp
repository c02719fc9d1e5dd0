// Chart family tests, the position text, ring tests, cell names, update
// dates and the worker object.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "chartview/CThreadData.h"
#include "chartview/ChartFunctions.h"
#include "platform/gdi/WinDefs.h"
#include "platform/util/MainThread.h"
#include "testsupport/ChildProcess.h"

namespace kovren {
namespace {

TEST(ChartFamilyTest, NamesCompareExactly) {
  const struct {
    const char* name;
    bool worldOrProfessional, vendor, overlay;
  } cases[] = {
      {"World", true, false, false},         {"Professional+", true, true, false},
      {"ZezaPRIMAR", true, true, false},     {"ENC+", true, true, false},
      {"CAES", true, true, true},            {"(S63-GB)", false, false, true},
      {"world", false, false, false},        {"(S57)", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWorldOrProfessionalFamily(c.name), c.worldOrProfessional) << c.name;
    EXPECT_EQ(IsVendorChartFamily(c.name), c.vendor) << c.name;
    EXPECT_EQ(IsOfficialOverlayBase(c.name), c.overlay) << c.name;
  }
  EXPECT_TRUE(IsImportedS57Base("(S57)"));
  EXPECT_FALSE(IsImportedS57Base("S57"));
}

TEST(PositionTextTest, MinutesNeverReadSixty) {
  const struct {
    double lat, lon;
    const char* text;
  } cases[] = {
      {0, 0, "000\xB0" "00.000'S 000\xB0" "00.000'W"},
      {59.5, 10.25, "059\xB0" "30.000'N 010\xB0" "15.000'E"},
      // 59.9999999 degrees rounds to 60.000 minutes: carried into 60 degrees.
      {59.9999999, -10.99999999, "060\xB0" "00.000'N 011\xB0" "00.000'W"},
      {-0.5, 179.99999999, "000\xB0" "30.000'S 180\xB0" "00.000'E"},
      {90.5, 0, ""},
      {0, -360.5, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLatLonText(c.lat, c.lon), c.text) << c.lat;
}

TEST(RingTest, WindingCountsTheBoundaryAsInside) {
  const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const struct {
    int x, y, inside;
  } cases[] = {{5, 5, 1}, {0, 0, 1}, {10, 5, 1}, {5, 10, 1}, {11, 5, 0}, {-1, -1, 0}, {5, 20, 0}};
  for (const auto& c : cases) EXPECT_EQ(IsPixelInRing(c.x, c.y, square, 4), c.inside) << c.x << "," << c.y;
  EXPECT_EQ(GetQuadrant(0, 0), -1);
  EXPECT_EQ(GetQuadrant(0, 5), 2);
  EXPECT_EQ(GetQuadrant(0, -5), 0);
  // Two rings: an outer square with a hole.
  const POINT rings[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {5, 5}, {15, 5}, {15, 15}, {5, 15}};
  const uint32_t counts[] = {4, 4};
  EXPECT_TRUE(IsPointInRings(2, counts, rings, 2, 10));
  EXPECT_FALSE(IsPointInRings(2, counts, rings, 10, 10));
  EXPECT_FALSE(IsPointInRings(2, counts, rings, 30, 10));
}

TEST(CellNameTest, CutAtEightOrTheFirstDot) {
  EXPECT_EQ(CellNameFromFile("NO4D0612.000"), "NO4D0612");
  EXPECT_EQ(CellNameFromFile("AB.CDEFGHIJ"), "AB");
  EXPECT_EQ(CellNameFromFile(""), "");
}

TEST(UpdateDateTest, FlagsRideInTheMilliseconds) {
  const double date = 45000.5 + 123.0 / 86400000.0;  // with 123 ms to drop
  bool flags[5] = {false, true, false, false, false};
  double encoded = EncodeUpdateDate(date, flags);
  EXPECT_NEAR((encoded - 45000.5) * 86400000.0, 16.0, 1e-3);
  bool second = false, third = true;
  EXPECT_EQ(DecodeUpdateDate(encoded, &second, &third), 45000.0);
  EXPECT_TRUE(second);
  EXPECT_FALSE(third);
}

void CountingWorker(CThreadData* worker, void* parameter) {
  auto* passes = static_cast<std::atomic<int>*>(parameter);
  while (worker->RunFlag()) {
    worker->WaitForWake();
    worker->ResetWake();
    ++*passes;
  }
}

TEST(CThreadDataTest, StartsStopsAndStartsAgain) {
  using kovren::testing::WaitUntil;
  using namespace std::chrono_literals;
  auto worker = com::MakeCom<CThreadData>();
  std::atomic<int> passes{0};
  EXPECT_FALSE(worker->Stop());  // nothing runs
  EXPECT_EQ(worker->Wake(), 0u);
  worker->waitPeriod = -1;
  ASSERT_TRUE(worker->Start(&passes, CountingWorker));
  EXPECT_FALSE(worker->Start(&passes, CountingWorker));  // running already
  // The first pass runs at once (the event starts set): it serves the
  // start, wake-up 1; the next pass comes on a wake.
  ASSERT_TRUE(WaitUntil([&] { return worker->WakeUpsServed() >= 1; }, 120s, 2ms));
  int before = passes.load();
  EXPECT_GE(before, 1);
  const uint64_t wakeUp = worker->Wake();
  EXPECT_EQ(wakeUp, 2u);
  ASSERT_TRUE(WaitUntil([&] { return worker->WakeUpsServed() >= wakeUp; }, 120s, 2ms));
  EXPECT_GT(passes.load(), before);
  EXPECT_TRUE(worker->Stop());
  EXPECT_FALSE(worker->Running());
  // A stopped worker starts again with a fresh event.
  ASSERT_TRUE(worker->Start(&passes, CountingWorker));
  ASSERT_TRUE(WaitUntil([&] { return worker->WakeUpsServed() >= 1; }, 120s, 2ms));
  EXPECT_EQ(worker->Wake(), 2u) << "numbered from the start again";
  EXPECT_TRUE(worker->Stop());
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(worker->QueryInterface(com::Guid::Literal("{11111111-2222-3333-4444-555555555555}"), &out),
            E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

// The worker runs at the lowest priority.
void NiceWorker(CThreadData* worker, void* parameter) {
  errno = 0;
  static_cast<std::atomic<int>*>(parameter)->store(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
  while (worker->RunFlag()) worker->WaitForWake();
}
TEST(CThreadDataTest, TheWorkerRunsAtTheLowestPriority) {
  using kovren::testing::WaitUntil;
  using namespace std::chrono_literals;
  auto worker = com::MakeCom<CThreadData>();
  std::atomic<int> nice{-100};
  ASSERT_TRUE(worker->Start(&nice, NiceWorker));
  ASSERT_TRUE(WaitUntil([&] { return nice.load() != -100; }, 120s, 2ms));
  EXPECT_EQ(nice.load(), 19);
  EXPECT_TRUE(worker->Stop());
}

// A worker whose pass k waits until `finish` is k or more.
struct HeldPasses {
  std::atomic<int> begun{0};
  std::atomic<int> finish{0};
};
void HeldWorker(CThreadData* worker, void* parameter) {
  auto* held = static_cast<HeldPasses*>(parameter);
  while (worker->RunFlag()) {
    worker->WaitForWake();
    if (!worker->RunFlag()) break;
    worker->ResetWake();
    const int pass = ++held->begun;
    while (worker->RunFlag() && held->finish.load() < pass) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A wake-up during a pass is served by the next pass, not by the one under
// way (which read what it works on before the wake-up).
TEST(CThreadDataTest, AWakeUpDuringAPassIsServedByTheNextPass) {
  using kovren::testing::WaitUntil;
  using namespace std::chrono_literals;
  auto worker = com::MakeCom<CThreadData>();
  HeldPasses held;
  worker->waitPeriod = -1;
  ASSERT_TRUE(worker->Start(&held, HeldWorker));
  ASSERT_TRUE(WaitUntil([&] { return held.begun == 1; }, 120s, 2ms));
  const uint64_t wakeUp = worker->Wake();
  EXPECT_EQ(worker->WakeUpsServed(), 0u) << "the start's pass has not ended";
  held.finish = 1;
  ASSERT_TRUE(WaitUntil([&] { return held.begun == 2; }, 120s, 2ms)) << "the wake-up brings a second pass";
  EXPECT_EQ(worker->WakeUpsServed(), 1u) << "the first pass served the start only";
  held.finish = 2;
  ASSERT_TRUE(WaitUntil([&] { return worker->WakeUpsServed() >= wakeUp; }, 120s, 2ms));
  EXPECT_EQ(held.begun, 2) << "no pass without a wake-up";
  held.finish = 1000;
  EXPECT_TRUE(worker->Stop());
}

}  // namespace
}  // namespace kovren

#include "chartview/KernelAccess.h"

#include <fstream>

#include "platform/navtor/SdkConfig.h"
#include "shell/Settings.h"
#include "testsupport/TempFolder.h"

namespace kovren {
namespace {

TEST(VersionCheckTest, SdkLevelsAndTheKernelsProductVersion) {
  const struct {
    const char* version;
    int level;
  } cases[] = {{"1.5.10", 151}, {"1.5.4", 154}, {"1.5.0", 150}, {"2.0.1", 199}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(SdkLevelOfVersion(c.version), c.level) << c.version;
  SetChartKernelVersionOverride(0);
  CheckSdkVersion();
  EXPECT_EQ(ChartKernelVersion(), 502);
  EXPECT_NE(ChartKernelVersionText(), "Not yet retrieved");
  EXPECT_EQ(Settings.chartKernelVersion, ChartKernelVersionText()) << "written to [Info] \"Z-Eza SDK\"";
  EXPECT_EQ(SdkLevel(), 0);
  SetChartKernelVersionOverride(402);
  EXPECT_EQ(ChartKernelVersion(), 402);
  SetChartKernelVersionOverride(0);
}

// The SDK is found through its configuration: a converter program that
// exists and a version.
TEST(VersionCheckTest, SdkLevelFromTheSdkConfiguration) {
  testing::TempFolder dir{"sdk-check"};
  std::ofstream(dir / "s57_senc_converter") << "#!/bin/sh\n";
  auto config = [&](const std::string& converter, const std::string& version) {
    std::ofstream(dir / "sdk_config.xml")
        << "<navtor_sdk><global><version><sdk_version>" << version
        << "</sdk_version></version></global><tools><s57_senc_converter kind=\"path\">"
        << converter << "</s57_senc_converter></tools></navtor_sdk>";
  };
  sdk::base::SDKSetConfigFile((dir / "sdk_config.xml").string());
  // The version text goes to the settings' [Info] as read; a check that
  // finds no SDK leaves the text of the last one found.
  const struct {
    const char* converter;
    const char* version;
    int level;
    const char* text;
  } cases[] = {{"s57_senc_converter", "1.5.4", 154, "1.5.4"},
               {"missing_converter", "1.5.2", 0, "1.5.4"},
               {"s57_senc_converter", "1.5.2.7", 152, "1.5.2.7"},
               {"s57_senc_converter", "", 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.converter) + " " + c.version);
    config(c.converter, c.version);
    CheckSdkVersion();
    EXPECT_EQ(SdkLevel(), c.level);
    EXPECT_EQ(SdkVersionText(), c.text);
    EXPECT_EQ(Settings.navtorSdkVersion, c.text);
  }
  sdk::base::SDKSetConfigFile((dir / "none.xml").string());  // no configuration at all
  CheckSdkVersion();
  EXPECT_EQ(SdkLevel(), 0);
  sdk::base::SDKSetConfigFile("");
}

}  // namespace
}  // namespace kovren
