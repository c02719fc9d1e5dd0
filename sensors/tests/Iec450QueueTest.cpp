// The per-source sentence queue: capacity, replacement of state, target
// and AIS sentences, and the two reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sensors/NmeaQueue.h"
#include "sensors/SentenceCheck.h"

namespace kovren::iec450 {
namespace {

constexpr int32_t kPort = 60004;

nmea_message Message(const std::string& text, int32_t formatter, int32_t talker, int32_t sequentialId = -1,
                     const char* source = "GP0001", int32_t port = kPort) {
  nmea_message m;
  std::snprintf(m.text, sizeof m.text, "%s\r\n", text.c_str());
  std::snprintf(m.tag.source, sizeof m.tag.source, "%s", source);
  m.sentence.formatterNumber = formatter;
  m.sentence.talkerNumber = talker;
  m.sentence.sequentialId = sequentialId;
  m.port = port;
  return m;
}

std::vector<std::string> ReadEach(NmeaQueue& q) {
  std::vector<std::string> out;
  char buffer[100];
  int32_t size = sizeof buffer, formatter = 0;
  while (size = sizeof buffer, q.ReadOne(formatter, buffer, size)) out.emplace_back(buffer, size);
  return out;
}

TEST(NmeaQueue, IdAndMatching) {
  NmeaQueue q(kPort, "GP0001");
  EXPECT_STREQ(q.SourceId(), "GP0001");
  EXPECT_TRUE(q.Matches(Message("$X", 0, 0)));
  EXPECT_FALSE(q.Matches(Message("$X", 0, 0, -1, "gp0001")));
  EXPECT_FALSE(q.Matches(Message("$X", 0, 0, -1, "GP0001", 60005)));
  NmeaQueue bad(kPort, "GP01");
  EXPECT_STREQ(bad.SourceId(), "XXXXXX");
  EXPECT_TRUE(bad.Matches(Message("$X", 0, 0, -1, "XXXXXX")));
  NmeaQueue none(kPort, nullptr);
  EXPECT_STREQ(none.SourceId(), "XXXXXX");

  bool full = false;
  EXPECT_FALSE(q.Push(Message("$X", 0, 0, -1, "GP0002"), full));
  EXPECT_FALSE(q.HasData());
  EXPECT_FALSE(full);
}

TEST(NmeaQueue, HoldsAtMost1023) {
  NmeaQueue q(kPort, "GP0001");
  bool full = false;
  ASSERT_TRUE(q.Push(Message("$GPGGA,1", 34, 23), full));
  for (int i = 1; i < 1023; ++i) ASSERT_TRUE(q.Push(Message("$GPTXT," + std::to_string(i), 87, 23), full)) << i;
  EXPECT_FALSE(full);
  EXPECT_EQ(q.Count(), 1023);
  EXPECT_FALSE(q.Push(Message("$GPTXT,x", 87, 23), full));
  EXPECT_TRUE(full);
  EXPECT_TRUE(q.HasData());
  EXPECT_EQ(q.Count(), 1023);
  // A sentence that replaces a pending one needs no free slot.
  full = false;
  EXPECT_TRUE(q.Push(Message("$GPGGA,2", 34, 23), full));
  EXPECT_FALSE(full);
  q.Reset();
  EXPECT_FALSE(q.HasData());
}

TEST(NmeaQueue, StateSentencesReplaceInPlace) {
  NmeaQueue q(kPort, "GP0001");
  bool full = false;
  ASSERT_TRUE(q.Push(Message("$GPGGA,old", 34, 23), full));
  ASSERT_TRUE(q.Push(Message("$HEHDT,1", 43, 27), full));
  ASSERT_TRUE(q.Push(Message("$GNGGA,other talker", 34, 25), full));
  ASSERT_TRUE(q.Push(Message("$GPGGA,new", 34, 23), full));
  EXPECT_EQ(q.Count(), 3);
  EXPECT_EQ(ReadEach(q), (std::vector<std::string>{"$GPGGA,new\r\n", "$HEHDT,1\r\n", "$GNGGA,other talker\r\n"}));
}

TEST(NmeaQueue, OtherSentencesNeverReplace) {
  NmeaQueue q(kPort, "GP0001");
  bool full = false;
  for (int32_t f : {87, 888, 777, 0, 40}) {
    ASSERT_TRUE(q.Push(Message("$A", f, 23), full));
    ASSERT_TRUE(q.Push(Message("$B", f, 23), full));
  }
  EXPECT_EQ(q.Count(), 10);
}

TEST(NmeaQueue, TargetsReplaceTheirOwnTarget) {
  NmeaQueue q(kPort, "RA0001");
  bool full = false;
  auto ttm = [](const std::string& body) {
    nmea_message m = Message(body, kFormatterTTM, 36, -1, "RA0001");
    return m;
  };
  ASSERT_TRUE(q.Push(ttm("$RATTM,05,1.0,,,,,,,,N,,T,,,"), full));
  ASSERT_TRUE(q.Push(ttm("$RATTM,06,1.0,,,,,,,,N,,T,,,"), full));
  ASSERT_TRUE(q.Push(ttm("$RATTM,05,2.0,,,,,,,,N,,T,,,"), full));
  ASSERT_TRUE(q.Push(ttm("$RATTM,5,3.0,,,,,,,,N,,T,,,"), full));  // "5," differs from "05,"
  EXPECT_EQ(ReadEach(q), (std::vector<std::string>{"$RATTM,05,2.0,,,,,,,,N,,T,,,\r\n",
                                                   "$RATTM,06,1.0,,,,,,,,N,,T,,,\r\n",
                                                   "$RATTM,5,3.0,,,,,,,,N,,T,,,\r\n"}));
}

TEST(NmeaQueue, AisReplacesOnItsFirstCharacters) {
  NmeaQueue q(kPort, "AI0001");
  bool full = false;
  auto vdm = [](const std::string& body, int32_t seq = -1) {
    return Message(body, kFormatterVDM, 3, seq, "AI0001");
  };
  ASSERT_TRUE(q.Push(vdm("!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0"), full));
  ASSERT_TRUE(q.Push(vdm("!AIVDM,1,1,,A,13aEOK?P11111111111111111,0"), full));  // same 7 payload characters
  ASSERT_TRUE(q.Push(vdm("!AIVDM,1,1,,A,13aEOKXP00PD2wVMdLDRhgvL289?,0"), full));
  EXPECT_EQ(q.Count(), 2);
  // With an identifier one character more is compared.
  ASSERT_TRUE(q.Push(vdm("!AIVDM,2,1,3,A,13aEOK?P00,0", 3), full));
  ASSERT_TRUE(q.Push(vdm("!AIVDM,2,1,3,A,13aEOK!P00,0", 3), full));  // index 21 differs
  EXPECT_EQ(q.Count(), 4);
  ASSERT_TRUE(q.Push(vdm("!AIVDM,2,1,3,A,13aEOK?X99,0", 3), full));
  EXPECT_EQ(q.Count(), 4);
  // Texts of 21 characters or fewer (CR LF included) never replace.
  NmeaQueue s(kPort, "AI0001");
  ASSERT_TRUE(s.Push(vdm("!AIVDM,1,1,,A,1,0"), full));
  ASSERT_TRUE(s.Push(vdm("!AIVDM,1,1,,A,1,0"), full));
  EXPECT_EQ(s.Count(), 2);
}

TEST(NmeaQueue, SameCharacters) {
  EXPECT_TRUE(NmeaQueue::SameCharacters("abcdef", "abcxyz", 0, 3));
  EXPECT_FALSE(NmeaQueue::SameCharacters("abcdef", "abcxyz", 0, 4));
  EXPECT_FALSE(NmeaQueue::SameCharacters("abc", "abc", 0, 3));  // `to` must lie inside both
  EXPECT_FALSE(NmeaQueue::SameCharacters("abcd", "abcd", 2, 2));
}

TEST(NmeaQueue, ReadAllTakesWholeSentencesOnly) {
  NmeaQueue q(kPort, "GP0001");
  bool full = false;
  const std::string s80 = "$GPTXT," + std::string(73, 'A');  // 80 characters, 82 with CR LF
  ASSERT_EQ(s80.size(), 80u);
  for (int i = 0; i < 13; ++i) ASSERT_TRUE(q.Push(Message(s80, 87, 23), full));
  char buffer[1023];
  int32_t size = 1023;
  ASSERT_TRUE(q.ReadAll(buffer, size));
  EXPECT_EQ(size, 984);
  EXPECT_EQ(buffer[984], 0);
  EXPECT_EQ(q.Count(), 1);
  size = 1023;
  ASSERT_TRUE(q.ReadAll(buffer, size));
  EXPECT_EQ(size, 82);
  size = 1023;
  EXPECT_FALSE(q.ReadAll(buffer, size));  // empty
  EXPECT_EQ(size, 0);
}

TEST(NmeaQueue, ReadsNeedAtLeast83Bytes) {
  NmeaQueue q(kPort, "GP0001");
  bool full = false;
  ASSERT_TRUE(q.Push(Message("$HEHDT,1", 43, 27), full));
  char buffer[100];
  int32_t size = 82, formatter = -5;
  EXPECT_FALSE(q.ReadAll(buffer, size));
  EXPECT_EQ(size, 0);
  size = 82;
  EXPECT_FALSE(q.ReadOne(formatter, buffer, size));
  EXPECT_EQ(size, 0);
  EXPECT_EQ(formatter, -5);
  size = 83;
  EXPECT_FALSE(q.ReadAll(nullptr, size));
  EXPECT_TRUE(q.HasData());
  size = 83;
  ASSERT_TRUE(q.ReadOne(formatter, buffer, size));
  EXPECT_EQ(size, 10);
  EXPECT_EQ(formatter, 43);
  EXPECT_STREQ(buffer, "$HEHDT,1\r\n");
}

}  // namespace
}  // namespace kovren::iec450
