// TAlarmDlg: the anti-grounding alert dialog. It keeps the latest result
// lists of the chart view's three danger checks (route 1, route 2 and the
// look-ahead area of the own ship), lists one check at a time in a grid
// (page 0 the area, 1 and 2 the routes), marks the route legs that have
// findings, highlights and centres the chart on a chosen finding, opens the
// object inspector on it and walks the chart along the legs of a route.
// The same lists answer whether any finding lies in an outdated chart cell.
//
// Lists cross from the view only by exchanging vector storage; the dialog
// owns what it holds and hands back what it replaced.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chartview/DangerObjectRecord.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"
#include "routes/RouteTypes.h"

namespace kovren {

namespace vcl {
class TButton;
class TPanel;
}  // namespace vcl

// Check codes of the records the dialog makes itself.
inline constexpr int32_t kRouteClearClass = 27271;
inline constexpr int32_t kTooManyResultsClass = 27275;
// More route results than this are not listed.
inline constexpr size_t kMaxListedRouteResults = 5000;

// Waypoint mark bits (WP_typ::dangerFlags) set by the route pages.
inline constexpr uint8_t kMarkDangerOnLeg = 0x01;
inline constexpr uint8_t kMarkDangerInTurn = 0x02;
inline constexpr uint8_t kMarkFailedOnLeg = 0x04;
inline constexpr uint8_t kMarkFailedInTurn = 0x08;
inline constexpr uint8_t kMarkSpecialOnLeg = 0x10;
inline constexpr uint8_t kMarkSpecialInTurn = 0x20;

// One (chart database, cell name) pair of the outdated chart check.
struct TDBNameCellPair {
  std::string databaseName;
  std::string cellName;
  friend auto operator<=>(const TDBNameCellPair&, const TDBNameCellPair&) = default;
};
// The cell name an S-57 object's key carries: bytes 8 to 15, up to the
// first zero byte among them, never more than 8 characters.
std::string CellNameOfKey(const ObjectKey& key);

class TAlarmDlg : public vcl::TForm {
 public:
  explicit TAlarmDlg(vcl::TComponent* Owner);

  vcl::TStringGrid* Grid;
  vcl::TPanel* PanelRouteWalk;
  vcl::TButton *ButtonFirstLeg, *ButtonPrevLeg, *ButtonCurrentLeg, *ButtonNextLeg, *ButtonLastLeg;

  std::vector<TDangerObject> route1Dangers, route1Specials;
  std::vector<TDangerObject> route2Dangers, route2Specials;
  std::vector<TDangerObject> aheadDangers, aheadSpecials;
  // Copies of the listed results in grid order (row r: record r - 1);
  // each record's spareIndex is its position here.
  std::vector<TDangerObject> shownResults;
  int32_t page = 0;  // 0 anti-grounding, 1 route 1, 2 route 2
  int32_t route1ResultCount = 0, route2ResultCount = 0;
  int32_t mouseRow = -1;
  int32_t selectedLeg = -1;
  // The captions of the pages while the language file gives none.
  std::string areaPageCaption = "Antigrounding alerts";
  std::string routePageCaption = "Route check results";

  // New anti-grounding lists by exchange: the caller gets the old ones.
  // A visible area page is rebuilt keeping the selected object.
  void SetAreaResults(std::vector<TDangerObject>& dangers, std::vector<TDangerObject>& specials);
  // The first column of every shown result ("3 =  Wreck"), joined by
  // "; ": what the list says, for the log.
  std::string ShownResultTexts() const;
  // Rebuilds shownResults, the waypoint marks (route pages) and the grid;
  // with fetch the route page first takes the view's route-check lists.
  // The selection is restored to the row of `key` (and, when given, of
  // `leg` and `atTurn`); *found tells whether such a row was found.
  void RefreshResults(bool fetch, const ObjectKey* key = nullptr, const bool* atTurn = nullptr,
                      const int32_t* leg = nullptr, bool* found = nullptr);
  void FillResultGrid(const ObjectKey* key, const bool* atTurn, const int32_t* leg, bool* found);
  void FitDepthColumn();
  // Highlights (and with centre centres) the chart on a row's result.
  void ShowResult(int row, bool centre);
  // Fits the chart to the leg between two waypoints.
  void ZoomToLeg(const WP_typ& from, const WP_typ& to, bool standardScale, bool selectRow);
  void SelectLegRow();
  void SwapRouteResults();
  void HighlightSelectedResult();
  // True when some result lies in an outdated chart cell.
  bool GetResultCells();

  // The route of the page shown (null on the area page).
  R_typ* PageRoute() const;
  // The grid's kept integers: column 0 the leg, column 2 the record index.
  int KeptLeg(int row) const;
  int KeptIndex(int row) const;

  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void GridMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void GridDblClick(vcl::TObject* Sender);
  void GridKeyUp(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void GridDrawCell(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
  void GridMouseWheelDown(vcl::TObject* Sender, vcl::TShiftState Shift, vcl::TPoint MousePos, bool& Handled);
  void GridMouseWheelUp(vcl::TObject* Sender, vcl::TShiftState Shift, vcl::TPoint MousePos, bool& Handled);
  void ButtonFirstLegMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                               int Y);
  void ButtonPrevLegMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                              int Y);
  void ButtonCurrentLegMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                                 int Y);
  void ButtonNextLegMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                              int Y);
  void ButtonLastLegMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                              int Y);

 private:
  void MakeControls();
  void CollectRouteResults(bool fetch, R_typ& route);
  void ShowInspectorFor(const TDangerObject& r);
  void ShowCurrentAndFollowLeg(int row, bool centre);
  // A leg button: the leg chosen by `step` from selectedLeg and n, zoomed
  // to with its row selected.
  void LegButton(vcl::TMouseButton button, int (*step)(int selected, int n));
};

// The one instance, set by Application->CreateForm; null before.
extern TAlarmDlg* AlarmDlg;

}  // namespace kovren
