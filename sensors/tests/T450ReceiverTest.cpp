// The IEC 61162-450 input that the route transfer embeds: tag blocks,
// sentence checks, queues and the datagram receiver.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <cstring>
#include <vector>

#include "sensors/NmeaQueue.h"
#include "sensors/SentenceCheck.h"
#include "sensors/T450Receiver.h"
#include "sensors/TagBlocks.h"

using namespace kovren::iec450;

namespace {

// The parsers work in the caller's line buffer.
bool ParseTagBlocks(const std::string& line, std::string& sentence, tag_data& tag, error_counters& e,
                    const char* ownId, bool keep) {
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back(0);
  const bool ok = kovren::iec450::ParseTagBlocks(buffer.data(), buffer.data(), tag, e, ownId, keep);
  sentence = buffer.data();
  return ok;
}
bool CheckNmeaSentence(const std::string& line, sentence_info& info, error_counters& e) {
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back(0);
  return kovren::iec450::CheckNmeaSentence(buffer.data(), buffer.data(), info, e);
}

std::string Hex(const std::string& s, size_t from) {
  unsigned sum = 0;
  for (size_t i = from; i < s.size(); ++i) sum ^= static_cast<unsigned char>(s[i]);
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02X", sum);
  return buf;
}
// "$..." with its checksum.
std::string Sentence(const std::string& body) { return body + "*" + Hex(body, 1); }
// "\tag*hh\" with its checksum.
std::string Tag(const std::string& tag) { return "\\" + tag + "*" + Hex(tag, 0) + "\\"; }
std::string Datagram(const std::string& lines) { return std::string("UdPbC", 6) + lines; }

TEST(TagBlockParserTest, Cases) {
  const std::string s = Sentence("$EIHBT,30,A,1");
  struct Case {
    std::string line;
    bool ok;
    ErrorCounter counter;  // counted once when not ok
  } cases[] = {
      {s, false, kTagFramingError},
      {Tag("s:EI0001,n:1,g:1-2-5") + s, true, kNoErrorIgnored},
      {"\\\\" + Tag("s:EI0001,n:1") + s, false, kTagSyntaxError},
      {Tag("s:XX0001,n:5") + Tag("s:EI0001,n:1") + s, true, kNoErrorIgnored},
      {Tag("s:EI0001,n:1") + "x" + s, false, kTagBlockFormattingError},
      {Tag("s:EI0001,n:1") + s + "$", false, kNmeaSyntaxError},
      {Tag("s:EI0001,n:1") + "\r" + s, false, kTagSyntaxError},
      {Tag("s:EI001,n:1") + s, false, kTagSyntaxError},
      {Tag("s:EI00A1,n:1") + s, false, kTagSyntaxError},
      {Tag("s:EI0001,n:0") + s, false, kTagSyntaxError},
      {Tag("s:EI0001,n:1000") + s, false, kTagSyntaxError},
      {Tag("s:EI0001,n:999") + s, true, kNoErrorIgnored},
      {Tag("s:EI0001,n:1,g:2-1-5") + s, false, kTagSyntaxError},
      {Tag("s:EI0001,n:1,g:1-2-100") + s, false, kTagSyntaxError},
      {Tag("s:EI0001,n:1,g:1-2") + s, false, kTagSyntaxError},
      {Tag("s:EI0001,n:1,t:" + std::string(74, 'x')) + s, false, kTagSyntaxError},
      {Tag("s:EI0001,n:1,c:whatever") + s, true, kNoErrorIgnored},
      {"\\s:EI0001,n:1*00\\" + s, false, kTagChecksumError},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.line);
    tag_data tag;
    error_counters e;
    std::string sentence;
    EXPECT_EQ(ParseTagBlocks(k.line, sentence, tag, e, "EI9999", false), k.ok);
    if (k.ok) {
      EXPECT_EQ(sentence, s);
      EXPECT_STREQ(tag.source, "EI0001");
    } else {
      EXPECT_EQ(e[k.counter], 1);
    }
  }
}

TEST(NmeaSentenceCheckTest, Cases) {
  struct Case {
    std::string line;
    bool ok;
    int32_t formatter;
  } cases[] = {
      {Sentence("$EIHBT,30,A,1"), true, kFormatterHBT},
      {Sentence("$EIHBT,30,X,1"), false, 0},
      {Sentence("$EIHBT,30,A"), false, 0},
      {Sentence("$EIRRT,Q,,,,,"), true, kFormatterRRT},
      {Sentence("$EIRRT,A,R1,1,7,A,A"), false, 0},  // a waypoint id with report type A
      {Sentence("$EIRRT,M," + std::string(31, 'n') + ",,,,"), false, 0},
      {Sentence("$GPXXX,1,2"), true, 0},
      {Sentence("$CCGPQ,GGA"), true, kFormatterQuery},
      {Sentence("$PKVRS,1"), true, kFormatterProprietary},
      {Sentence("$EIHBT,30,A,1").substr(0, 16) + "a", false, 0},  // lower-case checksum digit
      {"$EIHBT,30,A,1*00", false, 0},
      {Sentence("$EIHBT,3~,A,1"), false, 0},
      {Sentence("$GPGSV,1,2,3,4,5,6,7,8,9,10"), false, 0},  // 10 fields: not 8 + groups of 4
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.line);
    sentence_info info;
    error_counters e;
    EXPECT_EQ(CheckNmeaSentence(k.line, info, e), k.ok);
    if (k.ok) {
      EXPECT_EQ(info.formatterNumber, k.formatter);
    }
  }
}

nmea_message Message(const std::string& text, int32_t formatter, int32_t talker) {
  nmea_message m;
  m.port = 60004;
  std::strcpy(m.tag.source, "EI0002");
  std::snprintf(m.text, sizeof m.text, "%s", text.c_str());
  m.sentence.formatterNumber = formatter;
  m.sentence.talkerNumber = talker;
  return m;
}

