// TBrgList ("Bearing list"): the bearing and range lines the navigator
// takes during a passage, listed in a small always-on-top window and drawn
// over the chart. Lines come from chart clicks in the bearing mode (to a
// clicked point, from a typed landmark bearing, on the EBL/VRM crossing),
// from bearing sentences and from the Range button. From one to three
// selected lines "Save EP" makes an estimated position: a fix symbol in the
// user database and an entry of the DR log. "ReAnchor" moves a line so that
// its observed end lies on a clicked position, its observer end with it.
//
// The lines live in `BearingTable` (tools/BearingFiles.h), which outlasts
// the window: the start-up reads it from "\Log\bearings.csv" and every
// settings save writes it back. The main chart's projection, the redraw
// and the symbol layers come through `MarCalcLink`; what else the list
// needs of the main window goes through `BrgListLink`, which the program
// fills.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/util/DateTime.h"
#include "platform/util/SharedTypes.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"
#include "tools/BearingFiles.h"

namespace kovren {

namespace vcl {
class TButton;
class TCanvas;
class TOpenDialog;
class TPanel;
class TSaveDialog;
class TSpeedButton;
}  // namespace vcl

struct BrgListHooks {
  // The clicked chart position and its pixel (TForm1::CursorPosition,
  // MousePoint).
  std::function<GeoPoint()> cursorPosition;
  std::function<POINT()> mousePoint;
  // A landmark bearing: the point of the typed bearing line at the
  // cursor's distance from the landmark, and the landmark.
  std::function<bool(GeoPoint* onLine, GeoPoint* landmark)> landmarkLine;
  // The radar fix: the EBL's origin and bearing (degrees) and the VRM's
  // range (NM); false without a range.
  std::function<bool(GeoPoint* origin, double* bearingDeg, double* rangeNm)> radarFix;
  // Stores the EP as a position fix (TForm1::AddFixPoint: symbol 54,
  // colour 4, the observation time).
  std::function<void(GeoPoint position, util::TDateTime time)> addFix;
  // The main window's bearing tool button down.
  std::function<bool()> bearingToolDown;
  // The calculator shows its LOP page (the two tools share the
  // cross-bearing entry), and hiding it.
  std::function<bool()> calculatorOnLopPage;
  std::function<void()> hideCalculator;
  // The cross-bearing entry: shown (when a landmark waits for its typed
  // bearing and the entry is hidden) as the window shows, hidden as it
  // hides (unless a calculator LOP waits for a typed bearing).
  std::function<void(bool show)> crossEntry;
  // Where the window sits: the main window's bottom edge in screen pixels.
  std::function<int()> mainWindowBottom;
  // The file viewer on a listing (755 x 400, read-only, 3 header lines).
  std::function<void(const std::string& path)> openViewer;
  std::function<void()> noteActivity;
  // Drawing over the chart: the bearing colour, the display's size factor,
  // an arrow head along a direction (radians), a line's label (time and
  // note beside the segment A-B) and the redraw area.
  std::function<vcl::TColor()> bearingColour;
  std::function<double()> sizeFactor;
  std::function<void(vcl::TCanvas*, double directionRad, POINT at)> arrowHead;
  // The main window's halo line (style 0 solid, 1 dash, 2 dot, ...).
  std::function<void(vcl::TCanvas*, vcl::TColor colour, int style, POINT from, POINT to, int width)> haloLine;
  std::function<void(vcl::TCanvas*, const std::string& text1, const std::string& text2, double bearingDeg,
                     POINT a, POINT b)>
      infoLabel;
  std::function<void(int left, int top, int right, int bottom)> dirtyRect;
};
extern BrgListHooks BrgListLink;

class TBrgList : public vcl::TForm {
 public:
  explicit TBrgList(vcl::TComponent* Owner);

  vcl::TPanel* pnTop = nullptr;
  vcl::TStringGrid* Grid = nullptr;
  vcl::TButton *btnAll = nullptr, *btnNone = nullptr, *btnDelete = nullptr, *btnUseRange = nullptr,
              *btnSaveEP = nullptr, *btnExport = nullptr, *btnPrint = nullptr;
  vcl::TSpeedButton* btnReAnchor = nullptr;
  vcl::TSaveDialog* SaveDialog = nullptr;
  vcl::TOpenDialog* OpenDialog = nullptr;

  int32_t NextId = 0;
  int32_t SelectedIndex = -1;
  int32_t SelectedRow = 0;
  int32_t ReAnchorIndex = -1;
  // The Export button's captions while the list holds lines and while it
  // is empty (the language file sets them).
  std::string ExportCaption = "Export", ImportCaption = "Import";

  // Empties the list and reads it back: at start-up from the program
  // folder's "\Log\bearings.csv" (a missing or unreadable file leaves the
  // list empty); otherwise Import from `path`, whose first line must be
  // the header (else the message box says so and the list stays empty).
  // Rows that cannot be read are skipped and named in the debug output.
  // Returns the number of lines read.
  int LoadBearings(bool atStartUp, const std::string& path = {});
  // Writes the CSV file: all lines to "\Log\bearings.csv" (the settings
  // save), or the selected lines to `path` (Export). A refused write names
  // the path and cause in the debug output and leaves the list as it is.
  bool SaveCsv(bool all, const std::string& path = {});
  // Writes the listing of the selected lines; nothing when the list is empty.
  bool WriteListing(const std::string& path);

  // A new line: kind 1 to the clicked point, 2 from the typed landmark
  // bearing, 3 a sensor bearing (its observation time of day, the bearing
  // in degrees true and the sensor's bearing number), 4 the radar fix.
  // Shows the window and selects the new line. False when the main window
  // gave no ends for it.
  bool AddBearing(int kind, double timeOfDay = 0, double bearingDeg = 0, int sensorNumber = 0);
  // Rebuilds the grid, the window's size and the buttons.
  void FormatBearing();
  void UpdateButtons();
  // The lines over the chart (while the window shows), and the re-anchor
  // preview at the pointer (dx, dy: the overlay's drag offset).
  void DrawBearings(vcl::TCanvas* canvas, double rotationDeg);
  void DrawReAnchor(vcl::TCanvas* canvas, int dx, int dy, double rotationDeg);
  // A chart click while ReAnchor is down: picks the line whose observed
  // end lies within 10 pixels, or moves the picked line there.
  void ReAnchorAt();
  // Save EP: false when the selected lines give no position.
  bool SaveEstimatedPosition();

  void btnAllClick(vcl::TObject* Sender);
  void btnNoneClick(vcl::TObject* Sender);
  void btnDeleteClick(vcl::TObject* Sender);
  void btnUseRangeClick(vcl::TObject* Sender);
  void btnSaveEPClick(vcl::TObject* Sender);
  void btnExportClick(vcl::TObject* Sender);
  void btnPrintClick(vcl::TObject* Sender);
  void btnReAnchorClick(vcl::TObject* Sender);
  void GridSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void GridMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void GridKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);

  // The line of a grid row (through the Id in its column 0 object slot);
  // -1 for none.
  int LineOfRow(int row) const;

 private:
  void GridDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
  void FillRow(int row, const TBearings& line);
  void SelectNewestRow();
  void RangeTick(vcl::TCanvas* canvas, POINT at, double bearingDeg, double rotationDeg) const;
  void LogEstimatedPosition(const GeoPoint& ep, util::TDateTime observed) const;
};

// The one instance, set by Application->CreateForm; null before.
extern TBrgList* BrgList;

// The default list file in the program folder.
std::string BearingListPath();

}  // namespace kovren
