#include "tools/PositionText.h"

#include <gtest/gtest.h>

#include "platform/zeza/Geodesy.h"

namespace kovren {
namespace {

TEST(PositionTextTest, FieldsShowTheCentreInMinutesOrSeconds) {
  struct Case {
    double deg;
    bool longitude, seconds;
    const char* text;
  };
  const Case cases[] = {
      {58.900134, false, false, " 58\xB0" "54.008' N"},
      {10.661683, true, false, "010\xB0" "39.700' E"},
      {-33.5, false, false, " 33\xB0" "30.000' S"},
      {58.900134, false, true, " 58\xB0" "54'00\" N"},      // 54.008' to the nearest second
      {10.661683, true, true, "010\xB0" "39'42\" E"},       // .700' is 42"
      {58 + 54.0095 / 60, false, true, " 58\xB0" "54'01\" N"},  // .009' is 0.54", up to 1"
      {58 + 59.9925 / 60, false, true, " 59\xB0" "00'00\" N"},  // 59.992' carries into the next degree
      {-(10 + 4.9995 / 60), true, true, "010\xB0" "05'00\" W"},  // 4.999' carries into minute 5
      // Whole positions stay whole through the normalised units.
      {10.0, true, false, "010\xB0" "00.000' E"},
      {-20.0, false, false, " 20\xB0" "00.000' S"},
      {59.5, false, true, " 59\xB0" "30'00\" N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatPositionField(deg2nrm(c.deg), c.longitude, c.seconds), c.text);
  }
}

TEST(PositionTextTest, TypedFieldsAreReadOrRefusedWithTheirReason) {
  struct Case {
    const char* text;
    bool longitude, seconds;
    double deg;         // when read
    const char* error;  // when refused
  };
  const Case cases[] = {
      {" 58\xB0" "54.008' N", false, false, 58 + 54.008 / 60, ""},
      {"010\xB0" "39.701' W", true, false, -(10 + 39.701 / 60), ""},
      {" 33\xB0" "30'30\" S", false, true, -(33 + 30 / 60.0 + 30 / 3600.0), ""},
      {" 5_\xB0" "__.___' N", false, false, 5, ""},  // an incomplete field reads as far as it goes
      {" 90\xB0" "00.000' N", false, false, 90, ""},
      {"180\xB0" "00.000' W", true, false, -180, ""},
      {" 91\xB0" "00.000' N", false, false, 0, "Latitude: 91.000000\xB0 lies beyond 90\xB0"},
      {" 90\xB0" "00.001' S", false, false, 0, "Latitude: 90.000017\xB0 lies beyond 90\xB0"},
      {"181\xB0" "00.000' E", true, false, 0, "Longitude: 181.000000\xB0 lies beyond 180\xB0"},
      {" 58\xB0" "60.000' N", false, false, 0, "Latitude: minutes 60 are 60 or more"},
      {"010\xB0" "59'60\" E", true, true, 0, "Longitude: seconds 60 are 60 or more"},
      {"010\xB0" "61'00\" E", true, true, 0, "Longitude: minutes 61 are 60 or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const PositionFieldRead read = ReadPositionField(c.text, c.longitude, c.seconds);
    if (*c.error) {
      EXPECT_FALSE(read.nrm.has_value());
      EXPECT_EQ(read.error, c.error);
    } else {
      ASSERT_TRUE(read.nrm.has_value()) << read.error;
      EXPECT_EQ(*read.nrm, deg2nrm(c.deg));
    }
  }
}

}  // namespace
}  // namespace kovren
