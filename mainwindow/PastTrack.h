// The own ship's past track on the main chart: recording of the last 720
// track points (with course, speed, four environment values and an event
// mark byte) into the rings of the settings block, so that the track
// survives a restart, and drawing of its newest segment in every overlay
// pass, on the composition bitmap and on the chart picture (so that the
// track grows without a new chart picture).
//
// Recording (layer 1 of the pass) runs in full passes outside a replay and
// the redraw hold: a new ring entry when the ship moved far enough on the
// screen for its course change (160 pixels below 4 degrees down to 5 pixels
// from 20 degrees), when the minute changed (with time marks on, or under
// way), or for an event mark. The newest segment (layer 27) runs while the
// track button is down and no replay runs.
//
// Threads: main thread only (inside the overlay pass).
#pragma once

#include <cstdint>
#include <vector>

#include "mainwindow/OverlayPass.h"

namespace kovren {

namespace vcl {
class TCanvas;
}  // namespace vcl

// The options of the past-track dialog this recording follows.
struct PastTrackOptions {
  bool timeMarks = true;            // primary time marks
  bool secondaryVisible = false;    // the secondary position's track
  bool secondaryTimeMarks = false;  // its time marks
  bool secondaryLong = false;       // 12 hours of it instead of 1
};

// The recorder's state between passes. Pixel points are unshifted main-view
// pixels, refreshed from their positions before each pass.
struct PastTrackState {
  GeoPoint lastTrack;       // own ship at the previous pass (start of the newest segment)
  POINT lastTrackPixel{0, 0};
  GeoPoint lastTrack2;      // the same for the secondary position
  POINT lastTrack2Pixel{0, 0};
  GeoPoint lastRecorded;    // position of the last ring entry
  POINT lastRecordedPixel{0, 0};
  float lastRecordedCourse = 0;
  bool eventMark = false;   // an event mark waits for the next recording check
  bool trackButton = false; // the main window's track button is down
  PastTrackOptions options;
};
extern PastTrackState PastTrack;

// Movement in pixels (x or y) that records a point for a course change of
// `changeDeg` degrees (folded into 0..180).
int PastTrackThreshold(double changeDeg);

// Layer 1: the recording check of a full pass. `chart` is the chart
// picture's canvas (ticks and the minute segment go there), `minute` the
// local minute, `now` seconds since 1970. True when a ring entry was
// written.
bool RecordPastTrack(OverlayPassContext& ctx, vcl::TCanvas* chart, int minute, uint32_t now);

// Layer 27: the segment from the previous own-ship position to the present
// one on both bitmaps.
void DrawNewestTrackSegment(OverlayPassContext& ctx, vcl::TCanvas* chart);

// The pixel points of the state from their positions (before each pass).
void ProjectPastTrackPoints();

// The start of the newest segment and the last recorded point move to the
// present own-ship position (after a restart, or when the secondary track
// is emptied).
void RestartPastTrack();

// The layers 1 and 27 for the pass (they also draw on the context's chart
// picture).
std::vector<OverlayLayer> PastTrackOverlayLayers();

// One ring entry as drawn: its pixel point and ring index.
struct PastTrackPixel {
  POINT p{0, 0};
  int ring = 0;
};
// The ring in time order (oldest first) as projected pixel points: entries
// with longitude 0 (empty) are left out (their mark byte cleared), as are
// those whose pixels lie more than 10000 pixels from the origin; an entry
// not later than `after` is replaced by the next one.
std::vector<PastTrackPixel> PastTrackPolyline(uint32_t after);

// The whole past track from the ring on the chart picture, while the track
// button is down: the last 7 days (the last hour, or 12 hours with the long
// setting, of the secondary position under secondary tracking) up to the
// present position, with time ticks when they are on. `now` seconds since
// 1970; the track window's start (0 none) limits the 7 days further.
void DrawPastTrackOnChart(vcl::TCanvas* chart, uint32_t now, uint32_t windowStart = 0);

}  // namespace kovren
