// The radar datagrams: what is encoded reads back, and every broken form
// is refused with its reason.
#include <gtest/gtest.h>

#include "platform/radar/RadarProtocol.h"

using namespace kovren::radar;

// The same Datagram is decoded into three times, so each Decode must replace what the one before
// left in the fields checked.
TEST(RadarProtocol, EncodedDatagramsReadBack) {
  Datagram d;
  ASSERT_EQ(Decode(EncodeHost(7, "RADAR1"), &d), Refusal::None);
  EXPECT_EQ(d.type, DatagramType::Host);
  EXPECT_EQ(d.sequence, 7u);
  EXPECT_EQ(d.sender, "RADAR1");

  StatusBody s{2, 11, 2048, 512, 2500};
  // The highest sequence number, and a name that fills all eight bytes of its field with no zero
  // after it.
  ASSERT_EQ(Decode(EncodeStatus(0xFFFFFFFFu, "RADARXYZ", s), &d), Refusal::None);
  EXPECT_EQ(d.sequence, 0xFFFFFFFFu);
  EXPECT_EQ(d.sender, "RADARXYZ");
  EXPECT_EQ(d.status.transmitState, 2);
  EXPECT_EQ(d.status.rangeCode, 11);
  EXPECT_EQ(d.status.sweepsPerTurn, 2048);
  EXPECT_EQ(d.status.samples, 512);
  EXPECT_EQ(d.status.periodMs, 2500);

  std::vector<uint8_t> samples(1024);
  // The values repeat only after 256 samples, since 7 and 256 share no factor, so samples shifted
  // by a few places would not compare equal.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7);
  // Angle 8191, range code 18 and 1024 samples are the highest values accepted, so this is also
  // the longest datagram.
  const auto bytes = EncodeSweep(3, "R", 8191, 12, 18, 496, samples);
  EXPECT_EQ(bytes.size(), kMaxDatagram);
  ASSERT_EQ(Decode(bytes, &d), Refusal::None);
  EXPECT_EQ(d.sweep.angle, 8191);
  EXPECT_EQ(d.sweep.angleOffset, 12);
  EXPECT_EQ(d.sweep.rangeCode, 18);
  EXPECT_EQ(d.sweep.samplesPerRange, 496);
  // Must stop the test on a mismatch: std::equal below reads as many decoded samples as were
  // encoded.
  ASSERT_EQ(d.sweep.samples.size(), 1024u);
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), d.sweep.samples.begin()));
  // More than 1024 samples are cut by the encoder.
  EXPECT_EQ(EncodeSweep(3, "R", 0, 0, 0, 0, std::vector<uint8_t>(2000)).size(), kMaxDatagram);
}

// Both base datagrams are valid and each case breaks one thing in a copy, so the refusal comes
// from that change.
TEST(RadarProtocol, BrokenDatagramsAreRefusedWithTheirReason) {
  const std::vector<uint8_t> samples(16, 200);
  const auto sweep = EncodeSweep(1, "RADAR", 100, 0, 4, 0, samples);
  const auto status = EncodeStatus(1, "RADAR", {1, 4, 1024, 256, 2500});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    Refusal expected;
  };
  // Takes the vector by value, so the base datagram stays intact and calls can be nested to set
  // both bytes of a number.
  auto with = [](std::vector<uint8_t> v, size_t at, uint8_t value) {
    v[at] = value;
    return v;
  };
  std::vector<uint8_t> truncated = sweep;
  truncated.pop_back();
  std::vector<uint8_t> longer = sweep;
  longer.push_back(0);
  // Numbers of two bytes have the high byte first: 4 and 1 make 1025, and 0x20 over the high byte
  // of angle 100 makes 8292. The reasons also fix the order of the checks: a count of 17 over 16
  // samples is within range and fails as PayloadSize, while 1025 fails as Value before the size is
  // compared.
  std::vector<Case> cases = {
      {"empty", {}, Refusal::Short},
      {"19 bytes", std::vector<uint8_t>(sweep.begin(), sweep.begin() + 19), Refusal::Short},
      {"magic", with(sweep, 0, 'X'), Refusal::Magic},
      {"version", with(sweep, 4, 2), Refusal::Version},
      {"type 0", with(sweep, 5, 0), Refusal::Type},
      {"type 4", with(sweep, 5, 4), Refusal::Type},
      {"one byte short", truncated, Refusal::Length},
      {"one byte more", longer, Refusal::Length},
      {"empty name", with(sweep, 12, 0), Refusal::Name},
      {"blank in name", with(sweep, 13, ' '), Refusal::Name},
      {"bytes after the name's end", with(sweep, 19, 'X'), Refusal::Name},
      {"host with payload", with(status, 5, 1), Refusal::PayloadSize},
      {"sweep typed as status", with(sweep, 5, 2), Refusal::PayloadSize},
      {"angle 8192", with(sweep, 20, 0x20), Refusal::Value},
      {"angle offset 8192", with(sweep, 22, 0x20), Refusal::Value},
      {"range code 19", with(sweep, 25, 19), Refusal::Value},
      {"samples per range 1025", with(with(sweep, 26, 4), 27, 1), Refusal::Value},
      {"sample count 0", with(sweep, 29, 0), Refusal::Value},
      {"sample count above the samples", with(sweep, 29, 17), Refusal::PayloadSize},
      {"sample count 1025", with(with(sweep, 28, 4), 29, 1), Refusal::Value},
      {"transmit state 3", with(status, 20, 3), Refusal::Value},
      {"transmit state 0", with(status, 20, 0), Refusal::Value},
      {"status range code 19", with(status, 21, 19), Refusal::Value},
      {"0 sweeps a turn", with(with(status, 22, 0), 23, 0), Refusal::Value},
      {"8193 sweeps a turn", with(with(status, 22, 0x20), 23, 1), Refusal::Value},
      {"1025 samples", with(with(status, 24, 4), 25, 1), Refusal::Value},
  };
  for (const Case& c : cases) {
    // A new Datagram for each case, so nothing is carried over; a failed case is reported by its
    // name and the rest still run.
    Datagram d;
    EXPECT_EQ(Decode(c.bytes, &d), c.expected) << c.what;
  }
}
