// What the user-object windows need of the main window and its chart view,
// filled by the program at start (program/UserObjectFormsLink.cpp).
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
class TObject;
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
  // The line tool's point count, from the line being edited as drawn.
  std::function<void(int points)> linePointCount;
  // --- end of drawing and picking walk ---

  // --- object dialogs (object information, picture, symbols and lines) ---
  // (The delayed redraw, TForm1::UpdateDataCopyOptions and
  // TForm1::ArrangePanels are the past track dialog's delayedRedraw and
  // updateDataCopyOptions and the selection form's arrangePanels.)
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

  // --- object selection form and point list ---
  // The main window's panels laid out again (TForm1::ArrangePanels).
  std::function<void()> arrangePanels;
  // The route bar's pick, add and delete route buttons released.
  std::function<void()> releaseRouteButtons;
  // The route bar's select and OK actions (TForm1::RtSelectExecute,
  // TForm1::RtOkExecute); a null sender is a call from code.
  std::function<void(vcl::TObject* sender)> routeSelect;
  std::function<void(vcl::TObject* sender)> routeOk;
  // Sends a pending key-panel selection (TForm1::SendPanelSelection); true
  // when one was pending (the key then does nothing else).
  std::function<bool()> sendPanelSelection;
  // The main window's delete mode (2: a route is picked for deletion), and
  // its clearing.
  std::function<int()> cursorDeleteMode;
  std::function<void()> clearCursorDeleteMode;
  // The running route, line or symbol tool ends.
  std::function<void()> clearEditTool;
  // The route choice was taken (the route bar's choosing mode ends).
  std::function<void()> routeChoiceTaken;
  // The route editor's leg table refilled.
  std::function<void()> fillLegTable;
  // With the route transfer on (RtzTransferEnabled): the active route is
  // marked changed for it (the route transfer window's mark).
  std::function<void()> markRouteTransferChanged;
  // The point list: the line tool's state (2 drawing, 3 editing a line),
  // the line being drawn or edited (0 none) and its setting, the point
  // count of the drawing (0: nothing stored yet) and its setting, the kind
  // a new line takes, the main window's last entered position, the
  // renumbering of the stored points of the edited route or line after an
  // insert (point n + 1 new, at the last entered position) or a removal
  // (point n), and the height of the chart box.
  std::function<int()> lineEditState;
  std::function<uint32_t()> editedLineId;
  std::function<void(uint32_t id)> setEditedLineId;
  std::function<int()> drawingIndex;
  std::function<void(int count)> setDrawingIndex;
  std::function<uint16_t()> newLineKind;
  std::function<void(GeoPoint position)> setLastEnteredPosition;
  std::function<void(int n, bool insert)> renumberStoredWaypoints;
  std::function<int()> chartBoxHeight;
  // --- end of object selection form and point list ---
  // --- route import and export, text view ---
  // Where the text view stands: the main window's height, its chart box's
  // width and the shift right of the side tool bar layout (0 without).
  struct TextViewAnchor {
    int mainHeight = 0, chartBoxWidth = 0, sideToolBarWidth = 0;
  };
  std::function<TextViewAnchor()> textViewAnchor;
  // The route bar's print button is released (the text view hid).
  std::function<void()> releaseRoutePrintButton;
  // The 12-hour ENC usage record's snapshot.
  std::function<void()> saveEncUsageSnapshot;
  // After an import gave the active route an id: the route is loaded on the
  // next drawing pass, the main window's route tools are released and its
  // data copy choices updated.
  std::function<void(uint32_t routeId)> routeImported;
  // An RTZ import stored the route under `routeId`: the main window
  // remembers it as the route its route list shows again when closed
  // without a choice.
  std::function<void(uint32_t routeId)> rememberRouteId;
  // The report form (unset: it does not exist). Its report type is 1 for
  // the route report; SaveToPDF gives false with an error text.
  std::function<bool()> reportShown;
  std::function<int()> reportType;
  std::function<void()> hideReport;
  std::function<void(int type)> setReportType;
  std::function<bool(const std::string& path, std::string& error)> saveReportPdf;
  std::function<void()> printReport;
  // --- end of route import and export, text view ---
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
