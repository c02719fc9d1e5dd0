#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Legibility.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TCustomControl.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TSpeedButton.h"
#include "testsupport/FormLegibility.h"

namespace kovren::vcl {
namespace {

TEST(Legibility, ContrastLiftsTextAwayFromItsSurfaceKeepingItsHue) {
  EXPECT_NEAR(ContrastRatio(RGB(255, 255, 255), RGB(0, 0, 0)), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(RGB(40, 90, 10), RGB(40, 90, 10)), 1.0, 1e-9);
  struct Case {
    COLORREF text, background;
    double ratio;
  };
  const Case cases[] = {
      {RGB(7, 8, 8), RGB(2, 2, 2), 4.5},        // night window text on the night button face
      {RGB(7, 8, 8), RGB(48, 48, 48), 4.5},     // dark text on a dimmed cell: lifted above it
      {RGB(60, 0, 0), RGB(0, 0, 0), 4.5},       // a dim red caption stays red
      {RGB(128, 128, 128), RGB(192, 192, 192), 4.5},  // day grey on grey: darkened
      {RGB(255, 255, 0), RGB(255, 255, 255), 3.0},    // yellow on white: darkened
      {RGB(0, 0, 0), RGB(255, 255, 255), 4.5},  // already fine: unchanged
      {RGB(120, 120, 120), RGB(110, 110, 110), 4.5},  // middle greys: one way works
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.text) + " on " + std::to_string(c.background));
    const COLORREF out = WithContrast(c.text, c.background, c.ratio);
    EXPECT_GE(ContrastRatio(out, c.background), c.ratio);
    if (ContrastRatio(c.text, c.background) >= c.ratio) EXPECT_EQ(out, c.text);
    const bool wasLighter = RelativeLuminance(c.text) >= RelativeLuminance(c.background);
    const bool canGoThatWay = ContrastRatio(wasLighter ? RGB(255, 255, 255) : 0, c.background) >= c.ratio;
    if (canGoThatWay) EXPECT_EQ(RelativeLuminance(out) >= RelativeLuminance(c.background), wasLighter);
    if (GetRValue(c.text) > GetGValue(c.text)) EXPECT_GT(GetRValue(out), GetGValue(out)) << "hue kept";
  }
}

TEST(Legibility, BrightSurfacesAreDimmedToTheCeilingAndDarkOnesKept) {
  struct Case {
    COLORREF colour;
    double ceiling;
  };
  const Case cases[] = {{RGB(255, 255, 255), 0.03}, {RGB(0, 255, 0), 0.03}, {RGB(255, 165, 0), 0.02},
                        {RGB(30, 30, 30), 0.03}, {RGB(255, 255, 255), 1.0}};
  for (const Case& c : cases) {
    const COLORREF out = DimToLuminance(c.colour, c.ceiling);
    EXPECT_LE(RelativeLuminance(out), c.ceiling + 1e-9);
    if (RelativeLuminance(c.colour) <= c.ceiling) {
      EXPECT_EQ(out, c.colour);
    } else {
      // As bright as the ceiling allows, in the same hue.
      EXPECT_GT(RelativeLuminance(out), c.ceiling * 0.8);
      EXPECT_EQ(GetRValue(out) >= GetGValue(out), GetRValue(c.colour) >= GetGValue(c.colour));
      EXPECT_EQ(GetBValue(out) == 0, GetBValue(c.colour) == 0);
    }
  }
}

