// TCRoutesDlg: "Create new route with Z-Ovidiz", the route generator
// dialog. The operator builds an ordered list of stops (the present vessel
// position, a position typed in or picked on the chart, or a port of the
// generator's port table), chooses the generator's options and the
// passages it may use, draws restrictions on the chart, watches the
// preview of the route on the chart and creates the route, which goes to
// the route editor as a new route. All generator work goes through
// CRoutesMgr (links/CRoutesManager.h).
//
// Heights: 255 pixels (the top panel) and 419 (with one page below: port
// details, options and passages, or the on-screen keyboard).
//
// What the dialog needs of the main window comes through CRoutesDlgLink,
// which the program fills.
//
// Threads: main thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "links/CRoutesManager.h"
#include "platform/vcl/TColor.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TStringGrid.h"
#include "shell/PanelEntryState.h"

namespace kovren {

namespace vcl {
class TLabel;
class TEdit;
class TGroupBox;
class TRadioButton;
class TComboBox;
class TSpeedButton;
class TButton;
class TStringGrid;
class TCheckBox;
class TCheckListBox;
class TPanel;
class TPageControl;
class TTabSheet;
}  // namespace vcl
namespace instruments {
class TiKeyBoard;
}

// What the dialog reaches of the main window; each may be unset.
struct CRoutesDlgHooks {
  std::function<void()> arrangePanels;
  std::function<void(bool down)> setGeneratorButton;  // the route bar's "Gen"
  std::function<int()> draughtDm;                     // the vessel draught, decimetres
  std::function<GeoPoint()> ownShipPosition;          // (0, 0) when none
  std::function<std::string()> languageName;          // the current language entry
  std::function<void()> requestOverlayRedraw;
  // The restriction tools on the chart: the drawing state (-1 off, 1 the
  // first point awaited) and the delete cursor (on; off only ends it).
  std::function<void(int state)> setRestrictionDrawState;
  std::function<void(bool on)> setRestrictionDeleteCursor;
  std::function<POINT()> lastClickPixel;
  // The "Chart" button: the Auto buttons released, the main view centred
  // on the position (follow-ship cleared when it moved).
  std::function<void(GeoPoint position)> centreChart;
  // Creating the route: the waypoint and anti-grounding dialogs hidden and
  // a new route started (false when the editor refused it); each point
  // added with its lane (0.01 NM, 0 = the route's standard); the editing
  // ended and the route stored.
  std::function<bool()> beginNewRoute;
  std::function<bool(GeoPoint position, uint16_t laneHundredthsNm)> addRoutePoint;
  std::function<void()> finishRoute;
  // Overlay colour entries (1, 7, 12, 14 as the chart uses them).
  std::function<vcl::TColor(int entry)> overlayColour;
  // The application's message box (text, caption, flags): the button.
  std::function<int(const std::string& text, const std::string& caption, int flags)> messageBox;
};
extern CRoutesDlgHooks CRoutesDlgLink;

// A "%2d %2d%s %3d %2d%s" stop text: degrees and whole minutes of the
// latitude and longitude with their hemispheres.
std::string CRoutesShortText(GeoPoint position);
// The edit texts of a position: " DD°MM.MMM' H" and "DDD°MM.MMM' H".
std::string CRoutesLatText(int32_t latitude);
std::string CRoutesLonText(int32_t longitude);
// The position of the two edit texts; none (0/0) for a hemisphere letter
// other than N/S or E/W, degrees beyond 90 or 180 or minutes of 60 or more.
GeoPoint CRoutesParsePosition(const std::string& latText, const std::string& lonText);
// The text and background colours of a stop grid row: the window colours
// for the empty row (mark -1); marks 0 clear, 1 unchecked, 2 too shallow
// in their pairs, odd rows 13 darker in each component; highlighted rows
// in overlay colour entries 14, 12 and 7 with the background 128 darker.
std::pair<vcl::TColor, vcl::TColor> CRoutesRowColours(int mark, bool highlighted, int row);
// Metres to hundredths of a nautical mile, halves to even, at least 1.
uint16_t CRoutesLaneFromMetres(int32_t metres);

class TCRoutesDlg : public vcl::TForm {
 public:
  explicit TCRoutesDlg(vcl::TComponent* Owner);

