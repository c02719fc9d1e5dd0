// The alert windows' hooks as the program fills them.
#include <gtest/gtest.h>

#include "alerts/forms/AlarmFormsLink.h"
#include "mainwindow/ChartPointer.h"
#include "program/AlarmFormsLink.h"

namespace kovren {
namespace {

// Showing the anti-grounding dialog forgets the position last picked for
// the object inspector.
TEST(AlarmFormsLinkTest, TheDialogsPickResetReachesTheInspectorsPickPosition) {
  InstallAlarmFormsHooks();
  ChartPointer.pickReportPoint = GeoPoint{1234, 5678};
  ASSERT_TRUE(AlarmFormsLink.clearInspectorPickPosition);
  AlarmFormsLink.clearInspectorPickPosition();
  EXPECT_EQ(ChartPointer.pickReportPoint, GeoPoint{});
  AlarmFormsLink = AlarmFormsHooks{};
}

}  // namespace
}  // namespace kovren
