// The glyph sets in the colours of the scheme: a started main window
// switched between day, dusk and night recolours the tool bar's design
// pictures and the route editor's leg icons, keeps what it made per mode,
// and leaves a set alone when its mode is already applied.
#include <gtest/gtest.h>

#include <vector>

#include "mainwindow/ColourScheme.h"
#include "mainwindow/TForm1.h"
#include "mainwindow/tests/StartedWindowFixture.h"
#include "platform/vcl/Legibility.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TImageList.h"
#include "platform/vcl/TSpeedButton.h"
#include "routes/TWpDlg.h"

namespace kovren {
namespace {

using namespace vcl;

// The pixels of image `index` as 0x00BBGGRR, transparent ones as 0xFF000000.
std::vector<uint32_t> Pixels(TImageList& list, int index) {
  std::vector<uint32_t> out;
  for (uint32_t argb : list.ImageArgb(index))
    out.push_back((argb >> 24) == 0 ? 0xFF000000u
                                    : ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF));
  return out;
}

class GlyphsTest : public testing::StartedWindowTest {
 protected:
  GlyphsTest() : StartedWindowTest("kovren-glyphs") {}

  // The tool bar's design picture is there before the start-up's first
  // colour switch.
  void FormMade() override { DrawToolBarDesign(); }

  // A 16 x 16 tool-bar picture: row r in the r-th design colour of the
  // main tool bar (14 rows), the last two rows white, the transparent ground.
  void DrawToolBarDesign() {
    const GlyphRecolouring colours = ToolBarGlyphRecolouring(CurrentColourScheme);
    TBitmap b;
    b.PixelFormat = pf24bit;
    b.SetSize(16, 16);
    b.Canvas->Brush->Color = clWhite;
    b.Canvas->FillRect(TRect(0, 0, 16, 16));
    for (int y = 0; y < 14; ++y)
      for (int x = 2; x < 14; ++x) b.Canvas->Pixels[x][y] = static_cast<TColor>(colours.design[size_t(y)]);
    form_->barDesignImages[0]->Clear();
    form_->barDesignImages[0]->AddMasked(&b, clWhite);
  }

  // What the tool bar's picture must be in the scheme in use.
  static std::vector<uint32_t> ExpectedToolBarPixels() {
    const GlyphRecolouring colours = ToolBarGlyphRecolouring(CurrentColourScheme);
    std::vector<uint32_t> want(16 * 16, 0xFF000000u);
    for (int y = 0; y < 14; ++y) {
      // Pairs apply in list order, so a replacement that is itself a later
      // design colour is replaced again.
      uint32_t c = colours.design[size_t(y)];
      for (size_t k = 0; k < colours.design.size(); ++k)
        if (c == colours.design[k]) c = colours.replacement[k];
      for (int x = 2; x < 14; ++x) want[size_t(y * 16 + x)] = c == 0xFFFFFF ? 0xFF000000u : c;
    }
    return want;
  }
};

TEST_F(GlyphsTest, TheToolBarTakesEachSchemesColoursAndKeepsThemPerMode) {
  for (int mode : {kColourNight, kColourDusk, kColourDay}) {
    form_->SetColourMode(mode);
    ASSERT_EQ(form_->barImages[0]->Count.get(), 1) << mode;
    EXPECT_EQ(Pixels(*form_->barImages[0], 0), ExpectedToolBarPixels()) << "mode " << mode;
    EXPECT_EQ(form_->ToolBar1->Images.get(), form_->barImages[0]);
    EXPECT_EQ(form_->ToolBar2->Images.get(), form_->barImages[0]);
  }
  const std::vector<uint32_t> day = Pixels(*form_->barImages[0], 0);

  // The mode already applied: the bar is left as it is.
  RecolourImageList(form_->barImages[0], 0, {clBlack}, 0, nullptr, {clRed});
  const std::vector<uint32_t> touched = Pixels(*form_->barImages[0], 0);
  ASSERT_NE(touched, day);
  form_->RecolourGlyphs(kGlyphSetToolBar);
  EXPECT_EQ(Pixels(*form_->barImages[0], 0), touched);

  // Back to night: the list made for night is taken again, not made anew
  // from the (since changed) design.
  form_->SetColourMode(kColourNight);
  const std::vector<uint32_t> night = Pixels(*form_->barImages[0], 0);
  form_->barDesignImages[0]->Clear();
  form_->SetColourMode(kColourDay);
  form_->SetColourMode(kColourNight);
  EXPECT_EQ(Pixels(*form_->barImages[0], 0), night);
}

TEST_F(GlyphsTest, TheRouteEditorsLegIconsDimAtNightInTheirGroupsColours) {
  ASSERT_EQ(WpDlg, nullptr);
  WpDlg = new TWpDlg(nullptr);
  const int kinds = WpDlg->DesignIcons->Count;
  ASSERT_EQ(kinds, 4);
  ASSERT_EQ(WpDlg->ImageList1->Count.get(), 16);
  // Each icon's pixels in the design: black strokes on the transparent ground.
  std::vector<std::vector<uint32_t>> design;
  for (int k = 0; k < kinds; ++k) design.push_back(Pixels(*WpDlg->DesignIcons, k));

  std::vector<std::vector<uint32_t>> day(16);
  for (int mode : {kColourDay, kColourNight}) {
    form_->SetColourMode(mode);
    form_->RecolourGlyphs(kGlyphSetWaypointIcons);
    const std::array<ColourValue, 4> groups = WaypointIconColours(CurrentColourScheme);
    for (int g = 0; g < 4; ++g)
      for (int k = 0; k < kinds; ++k) {
        const int icon = g * kinds + k;
        const std::vector<uint32_t> shown = Pixels(*WpDlg->ImageList1, icon);
        ASSERT_EQ(shown.size(), design[size_t(k)].size());
        int strokes = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
          if (design[size_t(k)][i] == 0xFF000000u) {
            EXPECT_EQ(shown[i], 0xFF000000u) << "mode " << mode << " icon " << icon << " pixel " << i;
            continue;
          }
          ++strokes;
          EXPECT_EQ(shown[i], groups[size_t(g)]) << "mode " << mode << " icon " << icon << " pixel " << i;
          // Nothing at day brightness at night (black, the soundings' colour
          // without a chart colour table, stays black).
          if (mode == kColourNight && day[size_t(icon)][i] != 0)
            EXPECT_LT(RelativeLuminance(shown[i]), RelativeLuminance(day[size_t(icon)][i])) << "icon " << icon;
        }
        EXPECT_GT(strokes, 0) << "icon " << icon << " has its strokes";
        if (mode == kColourDay) day[size_t(icon)] = shown;
      }
  }
  WpDlg->Free();
  WpDlg = nullptr;
}

}  // namespace
}  // namespace kovren