  vcl::TLabel *LabelRouteName = nullptr, *LabelToPort = nullptr, *LabelRestrictions = nullptr,
              *LabelPassages = nullptr;
  vcl::TEdit *EditRouteName = nullptr, *edLat = nullptr, *edLon = nullptr;
  vcl::TGroupBox *GroupBoxAddStop = nullptr, *GroupBoxInfo = nullptr;
  vcl::TRadioButton *RadioButtonToCurrent = nullptr, *RadioButtonToSpecified = nullptr,
                    *RadioButtonToPort = nullptr;
  vcl::TComboBox *ComboBoxToCountry = nullptr, *ComboBoxToPort = nullptr;
  vcl::TSpeedButton *SpeedButtonToPortInfo = nullptr, *SpdBtnSelInfo = nullptr, *SpdBtnNewRestrict = nullptr,
                    *SpdBtnDelRestrict = nullptr, *SpeedButtonMore = nullptr, *SpeedButtonKey = nullptr;
  vcl::TButton *ButtonAddWP = nullptr, *ButtonSelUp = nullptr, *ButtonSelDown = nullptr, *ButtonSelDel = nullptr,
               *ButtonGenerate = nullptr, *ButtonCancel = nullptr, *ButtonPortChart = nullptr;
  vcl::TStringGrid* StringGridStops = nullptr;
  vcl::TPanel* PanelGenWait = nullptr;
  vcl::TPageControl* PageControlBottom = nullptr;
  vcl::TTabSheet *TabSheetInfo = nullptr, *TabSheetMore = nullptr, *TabSheetKey = nullptr;
  vcl::TCheckListBox* CheckListBoxPassages = nullptr;
  vcl::TCheckBox *CheckBoxInshore = nullptr, *CheckBoxRivers = nullptr, *CheckBoxDeepwater = nullptr,
                 *CheckBoxDefaultDev = nullptr, *CheckBoxIgnoreDraft = nullptr;
  // Port details: value labels and the facility labels (in the order of
  // TCRoutesPortDetails).
  vcl::TLabel *LabelInfoCountry = nullptr, *LabelInfoDepth = nullptr, *LabelInfoSize = nullptr,
              *LabelInfoWeb = nullptr, *LabelInfoEmail = nullptr;
  vcl::TLabel* LabelFacility[6] = {};
  instruments::TiKeyBoard *iKeyBoard1 = nullptr, *iKeyBoard2 = nullptr;

  // Handlers.
  void FormShow(vcl::TObject* Sender);
  void FormHide(vcl::TObject* Sender);
  void UpdateControls();
  void ComboBoxToCountryChange(vcl::TObject* Sender);
  void ComboBoxToPortKeyDown(vcl::TObject* Sender, WORD& Key, vcl::TShiftState Shift);
  void ComboBoxToPortSelect(vcl::TObject* Sender);
  void edLatChange(vcl::TObject* Sender);
  void ButtonAddWPClick(vcl::TObject* Sender);
  void ButtonSelUpClick(vcl::TObject* Sender);
  void ButtonSelDownClick(vcl::TObject* Sender);
  void ButtonSelDelClick(vcl::TObject* Sender);
  void SpdBtnSelInfoClick(vcl::TObject* Sender);
  void SpeedButtonToPortInfoClick(vcl::TObject* Sender);
  void ButtonPortChartClick(vcl::TObject* Sender);
  void CheckBoxOptionClick(vcl::TObject* Sender);
  void CheckListBoxPassagesClickCheck(vcl::TObject* Sender);
  void CheckListBoxPassagesClick(vcl::TObject* Sender);
  void TabSheetMoreHide(vcl::TObject* Sender);
  void SpdBtnNewRestrictClick(vcl::TObject* Sender);
  void SpdBtnDelRestrictClick(vcl::TObject* Sender);
  void SpeedButtonMoreClick(vcl::TObject* Sender);
  void SpeedButtonKeyClick(vcl::TObject* Sender);
  void iKeyBoard1MouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void iKeyBoard1MouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void ButtonGenerateClick(vcl::TObject* Sender);
  void ButtonCancelClick(vcl::TObject* Sender);

  // Called by the main window.
  void ShowPickedPosition(GeoPoint position);
  void AddRestriction(GeoPoint from, GeoPoint to);
  bool DeleteRestrictionAtCursor();
  void FillStopsGrid();
  void RefreshPreview();
  // The draught changed while the dialog shows.
  void DraughtChanged();
  // The restriction buttons released (a right click on the chart).
  void ReleaseRestrictionButtons();

  // The state the handlers work on (read by tests and the chart drawing).
  const std::vector<TCRoutesPort>& ports() const { return ports_; }
  const std::vector<TCRoutesPassage>& passages() const { return passages_; }
  const std::vector<TCRoutesStop>& stops() const { return stops_; }
  GeoPoint specifiedPosition() const { return specified_; }
  // The stop grid's row mark: -1 the empty row, 0 clear, 1 unchecked, 2
  // too shallow.
  int RowMark(int row) const;

 protected:
  void DoShow() override;
  void DoHide() override;

 private:
  void BuildTopPanel();
  void BuildPages();
  void SetHeight(bool withPage);
  void ShowPortDetails(const TCRoutesPortDetails& d);
  int StopMark(const TCRoutesStop& s) const;
  bool StopTooShallow(const TCRoutesStop& s) const;
  bool GenerateEnabled() const;
  void SelectStopRow(int row);
  int SelectedStop() const;
  void StringGridStopsDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& Rect,
                               vcl::TGridDrawState State);
  void AddStopsToRoute(const std::vector<TCRoutesWaypoint>& waypoints);
  int Message(const std::string& text, const std::string& caption, int flags);
  // A text of the language file's section for this window, or `fallback`;
  // a "|" of the file's text is a line break.
  static std::string Text(const char* name, const char* fallback);

  PanelEntryModeHolder panelEntry_;
  std::vector<TCRoutesPort> ports_;
  std::vector<TCRoutesPassage> passages_;
  std::vector<TCRoutesStop> stops_;
  std::vector<int> marks_;  // per grid row
  int rememberedCountry_ = -1;
  GeoPoint specified_{};
  GeoPoint detailsPosition_{};
  int typedLength_ = 0;
  int rememberedPort_ = -1;
  std::string pendingPortText_;
  bool settingChecks_ = false;  // check boxes set from code: no handler
};

// The one instance, set by Application->CreateForm; null before.
extern TCRoutesDlg* CRoutesDlg;

}  // namespace kovren
