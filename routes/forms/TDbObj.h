// TDbObj: the user objects window: routes, tracks, symbols and lines of the user database.
// The program entry creates its one instance, in the order of the
// program's forms, before the settings are read.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/util/SharedTypes.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TLabel.h"
#include "routes/UserDatabase.h"
#include "routes/forms/UserObjectWalk.h"

struct R_typ;

namespace kovren {

namespace vcl {
class TCanvas;
}  // namespace vcl

class TDbObj : public vcl::TForm {
 public:
  explicit TDbObj(vcl::TComponent* Owner);

  // --- drawing and picking walk (TDbObjDraw.cpp, TDbObjPick.cpp, TDbObjRouteLoad.cpp) ---
  // All objects of the code's type (UserObjectWalk.h for the codes).
  void DrawObjects(vcl::TCanvas* canvas, int code);
  // One object; with `hide` its points are read (picking, loading) but not drawn.
  void DrawObject(vcl::TCanvas* canvas, int code, bool hide, uint32_t id);
  // number < 0: the label of the object in IdBuffer at (x, y); number >= 0
  // a waypoint number (+1000 first or current waypoint of route 1, +2000 the
  // ETA waypoint).
  void DrawObjectLabel(vcl::TCanvas* canvas, int x, int number, int y);
  // The route in ActiveRoute with its waypoint labels and critical points.
  void DrawEditedRoute(vcl::TCanvas* canvas);
  // One object as a highlight polyline (width 4, the highlight colour).
  void LoadObjectScreenPoints(vcl::TCanvas* canvas, uint32_t id);
  // Selects the critical point or waypoint of ActiveRoute at (x, y) (within
  // 9 pixels in x and in y): PickState.selectedPoint.
  bool FindRoutePointAt(int x, int y);
  // The nearest of the waypoints ActiveRoute held before the running load
  // (all of them outside a load) within 0.2 NM; -1 none.
  int FindNearestWaypoint(const GeoPoint& position);
  // 1 when the movement crosses a red line, a red zone or a red field of
  // the user database (vessel watch), else 0.
  int SegmentCrossesUserObject(const WatchSegment& segment, bool allEdges);
  // The selected line's points into "\log\line.txt"; false when no line is
  // selected or the file cannot be written.
  bool WriteLinePositionList();
  // Loads stored route `id` into `route`: forward or reversed, appended to
  // or joined with what `route` holds when `join` (route.joined); never
  // beyond waypoint slots 0..499 and extra slots 501..550.
  RouteLoadResult LoadStoredRoute(R_typ& route, uint32_t id, bool forward, bool join);

  // The route list the walk fills for the selection form.
  Rselect_typ currentEntry;
  std::vector<Rselect_typ> entries;
  std::string currentImageText;
  bool collectPending = false;
  bool listDirty = false;
  int32_t sortKey = 0;
  // The list lines of tracks and lines ("%-30s%7.1f NM #%7d") collected
  // while ObjectPickType is 1 or 3, with the object ids.
  std::vector<std::string> objectLines;
  std::vector<uint32_t> objectLineIds;
  // Called after a code-2 walk collected the route list (collectPending
  // and listDirty set): the list is there to be shown.
  std::function<void()> routeListCollected;
  // The point list's rows while it is open: a code-0 walk of one object
  // gives each point (number, latitude and longitude in 1/600000 degree).
  std::function<void(int number, int32_t lat, int32_t lon)> pointListRow;
  // The caption a route taken in reverse carries after its name (the
  // selection form's reverse button), for the loads the walk runs.
  std::function<std::string()> reverseCaption;

 private:
  // Symbols, zones, fields, position lines and attached objects of one
  // walk: true when a click took one and the walk ends.
  bool DrawSmallObject(vcl::TCanvas* canvas, int code, const IdRecord& rec, const UserObjectView& view);
  // The waypoint count the running route load started from (-1: none).
  int loadStart_ = -1;
  // The point count of the line being edited, from its last drawing.
  int linePointCount_ = 0;
  // --- end of drawing and picking walk ---

