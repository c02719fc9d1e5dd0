#include "alerts/AlarmManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/util/Event.h"

using namespace kovren;

namespace {

TEST(AlarmManagerTest, RaiseClearAndSilence) {
  AlarmManager m;
  m.ClearAlert(1265, 265);  // not raised: nothing
  EXPECT_FALSE(m.GetAlert(1265, 265));
  m.RaiseAlert(1265, 265, "");
  m.RaiseAlert(1552, 552, "Sounder position mismatch in Setup/Sounder");
  m.SilenceAllAlarms();
  EXPECT_TRUE(m.GetAlert(1265, 265)->silenced);
  m.ClearAlert(1265, 265);
  ASSERT_TRUE(m.GetAlert(1265, 265));  // rectified, kept until acknowledged
  EXPECT_FALSE(m.GetAlert(1265, 265)->active);
  m.RaiseAlert(1265, 265, "again");
  EXPECT_TRUE(m.GetAlert(1265, 265)->active);
  EXPECT_FALSE(m.GetAlert(1265, 265)->silenced);
  EXPECT_EQ(m.GetAlert(1265, 265)->text, "again");
}

TEST(AlarmManagerTest, SensorStateChangesOnlyOnChange) {
  AlarmManager m;
  m.SetSensorState(4, true);
  m.SetSensorState(4, true);
  EXPECT_EQ(m.SensorStateChanges(4), 1);
  m.SetSensorState(4, false);
  EXPECT_EQ(m.SensorStateChanges(4), 2);
  m.SetSensorState(24, true);
  m.SetSensorState(-1, true);
  EXPECT_FALSE(m.GetSensorState(24));
}

TEST(AlarmManagerTest, QueuesTakeRequeueAndWake) {
  AlarmManager m;
  auto ready = util::Event::OpenNamed(kVdrComOutEventName, false, false);
  ready->Reset();
  m.QueueVdrSentence("a", false);
  EXPECT_FALSE(ready->IsSet());
  m.QueueVdrSentence("b", true);
  EXPECT_TRUE(ready->IsSet());
  std::vector<std::string> got{"stale"};
  m.TakeVdrSentences(got);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
  m.QueueVdrSentence("c", false);
  m.RequeueVdrSentences({"a", "b"});
  m.TakeVdrSentences(got);
  EXPECT_EQ(got, (std::vector<std::string>{"c", "a", "b"}));
  // Producers and a consumer on other threads lose nothing.
  std::thread producer([&] {
    for (int i = 0; i < 1000; ++i) m.QueueInsSentence(std::to_string(i), true);
  });
  size_t total = 0;
  std::vector<std::string> part;
  while (total < 1000) {
    m.TakeInsSentences(part);
    total += part.size();
  }
  producer.join();
  EXPECT_EQ(total, 1000u);
}

}  // namespace
