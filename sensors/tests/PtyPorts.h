// Serial ports of the sensor tests on pseudo-terminals: COM1..COMn map to
// the slaves of pseudo-terminal pairs through Ports.ini in a temporary
// program folder; the test plays the devices on the masters.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "SensorTestSupport.h"
#include "platform/util/Paths.h"
#include "platform/util/Ticks.h"
#include "sensors/OutputThreads.h"
#include "sensors/SerialPorts.h"

namespace kovren::testing {

class TestPty {
 public:
  TestPty() {
    char name[128];
    if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) path_ = name;
  }
  ~TestPty() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  TestPty(const TestPty&) = delete;
  TestPty& operator=(const TestPty&) = delete;

  const std::string& path() const { return path_; }
  void Write(const std::string& s) const {
    ASSERT_EQ(write(master_, s.data(), s.size()), ssize_t(s.size()));
  }
  // Reads until `want` bytes arrived or `timeoutMs` passed.
  std::string Read(size_t want, uint32_t timeoutMs = 3000) const {
    std::string got;
    const uint64_t start = util::GetTickCount64();
    while (got.size() < want && util::GetTickCount64() - start < timeoutMs) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[8192];
      ssize_t n = read(master_, buf, std::min(sizeof buf, want - got.size()));
      if (n > 0) got.append(buf, size_t(n));
    }
    return got;
  }
  // Everything that arrives within `ms`.
  std::string Drain(uint32_t ms = 100) const { return Read(1 << 20, ms); }

 private:
  int master_ = -1, slave_ = -1;
  std::string path_;
};

// A sensor test with `N` COM ports on pseudo-terminals. Ports are opened
// with OpenPort(n) (1-based); everything is closed at the end.
template <int N>
class PtyPortsTest : public SensorTest {
 protected:
  void SetUp() override {
    SensorTest::SetUp();
    folder_ = std::filesystem::temp_directory_path() /
              ("kovren-pty-" + std::to_string(getpid()) + "-" + std::to_string(++serial_));
    std::filesystem::create_directories(folder_);
    std::ofstream ini(folder_ / "Ports.ini");
    ini << "[Ports]\r\n";
    for (int i = 0; i < N; ++i) ini << "COM" << i + 1 << "=" << pty_[i].path() << "\r\n";
    ini.close();
    util::SetProgramFolder(folder_.string());
  }
  void TearDown() override {
    StopOutputThreads();
    CloseSerialPorts();
    util::SetProgramFolder("");
    std::filesystem::remove_all(folder_);
    SensorTest::TearDown();
  }
  // Opens COMn (1-based) at the given baud code.
  void OpenPort(int n, int baudCode = 1) {
    Settings.port_baud[n] = static_cast<uint8_t>(baudCode);
    ASSERT_TRUE(OpenSerialPort(n - 1)) << "COM" << n;
  }
  const TestPty& Pty(int n) const { return pty_[n - 1]; }

  std::filesystem::path folder_;
  TestPty pty_[N];
  static inline int serial_ = 0;
};

}  // namespace kovren::testing
