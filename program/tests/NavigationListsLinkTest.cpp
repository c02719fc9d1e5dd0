// The bearing list as the program wires it: its lines are drawn in the
// bearing colour, the colour of the main window's information labels that
// name them, in every palette.
#include "program/NavigationListsLink.h"

#include <gtest/gtest.h>

#include "mainwindow/DrawingBasics.h"
#include "platform/zeza/S52Colours.h"
#include "tools/forms/TBrgList.h"

namespace kovren {
namespace {

TEST(NavigationListsLinkTest, BearingLinesTakeTheInformationLabelsColour) {
  InstallNavigationListHooks();
  ASSERT_TRUE(BrgListLink.bearingColour);
  for (int palette : {zeza::s52::DAY_BRIGHT, zeza::s52::DUSK, zeza::s52::NIGHT}) {
    SCOPED_TRACE(palette);
    OverlayColours = zeza::s52::DefaultTable(palette);
    EXPECT_EQ(BrgListLink.bearingColour(), Token(zeza::s52::Colour::NINFO));
    EXPECT_EQ(BrgListLink.bearingColour(), BearingColour());
  }
  BrgListLink = {};
}

}  // namespace
}  // namespace kovren
