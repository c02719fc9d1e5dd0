#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/util/ByteReader.h"
#include "platform/util/Result.h"

using namespace kovren::util;

TEST(ByteReader, ReadsBothByteOrders) {
  const uint8_t d[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  ByteReader r(d);
  EXPECT_EQ(r.u16le(), 0x0201);
  EXPECT_EQ(r.u32be(), 0x03040506u);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteReader, ShortReadIsStickyAndKeepsOffset) {
  const uint8_t d[] = {0xAA, 0xBB, 0xCC};
  ByteReader r(d);
  EXPECT_EQ(r.u8(), 0xAA);
  EXPECT_EQ(r.u32le(), 0u);  // needs 4, has 2
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.errorOffset(), 1u);
  EXPECT_EQ(r.offset(), 1u);
  EXPECT_EQ(r.u8(), 0u);  // even a read that would fit fails now
  EXPECT_TRUE(r.bytes(1).empty());
}

TEST(ByteReader, HugeLengthsDoNotWrap) {
  const uint8_t d[] = {1, 2, 3, 4};
  ByteReader r(d);
  r.u8();
  EXPECT_FALSE(r.has(std::numeric_limits<size_t>::max()));
  EXPECT_FALSE(r.skip(std::numeric_limits<size_t>::max()));
  EXPECT_FALSE(r.ok());
}

TEST(ByteReader, FixedStringStopsAtZeroOrFieldEnd) {
  const uint8_t d[] = {'A', 'B', 0, 'X', 'C', 'D', 'E'};
  ByteReader r(d);
  EXPECT_EQ(r.fixedString(4), "AB");
  EXPECT_EQ(r.fixedString(3), "CDE");
  EXPECT_TRUE(r.ok());
}

TEST(Result, CarriesValueOrError) {
  Result<int> good = 5;
  Result<int> bad = MakeError("field 3: latitude '95.1' > 90");
  EXPECT_TRUE(good.ok());
  EXPECT_EQ(*good, 5);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "field 3: latitude '95.1' > 90");
  EXPECT_EQ(bad.value_or(-1), -1);
}
