#include "mainwindow/OperatorPanel.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/vcl/Messages.h"

namespace kovren {

PanelCommandWord SplitPanelCommand(uint32_t word) {
  return PanelCommandWord{static_cast<int>(word >> 16), static_cast<int>(word & 0xFFFF)};
}

namespace {

struct KeyBaseRow {
  int code;
  PanelKeyBases bases;
};
// Key "1" carries no letters of its own: its letter base is its digit.
constexpr KeyBaseRow kKeyBases[] = {
    {18, {1, 1}},  {19, {2, 9}},  {20, {3, 12}}, {21, {4, 15}}, {22, {5, 19}}, {23, {6, 22}},
    {24, {7, 25}}, {25, {8, 29}}, {26, {9, 32}}, {28, {0, 36}},
};

}  // namespace

std::optional<PanelKeyBases> PanelKeyBasesOf(int code) {
  for (const KeyBaseRow& r : kKeyBases)
    if (r.code == code) return r.bases;
  return std::nullopt;
}

int PanelTapStates(int code) {
  if (code == 24 || code == 26) return 5;
  if (code == 28) return 2;
  return 4;
}

int PanelKeypadIndex(const PanelKeyBases& bases, int mode, int tap) {
  int index = bases.digit;
  if ((mode == 2 || mode == 3) && tap > 0) {
    int letter = bases.letter;
    if (mode == 3 && letter == 25) letter = 27;
    if (mode == 3 && letter == 32) letter = 31;
    index = letter + tap;
  }
  return index >= 0 && index < kPanelKeypadLetterCount ? index : -1;
}

float EblAfterKnob(float bearing, int detents) {
  float b = bearing + static_cast<float>(detents * std::abs(detents)) * 0.1f;
  if (b >= 360.0f) b -= 360.0f;
  if (b < 0.0f) b += 360.0f;
  // A float sum just under 360 would show as "360.0": it is north.
  if (b * 10.0f >= 3599.5f) b = 0.0f;
  return b;
}

float VrmAfterKnob(float rangeNm, int detents, float pixelsPerMile) {
  if (!(pixelsPerMile > 0)) return rangeNm;
  const float r = rangeNm + static_cast<float>(detents * std::abs(detents)) / pixelsPerMile;
  return r < 0 ? 0.0f : r;
}

int DimmerAfterKnob(int level, int detents) { return std::clamp(level + 10 * detents, 0, 255); }

namespace {

struct KeyWordRow {
  uint32_t word;
  PanelKeyAction action;
};
constexpr KeyWordRow kKeyWords[] = {
    {0x1, PanelKeyAction::EventMark},        {0x4, PanelKeyAction::FunctionKey1},
    {0x8, PanelKeyAction::Presentation},     {0x10, PanelKeyAction::RouteKey},
    {0x20, PanelKeyAction::FunctionKey2},    {0x40, PanelKeyAction::Query},
    {0x100, PanelKeyAction::TargetsStep},    {0x200, PanelKeyAction::ZoomIn},
    {0x400, PanelKeyAction::Bearing},        {0x800, PanelKeyAction::ZoomOut},
    {0x1000, PanelKeyAction::ScrollNW},      {0x2000, PanelKeyAction::ScrollN},
    {0x4000, PanelKeyAction::ScrollNE},      {0x8000, PanelKeyAction::ScrollW},
    {0x20000, PanelKeyAction::ScrollE},      {0x80000, PanelKeyAction::ScrollS},
    {0x100000, PanelKeyAction::ScrollSE},    {0x10000, PanelKeyAction::Auto},
    {0x40000, PanelKeyAction::AcknowledgeOrScrollSW}, {0x20040000, PanelKeyAction::AcknowledgeOrScrollSW},
};

// The numeric pad the key block doubles as (words with bit 0x40000000).
struct TypedKeyRow {
  uint32_t rest;
  uint16_t key;
};
constexpr TypedKeyRow kTypedKeys[] = {
    {0x40, VK_BACK}, {0x100, VK_TAB}, {0x200, '1'},   {0x400, '2'},    {0x800, '3'},
    {0x1000, '4'},        {0x2000, '5'},        {0x4000, '6'},  {0x8000, '7'},   {0x10000, '8'},
    {0x20000, '9'},       {0x80000, '0'},       {0x100000, VK_RETURN},
};

constexpr uint32_t kTypeBit = 0x40000000u;
constexpr uint32_t kWindowBit = 0x80000000u;

}  // namespace

PanelKeyMeaning PanelKeyMeaningOf(uint32_t word) {
  if (word & kWindowBit) {
    switch (word & ~kWindowBit) {
      case 0x10: return {PanelKeyAction::SwapRoutes, 0};
      case 0x40: return {PanelKeyAction::PositionDialog, 0};
      case 0x100: return {PanelKeyAction::AisTargetList, 0};
      default: return {};
    }
  }
  if (word & kTypeBit) {
    for (const TypedKeyRow& r : kTypedKeys)
      if (r.rest == (word & ~kTypeBit)) return {PanelKeyAction::TypeKey, r.key};
    return {};
  }
  for (const KeyWordRow& r : kKeyWords)
    if (r.word == word) return {r.action, 0};
  return {};
}

ScrollDirection ScrollDirectionOf(PanelKeyAction action) {
  switch (action) {
    case PanelKeyAction::ScrollNW: return {-1, -1};
    case PanelKeyAction::ScrollN: return {0, -1};
    case PanelKeyAction::ScrollNE: return {1, -1};
    case PanelKeyAction::ScrollW: return {-1, 0};
    case PanelKeyAction::ScrollE: return {1, 0};
    case PanelKeyAction::ScrollSW: return {-1, 1};
    case PanelKeyAction::ScrollS: return {0, 1};
    case PanelKeyAction::ScrollSE: return {1, 1};
    default: return {};
  }
}

}  // namespace kovren
