// The skins of the docking conning window and the autopilot panel: the
// window shape's region, and the face picture of the palette mode from the
// program folder's skin archive.
#include "tools/SkinWindow.h"

#include <gtest/gtest.h>

#include "chartview/SkinArchive.h"
#include "chartview/tools/SkinArchiveWriter.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/util/Paths.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TImage.h"
#include "testsupport/TempFolder.h"
#include "tools/forms/TAPForm.h"
#include "tools/forms/TDockingForm.h"

namespace kovren {
namespace {

using namespace vcl;

TEST(SkinRegionTest, NearlyWhitePixelsAreOutside) {
  TBitmap bitmap;
  bitmap.SetSize(5, 2);
  TCanvas* c = bitmap.Canvas;
  // Row 0: white, shown, nearly white (within 10), shown, white.
  const TColor row0[5] = {clWhite, TColor(RGB(10, 20, 30)), TColor(RGB(245, 250, 246)), TColor(RGB(244, 255, 255)),
                          clWhite};
  for (int x = 0; x < 5; ++x) {
    c->Pixels[x][0] = row0[x];
    c->Pixels[x][1] = clWhite;
  }
  HRGN region = SkinRegion(bitmap, clWhite);
  ASSERT_NE(region, nullptr);
  const bool inside[5] = {false, true, false, true, false};
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(PtInRegion(region, x, 0) != 0, inside[x]) << x;
    EXPECT_FALSE(PtInRegion(region, x, 1)) << x;
  }
  DeleteObject(region);
  TBitmap empty;
  EXPECT_EQ(SkinRegion(empty, clWhite), nullptr);
}

class SkinWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.ok());
    util::SetProgramFolder(tmp_.str());
    SkinWindowLink.colourMode = [this] { return mode_; };
  }
  void TearDown() override {
    SkinWindowLink = {};
    util::SetProgramFolder("");
  }
  void WriteSkins() {
    ASSERT_TRUE(skinarchive::WriteSkinArchive((tmp_ / kSkinArchiveName).string(), skinarchive::DefaultSkins()).ok());
  }
  testing::TempFolder tmp_{"skinwindows"};
  int mode_ = 0;
};

TEST_F(SkinWindowTest, FacesFollowThePaletteMode) {
  WriteSkins();
  TDockingForm docking(nullptr);
  EXPECT_EQ(docking.ClientWidth, 280) << "the shape's size";
  EXPECT_EQ(docking.ClientHeight, 553);
  docking.Show();
  EXPECT_EQ(docking.ShownFace, "skin3B1.bmp");
  EXPECT_EQ(docking.imgCentre->Picture->Width, 280);
  const struct {
    int mode;
    const char* docking;
    const char* autopilot;
  } cases[] = {{1, "skin3B3.bmp", "skin3C3.bmp"}, {2, "skin3B3.bmp", "skin3C3.bmp"},
               {0, "skin3B1.bmp", "skin3C1.bmp"}, {7, "skin3B1.bmp", "skin3C1.bmp"}};
  TAPForm autopilot(nullptr);
  EXPECT_EQ(autopilot.ClientWidth, 137);
  autopilot.Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    mode_ = c.mode;
    docking.FormPaint(nullptr);
    autopilot.FormPaint(nullptr);
    EXPECT_EQ(docking.ShownFace, c.docking);
    EXPECT_EQ(autopilot.ShownFace, c.autopilot);
  }
  // The dark face's panel colour.
  mode_ = 2;
  docking.FormPaint(nullptr);
  EXPECT_EQ(docking.imgCentre->Picture->Bitmap->Canvas->Pixels[120][260], TColor(RGB(0x1E, 0x24, 0x28)));
}

TEST_F(SkinWindowTest, WithoutTheArchiveTheWindowsStayPlain) {
  TDockingForm docking(nullptr);
  const int width = docking.ClientWidth;
  docking.Show();
  EXPECT_EQ(docking.ShownFace, "");
  EXPECT_EQ(docking.imgCentre->Picture->Width, 0);
  EXPECT_EQ(docking.ClientWidth, width);
  EXPECT_EQ(LoadSkinShape(&docking, kSkinArchiveName, "skin3BM.bmp"), kSkinFileNotFound);
  EXPECT_EQ(LoadSkinShape(nullptr, kSkinArchiveName, "skin3BM.bmp"), kSkinInvalidHandle);
}

}  // namespace
}  // namespace kovren
