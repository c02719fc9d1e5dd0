// The danger highlight notices: their texts for the highlight words and
// when they show.
#include <gtest/gtest.h>

#include <string>

#include "chartview/HighlightNotices.h"

namespace kovren {
namespace {

constexpr int32_t kAll = 0x31FFE;

TEST(HighlightNoticesTest, LookAheadTexts) {
  struct Case {
    int32_t word;
    bool shown;
    std::string text;
  };
  const Case cases[] = {
      {-1, false, ""},
      {kAll, true, " higlights are Off.\nClick to select highlighting"},
      {0x30000, true, "Special condition area higlights are Off.\nClick to select highlighting"},
      {0x20000, true, "Navigational hazards, special condition area higlights are Off.\nClick to select highlighting"},
      {0x20010, true,
       "Navigational hazards, some special condition area higlights are Off.\nClick to select highlighting"},
  };
  for (const Case& k : cases) {
    std::string text;
    EXPECT_EQ(LookAheadNotice(k.word, &text), k.shown) << k.word;
    EXPECT_EQ(text, k.text) << k.word;
  }
}

TEST(HighlightNoticesTest, RouteTexts) {
  RouteNoticeContext c;  // switch on, no route panel
  struct Case {
    int32_t word;
    std::string text;
  };
  const Case cases[] = {
      {kAll & ~0x10000, "Route navigational hazards higlights are Off.\nClick to select highlighting"},
      {0, "Route crossing safety contour, navigational hazards,\nspecial condition area higlights are Off. "
          "Click to select highlighting"},
      {0x30010, "Some route special condition area higlights are Off.\nClick to select highlighting"},
      {0x10000 | 0x1FFE, "Route crossing safety contour higlights are Off.\nClick to select highlighting"},
  };
  for (const Case& k : cases) {
    std::string text;
    EXPECT_TRUE(RouteNotice(k.word, c, &text)) << k.word;
    EXPECT_EQ(text, k.text) << k.word;
  }
  std::string text = "kept";
  EXPECT_FALSE(RouteNotice(-1, c, &text));
  c.routePanelVisible = true;
  EXPECT_FALSE(RouteNotice(0, c, &text)) << "route monitoring shows its own";
  EXPECT_EQ(text, "kept");
  // Switch off: shown with the anti-grounding dialog's route results, or
  // the "All route highlights" text when nothing shows routes at all.
  c = RouteNoticeContext{false, false, false, false};
  EXPECT_TRUE(RouteNotice(-1, c, &text));
  EXPECT_EQ(text, "All route highlights are Off. Click to turn on route lanes and select highlighting");
  c.lanesShown = true;
  EXPECT_FALSE(RouteNotice(0, c, &text));
  c.alarmDlgShowsRoute = true;
  EXPECT_TRUE(RouteNotice(0, c, &text));
}

TEST(HighlightNoticesTest, UpdateReportsAChangeOnce) {
  KovNoticeStates = TKovNoticeStates{};
  RouteNoticeContext c;
  EXPECT_TRUE(UpdateHighlightNotices(0x30000, -1, c));
  EXPECT_TRUE(KovNoticeStates.highlightsOff);
  EXPECT_FALSE(KovNoticeStates.routeHighlightsOff);
  EXPECT_FALSE(UpdateHighlightNotices(0x30000, -1, c));
  EXPECT_TRUE(UpdateHighlightNotices(-1, -1, c));
  EXPECT_FALSE(KovNoticeStates.highlightsOff);
  EXPECT_FALSE(KovNoticeStates.highlightsOffHint.empty()) << "the text stays while hidden";
  KovNoticeStates = TKovNoticeStates{};
}

}  // namespace
}  // namespace kovren
