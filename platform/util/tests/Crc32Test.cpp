#include "platform/util/Crc32.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace kovren::util;

namespace {
std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}
}  // namespace

TEST(Crc32, StandardCheckValue) {
  // The published check value of CRC-32/ISO-HDLC for "123456789".
  EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(~Crc32Raw(Bytes("123456789"), 0xFFFFFFFFu), 0xCBF43926u);
}

TEST(Crc32, ChainedCallsEqualOneCall) {
  uint32_t c = Crc32(Bytes("12345"));
  EXPECT_EQ(Crc32(Bytes("6789"), c), 0xCBF43926u);
}

TEST(Crc32, CustomStartWithoutInversion) {
  // The settings block checksum starts at 0xC49 and is not inverted; an
  // empty block therefore checks as the start value itself.
  EXPECT_EQ(Crc32Raw({}, 0xC49u), 0xC49u);
  uint32_t byByte = 0xC49u;
  for (uint8_t b : Bytes("abc")) byByte = Crc32Update(b, byByte);
  EXPECT_EQ(Crc32Raw(Bytes("abc"), 0xC49u), byByte);
  EXPECT_NE(byByte, Crc32(Bytes("abc")));
}
