// The sentences of AIS text messages and voyage data, byte for byte where
// the layout matters: fragments, fill bits, identifiers, the normal
// message's leading values, VSD clamps, the stored first line and the
// editor's text rules.
#include "targets/AisMessages.h"

#include <gtest/gtest.h>

#include "sensors/NmeaChecksum.h"

namespace kovren {
namespace {

// Splits a sentence at its commas after cutting the checksum off at '*'. Empty fields are kept, so
// "a,,b*00" gives "a", "" and "b" and field numbers stay fixed in continuation sentences.
std::vector<std::string> Fields(const std::string& sentence) {
  std::vector<std::string> out;
  const std::string body = sentence.substr(0, sentence.find('*'));
  size_t from = 0;
  for (size_t comma; (comma = body.find(',', from)) != std::string::npos; from = comma + 1)
    out.push_back(body.substr(from, comma - from));
  out.push_back(body.substr(from));
  return out;
}

TEST(AisMessagesTest, ASafetyMessageToATargetIsOneAbm) {
  AisTextMessage m;
  m.text = "HELLO";
  m.safety = true;
  m.mmsi = 211000001;
  m.channel = 1;
  const std::vector<std::string> s = AisTextSentences(m);
  ASSERT_EQ(s.size(), 1u);
  // H, E, L, L, O have the six-bit codes 8, 5, 12, 12, 15; adding 48 to each gives "85<<?". Whole
  // characters leave no fill bits. The broadcast form below has no MMSI field and uses message 14
  // in place of 12.
  EXPECT_EQ(s[0], WithNmeaChecksum("!AIABM,1,1,0,211000001,1,12,85<<?,0"));  // six-bit armoured
  m.broadcast = true;
  m.sequence = 3;
  EXPECT_EQ(AisTextSentences(m)[0], WithNmeaChecksum("!AIBBM,1,1,3,1,14,85<<?,0"));
  m.text = "A B:_";  // space to "_": the armoured six-bit codes of the text
  EXPECT_EQ(AisTextPayload(m), "1P2rO");
}

TEST(AisMessagesTest, NormalMessagesSplitIntoFragmentsWithFillBitsInTheLast) {
  struct Case {
    size_t chars;
    std::vector<size_t> fragments;
  };
  // The payload has 28 leading bits and 6 per character, so n characters need n + 5 armoured ones,
  // with 2 fill bits. 103 gives 108, which just fits 48 + 60; 104 gives 109 and needs three
  // sentences, whose first two then carry 42 and 54.
  const Case cases[] = {{43, {48}}, {60, {48, 17}}, {103, {48, 60}}, {104, {42, 54, 13}}, {150, {42, 54, 59}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chars);
    AisTextMessage m;
    m.text = std::string(c.chars, 'X');
    m.mmsi = 244000123;
    m.channel = 3;
    m.ownMmsi = 211555000;
    const std::vector<std::string> s = AisTextSentences(m);
    ASSERT_EQ(s.size(), c.fragments.size());
    for (size_t i = 0; i < s.size(); ++i) {
      const std::vector<std::string> f = Fields(s[i]);
      ASSERT_EQ(f.size(), 9u) << s[i];
      EXPECT_EQ(f[1], std::to_string(s.size()));
      EXPECT_EQ(f[2], std::to_string(i + 1));
      EXPECT_EQ(f[3], "0");
      // MMSI, channel and message number stand only in the first sentence; the later ones leave
      // these fields empty but keep their commas.
      EXPECT_EQ(f[4], i == 0 ? "244000123" : "");
      EXPECT_EQ(f[5], i == 0 ? "3" : "");
      EXPECT_EQ(f[6], i == 0 ? "6" : "");
      EXPECT_EQ(f[7].size(), c.fragments[i]);
      EXPECT_EQ(f[8], i + 1 == s.size() ? "2" : "0");
    }
  }
}

TEST(AisMessagesTest, TheNormalPayloadCarriesTheTextAfterTwentyEightBits) {
  AisTextMessage m;
  m.text = "AB";
  m.ownMmsi = 211555000;  // d = 211: 211 / 16 = 13, 211 mod 64 = 19
  // 26, 13, 19, 0, 40 + (1 >> 4); then (1 & 15) * 4 + (2 >> 4) = 4,
  // (2 & 15) * 4 + 0 = 8.
  EXPECT_EQ(AisTextPayload(m), "J=C0`48");
}

TEST(AisMessagesTest, FirstLinesKeepTheMmsiAtCharacter17) {
  AisTextMessage m;
  m.mmsi = 244000123;
  const std::string sent = SentMessageFirstLine(1797502830, m, true);
  EXPECT_EQ(sent.substr(15), "  244000123  Tx");
  // The MMSI is read back by position, so any change to the width of the time in front breaks it.
  // A broadcast has no digits there and gives 0.
  EXPECT_EQ(FirstLineMmsi(sent), 244000123);
  m.safety = true;
  EXPECT_EQ(SentMessageFirstLine(1797502830, m, false).substr(28), "Not sent Safe");
  m.broadcast = true;
  const std::string broadcast = SentMessageFirstLine(1797502830, m, true);
  EXPECT_EQ(broadcast.substr(15), "  Broadcast   Tx Safe");
  EXPECT_EQ(FirstLineMmsi(broadcast), 0);
}

TEST(AisMessagesTest, EditorTextIsUpperCaseWithinTheSixBitSet) {
  EXPECT_EQ(CleanMessageText("ahoy, captain!"), "AHOY, CAPTAIN!");
  // Characters outside the set are removed, not replaced by blanks. Lower case must be raised
  // before that test, or the letters would go too.
  EXPECT_EQ(CleanMessageText("tab\there\r\n{curly}~`"), "TABHERECURLY");
  EXPECT_EQ(CleanMessageText(std::string(200, 'q')), std::string(150, 'Q'));
}

TEST(AisMessagesTest, VoyageDataSentenceWithItsClamps) {
  VoyageData v;
  v.typeIndex = 19;  // 70 cargo ship
  v.cargoIndex = 2;  // category Y
  v.draught = 12.2;
  v.persons = 23;
  v.destination = "ROTTERDAM EUROPOORT MAAS";
  v.eta = "31/12  25:30";
  v.navStatus = 0;
  // Cargo ship 70 plus category 2 gives 72. Hour 25 becomes 24 and also forces the minutes to 60.
  EXPECT_EQ(VsdSentence(v), WithNmeaChecksum("$AIVSD,72,12.2,23,ROTTERDAM EUROPOORT MAAS,246000,31,12,0,"));
  v.typeIndex = 22;  // "---"
  v.destination.clear();
  v.eta = "40/13  10:75";
  // Without a type the category is dropped as well, and an empty destination is sent as one blank.
  // Day 40, month 13 and minute 75 are held at 31, 12 and 60, while the valid hour 10 stays.
  EXPECT_EQ(VsdSentence(v), WithNmeaChecksum("$AIVSD,,12.2,23, ,106000,31,12,0,"));
  EXPECT_EQ(ClampPersonsText("9000"), "8191");
  EXPECT_EQ(ClampPersonsText("8191"), "8191");
  EXPECT_EQ(ClampDraughtText("30.0"), "25.5");
  EXPECT_EQ(ClampDraughtText("12.5"), "12.5");
}

}  // namespace
}  // namespace kovren
