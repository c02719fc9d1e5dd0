// The operator panels' tables and arithmetic.
#include <gtest/gtest.h>

#include <string>

#include "mainwindow/OperatorPanel.h"
#include "platform/vcl/Messages.h"

namespace kovren {
namespace {

TEST(OperatorPanelKnobs, TurnsMoveBySquaredDetentsAndStayInRange) {
  struct Case {
    const char* what;
    float from;
    int detents;
    float want;
  };
  const Case ebl[] = {
      {"3 detents", 0.0f, 3, 0.9f},        {"10 detents", 0.0f, 10, 10.0f}, {"-1 from 0", 0.0f, -1, 359.9f},
      {"over 360", 359.5f, 3, 0.4f}, {"to 360 exactly", 359.9f, 1, 0.0f},
      {"-3 under 0", 0.5f, -3, 359.6f},
  };
  for (const Case& c : ebl) EXPECT_NEAR(EblAfterKnob(c.from, c.detents), c.want, 1e-3) << c.what;
  for (float b = 0; b < 360; b += 7.3f)
    for (int d = -16; d <= 16; ++d) {
      const float r = EblAfterKnob(b, d);
      EXPECT_TRUE(r >= 0.0f && r < 360.0f) << b << " " << d << " -> " << r;
    }

  // Range markers: v * |v| screen pixels, never negative.
  EXPECT_FLOAT_EQ(VrmAfterKnob(0.1f, -5, 100.0f), 0.0f);
  EXPECT_NEAR(VrmAfterKnob(0.1f, 2, 100.0f), 0.14f, 1e-6);
  EXPECT_NEAR(VrmAfterKnob(1.0f, -3, 90.0f), 0.9f, 1e-6);
  EXPECT_FLOAT_EQ(VrmAfterKnob(1.0f, 4, 0.0f), 1.0f) << "no scale yet: unchanged";

  // The backlight dimmer.
  EXPECT_EQ(DimmerAfterKnob(250, 2), 255);
  EXPECT_EQ(DimmerAfterKnob(5, -1), 0);
  EXPECT_EQ(DimmerAfterKnob(200, -3), 170);
}

TEST(OperatorPanelKnobs, CommandWordSplitsIntoCodeAndSignedDetents) {
  const PanelCommandWord w = SplitPanelCommand((40u << 16) | 0x00FF);
  EXPECT_EQ(w.code, 40);
  EXPECT_EQ(w.detents(), -1);
  EXPECT_EQ(SplitPanelCommand((45u << 16) | 0xFB).detents(), -5);
  EXPECT_EQ(SplitPanelCommand((43u << 16) | 2).detents(), 2);
  EXPECT_EQ(SplitPanelCommand((15u << 16) | 0x1234).value, 0x1234);
}

// What each press of a key types, in order, over its taps (mode 2 replaces
// the character before; mode 3 types letter base + 2 after the first).
TEST(OperatorPanelLetters, KeysStepThroughTheirLetters) {
  struct Case {
    int code;
    int mode;
    std::string taps;  // the characters of tap 0, 1, 2...
  };
  const Case cases[] = {
      {19, 2, "2ABC"}, {20, 2, "3DEF"}, {21, 2, "4GHI"}, {22, 2, "5JKL"}, {23, 2, "6MNO"},
      {24, 2, "7PQRS"}, {25, 2, "8TUV"}, {26, 2, "9WXYZ"}, {28, 2, "0 "}, {18, 2, "1234"},
      {19, 1, "2222"},  // digits only in mode 1
  };
  for (const Case& c : cases) {
    const auto bases = PanelKeyBasesOf(c.code);
    ASSERT_TRUE(bases) << c.code;
    EXPECT_EQ(PanelTapStates(c.code), static_cast<int>(c.mode == 2 ? c.taps.size() : 4)) << c.code;
    std::string got;
    for (int tap = 0; tap < static_cast<int>(c.taps.size()); ++tap)
      got += kPanelKeypadLetters[PanelKeypadIndex(*bases, c.mode, tap)];
    EXPECT_EQ(got, c.taps) << "code " << c.code << " mode " << c.mode;
  }
  // The route editor's entry: the second press gives letter base + 2.
  const struct {
    int code;
    char want;
  } mode3[] = {{19, 'B'}, {24, 'S'}, {26, 'W'}, {25, 'U'}};
  for (const auto& c : mode3) EXPECT_EQ(kPanelKeypadLetters[PanelKeypadIndex(*PanelKeyBasesOf(c.code), 3, 2)], c.want);
  EXPECT_EQ(PanelKeypadIndex(*PanelKeyBasesOf(28), 3, 2), -1) << "key 0 has no third character: it wraps";
  EXPECT_FALSE(PanelKeyBasesOf(27)) << "clear types no character";
  EXPECT_FALSE(PanelKeyBasesOf(29));
}

TEST(OperatorPanelKeyWords, WordsOfTheKeyPanels) {
  struct Case {
    uint32_t word;
    PanelKeyAction action;
    uint16_t key;
  };
  const Case cases[] = {
      {0x1, PanelKeyAction::EventMark, 0},
      {0x8, PanelKeyAction::Presentation, 0},
      {0x200, PanelKeyAction::ZoomIn, 0},
      {0x800, PanelKeyAction::ZoomOut, 0},
      {0x10000, PanelKeyAction::Auto, 0},
      {0x40000, PanelKeyAction::AcknowledgeOrScrollSW, 0},
      {0x20040000, PanelKeyAction::AcknowledgeOrScrollSW, 0},
      {0x100000, PanelKeyAction::ScrollSE, 0},
      {0x40000040, PanelKeyAction::TypeKey, VK_BACK},
      {0x40000400, PanelKeyAction::TypeKey, '2'},
      {0x40080000, PanelKeyAction::TypeKey, '0'},
      {0x40100000, PanelKeyAction::TypeKey, VK_RETURN},
      {0x80000010, PanelKeyAction::SwapRoutes, 0},
      {0x80000040, PanelKeyAction::PositionDialog, 0},
      {0x80000100, PanelKeyAction::AisTargetList, 0},
      {0x2, PanelKeyAction::None, 0},
      {0x40000001, PanelKeyAction::None, 0},
      {0x80000001, PanelKeyAction::None, 0},
  };
  for (const Case& c : cases) {
    const PanelKeyMeaning m = PanelKeyMeaningOf(c.word);
    EXPECT_EQ(m.action, c.action) << std::hex << c.word;
    EXPECT_EQ(m.key, c.key) << std::hex << c.word;
  }
}

}  // namespace
}  // namespace kovren
