#include "sensors/SentenceInput.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "SensorTestSupport.h"

using namespace kovren;
using kovren::testing::SensorTest;

namespace {

class SentenceInputTest : public SensorTest {
 protected:
  void SetUp() override {
    SensorTest::SetUp();
    // Heading 1 on COM1 (channel 0), HDT.
    Entry(kEntryHeading1, 1, 20);
  }
  static uint64_t Count(int n) { return SentenceCounts[n]; }
};

TEST(SentenceTablesTest, TalkerAndSentenceNumbers) {
  EXPECT_EQ(TalkerNumber("$GP"), 1);
  EXPECT_EQ(TalkerNumber("!AI"), 10);
  EXPECT_EQ(TalkerNumber("$TI"), 20);
  EXPECT_EQ(TalkerNumber("$XX"), 99);
  EXPECT_EQ(TalkerNumber("GP$"), 99);  // never a match across entries
  EXPECT_EQ(SentenceTableNumber("$GPGGA"), 1);
  EXPECT_EQ(SentenceTableNumber("$HEHDT"), 6);
  EXPECT_EQ(SentenceTableNumber("!AIVDM"), 22);
  EXPECT_EQ(SentenceTableNumber("!AIVDO"), 23);
  EXPECT_EQ(SentenceTableNumber("$RATTD"), 0);  // TTD starts with '!'
  EXPECT_EQ(SentenceTableNumber("!RATTD"), 36);
  EXPECT_EQ(SentenceTableNumber("$IINRM"), 39);
  EXPECT_EQ(SentenceTableNumber("$GPXYZ"), 0);
}

TEST_F(SentenceInputTest, CompleteSentenceIsHandled) {
  EXPECT_EQ(Feed(0, S("$HEHDT,123.4,T")), kInputHeadingUpdated);
  EXPECT_FLOAT_EQ(OwnShipState.heading, 123.4f);
  EXPECT_EQ(Count(6), 1u);
  EXPECT_STREQ(InputChannels[0].rawLine, "$HEHDT,123.4,T");
}

TEST_F(SentenceInputTest, SentenceSplitOverReadsIsCompleted) {
  const std::string s = S("$HEHDT,45.0,T");
  for (size_t cut = 1; cut < s.size(); ++cut) {
    SCOPED_TRACE(cut);
    OwnShipState.heading = 0;
    Feed(0, s.substr(0, cut));
    Feed(0, s.substr(cut));
    EXPECT_FLOAT_EQ(OwnShipState.heading, 45.0f);
  }
}

TEST_F(SentenceInputTest, NoiseAndBadChecksumsAreDropped) {
  EXPECT_EQ(Feed(0, "\x01\xff garbage\r\n" + BadSum("$HEHDT,10.0,T") + "noise" + S("$HEHDT,20.0,T")),
            kInputHeadingUpdated);
  EXPECT_FLOAT_EQ(OwnShipState.heading, 20.0f);
  EXPECT_EQ(Count(6), 1u);
  // A checksum of one character, or of non-hex characters, is bad too.
  Feed(0, "$HEHDT,30.0,T*5\r\n$HEHDT,31.0,T*ZZ\r\n");
  EXPECT_FLOAT_EQ(OwnShipState.heading, 20.0f);
}

TEST_F(SentenceInputTest, LowercaseChecksumIsAccepted) {
  std::string s = S("$HEHDT,77.0,T");
  for (auto& c : s)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  s.replace(0, 6, "$HEHDT");  // keep the address upper case
  ASSERT_NE(s, S("$HEHDT,77.0,T"));
  Feed(0, s);
  EXPECT_FLOAT_EQ(OwnShipState.heading, 77.0f);
}

TEST_F(SentenceInputTest, FollowingSentenceWithoutLineEndIsKept) {
  // The checksum's two characters end the line; the next sentence's '$'
  // is not overwritten.
  std::string two = S("$HEHDT,10.0,T");
  two.resize(two.size() - 2);  // no CR LF
  two += S("$HEHDT,20.0,T");
  Feed(0, two);
  EXPECT_EQ(Count(6), 2u);
  EXPECT_FLOAT_EQ(OwnShipState.heading, 20.0f);
  // The same across two reads, the second starting right after the
  // checksum.
  ResetSentenceInput();
  std::string first = S("$HEHDT,11.0,T");
  first.resize(first.size() - 2);
  Feed(0, first);
  EXPECT_FLOAT_EQ(OwnShipState.heading, 11.0f);
  Feed(0, S("$HEHDT,12.0,T"));
  EXPECT_FLOAT_EQ(OwnShipState.heading, 12.0f);
  EXPECT_EQ(Count(6), 2u);
}

TEST_F(SentenceInputTest, StartCharacterInsideALineStartsANewSentence) {
  Feed(0, "$HEHDT,99.0" + S("$HEHDT,21.0,T"));
  EXPECT_FLOAT_EQ(OwnShipState.heading, 21.0f);
  EXPECT_EQ(Count(6), 1u);
  // A read that begins with '$' drops the half line of the channel.
  Feed(0, "$HEHDT,55");
  Feed(0, S("$HEHDT,22.0,T"));
  EXPECT_FLOAT_EQ(OwnShipState.heading, 22.0f);
}

TEST_F(SentenceInputTest, OverlongLineIsDroppedAndTheNextOneAssembled) {
  std::string longBody = "$HEHDT,1.0,T," + std::string(150, 'X');
  Feed(0, S(longBody));
  EXPECT_EQ(Count(6), 0u);
  Feed(0, S("$HEHDT,23.0,T"));
  EXPECT_FLOAT_EQ(OwnShipState.heading, 23.0f);
  // 159 characters before the CR still pass.
  std::string body = "$GPMTW,4.5,C,";
  body += std::string(159 - 3 - body.size(), 'Y');
  std::string s = S(body);
  ASSERT_EQ(s.size() - 2, 159u);
  Feed(0, s);
  EXPECT_EQ(Count(10), 1u);
}

TEST_F(SentenceInputTest, WorkingLineFillsEmptyFields) {
  Feed(0, S("$GPGGA,,4807.038,N,,E,1,,0.9,,M,,M,,"));
  const std::string line = InputChannels[0].line;
  EXPECT_EQ(line, "$GPGGA 0 4807.038 N 0 E 1 0 0.9 0 M 0 M 0 ");
  Feed(0, S("$GPTXT,a b,c"));
  EXPECT_EQ(std::string(InputChannels[0].line), "$GPTXT a_b c");
}

TEST_F(SentenceInputTest, MissingChecksumOnlyForStreamerAndAutopilotSentences) {
  Entry(kEntryCogSog1, 1, 10);
  Feed(0, "$GPVTG,10.0,T,,M,5.0,N,,K,A\r\n");
  EXPECT_EQ(Count(3), 0u);
  Feed(0, "$PRTNS,C,1,2\r\n");
  EXPECT_EQ(Count(94), 1u);
  Feed(0, "$DNCN,1\r\n");
  EXPECT_EQ(Count(95), 1u);
  Feed(0, S("$PRHO,1") + S("$PKVRS,1") + S("$PKVRP,2") + S("$POLOP,1") + S("$POBLN,1"));
  EXPECT_EQ(Count(87), 1u);
  EXPECT_EQ(Count(90), 2u);
  EXPECT_EQ(Count(92), 1u);
  EXPECT_EQ(Count(93), 1u);
}

TEST_F(SentenceInputTest, AutopilotSentencesOnlyOnTheTrackControlPort) {
  Entry(kEntryTrackControl, 2);
  Settings.tc_ap_type = 0;
  Feed(1, "$IICTS,1\r\n$PADRT,2\r\n" + S("$PANZS,1") + S("$PANZR,1"));
  EXPECT_EQ(Count(97), 1u);
  EXPECT_EQ(Count(98), 1u);
  EXPECT_EQ(Count(99), 1u);
  EXPECT_EQ(Count(96), 1u);
  // Another port does not know them.
  Feed(0, S("$PANZS,1"));
  EXPECT_EQ(Count(99), 1u);
  // Type 1 takes $PESSD, and CTS then needs its checksum.
  Settings.tc_ap_type = 1;
  Feed(1, S("$PESSD,1") + "$IICTS,1\r\n");
  EXPECT_EQ(Count(88), 1u);
  EXPECT_EQ(Count(97), 1u);
  Settings.tc_ap_type = 3;
  Feed(1, S("$PRTNT,1"));
  EXPECT_EQ(Count(89), 1u);
}

TEST_F(SentenceInputTest, SentencesOfLaterHandlersAreCountedNotParsed) {
  // User data sentences wait for the user database's receiver.
  Feed(0, S("$PKVRS,1") + S("$HEHDT,12.0,T"));
  EXPECT_EQ(UnhandledSentenceCounts[90], 1u);
  EXPECT_EQ(UnhandledSentenceCounts[6], 0u);
}

TEST_F(SentenceInputTest, ReplayIgnoresLiveInput) {
  ReplayMode = true;
  EXPECT_EQ(Feed(0, S("$HEHDT,12.0,T")), 0u);
  EXPECT_FLOAT_EQ(OwnShipState.heading, 0.0f);
  EXPECT_EQ(Count(6), 0u);
}

TEST_F(SentenceInputTest, ChannelOutsideRangeDoesNothing) {
  const std::string line = S("$HEHDT,12.0,T");
  EXPECT_EQ(ParseNmeaInput(19, line), 0u);
  EXPECT_EQ(ParseNmeaInput(-1, line), 0u);
}

// One read hands on at most 1024 bytes (1023 from an IEC 61162-450 queue):
// a sentence that ends beyond them is not completed by that read.
TEST_F(SentenceInputTest, AReadCountsOnlyItsFirstBytes) {
  Entry(kEntryHeading1, 1, 20);
  const std::string line = S("$HEHDT,12.0,T");
  const struct {
    int channel;
    size_t limit;
  } cases[] = {{0, 1024}, {kIec450Channel, 1023}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    for (size_t cut : {size_t{0}, size_t{1}}) {
      ResetSentenceInput();
      // The checksum's last character the read's last byte, or one past it.
      std::string bytes(c.limit + 2 - line.size() + cut, ' ');
      bytes += line;
      const uint32_t before = SentenceCounts[6];
      ParseNmeaInput(c.channel, bytes, c.channel == kIec450Channel ? 0 : -1);
      EXPECT_EQ(SentenceCounts[6] - before, cut == 0 ? 1u : 0u) << "cut " << cut;
    }
  }
}

TEST_F(SentenceInputTest, MonitorControlPortRenewsItsSupervision) {
  Entry(kEntryMonitorControl, 14);
  OwnShipState.sensorTimeouts[kSensorMonitorControl] = 0;
  Feed(13, "\x07\xff");
  EXPECT_EQ(OwnShipState.sensorTimeouts[kSensorMonitorControl], 30);
}

TEST_F(SentenceInputTest, FlagsReachTheOwnShipStateAndTheHooks) {
  int fixes = 0, headings = 0;
  InputHooks.primaryFixReceived = [&] { ++fixes; };
  InputHooks.sendHeadingToClients = [&] { ++headings; };
  ActOnInputFlags(kInputPrimaryFix | kInputTargetUpdated | kInputHeadingUpdated);
  EXPECT_TRUE(OwnShipState.primaryFixReceived);
  EXPECT_TRUE(OwnShipState.targetsUpdated);
  EXPECT_EQ(fixes, 1);
  EXPECT_EQ(headings, 0);  // start-up not complete, no conning client
  StartupComplete = true;
  ConningClientConnected = true;
  OwnShipState.positionMode = 2;  // position set by hand: the fix changes nothing
  OwnShipState.primaryFixReceived = false;
  ActOnInputFlags(kInputPrimaryFix | kInputHeadingUpdated);
  EXPECT_FALSE(OwnShipState.primaryFixReceived);
  EXPECT_EQ(fixes, 1);
  EXPECT_EQ(headings, 1);
}

// Network buffers: one read of 1024 characters per buffer and 128 further
// reads shared by all six per tick; the rest is dropped.
TEST_F(SentenceInputTest, NetworkBuffersAreReadWithinTheTickLimit) {
  Entry(kEntryHeading1, 13, 20);  // network input 1
  NetInputLines[0] = S("$HEHDT,1.0,T") + S("$HEHDT,2.0,T");
  EXPECT_FALSE(ReadNetworkInput(0));
  EXPECT_FLOAT_EQ(OwnShipState.heading, 2.0f);
  EXPECT_FALSE(ReadNetworkInput(0));  // nothing unread
  EXPECT_FALSE(ReadNetworkInput(6));

  std::string sentence = S("$HEHDT,3.0,T");
  std::string big;
  while (big.size() < 200 * 1024) big += sentence;
  NetInputLines[0] = big;
  ReadSensorInputs();
  EXPECT_TRUE(NetInputLines[0].empty());
  EXPECT_EQ(NetInputReadPos[0], 0u);
  const uint64_t handled = SentenceCounts[6] - 2;
  const uint64_t perRead = 1024 / sentence.size();
  EXPECT_GE(handled, 129 * perRead);
  EXPECT_LE(handled, 129 * (perRead + 1));
}

class FakeReceiver : public T450Receiver {
 public:
  std::vector<std::deque<std::string>> queues;
  int reads = 0;
  bool IsRunning() const override { return true; }
  int QueueCount() const override { return static_cast<int>(queues.size()); }
  bool QueueHasData(int i) override { return i >= 0 && i < QueueCount() && !queues[i].empty(); }
  bool ReadQueue(int i, char* buffer, int& size) override {
    ++reads;
    if (!QueueHasData(i)) return false;
    int used = 0;
    auto& q = queues[i];
    while (!q.empty() && used + static_cast<int>(q.front().size()) <= size) {
      std::memcpy(buffer + used, q.front().data(), q.front().size());
      used += static_cast<int>(q.front().size());
      q.pop_front();
    }
    size = used;
    return used > 0;
  }
};

TEST_F(SentenceInputTest, Iec450QueuesAttributeSentencesByQueue) {
  FakeReceiver rx;
  rx.queues.resize(2);
  Iec450Receiver = &rx;
  Entry(kEntryHeading1, kIec450PortNumber, 20);
  SensorQueueIndex[kEntryHeading1] = 1;
  rx.queues[0].push_back(S("$GPHDT,10.0,T"));  // queue 0 is not the heading's
  rx.queues[1].push_back(S("$GPHDT,20.0,T"));  // any talker on the 450 input
  EXPECT_FALSE(PollIec450Queues());
  EXPECT_FLOAT_EQ(OwnShipState.heading, 20.0f);
  EXPECT_EQ(SentenceCounts[6], 2u);
}

TEST_F(SentenceInputTest, Iec450QueueIsReadAgainAfterAFullRead) {
  FakeReceiver rx;
  rx.queues.resize(1);
  Iec450Receiver = &rx;
  // 31 sentences of exactly 33 bytes = 1023 bytes, then one more.
  std::string s = S("$GPMTW,12.25,C,XXXXXXXXXXXXX");
  ASSERT_EQ(s.size(), 33u);
  for (int i = 0; i < 32; ++i) rx.queues[0].push_back(s);
  EXPECT_TRUE(PollIec450Queues());
  EXPECT_EQ(rx.reads, 2);
  EXPECT_EQ(SentenceCounts[10], 32u);
}

}  // namespace
