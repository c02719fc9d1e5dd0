// The day, dusk and night colours of the program's user interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "mainwindow/ColourScheme.h"
#include "platform/vcl/Legibility.h"
#include "chartview/forms/TViewGroupsDlg.h"
#include "platform/vcl/Legibility.h"
#include "platform/vcl/TBitmap.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTreeView.h"
#include "routes/RouteEditorLink.h"
#include "routes/forms/UserObjectWalk.h"
#include "platform/vcl/Legibility.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/GdiTypes.h"

namespace kovren {
namespace {

TEST(ColourOperationsTest, ScaleBlendSwap) {
  EXPECT_EQ(ScaleColour(0x00FF8040, 1.5f, 1.5f, 1.5f), 0x00FFC060u) << "blue clamped to 0xFF";
  EXPECT_EQ(ScaleColour(0x00102030, -1, 1, 1), 0x001020FFu) << "below 0 becomes 255";
  EXPECT_EQ(ScaleColour(0x00010203, 0.99f, 0.5f, 0), 0x00000102u) << "red 2.97 -> 2, green 1, blue 0";
  EXPECT_EQ(BlendColour(0x000000FF, 0.5f, 0), 127u) << "W 127: (128 x 255) / 256";
  EXPECT_EQ(BlendColour(0x00FFFFFF, 1, 0), 0x00FFFFFFu);
  EXPECT_EQ(BlendColour(0x00FFFFFF, 0, 0x00FFFFFF), 0x00FFFFFFu) << "(1 + 256) x 255 / 256 stays 255";
  EXPECT_EQ(BlendColour(0x00000000, 0, 0x00804020), 0x00804020u);
  EXPECT_EQ(SwapRedBlue(0x00112233), 0x00332211u);
}

ChartColours SampleChart() {
  ChartColours c;
  c.NODTA = 0x808080;
  c.CHBLK = 0x000000;
  c.CHGRD = 0x404040;
  c.CHGRF = 0x606060;
  c.CHRED = 0x0000C0;
  c.CHGRN = 0x00C000;
  c.CHYLW = 0x00C0C0;
  c.CHWHT = 0xE0E0E0;
  c.DEPDW = 0x102030;
  c.DEPVS = 0x805030;
  c.DEPMS = 0x907050;
  c.ARPAT = 0x00A000;
  c.RESBL = 0xC00000;
  c.OUTLW = 0x000000;
  c.NINFO = 0x0080FF;
  c.BKAJ2 = 0x0A0B0C;
  return c;
}

TEST(ColourSchemeTest, FixedSchemesSetTheProgramsSystemColours) {
  const ChartColours chart = SampleChart();
  struct Case {
    int mode;
    std::map<int, COLORREF> want;
  };
  const Case cases[] = {
      {kColourDay, {{COLOR_INFOBK, 0x00FFFF}, {COLOR_WINDOW, 0xFFF5EB}, {COLOR_BTNFACE, 0xC0C0C0},
                    {COLOR_ACTIVECAPTION, 0xB09000}, {COLOR_GRADIENTACTIVECAPTION, 0xB09000},
                    {COLOR_INACTIVEBORDER, 0xC0C0C0}, {COLOR_HOTLIGHT, 0xFF0000}}},
      {kColourDusk, {{COLOR_INFOBK, 0x007F7F}, {COLOR_WINDOW, chart.DEPDW}, {COLOR_WINDOWTEXT, chart.BKAJ2},
                     {COLOR_BTNTEXT, chart.BKAJ2}, {COLOR_BTNFACE, 0x202020}, {COLOR_ACTIVEBORDER, 0x585858},
                     {COLOR_HOTLIGHT, 0xB00000}}},
      {kColourNight, {{COLOR_INFOBK, 0x00BFBF}, {COLOR_WINDOW, chart.DEPDW}, {COLOR_WINDOWTEXT, 0x989898},
                      {COLOR_BTNSHADOW, 0x000000}, {COLOR_GRADIENTINACTIVECAPTION, 0x404040},
                      {COLOR_APPWORKSPACE, 0x989898}, {COLOR_HOTLIGHT, 0xD00000}}},
  };
  // Colours outside the scheme (the desktop, menus, scroll bars) stay.
  const int outside[] = {COLOR_BACKGROUND, COLOR_MENU, COLOR_MENUTEXT, COLOR_SCROLLBAR, COLOR_3DDKSHADOW};
  std::vector<COLORREF> before;
  for (int i : outside) before.push_back(GetSysColor(i));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ApplyColourScheme(c.mode, true, chart);
    EXPECT_EQ(CurrentColourMode, c.mode);
    EXPECT_TRUE(AlertSummaryRefreshPending);
    for (auto [index, colour] : c.want) EXPECT_EQ(GetSysColor(index), colour) << "index " << index;
    for (size_t k = 0; k < std::size(outside); ++k) EXPECT_EQ(GetSysColor(outside[k]), before[k]);
    // The route editor writes its highlighted row and attention cells in
    // the mode's red and orange.
    EXPECT_EQ(static_cast<uint32_t>(HighlightTextColour), CurrentColourScheme.glyphs[kGlyphRed]);
    EXPECT_EQ(static_cast<uint32_t>(AttentionTextColour), CurrentColourScheme.glyphs[kGlyphOrange]);
  }
  // Back to day: the day colours again.
  ApplyColourScheme(kColourDay, true, chart);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xC0C0C0u);
}

