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
struct PointRecord;
// The main window's editing bars the dialogs finish and open.
enum class EditingBar { Route, Symbol, Line };
struct UserObjectView;
namespace vcl {
class TCanvas;
}  // namespace vcl

struct UserObjectFormsHooks {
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

  // --- object dialogs (object information, picture, symbols and lines) ---
  // (The delayed redraw and TForm1::UpdateDataCopyOptions are the past
  // track dialog's delayedRedraw and updateDataCopyOptions.)
  // TForm1::ArrangePanels.
  std::function<void()> arrangePanels;
  // The main window's editing bars: shown now; finished (its OK button
  // pressed and run: RtOkExecute, SyOkExecute, LiOkExecute) and hidden
  // (the symbol bar with its selection panel, the selection button up);
  // shown and brought to the front.
  std::function<bool(EditingBar bar)> barVisible;
  std::function<void(EditingBar bar)> finishBar;
  std::function<void(EditingBar bar)> showBar;
  // The symbol bar, its selection panel and the line bar hidden, the
  // selection button and both symbol tool buttons (SymbolBtn, SymbolBtn2)
  // released.
  std::function<void()> hideObjectBars;
  // The tool-bar glyphs of a set recoloured for the colour mode (2 symbol
  // bar, 3 line bar).
  std::function<void(int set)> recolourGlyphs;
  // The selection form shown in line-picking mode (its reverse button
  // disabled).
  std::function<void()> showLineSelection;
  // The text view with a file: width, height, its memo editable, the
  // header lines, plain (not route) mode.
  std::function<void(const std::string& path, int width, int height, int headerLines)> showTextView;
  // The main window's language is Norwegian (the object information's
  // keyboards); unset: the language file's name is asked.
  std::function<bool()> norwegian;
  // The main window's client bottom on the screen and the top of its
  // button panel (the object information window sits above them).
  std::function<int()> mainBottom;
  // The chart object inspectors hidden; the chart objects at a position
  // shown in the chart object inspector (radius 10 pixels). Unset: no
  // inspector.
  std::function<void()> hideChartInspectors;
  std::function<void(GeoPoint position)> queryChartObjects;
  // The position dialog focused when it shows.
  std::function<void()> focusPositionDialog;
  // A time tick across the track at the shown track point
  // (TForm1::DrawTimeTick on the chart picture).
  std::function<void(const PointRecord& point)> markTrackPoint;
  // The symbols dialog changed the display selection (Settings).
  std::function<void()> objectSelectionChanged;
  // The left tool bar is shown (the picture window's left edge).
  std::function<bool()> leftToolBarShown;
  // --- end of object dialogs ---

  // --- past track dialog ---
  // A chart redraw after `seconds` (the main window's 1 s tick counts down).
  std::function<void(int seconds)> delayedRedraw;
  // Both track buttons of the main window pressed (true) or released; and
  // the second taking the state of the first.
  std::function<void(bool down)> trackButtons;
  std::function<void()> secondTrackButtonFollows;
  // TForm1::UpdateDataCopyOptions, and the language texts applied again
  // (TForm1::cmbLanguageChange).
  std::function<void()> updateDataCopyOptions;
  std::function<void()> languageChange;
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
