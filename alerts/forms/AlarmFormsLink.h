// What the alert list and the anti-grounding alert dialog need of the main
// window and its chart view, filled by the program at start
// (program/AlarmFormsLink.cpp). An unset hook means "not there": no
// chart view, no main window, buttons up, nothing to arrange; an unset
// colour hook gives the built-in day colours.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kovren {

class MapView;

// A text and background colour (0x00BBGGRR).
struct AlertColourPair {
  uint32_t text = 0;
  uint32_t background = 0;
};

// Entries of the alert colour table used by the alert list's rows.
inline constexpr int kAlertColourUnacknowledgedAlarm = 0;
inline constexpr int kAlertColourUnacknowledgedWarning = 2;
inline constexpr int kAlertColourAcknowledgedAlarm = 9;
inline constexpr int kAlertColourAcknowledgedWarning = 10;
inline constexpr int kAlertColourCaution = 11;

// The three pairs of the anti-grounding dialog's result rows.
enum class ResultListColour { SelectedRow, Danger, OtherResult };

struct AlarmFormsHooks {
  // The main chart view (null: none).
  std::function<MapView*()> chartView;
  std::function<bool()> mainWindowExists;
  // The main window's height in pixels: the alert windows sit on its bottom
  // edge.
  std::function<int()> mainWindowHeight;
  // The radar overlay button is down: no chart highlighting.
  std::function<bool()> radarOverlayOn;
  // Places every floating window over the chart again.
  std::function<void()> arrangePanels;
  // The room right-aligned windows have over the chart: from the screen's
  // left edge to the data panel's.
  std::function<int()> chartWidth;
  // The main window's alert button and route-check button go up.
  std::function<void()> releaseAlertButton;
  std::function<void()> releaseRouteCheckButton;
  // The own-ship following is switched off (its button released and its
  // action run) when it is on.
  std::function<void()> stopOwnShipFollowing;
  // The chart position last picked for the object inspector is forgotten
  // (the inspector then follows the dialog's results, not an old pick).
  std::function<void()> clearInspectorPickPosition;
  // The main window's scale level (0..20 of the scale table) applied.
  std::function<void(int level)> setChartScaleLevel;
  // An operator message with one "OK" button.
  std::function<void(const std::string& text)> showMessagePanel;
  // The route highlight notice over the chart follows the highlight words.
  std::function<void()> updateRouteHighlightNotice;
  // The main window's waypoint panel is shown.
  std::function<bool()> waypointPanelShown;
  // A chart redraw at once.
  std::function<void()> requestChartRedraw;
  // The entry of the alert colour table of the current colour scheme.
  std::function<AlertColourPair(int entry)> alertColour;
  // The result-row colours of the current colour scheme.
  std::function<AlertColourPair(ResultListColour which)> resultListColour;
};

extern AlarmFormsHooks AlarmFormsLink;

// The hooks' answers with their defaults.
MapView* AlarmFormsChartView();
AlertColourPair AlarmFormsAlertColour(int entry);
AlertColourPair AlarmFormsResultColour(ResultListColour which);
bool AlarmFormsRadarOverlay();

}  // namespace kovren