TEST(NmeaQueueTest, StateSentencesReplaceAndTheRingFills) {
  NmeaQueue q(60004, "EI0002");
  bool full = false;
  EXPECT_TRUE(q.Push(Message("$EIHBT,30,A,1*00\r\n", kFormatterHBT, 15), full));
  EXPECT_TRUE(q.Push(Message("$EIRRT,Q,,,,,*09\r\n", kFormatterRRT, 15), full));
  EXPECT_TRUE(q.Push(Message("$EIHBT,30,A,2*00\r\n", kFormatterHBT, 15), full));
  char buf[100];
  int32_t size = sizeof buf, formatter = 0;
  ASSERT_TRUE(q.ReadOne(formatter, buf, size));
  EXPECT_EQ(std::string(buf), "$EIHBT,30,A,2*00\r\n");  // the newer one, at the older one's place
  EXPECT_EQ(formatter, kFormatterHBT);
  size = 82;
  EXPECT_FALSE(q.ReadOne(formatter, buf, size));
  EXPECT_EQ(size, 0);
  size = sizeof buf;
  ASSERT_TRUE(q.ReadOne(formatter, buf, size));
  EXPECT_EQ(formatter, kFormatterRRT);
  EXPECT_FALSE(q.HasData());
  for (int i = 0; i < 1023; ++i) ASSERT_TRUE(q.Push(Message("$EIRRT,Q,,,,,*09\r\n", kFormatterRRT, 15), full));
  EXPECT_FALSE(q.Push(Message("$EIRRT,Q,,,,,*09\r\n", kFormatterRRT, 15), full));
  EXPECT_TRUE(full);
  nmea_message other = Message("x", kFormatterRRT, 15);
  std::strcpy(other.tag.source, "EI0003");
  full = false;
  EXPECT_FALSE(q.Push(other, full));
  EXPECT_FALSE(full);
  EXPECT_STREQ(NmeaQueue(60004, "EI01").SourceId(), "XXXXXX");
}

TEST(T450ReceiverTest, DatagramsToQueuesAndCounters) {
  kovren::iec450::T450Receiver r;
  r.SetOwnSourceId("EI0001");
  EXPECT_FALSE(r.AddQueue(60000, "EI0002"));
  ASSERT_TRUE(r.AddQueue(60004, "EI0002"));
  auto feed = [&r](const std::string& d, bool checksumError = false, int lost = 0) {
    r.ParseDatagram(60004, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(d.data()), d.size()), lost,
                    checksumError);
  };
  const std::string rrt = Sentence("$EIRRT,M,Route 1,2,,A,A");
  feed(Datagram(Tag("s:EI0002,d:EI0001,n:1") + rrt + "\r\n"));
  feed(Datagram(Tag("s:EI0002,d:EI0007,n:2") + rrt + "\r\n"));  // for another station
  feed(Datagram(Tag("s:EI0009,n:3") + rrt + "\r\n"));           // another source
  feed(std::string("UdPbc", 6));
  feed(Datagram(Tag("s:EI0002") + rrt), false, 3);               // no n:
  feed(Datagram("x"), true);
  error_counters c;
  r.GetCounters(c);
  EXPECT_EQ(c[kNoErrorForwarded], 3);
  EXPECT_EQ(c[kNoErrorIgnored], 1);
  EXPECT_EQ(c[kUdpHeaderError], 1);
  EXPECT_EQ(c[kTagContentError], 1);
  EXPECT_EQ(c[kUdpInputBufferOverflow], 3);
  EXPECT_EQ(c[kUdpChecksumError], 1);
  char buf[100];
  int32_t size = sizeof buf, formatter = 0;
  ASSERT_TRUE(r.ReadQueueSentence(0, formatter, buf, size));
  EXPECT_EQ(std::string(buf), rrt + "\r\n");
  EXPECT_EQ(formatter, kFormatterRRT);
  size = sizeof buf;
  EXPECT_FALSE(r.ReadQueueSentence(0, formatter, buf, size));
  size = 7;
  EXPECT_FALSE(r.ReadQueueSentence(1, formatter, buf, size));
  EXPECT_EQ(size, 7);
}

TEST(T450ReceiverTest, TagGroupsArriveInOrder) {
  kovren::iec450::T450Receiver r;
  ASSERT_TRUE(r.AddQueue(60004, "EI0002"));
  auto line = [](int n) {
    return Tag("s:EI0002,n:" + std::to_string(n) + ",g:" + std::to_string(n) + "-3-7") +
           Sentence("$EIRRT,M,R" + std::to_string(n) + ",1,,,") + "\r\n";
  };
  for (int n : {2, 3, 2}) {
    const std::string d = Datagram(line(n));
    r.ParseDatagram(60004, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(d.data()), d.size()), 0, false);
  }
  EXPECT_FALSE(r.QueueHasData(0));
  const std::string d = Datagram(line(1));
  r.ParseDatagram(60004, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(d.data()), d.size()), 0, false);
  // Read through the sentence input's view of the receiver: all three, in
  // order, back to back.
  kovren::T450Receiver& view = r;
  ASSERT_TRUE(view.QueueHasData(0));
  char buf[1023];
  int size = sizeof buf;
  ASSERT_TRUE(view.ReadQueue(0, buf, size));
  const std::string all(buf, static_cast<size_t>(size));
  const size_t r1 = all.find(",R1,"), r2 = all.find(",R2,"), r3 = all.find(",R3,");
  EXPECT_TRUE(r1 < r2 && r2 < r3 && r3 != std::string::npos) << all;
  EXPECT_FALSE(r.QueueHasData(0));
}

}  // namespace
