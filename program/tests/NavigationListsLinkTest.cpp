// The bearing list and the calculator's LOPs as the program wires their
// drawing: the bearing list's lines are drawn in the bearing colour, the
// colour of the main window's information labels that name them, in every
// palette; the LOP being moved is drawn with the main window's dotted halo
// line.
#include "program/NavigationListsLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "mainwindow/DrawingBasics.h"
#include "mainwindow/OverlayPrimitives.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/zeza/Geodesy.h"
#include "program/MarCalcFormLink.h"
#include "shell/GlobalTables.h"
#include "tools/LopTable.h"
#include "tools/forms/MarCalcLink.h"
#include "tools/forms/TMarCalc.h"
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

// A flat projection around 59 N 10 E, 100 pixels a minute of latitude.
GeoPoint FlatGeo(int x, int y) { return GeoPoint{deg2nrm(10.0 + x / 6000.0), deg2nrm(59.0 - y / 6000.0)}; }

TEST(NavigationListsLinkTest, TheMovedLopIsTheMainWindowsDottedHaloLine) {
  InstallMarCalcHooks();
  ASSERT_TRUE(MarCalcLink.haloLine);
  MarCalcLink.geoToScreen = [](GeoPoint g, POINT* p) {
    p->x = static_cast<int>(std::lround((nrm2deg(g.x) - 10.0) * 6000));
    p->y = static_cast<int>(std::lround((59.0 - nrm2deg(g.y)) * 6000));
    return true;
  };
  for (int k = 0; k < kLopPointCount; ++k) LopPointsA[k] = LopPointsB[k] = GeoPoint{};
  LopTable = LopTable_typ{};
  auto calc = std::make_unique<TMarCalc>(nullptr);
  LopPointsA[0] = FlatGeo(20, 40);
  LopPointsB[0] = FlatGeo(120, 40);
  calc->ckLop[0]->Checked = true;
  calc->ckExtendLop->Checked = false;
  calc->btnMove[0]->Down = true;
  calc->btnMove[0]->Click();
  ASSERT_EQ(calc->PickedLop(), 0);
  const vcl::TColor red = static_cast<vcl::TColor>(0x0000FF);
  vcl::TBitmap drawn, expected;
  for (vcl::TBitmap* b : {&drawn, &expected}) {
    b->PixelFormat = vcl::pf32bit;
    b->SetSize(300, 200);
    b->Canvas->Brush->Color = vcl::clWhite;
    b->Canvas->FillRect(vcl::TRect(0, 0, 300, 200));
  }
  calc->DrawMovedLop(drawn.Canvas, 0, 0, POINT{100, 100}, red, RECT{0, 0, 300, 200});
  // The ring at the mouse, then the halo line of width 2 in pen style 2
  // (dot) from the mouse to the shifted end (200, 100).
  vcl::TCanvas* c = expected.Canvas;
  c->Brush->Style = vcl::bsClear;
  c->Pen->Color = red;
  c->Pen->Width = 1;
  c->Ellipse(96, 96, 104, 104);
  c->Pen->Width = 2;
  c->Pen->Style = vcl::psDot;
  DrawStyledLine(c, red, 2, 100, 100, 200, 100, 2);
  int differing = 0, painted = 0;
  for (int y = 97; y <= 103; ++y)
    for (int x = 110; x <= 195; ++x) {
      differing += drawn.Canvas->Pixels[x][y] != expected.Canvas->Pixels[x][y];
      painted += drawn.Canvas->Pixels[x][y] == red;
    }
  EXPECT_GT(painted, 20);
  EXPECT_EQ(differing, 0);
  calc.reset();
  MarCalcLink = {};
}

}  // namespace
}  // namespace kovren
