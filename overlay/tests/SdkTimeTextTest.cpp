// The inspector's date texts: every part, the year or the time missing,
// no part at all, and values that are no SDK time.
#include <gtest/gtest.h>

#include "overlay/AioInspectorData.h"
#include "overlay/SdkTimeText.h"
#include "platform/util/Text.h"

namespace navtor {
namespace {

sdk::SDKAny TimeOf(uint16_t year, uint8_t month, uint8_t day, uint8_t h, uint8_t m, uint8_t s) {
  sdk::SDKTimeStruct t{year, month, day, h, m, s};
  int64_t seconds = 0;
  EXPECT_EQ(sdk::SDKTimeFromSDKTimeStruct(&t, &seconds), 0);
  sdk::SDKAny a;
  a.type = sdk::SDK_ANY_TIME;
  a.value.i64 = seconds;
  return a;
}

TEST(SdkTimeText, PartsByMask) {
  struct Case {
    uint64_t mask;
    const char* text;
  } cases[] = {
      {0x3F, "5.3.2017; 14:7:9"},
      {0x07, "5.3.2017; -:-:-"},
      {0x06, "5.3.-;-:-:-"},
      {0x00, "-.-.-;-:-:-"},
      {0x38, "-.-.-;14:7:9"},
      {0x25, "5.-.2017; -:-:9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kovren::util::Utf16ToAnsi(FormatSdkTime(TimeOf(2017, 3, 5, 14, 7, 9), c.mask)), c.text) << c.mask;
  EXPECT_EQ(kovren::util::Utf16ToAnsi(FormatSdkTime(TimeOf(1999, 12, 31, 0, 0, 0), 0x3F)), "31.12.1999; 0:0:0");
}

TEST(SdkTimeText, ValuesThatAreNoTimeGiveNothing) {
  sdk::SDKAny number;
  number.type = sdk::SDK_ANY_INT32;
  number.value.i64 = 5;
  EXPECT_TRUE(FormatSdkTime(number, 0x3F).empty());
  EXPECT_TRUE(FormatSdkTime(sdk::SDKAny{}, 0).empty());
  // A string value is owned by the call: given a duplicate, it frees it.
  sdk::SDKAnyHandler text;
  text.SetString(u"2017-03-05");
  sdk::SDKAny copy;
  ASSERT_EQ(sdk::SDKAnyDuplicate(&copy, text.Get()), 0);
  EXPECT_TRUE(FormatSdkTime(copy, 0x3F).empty());
  EXPECT_EQ(text.String(), u"2017-03-05");
}

TEST(AioInspectorData, DefaultsAndTheDisplayOrder) {
  aio_info::Feature f;
  EXPECT_EQ(f.code, 0u);
  EXPECT_EQ(f.objectId.first, 0xFFFFFFFFu);
  EXPECT_EQ(f.objectId.second, 0u);
  EXPECT_EQ(f.nameAttribute, -1);
  EXPECT_EQ(aio_info::kDisplayedAttributes,
            (std::array<uint32_t, 7>{116, 191, 102, 148, 22284, 158, 120}));
  EXPECT_EQ(aio_info::BlobKindOfAttribute(120), aio_info::kBlobPicture);
  EXPECT_EQ(aio_info::BlobKindOfAttribute(158), aio_info::kBlobText);
  EXPECT_EQ(aio_info::BlobKindOfAttribute(304), aio_info::kBlobNationalText);
  EXPECT_EQ(aio_info::BlobKindOfAttribute(116), aio_info::kBlobNone);
  // Attributes copy their SDK value deeply.
  aio_info::Attribute a;
  a.value.SetString(u"Buoy");
  aio_info::Attribute b = a;
  a.value.SetString(u"moved");
  EXPECT_EQ(b.value.String(), u"Buoy");
}

}  // namespace
}  // namespace navtor
