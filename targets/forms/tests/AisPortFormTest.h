// The fixture of the target window tests that take their targets as AIS
// sentences through a pseudo-terminal on COM1, the AIS entry's port: every
// AIS target counts at any range, and the input is read until the sentences
// have done what the test waits for.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/util/Ticks.h"
#include "sensors/SentenceInput.h"
#include "sensors/tests/PtyPorts.h"
#include "sensors/tests/TargetTestSupport.h"

namespace kovren::testing {

class AisPortFormTest : public PtyPortsTest<1> {
 protected:
  void SetUp() override {
    PtyPortsTest<1>::SetUp();
    StartTargetInput();
    Entry(kEntryAis, 1);
    OpenPort(1);
    OwnShipState.ownLat = 54.0;
    OwnShipState.ownLon = 10.0;
  }
  void TearDown() override {
    ResetTargetGlobals();
    PtyPortsTest<1>::TearDown();
  }

  // Writes sentences as the AIS unit would and lets the input read them
  // until `done` holds (at most 30 seconds).
  void FromAisUnit(const std::string& bytes, const std::function<bool()>& done) {
    Pty(1).Write(bytes);
    const uint32_t start = util::GetTickCount();
    while (!done() && util::GetTickCount() - start < 30000) {
      ReadSerialPort(0);
      usleep(2000);
    }
    ASSERT_TRUE(done()) << "the input did not take " << bytes;
  }
  static std::string Vdm(const std::string& payload, int fill = 0) {
    return S("!AIVDM,1,1,,A," + payload + "," + std::to_string(fill));
  }
  // The armoured payload of a class A position report (message 1) of a ship
  // under way at 10 kn, course 0, at `latDeg` `lonDeg`.
  static std::string PositionReport(int32_t mmsi, double latDeg, double lonDeg) {
    PayloadBuilder p;
    p.U(1, 6).U(0, 2).U(static_cast<uint64_t>(mmsi), 30).U(0, 4).S(0, 8).U(100, 10).U(1, 1);
    p.S(std::llround(lonDeg * 600000), 28).S(std::llround(latDeg * 600000), 27);
    p.U(0, 12).U(0, 9).U(10, 6).U(0, 2).U(0, 3).U(0, 1).U(0, 19);
    return p.Armoured();
  }
};

}  // namespace kovren::testing