 public:
  // --- object selection form (TDbObjForm.cpp, TDbObjList.cpp) ---
  // "Select by name/id": one stored route, past track or line chosen by
  // name or id. Routes come from `entries` (sorted or searched), tracks and
  // lines from the walk's objectLines; every list item keeps its object id
  // as its data (Items->Objects), so the id never depends on the line's
  // text.
  vcl::TRadioButton* rbSort = nullptr;    // list mode: all entries, sorted
  vcl::TRadioButton* rbSearch = nullptr;  // list mode: entries whose field holds the text
  vcl::TComboBox* cmbSort = nullptr;      // sort key 0..4: name/id, from, to, passing, age
  vcl::TComboBox* cmbSearch = nullptr;    // search field 0..4: name, from, to, owner, tag
  vcl::TEdit* edTxt = nullptr;            // the search text
  vcl::TLabel* txTxt = nullptr;           // what a distance or age sort refers to
  vcl::TComboBox* lbListObj = nullptr;    // the object lines (drop-down list, 40 lines)
  vcl::TButton* btnSelect = nullptr;
  vcl::TButton* btnRetour = nullptr;
  vcl::TButton* btnImport = nullptr;
  vcl::TButton* btnExport = nullptr;
  vcl::TButton* btnOK = nullptr;

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  // Which of the sort and search controls show, and the sort label's text.
  void UpdateSortSearchControls();
  void rbSortClick(vcl::TObject* Sender);
  void rbSearchClick(vcl::TObject* Sender);
  void cmbSortSelect(vcl::TObject* Sender);
  void cmbSearchSelect(vcl::TObject* Sender);
  void edTxtChange(vcl::TObject* Sender);
  void lbListObjSelect(vcl::TObject* Sender);
  void lbListObjDropDown(vcl::TObject* Sender);
  void lbListObjKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void lbListObjChange(vcl::TObject* Sender);
  // Takes the highlighted line: Sender null is Retour (a route in reverse order).
  void btnSelectClick(vcl::TObject* Sender);
  void btnRetourClick(vcl::TObject* Sender);
  void btnOKClick(vcl::TObject* Sender);
  // Sorts `entries` and rebuilds the route lines; nothing unless listDirty.
  void FillObjectList();
  // The route list's collecting pass of the main window's overlay while a
  // route is chosen (ObjectPickState 2): the stored routes walked with code
  // 2, the list filled, the highlighted route previewed.
  void CollectRouteChoice(vcl::TCanvas* canvas);
  // The track or line lines the walk collected (ObjectPickType 101, 103)
  // moved into the list with their ids.
  void TakeObjectLines();
  // The "{FR}", "{TO}", "{OW}", "{TG}", "{SW}" fields of the route's
  // information text (Info record number 1); false, outputs unchanged, when
  // there is none.
  bool ReadObjectInfo(uint32_t id, std::string& from, std::string& to, std::string& owner, std::string& tags,
                      std::string& sw);
  // The id kept with the highlighted line; 0 when none is highlighted.
  uint32_t HighlightedId() const;
  // The sort label's two texts (language texts 63 and 64 when set).
  std::string ModifiedText() const;
  std::string MapCentreText() const;

 private:
  void CreateSelectionControls();
  // The pointer moved to the form's list (left + 100, top + 110).
  void PointAtList();
  void DropList(bool drop);
  // Set while the form empties the search text itself (no refill).
  bool quietSearch_ = false;
  // --- end of object selection form ---

 public:
  // --- route import and export (TDbObjImportExport.cpp) ---
  // The "Import" button: an open dialog in \Data; a ".lst" file goes to the
  // line-file import, ".rtz"/".rtzp" to ImportRtzRoute; an imported route
  // becomes the active route's id and is loaded by the next drawing pass.
  void btnImportClick(vcl::TObject* Sender);
  // The "Export" button: the active route to LST, CSV, PDF, RTZ or RTZP.
  void btnExportClick(vcl::TObject* Sender);
  // Reads an RTZ or RTZP file and stores its route in the user database
  // (asking before it replaces a stored route of the same id; No gives a
  // new id); true when a route was stored. Also the route transfer's entry
  // for a received route file.
  bool ImportRtzRoute(const std::string& path);
  // --- end of route import and export ---
};

// The one instance, set by Application->CreateForm; null before.
extern TDbObj* DbObj;

}  // namespace kovren