// A control that counts the system colour changes it is told of.
struct CountingPanel : vcl::TPanel {
  using vcl::TPanel::TPanel;
  int colourChanges = 0;
  void WndProc(vcl::TMessage& m) override {
    if (m.Msg == WM_SYSCOLORCHANGE) ++colourChanges;
    vcl::TPanel::WndProc(m);
  }
};

// A scheme change recolours every control once (each recolouring walks
// every control of the program), and under the new scheme's rule: the
// panel's explicit colour dimmed at dusk and night, as given by day.
TEST(ColourSchemeTest, ASchemeChangeRecoloursEveryControlOnceUnderItsRule) {
  const ChartColours chart = SampleChart();
  auto form = std::make_unique<vcl::TForm>(nullptr);
  auto* panel = new CountingPanel(form.get());
  panel->Parent = form.get();
  panel->SetBounds(0, 0, 60, 40);
  panel->BevelOuter = vcl::bvNone;
  panel->Color = vcl::clWhite;
  form->SetBounds(0, 0, 80, 60);
  form->Show();
  for (int mode : {kColourNight, kColourDusk, kColourDay}) {
    SCOPED_TRACE(mode);
    panel->colourChanges = 0;
    ApplyColourScheme(mode, true, chart);
    EXPECT_EQ(panel->colourChanges, 1);
    std::unique_ptr<vcl::TBitmap> image(form->GetFormImage());
    const COLORREF shown = vcl::ColorToRGB(image->Canvas->Pixels[30][20]);
    EXPECT_EQ(shown, vcl::SurfaceRGB(vcl::clWhite));
    if (mode == kColourDay)
      EXPECT_EQ(shown, RGB(255, 255, 255));
    else
      EXPECT_LE(vcl::RelativeLuminance(shown), vcl::RelativeLuminance(chart.CHWHT) + 1e-9)
          << "white dimmed to the chart's white of the mode";
  }
}