// The system colours of a dark scheme, and the ones before, restored.
class DarkScheme : public ::testing::Test {
 protected:
  static constexpr std::array<int, 8> kIndexes = {COLOR_BTNFACE, COLOR_BTNTEXT,   COLOR_WINDOW, COLOR_WINDOWTEXT,
                                                  COLOR_GRAYTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_3DLIGHT};
  void SetUp() override {
    for (size_t i = 0; i < kIndexes.size(); ++i) saved_[i] = GetSysColor(kIndexes[i]);
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 420, 260);
  }
  void TearDown() override {
    form.reset();
    SetSysColors(static_cast<int>(kIndexes.size()), kIndexes.data(), saved_.data());
    SetLegibilityRule(LegibilityRule{});
  }
  // The derived night scheme of the S-52 night palette: text and faces a
  // few steps above black.
  static void SetNightColours() {
    const std::array<COLORREF, 8> night = {RGB(2, 2, 2), RGB(7, 8, 8), RGB(7, 7, 7), RGB(7, 8, 8),
                                           RGB(5, 5, 5), RGB(3, 3, 3), RGB(7, 8, 8), RGB(3, 3, 3)};
    SetSysColors(static_cast<int>(kIndexes.size()), kIndexes.data(), night.data());
  }
  template <class T>
  T* Make(int left, int top, int width, int height, const std::string& caption, const std::string& name) {
    auto* c = new T(form.get());
    c->Parent = form.get();
    c->SetBounds(left, top, width, height);
    c->Caption = caption;
    c->Name = name;
    return c;
  }
  // A form as the programs build theirs: controls in explicit day colours
  // beside controls in system colours.
  void BuildForm() {
    auto* cell = Make<TLabel>(10, 10, 80, 20, "Log 12", "lbCounter");
    cell->Color = clWhite;
    cell->Font->Color = clBlack;
    cell->Transparent = false;
    auto* bar = Make<TPanel>(100, 10, 120, 24, "GPS", "pnBar");
    bar->Color = clLime;
    bar->Font->Color = clGreen;
    Make<TLabel>(10, 40, 80, 20, "Exit", "lbExit");
    auto* on = Make<TButton>(10, 70, 90, 25, "Enabled", "btOn");
    auto* off = Make<TButton>(110, 70, 90, 25, "Disabled", "btOff");
    off->Enabled = false;
    Make<TSpeedButton>(210, 70, 90, 25, "Speed", "sbSpeed");
    Make<TCheckBox>(10, 100, 120, 20, "Check", "ckBox");
    auto* banner = Make<TPaintBox>(10, 130, 240, 30, "", "pbBanner");
    banner->OnPaint = [banner](TObject*) {
      TCanvas* c = banner->Canvas;
      c->Brush->Color = TColor(RGB(255, 165, 0));
      c->FillRect(TRect(0, 0, banner->Width, banner->Height));
      c->Brush->Style = bsClear;
      c->Font->Color = clYellow;
      c->TextOut(4, 6, "Uncalibrated brightness (-)");
    };
    (void)on;
  }
  std::unique_ptr<TForm> form;

 private:
  std::array<COLORREF, 8> saved_{};
};

TEST_F(DarkScheme, ExplicitColoursAreDimmedAndEveryTextReadable) {
  BuildForm();
  SetNightColours();
  const double ceiling = 0.03;
  SetLegibilityRule(LegibilityRule{ceiling, 4.5, 3.0});
  testing::LegibilityLimits limits;
  limits.backgroundCeiling = ceiling;
  std::string listed;
  for (const auto& f : testing::CheckFormLegibility(form.get(), limits)) listed += testing::DescribeFault(f) + "\n";
  EXPECT_EQ(listed, "");
  // The painted banner's text stands on the dimmed orange, not on black.
  std::unique_ptr<TBitmap> image(form->GetFormImage());
  const COLORREF banner = ColorToRGB(image->Canvas->Pixels[12][132]);
  EXPECT_GT(GetRValue(banner), GetBValue(banner));
  EXPECT_LE(RelativeLuminance(banner), ceiling + 1e-9);
}

// A form shown by day and then switched: every control follows, disabled
// ones included.
TEST_F(DarkScheme, AShownFormFollowsTheSwitchToNight) {
  BuildForm();
  form->Show();
  // By day the colours are drawn as given.
  std::unique_ptr<TBitmap> day(form->GetFormImage());
  EXPECT_EQ(ColorToRGB(day->Canvas->Pixels[12][12]), RGB(255, 255, 255)) << "the counter cell's white";
  SetNightColours();
  const double ceiling = 0.03;
  SetLegibilityRule(LegibilityRule{ceiling, 4.5, 3.0});
  testing::LegibilityLimits limits;
  limits.backgroundCeiling = ceiling;
  std::string listed;
  for (const auto& f : testing::CheckFormLegibility(form.get(), limits)) listed += testing::DescribeFault(f) + "\n";
  EXPECT_EQ(listed, "");
}

