// TCRoutesDlg: the port search and details, options, passages,
// restrictions, pages and keyboards, and creating the route.
#include <cmath>

#include "chartview/MapView.h"
#include "links/forms/TCRoutesDlg.h"
#include "platform/instruments/TiKeyBoard.h"
#include "platform/vcl/KeyboardLayout.h"
#include "platform/util/Text.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/WinUser.h"
#include "platform/vcl/TCheckBox.h"
#include "platform/vcl/TComboBox.h"
#include "platform/vcl/TEdit.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TSpeedButton.h"
#include "platform/vcl/TStringGrid.h"
#include "platform/zeza/Geodesy.h"
#include "routes/RouteTypes.h"
#include "sensors/SensorSupervision.h"
#include "targets/ScreenGeometry.h"
#include "shell/Settings.h"
#include "texts/LngTexts.h"

namespace kovren {

using namespace vcl;

namespace {

// CRoutesMgr is null until the generator object exists, so the pointer is tested before started()
// is asked. Handlers that need a running generator test this; the others test the bare pointer.
bool CmStarted() { return CRoutesMgr && CRoutesMgr->started(); }
void CmRedraw() {
  if (CRoutesDlgLink.requestOverlayRedraw) CRoutesDlgLink.requestOverlayRedraw();
}
GeoPoint CmOwnShip() { return CRoutesDlgLink.ownShipPosition ? CRoutesDlgLink.ownShipPosition() : GeoPoint{}; }

constexpr size_t kCmMaxWaypoints = 499;

// The size classes of the port table, each with its kept text's name.
struct CmSizeClass {
  int32_t size;
  const char* kept;
  const char* text;
};
// Looked up by value in ShowPortDetails, not by position, since the sizes are not consecutive.
// Size 0 reads "Unknown", while a value without an entry, such as 3, leaves the label empty.
constexpr CmSizeClass kCmSizeClasses[] = {{0, "sizeUnknown", "Unknown"},
                                          {1, "sizeVerySmall", "Very Small"},
                                          {2, "sizeSmall", "Small"},
                                          {4, "sizeMedium", "Medium"},
                                          {8, "sizeLarge", "Large"}};

}  // namespace

// --- port search ---------------------------------------------------------------------

void TCRoutesDlg::ComboBoxToCountryChange(TObject*) {
  // Loads ports_ and the port combo either by country (row above 0) or by the typed text (row 0 or
  // no row). ComboBoxToPortKeyDown calls it too, to run a text search.
  const int country = ComboBoxToCountry->ItemIndex;
  // The same country again has nothing new to load. Row 0 goes on, because its result depends on
  // the typed text, which may have changed.
  if (country == rememberedCountry_ && country != 0) return;
  if (country == 0 && rememberedCountry_ != 0) ComboBoxToPort->Items->Clear();
  // During a key press the combo's Text lacks the new character, so the text assembled by
  // ComboBoxToPortKeyDown takes precedence when there is one.
  const std::string search = pendingPortText_.empty() ? std::string(ComboBoxToPort->Text) : pendingPortText_;
  if (country <= 0 && search.size() < 3) {
    rememberedCountry_ = 0;
    return;
  }
  // The open details page belongs to a port of the list about to be replaced, so it is closed
  // first.
  if (SpeedButtonToPortInfo->Down) {
    SpeedButtonToPortInfo->Down = false;
    SetHeight(false);
  }
  rememberedCountry_ = country;
  // ItemIndex doubles as an index into ports_, so the selection is dropped before the vector is
  // emptied.
  ComboBoxToPort->ItemIndex = -1;
  ports_.clear();
  // Stays a failure when no query is made, which keeps the fill below from running.
  HRESULT hr = E_FAIL;
  if (!CRoutesMgr) {
  } else if (country <= 0) {
    // The query is made for exactly three characters: "BER" asks the manager, "BERG" does not.
    if (search.size() == 3) hr = CRoutesMgr->GetPorts(&ports_, "", search);
  } else {
    hr = CRoutesMgr->GetPorts(&ports_, ComboBoxToCountry->Items->Strings[country], "");
  }
  if (SUCCEEDED(hr) && !ports_.empty()) {
    // The operator may still be typing, so the text is saved before the items are replaced and put
    // back afterwards. Names are added in the order of ports_, which lets ItemIndex address that
    // vector directly.
    const std::string typed = ComboBoxToPort->Text;
    ComboBoxToPort->Items->Clear();
    for (const auto& p : ports_) ComboBoxToPort->Items->Add(p.name);
    ComboBoxToPort->Text = typed;
  }
  UpdateControls();
}

void TCRoutesDlg::ComboBoxToPortKeyDown(TObject*, WORD& Key, TShiftState) {
  NoteOperatorActivity(0);
  // A key down arrives before the edit takes the character, so the text as it will be is assembled
  // here: with "BE" in the box and R pressed, pending is "BER". Letter key codes equal the capital
  // letters; 188, 189 and 190 are the Windows key codes for comma, minus and period.
  std::string pending = ComboBoxToPort->Text;
  if (Key == 32) pending += ' ';
  else if (Key >= 65 && Key <= 90) pending += static_cast<char>(Key);
  else if (Key == 188) pending += ',';
  else if (Key == 189) pending += '-';
  else if (Key == 190) pending += '.';
  pendingPortText_ = pending;
  // Typing has undone an earlier selection, so the select handler runs to close that port's
  // details and refresh the controls. It returns early on an empty list, which is why
  // rememberedPort_ is set again below.
  if (ComboBoxToPort->ItemIndex == -1 && rememberedPort_ != -1) ComboBoxToPortSelect(nullptr);
  rememberedPort_ = ComboBoxToPort->ItemIndex;
  // With a country chosen, its ports are loaded by country and no text search is needed.
  if (ComboBoxToCountry->ItemIndex > 0) return;
  const int length = static_cast<int>(pending.size());
  if (length < 3) {
    if (pending.empty()) {
      // Too short to search. The old list goes when the text is empty, or when it falls to one
      // character from more than three, for example from length 5 to 1; the caret is then put
      // behind that character.
      ComboBoxToPort->Items->Clear();
    } else if (length == 1 && typedLength_ > 3) {
      ComboBoxToPort->Items->Clear();
      ComboBoxToPort->SelStart = 1;
    }
    typedLength_ = length;
    return;
  }
  typedLength_ = length;
  const bool searchKey = Key == 32 || (Key >= 48 && Key <= 57) || (Key >= 65 && Key <= 90) || (Key >= 97 && Key <= 122);
  // The search runs as the text reaches three characters. Longer text starts no new query, and
  // neither do keys such as the arrows.
  if (!searchKey || length > 3) return;
  ComboBoxToPort->Items->Clear();
  // No remembered row, so that row 0 counts as newly chosen in the call below.
  rememberedCountry_ = -1;
  ComboBoxToCountryChange(nullptr);
  // Cleared after the call, which reads it. Cleared earlier, the search would fall back to the two
  // characters in the box and stop at the minimum length.
  pendingPortText_.clear();
}

void TCRoutesDlg::ComboBoxToPortSelect(TObject*) {
  if (ComboBoxToPort->Items->Count == 0) return;
  // Also called from ComboBoxToPortKeyDown with no selection, when this stores -1. Details of the
  // previous port are closed, and the stop type switches to "port".
  rememberedPort_ = ComboBoxToPort->ItemIndex;
  if (SpeedButtonToPortInfo->Down) {
    SpeedButtonToPortInfo->Down = false;
    SetHeight(false);
  }
  RadioButtonToPort->Checked = true;
  UpdateControls();
}

// --- port details ---------------------------------------------------------------------

void TCRoutesDlg::ShowPortDetails(const TCRoutesPortDetails& d) {
  GroupBoxInfo->Caption = LngFill(Text("detailsFor", "Details for %s"), {d.name});
  LabelInfoCountry->Caption = d.country;
  // Kept for ButtonPortChartClick, which centres the chart on the port whose details were shown
  // last, whatever the combo holds by then.
  detailsPosition_ = d.position;
  // A depth of 0 is shown as no text rather than as "0.0 m."
  LabelInfoDepth->Caption = d.maxDepth != 0 ? util::Format("%.1f m.", d.maxDepth) : std::string();
  std::string size;
  for (const CmSizeClass& c : kCmSizeClasses)
    if (c.size == d.sizeClass) size = Text(c.kept, c.text);
  LabelInfoSize->Caption = size;
  LabelInfoWeb->Caption = d.web;
  LabelInfoEmail->Caption = d.email;
  // The order must match that of LabelFacility, as the loop pairs them by index.
  const bool flags[] = {d.fixedCranes, d.mobileCranes, d.floatingCranes, d.pilotageCompulsory, d.assistTugs, d.oilTerminal};
  for (int k = 0; k < 6; ++k) LabelFacility[k]->Visible = flags[k];
}

void TCRoutesDlg::SpeedButtonToPortInfoClick(TObject*) {
  if (!SpeedButtonToPortInfo->Down) {
    SetHeight(false);
    return;
  }
  // The pages share one page control, and this button shares the details page with SpdBtnSelInfo,
  // so the competing buttons are released.
  SpeedButtonMore->Down = false;
  SpdBtnSelInfo->Down = false;
  PageControlBottom->ActivePage = TabSheetInfo;
  const int port = ComboBoxToPort->ItemIndex;
  TCRoutesPortDetails d;
  // The index is -1 when the text was typed and not selected. The page is filled and opened after
  // a successful lookup.
  if (CRoutesMgr && port >= 0 && port < static_cast<int>(ports_.size()) && !ports_[port].name.empty() &&
      SUCCEEDED(CRoutesMgr->GetPortDetails(ports_[port].name, &d))) {
    ShowPortDetails(d);
    SetHeight(true);
  }
}

void TCRoutesDlg::SpdBtnSelInfoClick(TObject*) {
  if (!SpdBtnSelInfo->Down) {
    SetHeight(false);
    return;
  }
  SpeedButtonMore->Down = false;
  SpeedButtonToPortInfo->Down = false;
  PageControlBottom->ActivePage = TabSheetInfo;
  const int sel = SelectedStop();
  TCRoutesPortDetails d;
  // Details exist for stops of kind 2, whose listText serves as the port name in the query.
  if (CRoutesMgr && sel >= 0 && stops_[sel].stopKind == 2 && !stops_[sel].listText.empty() &&
      SUCCEEDED(CRoutesMgr->GetPortDetails(stops_[sel].listText, &d))) {
    ShowPortDetails(d);
    SetHeight(true);
  }
}

void TCRoutesDlg::ButtonPortChartClick(TObject*) {
  if (MainMapView.load() && CRoutesDlgLink.centreChart) CRoutesDlgLink.centreChart(detailsPosition_);
}

// --- options and passages ------------------------------------------------------------------

void TCRoutesDlg::CheckBoxOptionClick(TObject* Sender) {
  // Ignores the changes made from code, such as the reset further down, which would otherwise call
  // the manager again with the old value.
  if (settingChecks_ || !CRoutesMgr) return;
  auto* box = dynamic_cast<TCheckBox*>(Sender);
  if (!box) return;
  const bool on = box->Checked;
  bool taken = true;
  // The default deviation box is inverted: ticked means SetUseDeviation(false), and
  // AddStopsToRoute then passes lane 0, the route's standard.
  if (box == CheckBoxInshore) taken = CRoutesMgr->SetUseInshore(on);
  else if (box == CheckBoxRivers) taken = CRoutesMgr->SetUseRivers(on);
  else if (box == CheckBoxDeepwater) taken = CRoutesMgr->SetUseDeepwater(on);
  else if (box == CheckBoxDefaultDev) taken = CRoutesMgr->SetUseDeviation(!on);
  else if (box == CheckBoxIgnoreDraft) taken = CRoutesMgr->SetIgnoreDraft(on);
  // The manager refused the option, so the box goes back to its former state under the guard flag
  // and the preview is left alone.
  if (!taken) {
    settingChecks_ = true;
    box->Checked = !on;
    settingChecks_ = false;
    return;
  }
  // Ignoring the draught bears on the stops marked too shallow, so the grid is refilled before the
  // controls are updated.
  if (box == CheckBoxIgnoreDraft) {
    FillStopsGrid();
    UpdateControls();
  }
  RefreshPreview();
}

void TCRoutesDlg::CheckListBoxPassagesClickCheck(TObject*) {
  const int item = CheckListBoxPassages->ItemIndex;
  if (!CRoutesMgr || item < 0 || item >= static_cast<int>(passages_.size())) return;
  const bool allowed = CheckListBoxPassages->Checked[item];
  // List rows and passages_ share their index. On failure the tick is turned back and passages_
  // stays unchanged, so both keep agreeing with the manager.
  if (FAILED(CRoutesMgr->SetPassageAllowed(passages_[item].recordNumber, allowed))) {
    CheckListBoxPassages->Checked[item] = !allowed;
    return;
  }
  passages_[item].allowed = allowed;
  RefreshPreview();
}

void TCRoutesDlg::CheckListBoxPassagesClick(TObject*) {
  const int item = CheckListBoxPassages->ItemIndex;
  if (!CmStarted() || item < 0 || item >= static_cast<int>(passages_.size())) return;
  CRoutesMgr->ShowPassage(passages_[item].recordNumber);
  CmRedraw();
}

void TCRoutesDlg::TabSheetMoreHide(TObject*) {
  // Removes the outline put on the chart by CheckListBoxPassagesClick. SpeedButtonMoreClick calls
  // this directly when the page is closed by its button.
  if (CRoutesMgr) CRoutesMgr->ClearPassageOutline();
  CmRedraw();
}

// --- restrictions --------------------------------------------------------------------------

void TCRoutesDlg::SpdBtnNewRestrictClick(TObject*) {
  if (CRoutesDlgLink.setRestrictionDrawState) CRoutesDlgLink.setRestrictionDrawState(SpdBtnNewRestrict->Down ? 1 : -1);
  UpdateControls();
}

void TCRoutesDlg::SpdBtnDelRestrictClick(TObject*) {
  if (CRoutesDlgLink.setRestrictionDeleteCursor) CRoutesDlgLink.setRestrictionDeleteCursor(SpdBtnDelRestrict->Down);
  UpdateControls();
}

void TCRoutesDlg::AddRestriction(GeoPoint from, GeoPoint to) {
  // A restriction needs two different ends; a second click on the first point adds nothing.
  if (!CmStarted() || from == to) return;
  CRoutesMgr->AddRestriction(from, to);
  RefreshPreview();
  UpdateControls();
  CmRedraw();
}

bool TCRoutesDlg::DeleteRestrictionAtCursor() {
  MapView* view = MainMapView.load();
  if (!view || !CRoutesMgr) return false;
  const POINT click = CRoutesDlgLink.lastClickPixel ? CRoutesDlgLink.lastClickPixel() : POINT{};
  // A square of 10 pixels to each side of the click: a click at (200, 150) tests (190, 140) to
  // (210, 160), so a thin line need not be hit exactly.
  const POINT a{click.x - 10, click.y - 10}, b{click.x + 10, click.y + 10};
  const auto& list = CRoutesMgr->restrictions();
  // The first restriction in list order that crosses the square is deleted, one per call. One with
  // an end that cannot be converted to the screen is skipped. The loop is left right after a
  // deletion, so the changed list is not walked further.
  for (size_t k = 0; k < list.size(); ++k) {
    POINT p0{}, p1{};
    if (FAILED(view->GeoToScreen(list[k].from.y, list[k].from.x, &p0.x, &p0.y)) ||
        FAILED(view->GeoToScreen(list[k].to.y, list[k].to.x, &p1.x, &p1.y)))
      continue;
    if (!SegmentHitsRect(p0, p1, a, b)) continue;
    if (!CRoutesMgr->DeleteRestriction(k)) return false;
    RefreshPreview();
    CmRedraw();
    UpdateControls();
    return true;
  }
  return false;
}

// --- pages and keyboards --------------------------------------------------------------------

void TCRoutesDlg::SpeedButtonMoreClick(TObject*) {
  if (!SpeedButtonMore->Down) {
    TabSheetMoreHide(nullptr);
    SetHeight(false);
    return;
  }
  SpeedButtonToPortInfo->Down = false;
  SpdBtnSelInfo->Down = false;
  PageControlBottom->ActivePage = TabSheetMore;
  SetHeight(true);
}

void TCRoutesDlg::SpeedButtonKeyClick(TObject*) {
  if (SpeedButtonKey->Down) {
    PageControlBottom->ActivePage = TabSheetKey;
    SetHeight(true);
  } else {
    SetHeight(false);
  }
  // Runs on release of the button as well. The Windows keyboard layout and the visible on-screen
  // keyboard follow the same language choice; if the layout cannot be loaded, the on-screen
  // keyboards still switch.
  const bool norwegian = CRoutesDlgLink.languageName && CRoutesDlgLink.languageName() == "norsk";
  if (HKL layout = LoadKeyboardLayout(norwegian ? "00000414" : "00000809", KLF_ACTIVATE))
    ActivateKeyboardLayout(layout, 0);
  iKeyBoard1->Visible = !norwegian;
  iKeyBoard2->Visible = norwegian;
}

namespace {
// The port combo's caret while a keyboard key is pressed (one pair for the
// program, as the keyboards share it).
int KeyboardCaretStart = 0, KeyboardCaretLength = 0;
}  // namespace

void TCRoutesDlg::iKeyBoard1MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  NoteOperatorActivity(0);
  if (!ComboBoxToPort->Focused()) return;
  // Puts back the caret that the last mouse up stored, for the key about to be entered.
  ComboBoxToPort->SelStart = KeyboardCaretStart;
  ComboBoxToPort->SelLength = KeyboardCaretLength;
}

