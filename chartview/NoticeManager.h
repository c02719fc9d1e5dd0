// The chart notices: short status texts drawn as small rounded boxes in
// centred rows along the top of the main chart area, each with a hint
// shown while the pointer rests on it, several with an action on a click.
// The manager holds the fixed table of notices, their visibility, texts,
// style and the boxes of the last layout; the main window decides which
// notices show (from KovNoticeStates) on every paint of its overlay, and
// hands it mouse moves and clicks.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Types.h"

namespace kovren {

namespace vcl {
class TCanvas;
class TControl;
}  // namespace vcl

inline constexpr uint32_t kNoticeNoColour = 0x1FFFFFFF;

struct KovNotice {
  int32_t key = 0;
  std::string text;
  std::string hint;
  uint32_t textColor = kNoticeNoColour;
  uint32_t backColor = kNoticeNoColour;
  vcl::TRect rect;
  bool visible = false;
};

// The click actions, by notice key; each answers whether it ran (unset:
// the notice has no action).
using NoticeAction = std::function<bool()>;

class NoticeManager {
 public:
  NoticeManager();

  void HideAll();
  void Show(int32_t key);
  void SetHint(int32_t key, const std::string& hint);
  // The text; the hint too when `hint` is not empty.
  void SetTexts(int32_t key, const std::string& text, const std::string& hint);
  void SetStyle(const std::string& fontName, int fontSize, uint32_t textColor, uint32_t backColor);
  // Lays the visible notices out in rows within `area` (only its size
  // counts) and draws them.
  void Draw(vcl::TCanvas* canvas, const vcl::TRect& area, const vcl::TRect& clear = vcl::TRect{});
  // The layout alone: the boxes for measured text sizes. Exposed for the
  // drawing and for tests.
  void Layout(int areaWidth, int textHeight, const std::vector<int>& textWidths);
  // Moves the rows that would lie over `clear` (the alert box and its
  // button in the chart's top left corner) to its right, as far as the
  // area's width allows; rows clear of it stay centred.
  void KeepClearOf(const vcl::TRect& clear, int areaWidth);
  bool HitTest(int x, int y) const;
  // The hint of the notice under the point into the control's Hint.
  void UpdateHint(int x, int y, vcl::TControl* control) const;
  // Runs the action of the first visible notice under the point.
  bool Click(int x, int y);

  void SetAction(int32_t key, NoticeAction action);
  const KovNotice* Find(int32_t key) const;
  const std::vector<KovNotice>& Notices() const { return notices_; }
  const vcl::TRect& Bounds() const { return bounds_; }
  int PlacedCount() const { return placedCount_; }
  int BoxHeight() const { return boxHeight_; }
  int RowPitch() const { return rowPitch_; }

  std::string fontName = "Haettenschweiler";
  int fontSize = 15;
  uint32_t textColor = 0;
  uint32_t backColor = 0xFFFFFF;
  static constexpr int kSideMargin = 135;

 private:
  const KovNotice* At(int x, int y) const;
  std::vector<KovNotice> notices_;
  std::vector<std::pair<int32_t, NoticeAction>> actions_;
  vcl::TRect bounds_;
  int placedCount_ = 0;
  int boxHeight_ = 0;
  int rowPitch_ = 0;
};

// The one process-wide manager.
NoticeManager& Notices();

// The main window's choice of notices from KovNoticeStates (every overlay
// paint): in replay only key 4; else the keys whose conditions are set, with
// their hints. `viewingRange` is the text of the viewing date range notice.
struct NoticeInputs {
  bool replay = false;
  bool int1Presentation = false;
  std::string viewingRangeHint;
};
void ShowChartNotices(NoticeManager& m, const NoticeInputs& in);
// The hint of notice 9 for a viewing date range (days): "from .. to .."
// with the dates as "dd mmm yyyy", or the one date when both are equal.
std::string ViewingRangeHint(double start, double end);

}  // namespace kovren
