// The operator panels' tables and arithmetic, without the window: the
// multi-tap letters of the numeric key block, the character bases of the
// panel keys in the entry modes, the knob arithmetic (bearing lines, range
// markers, backlight dimmer), and the key words of the two key panels.
// The main window runs them (TForm1OperatorPanel.cpp).
//
// Threads: main thread (pure functions and constant tables).
#pragma once

#include <cstdint>
#include <optional>

namespace kovren {

// The 38 characters the numeric key block types: index 0..9 the digits,
// 10..18 A..I, 19 a filler no key reaches, 20..35 J..Y, 36 Z, 37 space.
// Each is sent as the virtual-key code of that character.
inline constexpr char kPanelKeypadLetters[] = "0123456789ABCDEFGHI?JKLMNOPQRSTUVWXYZ ";
inline constexpr int kPanelKeypadLetterCount = 38;

// The control panel's knob codes (handled by the poll itself) and its
// command codes (10..37, the main window's).
enum PanelKnob : int {
  kKnobEbl = 40,
  kKnobBrilliance1 = 41,
  kKnobBrilliance2 = 42,
  kKnobDimmer = 43,
  kKnobRadarTransparency = 44,
  kKnobVrm = 45,
};
inline constexpr int kFirstPanelCommand = 10;
inline constexpr int kLastPanelCommand = 37;

// A command word of _TFKBGetCmd: code in the high 16 bits, value in the low
// 16; a knob turn's detents are the value's low byte as a signed count.
struct PanelCommandWord {
  int code = 0;
  int value = 0;
  int detents() const { return static_cast<int8_t>(value & 0xFF); }
};
PanelCommandWord SplitPanelCommand(uint32_t word);

// The character bases of a numeric key (codes 18..28) in the entry modes:
// the digit's index and the first letter's index minus one (so that tap
// count n picks letter base + n). nullopt for a code that types nothing.
struct PanelKeyBases {
  int digit = 0;
  int letter = 0;
};
std::optional<PanelKeyBases> PanelKeyBasesOf(int code);
// How many characters a key steps through before it wraps to its digit:
// 5 for keys 7 and 9 (codes 24, 26), 2 for key 0 (code 28), else 4.
int PanelTapStates(int code);
// The table index a key types at tap count `tap` in entry mode `mode`
// (1..3): the letter base for taps above 0 in modes 2 and 3, the route
// editor's mode taking the bases 27 and 31 instead of 25 and 32. -1 when
// the index would fall outside the table.
int PanelKeypadIndex(const PanelKeyBases& bases, int mode, int tap);

// Knob arithmetic. A turn of v detents moves by v * |v| steps, so that a
// quick turn goes further.
// Bearing lines: 0.1 degree a step, kept in [0, 360).
float EblAfterKnob(float bearing, int detents);
// Range markers: a step is one screen pixel (`pixelsPerMile` of the main
// view), never below 0.
float VrmAfterKnob(float rangeNm, int detents, float pixelsPerMile);
// The backlight dimmer: 10 a detent within 0..255.
int DimmerAfterKnob(int level, int detents);

// What a key word of key panel 1 or 2 asks for.
enum class PanelKeyAction {
  None,
  EventMark,
  FunctionKey1,
  Presentation,
  RouteKey,
  FunctionKey2,
  Query,
  TargetsStep,
  ZoomIn,
  Bearing,
  ZoomOut,
  ScrollNW,
  ScrollN,
  ScrollNE,
  ScrollW,
  ScrollE,
  ScrollS,
  ScrollSE,
  ScrollSW,
  Auto,
  AcknowledgeOrScrollSW,
  TypeKey,       // `key`: the virtual key to send
  SwapRoutes,
  PositionDialog,
  AisTargetList,
};
struct PanelKeyMeaning {
  PanelKeyAction action = PanelKeyAction::None;
  uint16_t key = 0;
};
// The meaning of a key word: plain words by the key table, words with bit
// 0x40000000 type a key of the numeric pad, words with bit 0x80000000 the
// route swap, position dialog and AIS target list. Unknown words: None.
PanelKeyMeaning PanelKeyMeaningOf(uint32_t word);

// The scroll step of a scroll key: -1, 0 or +1 on each axis (x east, y
// south); 0, 0 for other actions.
struct ScrollDirection {
  int dx = 0;
  int dy = 0;
};
ScrollDirection ScrollDirectionOf(PanelKeyAction action);

}  // namespace kovren