void TCRoutesDlg::iKeyBoard1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  // Acts on a caret standing at 0, which is moved to the end of the text: with "BER" it goes to 3,
  // and the next mouse down restores that. The selection length is stored before it is cleared.
  if (!ComboBoxToPort->Focused() || ComboBoxToPort->SelStart != 0) return;
  ComboBoxToPort->SelStart = static_cast<int>(std::string(ComboBoxToPort->Text).size());
  KeyboardCaretStart = ComboBoxToPort->SelStart;
  KeyboardCaretLength = ComboBoxToPort->SelLength;
  ComboBoxToPort->SelLength = 0;
}

// --- creating the route -----------------------------------------------------------------------

void TCRoutesDlg::ButtonGenerateClick(TObject*) {
  if (Message(Text("confirmGenerate",
                   "Are you sure you want to generate this route?\nYou will no longer be able to modify the stop "
                   "list or restrictions."),
              "Z-Ovidiz", MB_YESNO) != IDYES)
    return;
  // A single stop suffices if it is of kind 2, the route then starting at the own ship; otherwise
  // two stops are needed.
  if (!CmStarted() || stops_.empty() || (stops_.size() == 1 && stops_[0].stopKind != 2)) return;
  // Decimetres to metres: 85 becomes 8.5. Without the hook the draught is 0. Draught and settings
  // go to the manager before the waypoints are generated.
  CRoutesMgr->SetDraught((CRoutesDlgLink.draughtDm ? CRoutesDlgLink.draughtDm() : 0) * 0.1);
  CRoutesMgr->ApplySettings();
  if (CRoutesMgr->ignoreDraft())
    Message(Text("ignoreDraftWarning",
                 "The option 'Ignore Vessel Draught' is selected.\nThe generated route draft will not take vessel "
                 "draught into account,\nand should be reviewed carefully before use!"),
            "Z-Ovidiz WARNING", MB_OK);
  // Read once, so that the default name and the generated route start from the same position.
  const GeoPoint own = CmOwnShip();
  const std::string first = stops_.size() == 1 ? CRoutesShortText(own) : stops_.front().shortText;
  const std::string last = stops_.back().shortText;
  const std::string defaultName = !first.empty() && !last.empty() ? first + "-" + last : std::string();
  std::vector<TCRoutesWaypoint> waypoints;
  const HRESULT hr = CRoutesMgr->GenerateWaypoints(stops_, &waypoints, own);
  // Compared with S_OK, so another success code such as S_FALSE also counts as no route. Nothing
  // in the route editor has been touched yet.
  if (hr != S_OK) {
    Hide();
    const std::string text =
        hr == OLE_E_BLANK ? Text("notInitiated", "The Z-Ovidiz system has not been initiated properly.")
        : hr == E_INVALIDARG
            ? Text("invalidArguments", "One or more of the supplied arguments were invalid.")
            : Text("noRoute",
                   "Z-Ovidiz could not create a route between the specified stops.\nTry again with option "
                   "'Ignore Vessel Draught' active.") +
                  util::Format(" (HR=%#x)", static_cast<unsigned>(hr));
    Message(text, "Z-Ovidiz Error", MB_OK);
    return;
  }
  // The active route must be the new one, number 0, before its fields are overwritten; otherwise a
  // stored route would be changed.
  if (!CRoutesDlgLink.beginNewRoute || !CRoutesDlgLink.beginNewRoute() || !ActiveRoute || ActiveRoute->number != 0)
    return;
  R_typ& r = *ActiveRoute;
  // The settings hold them in the route's own units.
  r.stdSpeed = Settings.wp_spd_std;
  r.stdLane = Settings.wp_index_std;
  r.stdTurn = Settings.wp_turn_std;
  std::string name = EditRouteName->Text;
  if (name.empty()) name = defaultName;
  // An empty name field gives the default, such as first stop, dash, last stop. The name is cut to
  // 30 bytes, and the copy below is bounded by the field's size as well.
  name = name.substr(0, 30);
  Message(Text("reviewDraft", "The generated route draft should be reviewed before use!"), "IMPORTANT", MB_OK);
  std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
  // The points must be in the route before finishRoute ends the editing and stores it.
  AddStopsToRoute(waypoints);
  if (CRoutesDlgLink.finishRoute) CRoutesDlgLink.finishRoute();
  Hide();
}

void TCRoutesDlg::AddStopsToRoute(const std::vector<TCRoutesWaypoint>& waypoints) {
  const bool deviation = CRoutesMgr->useDeviation();
  for (size_t k = 0; k < waypoints.size(); ++k) {
    // Reached when a 500th waypoint exists: indexes 0 to 498 have been added by then. Exactly 499
    // waypoints pass without the message.
    if (k == kCmMaxWaypoints) {
      Message(Text("tooManyWaypoints", "Too may waypoints generated! Only first 499 waypoints are used."),
              "Z-Ovidiz error", MB_OK);
      break;
    }
    // A nautical mile is 1852 m, so one unit is 18.52 m: 370 m gives 20, that is 0.20 NM.
    const uint16_t lane = deviation ? CRoutesLaneFromMetres(waypoints[k].laneWidth) : 0;
    // A refused point ends the loop, and the points added before it stay in the route.
    if (CRoutesDlgLink.addRoutePoint && !CRoutesDlgLink.addRoutePoint(waypoints[k].position, lane)) break;
  }
}

void TCRoutesDlg::ButtonCancelClick(TObject*) { Hide(); }

}  // namespace kovren