// Without the rule the same form shows what the programs showed at night:
// the checker names every control that fails, by form, control and text.
TEST_F(DarkScheme, WithoutTheRuleTheCheckNamesTheDayBrightAndUnreadableControls) {
  BuildForm();
  SetNightColours();
  SetLegibilityRule(LegibilityRule{});
  testing::LegibilityLimits limits;
  limits.backgroundCeiling = 0.03;
  std::vector<std::string> named;
  for (const auto& f : testing::CheckFormLegibility(form.get(), limits)) named.push_back(f.control + " " + f.what.substr(0, 4));
  for (const char* want : {"TLabel lbCounter back", "TPanel pnBar back", "TLabel lbExit text", "TButton btOn text",
                           "TPaintBox pbBanner back"})
    EXPECT_NE(std::find(named.begin(), named.end(), want), named.end()) << want;
}

// The boxes of check boxes and radio buttons are controls the watch must
// find at night: their frames stand 3:1 off the face around them, as
// drawn, under the rule; the style's own frame nearly vanishes.
TEST_F(DarkScheme, CheckAndRadioBoxFramesStandOutOnlyUnderTheRule) {
  Make<TCheckBox>(10, 10, 120, 20, "Check", "ckBox");
  Make<TRadioButton>(10, 40, 120, 20, "Radio", "rbBox");
  SetNightColours();
  struct Case {
    LegibilityRule rule;
    bool framesStandOut;
  };
  for (const Case& c : {Case{LegibilityRule{0.03, 4.5, 3.0}, true}, Case{LegibilityRule{}, false}}) {
    SetLegibilityRule(c.rule);
    std::unique_ptr<TBitmap> image(form->GetFormImage());
    const COLORREF face = ColorToRGB(image->Canvas->Pixels[200][100]);
    for (int top : {10, 40}) {
      // The box: the first 18 pixels of the control, left of its caption.
      double best = 1;
      for (int y = top; y < top + 20; ++y)
        for (int x = 10; x < 28; ++x) best = std::max(best, ContrastRatio(ColorToRGB(image->Canvas->Pixels[x][y]), face));
      if (c.framesStandOut)
        EXPECT_GE(best, 3.0) << "the box at " << top;
      else
        EXPECT_LT(best, 3.0) << "the box at " << top << " without the rule";
    }
  }
}

TEST_F(DarkScheme, DisabledTextReadsWeakerThanEnabledButStillReads) {
  struct Case {
    std::array<COLORREF, 8> colours;  // in the order of kIndexes
  };
  const Case cases[] = {
      // derived night: grey text as dark as the text
      {{RGB(2, 2, 2), RGB(7, 8, 8), RGB(7, 7, 7), RGB(7, 8, 8), RGB(5, 5, 5), RGB(3, 3, 3), RGB(7, 8, 8), 0}},
      // fixed night: grey text below its ratio
      {{RGB(48, 48, 48), RGB(152, 152, 152), RGB(7, 7, 7), RGB(152, 152, 152), RGB(112, 112, 112), RGB(80, 80, 80),
        RGB(208, 208, 208), 0}},
      // a scheme whose grey text is brighter than its text
      {{RGB(32, 32, 32), RGB(120, 120, 120), RGB(7, 7, 7), RGB(120, 120, 120), RGB(220, 220, 220), RGB(48, 48, 48),
        RGB(200, 200, 200), 0}},
      // day
      {{RGB(192, 192, 192), 0, RGB(255, 245, 235), 0, RGB(144, 144, 144), RGB(166, 202, 240), 0, RGB(208, 208, 208)}},
  };
  SetLegibilityRule(LegibilityRule{0.03, 4.5, 3.0});
  for (const Case& c : cases) {
    SetSysColors(static_cast<int>(kIndexes.size()), kIndexes.data(), c.colours.data());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const double enabled = ContrastRatio(TextRGB(clBtnText, face), face);
    const double disabled = ContrastRatio(DisabledTextRGB(clBtnText, face), face);
    EXPECT_GE(enabled, 4.5);
    EXPECT_GE(disabled, 3.0);
    EXPECT_LT(disabled, enabled);
  }
}

}  // namespace
}  // namespace kovren::vcl