// The viewing groups dialog's tree and pictures take the scheme's window
// colours (drawn once, they would stay in the day colours at night).
TEST(ColourSchemeTest, ViewingGroupsDialogTakesTheSchemesWindowColours) {
  const ChartColours chart = SampleChart();
  ViewGroupsDlg = new TViewGroupsDlg(nullptr);
  for (int mode : {kColourNight, kColourDay}) {
    SCOPED_TRACE(mode);
    ApplyColourScheme(mode, true, chart);
    EXPECT_EQ(static_cast<COLORREF>(ViewGroupsDlg->GroupTree->Color.get()), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(static_cast<COLORREF>(ViewGroupsDlg->GroupTree->Font->Color.get()), GetSysColor(COLOR_WINDOWTEXT));
  }
  ApplyColourScheme(kColourNight, true, chart);
  EXPECT_EQ(static_cast<COLORREF>(ViewGroupsDlg->GroupTree->Color.get()), chart.DEPDW);
  delete ViewGroupsDlg;
  ApplyColourScheme(kColourDay, true, chart);
}

// The routes', tracks' and user objects' own colours (pure red waypoint
// labels, a magenta current waypoint, a blue second route...) dim at dusk
// and night to the scheme's red, each keeping its hue, and come back by day.
TEST(ColourSchemeTest, FixedSchemesReplaceTheProgramsChartCopiesOnly) {
  ChartColours chart = SampleChart();
  chart.DNGHL = 0x123456;
  const ColourScheme dusk = MakeColourScheme(kColourDusk, true, chart);
  EXPECT_EQ(dusk.chart.DNGHL, 0x000080u);
  EXPECT_EQ(dusk.chart.LITRD, 0x000080u) << "LITRD follows the first DNGHL copy";
  EXPECT_EQ(dusk.chart.LITGN, 0x008000u) << "LITGN follows ARPAT";
  EXPECT_EQ(dusk.chart.LITYW, dusk.glyphs[kGlyphOrange]);
  EXPECT_EQ(dusk.glyphs[kGlyphOrange], 0x0080A0u);
  EXPECT_EQ(chart.DNGHL, 0x123456u);
  const ColourScheme derived = MakeColourScheme(kColourDusk, false, chart);
  EXPECT_EQ(derived.chart.DNGHL, 0x123456u) << "derived colours keep the chart's";
}

TEST(ColourSchemeTest, DerivedSchemesFollowTheChartColours) {
  const ChartColours c = SampleChart();
  const ColourScheme night = MakeColourScheme(kColourNight, false, c);
  const ColourScheme day = MakeColourScheme(kColourDay, false, c);
  auto at = [](const ColourScheme& s, int index) {
    for (int k = 0; k < kSchemeColourCount; ++k)
      if (SchemeColourIndexes[k] == index) return s.system[k];
    return ColourValue(0xDEADBEEF);
  };
  EXPECT_EQ(at(night, COLOR_BTNFACE), ScaleColour(c.NODTA, 0.3f, 0.3f, 0.3f));
  EXPECT_EQ(at(night, COLOR_INACTIVECAPTION), at(night, COLOR_BTNFACE));
  EXPECT_EQ(at(night, COLOR_ACTIVEBORDER), at(night, COLOR_GRAYTEXT));
  EXPECT_EQ(at(night, COLOR_INFOBK), BlendColour(c.CHYLW, 0.5f, c.OUTLW));
  EXPECT_EQ(at(day, COLOR_INFOBK), ScaleColour(c.CHYLW, 1.15f, 1.15f, 1));
  EXPECT_EQ(at(day, COLOR_HIGHLIGHT), c.DEPMS);
  EXPECT_EQ(at(day, COLOR_WINDOW), ScaleColour(c.DEPDW, 1.05f, 1, 1));
  EXPECT_EQ(at(day, COLOR_INFOTEXT), c.BKAJ2);
  // Panel pairs: day dark text on the bright colour, night the bright
  // colour on its pale shade; the repeated pairs follow their originals.
  // (Each text as far from its background as 4.5:1 needs: this sample's
  // colours are darker than a chart's.)
  EXPECT_EQ(day.panels[0].background, ScaleColour(c.CHRED, 1.15f, 1, 1));
  EXPECT_EQ(day.panels[0].text, vcl::WithContrast(c.CHBLK, day.panels[0].background, kPanelTextContrast));
  EXPECT_EQ(night.panels[0].text,
            vcl::WithContrast(ScaleColour(c.CHRED, 1.15f, 1, 1), night.panels[0].background, kPanelTextContrast));
  EXPECT_EQ(night.panels[9].background, c.OUTLW);
  EXPECT_EQ(day.panels[9].background, c.CHGRD);
  for (const ColourScheme* s : {&day, &night}) {
    for (int k : {4, 7}) EXPECT_EQ(s->panels[k].background, s->panels[0].background);
    for (int k : {5, 8, 14}) EXPECT_EQ(s->panels[k].text, s->panels[2].text);
    for (int k : {12, 15}) EXPECT_EQ(s->panels[k].background, s->panels[6].background);
  }
  // Each pair reads at 4.5:1 or better, in every mode and presentation;
  // a text moved to get there keeps its hue (the day's acknowledged alarm:
  // a darker red on the chart's grey).
  for (bool fixed : {false, true})
    for (int mode : {kColourDay, kColourDusk, kColourNight}) {
      const ColourScheme s = MakeColourScheme(mode, fixed, c);
      for (size_t k = 0; k < s.panels.size(); ++k)
        EXPECT_GE(vcl::ContrastRatio(s.panels[k].text, s.panels[k].background), kPanelTextContrast - 1e-6)
            << "mode " << mode << (fixed ? " fixed" : " derived") << " pair " << k;
    }
  const ColourValue ackText = day.panels[9].text;
  const int red = ackText & 0xFF, green = (ackText >> 8) & 0xFF, blue = (ackText >> 16) & 0xFF;
  EXPECT_TRUE(red > green + 0x30 && red > blue + 0x30) << "still red: " << std::hex << ackText;
  EXPECT_EQ(night.glyphs[kGlyphBlack], c.OUTLW);
  EXPECT_EQ(night.glyphs[kGlyphGrey], ScaleColour(c.NODTA, 0.8f, 0.8f, 0.8f));
  EXPECT_EQ(MakeColourScheme(kColourDusk, false, c).glyphs[kGlyphGrey], ScaleColour(c.NODTA, 0.65f, 0.65f, 0.65f));
}

}  // namespace
}  // namespace kovren
