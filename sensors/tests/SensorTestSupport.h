// Shared set-up of the sensor tests: every global the sentence input and
// output use starts from its program start state, with a fresh alert
// manager.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "alerts/AlarmManager.h"
#include "sensors/GpsPosition.h"
#include "sensors/Iec450Input.h"
#include "sensors/NmeaChecksum.h"
#include "sensors/SensorSupervision.h"
#include "sensors/SentenceInput.h"
#include "shell/GlobalTables.h"
#include "shell/Settings.h"

namespace kovren::testing {

// A case of a text in and the text it should give.
struct TextCase {
  const char* in;
  const char* want;
};

inline void ResetSensorGlobals() {
  Settings = Settings_typ{};
  OwnShipState = OwnShip_typ{};
  for (auto& r : PositionSources) r = PosSource_typ{};
  NsrStatus = NsrStatus_typ{};
  NsrStatusInUse = NsrStatus_typ{};
  for (auto& q : SensorQueueIndex) q = -1;
  for (int i = 0; i < kNetInputCount; ++i) {
    NetInputLines[i].clear();
    NetInputReadPos[i] = 0;
  }
  ReplayMode = false;
  StartupComplete = false;
  ConningClientConnected = false;
  DtrHoldTicks = 0;
  InputHooks = SensorInputHooks{};
  Iec450Receiver = nullptr;
  SetGpsClockAccess(nullptr, nullptr);
  ResetSentenceInput();
}

class SensorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSensorGlobals();
    manager_ = std::make_unique<AlarmManager>();
    AlarmManagerInstance = manager_.get();
    InitSensorSupervision();
  }
  void TearDown() override {
    AlarmManagerInstance = nullptr;
    manager_.reset();
    ResetSensorGlobals();
  }

  // Configures sensor entry `entry` on port `port` with choice code `id`.
  static void Entry(int entry, int port, int id = 0) {
    Settings.sensor[entry].port = static_cast<uint8_t>(port);
    Settings.sensor[entry].id = static_cast<uint8_t>(id);
  }

  // Hands `bytes` to the sentence input as one read of `channel`.
  static uint32_t Feed(int channel, std::string_view bytes, int queue = -1) {
    EXPECT_LE(bytes.size(), 1024u);
    return ParseNmeaInput(channel, bytes, queue);
  }

  // A sentence body with its checksum and CR LF.
  static std::string S(std::string_view body) { return WithNmeaChecksum(body); }

  // The same with a wrong checksum.
  static std::string BadSum(std::string_view body) {
    std::string s = WithNmeaChecksum(body);
    size_t star = s.rfind('*');
    s[star + 2] = s[star + 2] == '0' ? '1' : '0';
    return s;
  }

  AlarmManager& Alerts() { return *manager_; }

  std::unique_ptr<AlarmManager> manager_;
};

}  // namespace kovren::testing
