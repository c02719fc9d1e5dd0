// What the user-object windows need of the main window and its chart view,
// filled by the program at start (shell/program/UserObjectFormsLink.cpp).
// An unset hook means "not there": no chart view, no main window, nothing
// to redraw.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/SharedTypes.h"
#include "platform/vcl/TColor.h"

struct R_typ;

namespace kovren {

class MapView;
struct UserObjectView;
namespace vcl {
class TCanvas;
}  // namespace vcl

struct UserObjectFormsHooks {
  // --- language files ---
  // The main window's language switch, run again (the track dialog's
  // track-to-route option changes the route pick button's hint).
  std::function<void()> applyLanguage;

  // The main chart view (null: none).
  std::function<MapView*()> chartView;
  // A chart redraw at once.
  std::function<void()> requestChartRedraw;

  // --- drawing and picking walk ---
  // The main view and tool buttons the walk reads (unset: no chart).
  std::function<void(UserObjectView& view)> viewState;
  // A position to the main view's pixel; false when it does not convert.
  std::function<bool(GeoPoint position, POINT* pixel)> toScreen;
  // The main window's drawing of a user symbol and of a two-position object
  // (type 6.. as DrawUserObject takes it).
  std::function<bool(vcl::TCanvas* canvas, int symbol, int colour, int x, int y)> drawUserSymbol;
  std::function<bool(vcl::TCanvas* canvas, const GeoPoint& first, const GeoPoint& second, int colour, int type)>
      drawUserObject;
  // A time tick across a track (style 1 primary, 3 event mark).
  std::function<bool(vcl::TCanvas* canvas, int courseTenths, int style, int64_t time, int x, int y)> drawTimeTick;
  std::function<void(vcl::TCanvas* canvas, int count, double direction, int x, int y)> drawArrowHead;
  std::function<int(vcl::TCanvas* canvas, int x, vcl::TColor colour, const std::string& text, vcl::TColor back,
                    int y)>
      drawBoxedLabel;
  // The legs of a route record (leg `leg` to leg + 1): great circle or
  // rhumb line as the waypoint says.
  std::function<void(vcl::TCanvas* canvas, R_typ& route, int leg)> drawRouteLeg;
  // The loaded route is sent with the route transfer when one waits.
  std::function<void(const R_typ& route)> routeLoaded;
  // --- end of drawing and picking walk ---

  // --- past track dialog ---
  // A chart redraw after `seconds` (the main window's 1 s tick counts down).
  std::function<void(int seconds)> delayedRedraw;
  // Both track buttons of the main window pressed (true) or released; and
  // the second taking the state of the first.
  std::function<void(bool down)> trackButtons;
  std::function<void()> secondTrackButtonFollows;
  // TForm1::UpdateDataCopyOptions (the language switch run again is
  // applyLanguage above).
  std::function<void()> updateDataCopyOptions;
  // The chart-click tools on one past track: recolour with the dialog's
  // pick colour, cut, delete (cursor delete mode 1).
  std::function<void()> armTrackColour;
  std::function<void()> armTrackCut;
  std::function<void()> armTrackDelete;
  // The selection form picking past tracks (its reverse button disabled).
  std::function<void()> selectTracks;
  // The dialog's options changed (the main window's past-track recorder
  // follows them); the secondary track was emptied.
  std::function<void()> trackOptionsChanged;
  std::function<void()> secondaryTrackCleared;
  // --- end of past track dialog ---
};

extern UserObjectFormsHooks UserObjectFormsLink;

}  // namespace kovren
