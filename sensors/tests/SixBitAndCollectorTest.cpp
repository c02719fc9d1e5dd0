#include <gtest/gtest.h>

#include "sensors/SixBitPayload.h"
#include "sensors/encaps_collector.h"

namespace kovren {
namespace {

TEST(SixBitPayloadTest, CharacterValues) {
  EXPECT_EQ(SixBitValue('0'), 0);
  EXPECT_EQ(SixBitValue('W'), 39);
  EXPECT_EQ(SixBitValue('`'), 40);
  EXPECT_EQ(SixBitValue('w'), 63);
  for (char c : {'X', '_', 'x', '!', ',', '\0', '\xff'}) EXPECT_EQ(SixBitValue(c), 0) << int(c);
}

TEST(SixBitPayloadTest, FieldsAcrossCharactersAndBeyondTheEnd) {
  // "w0w" = 111111 000000 111111
  const std::string_view p = "w0w";
  EXPECT_EQ(ReadSixBitField(p, 0, 5, 6), 63u);
  EXPECT_EQ(ReadSixBitField(p, 0, 1, 4), 0b1100u);     // the last two bits of 'w', two of '0'
  EXPECT_EQ(ReadSixBitField(p, 1, 0, 7), 0b0111111u);
  EXPECT_EQ(ReadPayloadBits(p, 4, 10), 0b1100000011u);
  EXPECT_EQ(ReadPayloadBits(p, 12, 12), 0b111111000000u);  // six bits past the end read as 0
  EXPECT_EQ(ReadPayloadBits(p, 1000, 32), 0u);
  EXPECT_EQ(ReadSixBitField(p, 0, 6, 4), 0u);            // bit index out of range
  EXPECT_EQ(ReadSixBitField(p, 0, 5, 33), 0u);
  EXPECT_EQ(ReadPayloadBits("wwwwww", 2, 32), 0xFFFFFFFFu);
  EXPECT_EQ(ReadPayloadSigned("w0", 0, 8), -4);          // 11111100
  EXPECT_EQ(ReadPayloadSigned("0w", 4, 8), 63);          // 00111111
}

TEST(SixBitPayloadTest, ExtractBits) {
  EXPECT_EQ(ExtractBits(0xABCD, 15, 4), 0xAu);
  EXPECT_EQ(ExtractBits(0xABCD, 3, 4), 0xDu);
  EXPECT_EQ(ExtractBits(0xFFFFFFFF, 31, 32), 0xFFFFFFFFu);
  EXPECT_EQ(ExtractBits(0xFF, 2, 4), 0u);  // runs below bit 0
}

TEST(SixBitPayloadTest, TextIsTrimmed) {
  // Six-bit 1 = 'A', 32 = ' ', 0 = '@'.
  auto text = [](std::initializer_list<int> values) {
    std::string p;
    for (int v : values) p.push_back(static_cast<char>(v < 40 ? v + 48 : v + 56));
    return p;
  };
  EXPECT_EQ(ReadSixBitText(text({1, 32, 2, 32, 0, 0}), 0, 5, 6), "A B");
  EXPECT_EQ(ReadSixBitText(text({0, 0, 0, 0}), 0, 5, 4), "");
  EXPECT_EQ(ReadSixBitText(text({32, 32}), 0, 5, 2), "");
  EXPECT_EQ(ReadSixBitText(text({0, 1}), 0, 5, 2), "@A");  // only trailing ones go
  EXPECT_EQ(ReadSixBitText(text({1, 2}), 0, 5, 5), "AB");  // past the end: '@', trimmed
}

encaps_data Part(int total, int number, int seq, std::string payload, int fill = 0) {
  encaps_data d;
  d.total = total;
  d.number = number;
  d.sequenceId = seq;
  d.payload = std::move(payload);
  d.fillBits = fill;
  return d;
}

TEST(EncapsCollectorTest, PartsOutOfOrderAndReplaced) {
  encaps_collector c;
  EXPECT_TRUE(c.AddPart(Part(3, 3, 1, "CCC", 4), 0));
  EXPECT_TRUE(c.AddPart(Part(3, 1, 1, "AAA"), 10));
  EXPECT_FALSE(c.IsComplete());
  EXPECT_TRUE(c.AddPart(Part(3, 1, 1, "aaa"), 20));  // a repeated part replaces the held one
  EXPECT_EQ(c.PartCount(), 2u);
  EXPECT_TRUE(c.AddPart(Part(3, 2, 1, "BBB"), 30));
  ASSERT_TRUE(c.IsComplete());
  EXPECT_EQ(c.Payload(), "aaaBBBCCC");
  EXPECT_EQ(c.FillBits(), 4);
  std::string payload;
  int32_t fill = -1;
  ASSERT_TRUE(c.TakePayload(payload, fill));
  EXPECT_EQ(payload, "aaaBBBCCC");
  EXPECT_EQ(c.PartCount(), 0u);
  EXPECT_FALSE(c.TakePayload(payload, fill));
}

TEST(EncapsCollectorTest, AnotherGroupDiscardsTheHeldParts) {
  encaps_collector c;
  c.AddPart(Part(2, 1, 5, "A"), 0);
  c.AddPart(Part(3, 2, 5, "B"), 0);  // same identifier, other total
  EXPECT_EQ(c.PartCount(), 1u);
  EXPECT_EQ(c.CurrentTotal(), 3);
  c.AddPart(Part(3, 1, 6, "C"), 0);
  EXPECT_EQ(c.CurrentSequenceId(), 6);
  EXPECT_EQ(c.PartCount(), 1u);
}

TEST(EncapsCollectorTest, StalePartsAreDropped) {
  encaps_collector c;
  c.AddPart(Part(2, 2, 7, "OLD"), 1000);
  // The same group's first part arrives much later: the old second part is
  // not joined to it.
  c.AddPart(Part(2, 1, 7, "NEW"), 1000 + encaps_collector::kPartTimeoutMs + 1);
  EXPECT_FALSE(c.IsComplete());
  EXPECT_EQ(c.PartCount(), 1u);
  // Tick counts wrap.
  encaps_collector w;
  w.AddPart(Part(2, 1, 1, "A"), 0xFFFFFF00u);
  w.AddPart(Part(2, 2, 1, "B"), 0x00000100u);
  EXPECT_TRUE(w.IsComplete());
}

TEST(EncapsCollectorTest, BadPartsAreRefused) {
  encaps_collector c;
  EXPECT_FALSE(c.AddPart(Part(0, 1, 1, "A"), 0));
  EXPECT_FALSE(c.AddPart(Part(256, 1, 1, "A"), 0));
  EXPECT_FALSE(c.AddPart(Part(2, 3, 1, "A"), 0));
  EXPECT_FALSE(c.AddPart(Part(2, 0, 1, "A"), 0));
  EXPECT_FALSE(c.AddPart(Part(1, 1, 1, std::string(encaps_collector::kMaxPayloadChars + 1, 'A')), 0));
  EXPECT_EQ(c.PartCount(), 0u);
}

}  // namespace
}  // namespace kovren
