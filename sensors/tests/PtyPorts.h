// Serial ports of the sensor tests on pseudo-terminals: COM1..COMn map to
// the slaves of pseudo-terminal pairs through Ports.ini in a temporary
// program folder; the test plays the devices on the masters.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "SensorTestSupport.h"
#include "platform/util/Paths.h"
#include "platform/util/Ticks.h"
#include "sensors/OutputThreads.h"
#include "sensors/SerialPorts.h"
#include "testsupport/Pty.h"
#include "testsupport/TempFolder.h"

namespace kovren::testing {

// A sensor test with `N` COM ports on pseudo-terminals. Ports are opened
// with OpenPort(n) (1-based); threads and ports are stopped at the end.
template <int N>
class PtyPortsTest : public SensorTest {
 protected:
  void SetUp() override {
    SensorTest::SetUp();
    ASSERT_TRUE(folder_.ok());
    std::ofstream ini(folder_ / "Ports.ini");
    ini << "[Ports]\r\n";
    for (int i = 0; i < N; ++i) ini << "COM" << i + 1 << "=" << pty_[i].path() << "\r\n";
    ini.close();
    util::SetProgramFolder(folder_.str());
  }
  void TearDown() override {
    StopOutputThreads();
    CloseSerialPorts();
    util::SetProgramFolder("");
    SensorTest::TearDown();
  }
  // Opens COMn (1-based) at the given baud code.
  void OpenPort(int n, int baudCode = 1) {
    Settings.port_baud[n] = static_cast<uint8_t>(baudCode);
    ASSERT_TRUE(OpenSerialPort(n - 1)) << "COM" << n;
  }
  const ::kovren::testing::Pty& Pty(int n) const { return pty_[n - 1]; }
  // The next bytes written to COMn are `want`.
  void ExpectNext(int n, const std::string& want) const {
    EXPECT_EQ(Pty(n).Read(want.size(), 30000), want) << "COM" << n;
  }

  // What COMn sends until `text` has come (for at most 30 s).
  std::string ReadUntil(int n, const std::string& text) const {
    std::string got;
    const uint64_t start = util::GetTickCount64();
    while (got.find(text) == std::string::npos && util::GetTickCount64() - start < 30000)
      got += Pty(n).Read(1 << 20, 20);
    return got;
  }

  TempFolder folder_{"kovren-pty"};
  ::kovren::testing::Pty pty_[N];
};

}  // namespace kovren::testing
