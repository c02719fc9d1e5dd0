#include "tools/AutopilotCommands.h"

#include <gtest/gtest.h>

namespace kovren {
namespace {

TEST(AutopilotCommandsTest, KnobCourseWrapsAndRoundsAndTheSliderTruncates) {
  struct Case {
    double knob, reported, course;
  };
  const Case cases[] = {
      {5, 358, 3}, {-5, 2, 357}, {2, 358, 0}, {0, 359.5, 0}, {0.4, 10, 10}, {-0.5, 10.0, 10}, {60, 300, 0},
      {-60, 0, 300},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(KnobSetCourse(c.knob, c.reported), c.course) << c.knob << " " << c.reported;
  EXPECT_EQ(SliderRateOfTurn(12.7), 12);
  EXPECT_EQ(SliderRateOfTurn(0.99), 0);
}

}  // namespace
}  // namespace kovren
