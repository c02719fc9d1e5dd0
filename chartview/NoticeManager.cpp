/*
 * Keeps a fixed set of warning notices and draws the visible ones as centred rows of boxes that
 * answer to hovering and clicking. ShowChartNotices turns the current states into visible flags
 * and texts; Draw then measures the texts, lets Layout place the boxes and KeepClearOf move rows
 * aside, and paints them. Hit tests, hints and clicks use the rectangles left by that layout, so
 * they follow what was last laid out rather than the newest states. The code takes no lock, so
 * users of the shared manager must not call it concurrently.
 */
#include "chartview/NoticeManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "chartview/HighlightNotices.h"
#include "platform/util/DateTime.h"
#include "platform/util/DebugOutput.h"
#include "platform/util/Text.h"
#include "platform/vcl/TCanvas.h"
#include "platform/vcl/TControl.h"

namespace kovren {

using namespace vcl;

namespace {

// The key is what Show, SetHint, SetTexts and SetAction look up; it says nothing about position.
// An empty hint means that no tooltip is shown.
struct NoticeRow {
  int32_t key;
  const char* text;
  const char* hint;
};
// The notices in table order: the order of the boxes and of the hit tests.
constexpr NoticeRow kNotices[] = {
    {15, "ECS : NOT TO BE USED FOR NAVIGATION", ""},
    {6, "SSE 27 - ENC on screen is not up to date. MUST NOT be used for Primary NAVIGATION",
     "A New Edition, Re-issue or Update for this cell is missing"},
    {10, "Chart information not up-to-date", ""},
    {4, "REPLAY MODE. Present position and status not monitored !", ""},
    {9, "Display not real time", ""},
    {2, "Non-ECDIS presentation, non SOLAS mode", "Refer to paper charts or S52 presentation"},
    {12, "Highlights are Off",
     "Navigational hazard, some special condition area higlights are off.\nClick to select highlighting"},
    {11, "Route highlights are Off",
     "Route navigational hazard, some special condition area higlights are off.\nClick to select highlighting"},
    {1, "No ENC available", "At own ship. Refer to paper charts"},
    {7, "Non-ENC data", "On screen. Refer to paper charts"},
    {3, "Better ENC is available", ""},
    {8, "Overlap", ""},
    {14, "Relative vectors", "Target vectors are relative. Click to set true (ground stabilized) vectors"},
    {16, "Uncalibrated brightness (+)", "Click to restore calibrated brightness level"},
    {17, "Uncalibrated brightness (-)", "Click to restore calibrated brightness level"},
};

// All four edges count as inside, and swapped edges are accepted.
bool Inside(const TRect& r, int x, int y) {
  return x >= std::min(r.Left, r.Right) && x <= std::max(r.Left, r.Right) && y >= std::min(r.Top, r.Bottom) &&
         y <= std::max(r.Top, r.Bottom);
}

}  // namespace

// The table's strings are copied, so later changes of text or hint touch only the manager's own
// notices.
NoticeManager::NoticeManager() {
  for (const NoticeRow& row : kNotices) {
    KovNotice n;
    n.key = row.key;
    n.text = row.text;
    n.hint = row.hint;
    notices_.push_back(std::move(n));
  }
}

NoticeManager& Notices() {
  // Built on the first call and shared by all callers from then on.
  static NoticeManager manager;
  return manager;
}

// Clears only the flags; texts and hints set earlier stay in place.
void NoticeManager::HideAll() {
  for (KovNotice& n : notices_) n.visible = false;
}

void NoticeManager::Show(int32_t key) {
  for (KovNotice& n : notices_)
    if (n.key == key) n.visible = true;
}

void NoticeManager::SetHint(int32_t key, const std::string& hint) {
  for (KovNotice& n : notices_)
    if (n.key == key) n.hint = hint;
}

// An empty hint keeps the present one here, whereas SetHint stores an empty hint and so turns the
// tooltip off.
void NoticeManager::SetTexts(int32_t key, const std::string& text, const std::string& hint) {
  for (KovNotice& n : notices_)
    if (n.key == key) {
      n.text = text;
      if (!hint.empty()) n.hint = hint;
    }
}

void NoticeManager::SetStyle(const std::string& name, int size, uint32_t text, uint32_t back) {
  fontName = name;
  fontSize = size;
  textColor = text;
  backColor = back;
}

// The widths are indexed like notices_, hidden ones included. With font size 12 and text height 20
// the trim is 2, so boxes are 18 high and rows 22 apart, with tops at 2, 24 and so on.
void NoticeManager::Layout(int areaWidth, int textHeight, const std::vector<int>& textWidths) {
  const int trim = fontSize < 10 ? 0 : (fontSize < 14 ? 2 : 4);
  boxHeight_ = textHeight - trim;
  rowPitch_ = textHeight - trim + 4;
  placedCount_ = 0;
  bounds_ = TRect{};
  const int centre = areaWidth / 2;
  const int available = areaWidth - 2 * kSideMargin;
  // Leaves the placed count at 0, which makes Draw paint no boxes and At find none.
  if (available < 0) return;
  std::vector<size_t> visible;
  for (size_t i = 0; i < notices_.size(); ++i)
    if (notices_[i].visible) visible.push_back(i);
  auto boxWidth = [&](size_t i) { return (i < textWidths.size() ? textWidths[i] : 0) + 4; };
  int row = 0;
  bool any = false;
  auto place = [&](const std::vector<size_t>& members) {
    // Starts at -4 because each box adds a gap of 4 and the last one has none after it. Texts of
    // 96 and 46 make boxes of 100 and 50 and a row of 154; around a centre of 200 they run from
    // 123 to 223 and from 227 to 277.
    int width = -4;
    for (size_t i : members) width += boxWidth(i) + 4;
    int left = centre - width / 2;
    const int top = row * rowPitch_ + 2;
    for (size_t i : members) {
      notices_[i].rect = TRect{left, top, left + boxWidth(i), top + boxHeight_};
      const TRect& r = notices_[i].rect;
      // The first box replaces the empty bounds, which would otherwise stretch the union to the
      // origin.
      if (!any) bounds_ = r;
      bounds_ = TRect{std::min(bounds_.Left, r.Left), std::min(bounds_.Top, r.Top), std::max(bounds_.Right, r.Right),
                      std::max(bounds_.Bottom, r.Bottom)};
      any = true;
      ++placedCount_;
      left += boxWidth(i) + 4;
    }
    ++row;
  };
  std::vector<size_t> current;
  int fill = 0;
  // Fills rows greedily in table order. Each width includes its gap, so with 300 available a row
  // filled to 200 does not take a box of 100, as 200 + 104 is over.
  for (size_t i : visible) {
    const int w = boxWidth(i) + 4;
    if (fill + w <= available || current.empty()) {
      current.push_back(i);
      fill += w;
      if (fill > available) {  // alone and too wide: a row of its own
        place(current);
        current.clear();
        fill = 0;
      }
      continue;
    }
    place(current);
    // A notice too wide for any row can also arrive here. It still stands alone, because the next
    // one cannot fit beside it and starts a new row.
    current = {i};
    fill = w;
  }
  if (!current.empty()) place(current);
}

// Rows that meet the clear area in height and start left of its right edge plus the gap are moved
// right, never down. With the clear area ending at 100, a row from 60 to 300 in a width of 400
// moves by 48 and starts at 108. In a width of 330 it moves by only 30, since staying within the
// width comes first.
void NoticeManager::KeepClearOf(const TRect& clear, int areaWidth) {
  if (clear.Right <= clear.Left || clear.Bottom <= clear.Top || placedCount_ == 0) return;
  constexpr int kGap = 8;
  // Row by row (one top each): the row's extent, then its shift.
  std::vector<int> tops;
  for (const KovNotice& n : notices_)
    if (n.visible && std::find(tops.begin(), tops.end(), n.rect.Top) == tops.end()) tops.push_back(n.rect.Top);
  for (int top : tops) {
    int left = INT_MAX, right = INT_MIN, bottom = top;
    for (const KovNotice& n : notices_)
      if (n.visible && n.rect.Top == top) {
        left = std::min(left, n.rect.Left);
        right = std::max(right, n.rect.Right);
        bottom = std::max(bottom, n.rect.Bottom);
      }
    const bool across = top < clear.Bottom && bottom > clear.Top && left < clear.Right + kGap;
    if (!across) continue;
    const int shift = std::min(clear.Right + kGap - left, areaWidth - right);
    if (shift <= 0) continue;
    for (KovNotice& n : notices_)
      if (n.visible && n.rect.Top == top) n.rect = TRect{n.rect.Left + shift, n.rect.Top, n.rect.Right + shift, n.rect.Bottom};
  }
  // The bounds must be rebuilt from the moved boxes, because At rejects points outside them before
  // looking at any box.
  bool any = false;
  for (const KovNotice& n : notices_) {
    if (!n.visible || n.rect.Right <= n.rect.Left) continue;
    bounds_ = any ? TRect{std::min(bounds_.Left, n.rect.Left), std::min(bounds_.Top, n.rect.Top),
                          std::max(bounds_.Right, n.rect.Right), std::max(bounds_.Bottom, n.rect.Bottom)}
                  : n.rect;
    any = true;
  }
}

// Only the size of the area is used: boxes are placed from the canvas origin, and hit tests expect
// the same coordinates. The canvas's font, brush and pen settings are saved first and restored
// after the catch, so a failed drawing puts them back as well.
void NoticeManager::Draw(TCanvas* canvas, const TRect& area, const TRect& clear) {
  const int width = area.Right - area.Left, height = area.Bottom - area.Top;
  if (!canvas || width <= 0 || height <= 0 || notices_.empty()) return;
  const std::string savedName = canvas->Font->Name;
  const int savedSize = canvas->Font->Size;
  const TFontStyles savedStyle = canvas->Font->Style;
  const TColor savedFontColour = canvas->Font->Color;
  const TBrushStyle savedBrushStyle = canvas->Brush->Style;
  const TColor savedBrushColour = canvas->Brush->Color;
  const TPenStyle savedPenStyle = canvas->Pen->Style;
  const int savedPenWidth = canvas->Pen->Width;
  const TColor savedPenColour = canvas->Pen->Color;
  try {
    canvas->Font->Name = fontName;
    canvas->Font->Size = fontSize;
    canvas->Font->Style = TFontStyles() << fsBold;
    canvas->Pen->Style = psSolid;
    canvas->Pen->Width = 1;
    canvas->Brush->Style = bsSolid;
    std::vector<int> widths;
    // Measured only after the font is set, since the widths depend on it. Hidden notices add a 0
    // to keep the indexes in step with notices_.
    for (const KovNotice& n : notices_) widths.push_back(n.visible ? canvas->TextWidth(n.text) : 0);
    Layout(width, canvas->TextHeight("TEST"), widths);
    KeepClearOf(clear, width);
    for (const KovNotice& n : notices_) {
      if (!n.visible || placedCount_ == 0) continue;
      // A notice's own colour wins; kNoticeNoColour falls back to the manager's style.
      const TColor text = static_cast<TColor>(n.textColor != kNoticeNoColour ? n.textColor : textColor);
      const TColor fill = static_cast<TColor>(n.backColor != kNoticeNoColour ? n.backColor : backColor);
      canvas->Font->Color = text;
      canvas->Pen->Color = text;
      canvas->Brush->Color = fill;
      canvas->Brush->Style = bsSolid;
      canvas->RoundRect(n.rect.Left, n.rect.Top, n.rect.Right, n.rect.Bottom, 6, 4);
      // Cleared so that the text does not paint a background over the box. The next box needs the
      // solid brush again, which is why it is set in each pass.
      canvas->Brush->Style = bsClear;
      canvas->TextOut(n.rect.Left + 2, n.rect.Top - 2, n.text);
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<NoticeManager::Draw> ") + e.what());
  }
  canvas->Font->Name = savedName;
  canvas->Font->Size = savedSize;
  canvas->Font->Style = savedStyle;
  canvas->Font->Color = savedFontColour;
  canvas->Brush->Style = savedBrushStyle;
  canvas->Brush->Color = savedBrushColour;
  canvas->Pen->Style = savedPenStyle;
  canvas->Pen->Width = savedPenWidth;
  canvas->Pen->Color = savedPenColour;
}

// The returned pointer refers to the manager's own notice, so the caller must not free it.
const KovNotice* NoticeManager::At(int x, int y) const {
  if (placedCount_ == 0 || !Inside(bounds_, x, y)) return nullptr;
  for (const KovNotice& n : notices_)
    if (n.visible && Inside(n.rect, x, y)) return &n;
  return nullptr;
}

bool NoticeManager::HitTest(int x, int y) const { return At(x, y) != nullptr; }

void NoticeManager::UpdateHint(int x, int y, TControl* control) const {
  if (!control) return;
  try {
    if (placedCount_ != 0 && Inside(bounds_, x, y)) {
      const KovNotice* n = At(x, y);
      // Between boxes the hint is emptied as well as hidden; outside the bounds it is only
      // switched off and the control keeps its text.
      const std::string hint = n ? n->hint : std::string();
      control->Hint = hint;
      control->ShowHint = !hint.empty();
    } else {
      control->ShowHint = false;
    }
  } catch (const std::exception& e) {
    util::OutputDebugString(std::string("<NoticeManager::UpdateHint> ") + e.what());
  }
}

// Returns the action's own result. False also covers a miss, a notice without an action and an
// action that throws.
bool NoticeManager::Click(int x, int y) {
  const KovNotice* n = At(x, y);
  if (!n) return false;
  for (const auto& [key, action] : actions_)
    if (key == n->key && action) {
      try {
        // The action runs from its place in actions_, so it must not call SetAction, which could
        // replace or move it while it is running.
        return action();
      } catch (const std::exception& e) {
        util::OutputDebugString(std::string("<NoticeManager::Click> ") + e.what());
        return false;
      }
    }
  return false;
}

// Keeps one action per key by replacing an existing entry. An empty action makes the notice do
// nothing when clicked.
void NoticeManager::SetAction(int32_t key, NoticeAction action) {
  for (auto& [k, a] : actions_)
    if (k == key) {
      a = std::move(action);
      return;
    }
  actions_.emplace_back(key, std::move(action));
}

const KovNotice* NoticeManager::Find(int32_t key) const {
  for (const KovNotice& n : notices_)
    if (n.key == key) return &n;
  return nullptr;
}

// Starts from all hidden, so a state that has ended drops its notice. Replay shows notice 4 alone
// and ignores the other states. The order of the Show calls has no effect on the layout, which
// follows the table.
void ShowChartNotices(NoticeManager& m, const NoticeInputs& in) {
  m.HideAll();
  if (in.replay) {
    m.Show(4);
    return;
  }
  const TKovNoticeStates& s = KovNoticeStates;
  if (s.noEnc) m.Show(1);
  if (s.nonEcdisPresentation) {
    m.Show(2);
    m.SetHint(2, in.int1Presentation ? "Click to change to S52 presentation" : "Refer to paper charts or S52 presentation");
  }
  if (s.betterEnc) {
    m.Show(3);
    // From 20000000 upwards the hint stays as it was. Below that, 50000 at own ship gives "At own
    // ship. Click to set scale 1:50000".
    if (s.betterEncScale < 20000000)
      m.SetHint(3, util::Format("%s. Click to set scale 1:%u", s.atOwnShip ? "At own ship" : "At centre",
                                s.betterEncScale));
  }
  if (s.nonEncData) m.Show(7);
  if (s.overlap) m.Show(8);
  if (s.chartInfoNotUpToDate) m.Show(10);
  if (s.notRealTime) {
    m.Show(9);
    m.SetHint(9, in.viewingRangeHint);
  }
  if (s.highlightsOff) {
    m.Show(12);
    m.SetHint(12, s.highlightsOffHint);
  }
  if (s.routeHighlightsOff) {
    m.Show(11);
    m.SetHint(11, s.routeHighlightsOffHint);
  }
  if (s.relativeVectors) m.Show(14);
  if (s.ecsMode) m.Show(15);
  // At most one of the two brightness notices is shown, and above wins if both states are set.
  if (s.brightnessAbove)
    m.Show(16);
  else if (s.brightnessBelow)
    m.Show(17);
  if (s.encNotUpToDate) {
    m.Show(6);
    m.SetTexts(6, s.notUpToDateText, s.notUpToDateHint);
  }
}

std::string ViewingRangeHint(double start, double end) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  auto text = [](double day) {
    int y = 0, m = 0, d = 0;
    util::DecodeDate(std::floor(day), y, m, d);
    // The clamp keeps the index within kMonths even if the month comes back as 0.
    return util::Format("%02d %s %04d", d, kMonths[std::clamp(m, 1, 12) - 1], y);
  };
  // Compares whole days, so 45000.2 and 45000.9 give the single-date text.
  if (std::floor(start) == std::floor(end))
    return util::Format("Display is based on date %s. Click to extend range to current date.", text(start).c_str());
  return util::Format("Display is based on viewing date range from %s to %s.\nClick to extend range to current date.",
                      text(start).c_str(), text(end).c_str());
}

}  // namespace kovren
