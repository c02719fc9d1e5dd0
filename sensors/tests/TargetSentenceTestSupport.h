// Shared set-up of the tests of the target, AIS, NAVTEX and route sentence
// handling: the target globals of TargetTestSupport.h plus the handlers'
// own state and hooks, a tick count the test moves, and helpers that feed
// whole sentences through the sentence input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "targets/AisDecoder.h"
#include "sensors/AisSentences.h"
#include "sensors/NavtexSentences.h"
#include "sensors/RouteSentences.h"
#include "sensors/SerialPorts.h"
#include "sensors/TargetSentenceHooks.h"
#include "sensors/tests/TargetTestSupport.h"
#include "shell/TargetInputState.h"

namespace kovren::testing {

inline void ResetTargetSentenceGlobals() {
  ResetTargetInputState();
  ResetAisSentences();
  ResetNavtexSentences();
  TargetSentenceLink = TargetSentenceHooks{};
  ReceivedRouteLink = ReceivedRouteHooks{};
  NavtexHeardPort = -1;
  ArpaReplyPort = -1;
}

class TargetSentenceTest : public TargetTest {
 protected:
  void SetUp() override {
    TargetTest::SetUp();
    ResetTargetSentenceGlobals();
    InstallReportHooks();
    TargetSentenceLink.tickCount = [this] { return nowMs_; };
    TargetSentenceLink.showNotice = [this](const InputNotice& n) { notices_.push_back(n); };
  }
  void TearDown() override {
    ResetTargetSentenceGlobals();
    TargetTest::TearDown();
  }

  // Moves the tick count the handlers see.
  void Advance(uint32_t ms) { nowMs_ += ms; }

  // One checked sentence on `channel` (COM1 = 0).
  static uint32_t Send(std::string_view body, int channel = 0) { return Feed(channel, S(body)); }

  // Exactly one notice shown so far, of `kind` with these texts.
  void ExpectOneNotice(InputNotice::Kind kind, const char* caption, const char* text) const {
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0].kind, kind);
    EXPECT_EQ(notices_[0].caption, caption);
    EXPECT_EQ(notices_[0].text, text);
  }

  // A supervision counter.
  static int32_t Timeout(int type) { return OwnShipState.sensorTimeouts[type]; }

  uint32_t nowMs_ = 100000;
  std::vector<InputNotice> notices_;
};

}  // namespace kovren::testing
